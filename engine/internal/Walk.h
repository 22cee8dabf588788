#pragma once
// The merge walk of the set operations, written once. Each operation is a table of
// what a step does when the current line of the first list is less than, greater than
// or equal to the current line of the second, and of what happens to the lines left
// over. Every step moves i on unless the first line is greater and j on unless it is
// less, so the walk ends after at most N1 + N2 steps; the tables differ only in which
// line, if any, a step puts into the result.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/OperationTypes.h"

namespace morvane::internal {

struct IntersectSteps {   // lines in both lists, min(a, b) copies of each
    static constexpr bool onLess = false, onGreater = false, onEqual = true;
    static constexpr bool restOfX = false, restOfY = false, once = false;
};
struct SubtractSteps {    // lines of X that Y does not match, max(x - y, 0) copies
    static constexpr bool onLess = true, onGreater = false, onEqual = false;
    static constexpr bool restOfX = true, restOfY = false, once = false;
};
struct ComplementSteps {  // lines that do not occur equally often in both, once each
    static constexpr bool onLess = true, onGreater = true, onEqual = false;
    static constexpr bool restOfX = true, restOfY = true, once = true;
};
struct UniteSteps {       // every line of either list, once (the merge of both)
    static constexpr bool onLess = true, onGreater = true, onEqual = true;
    static constexpr bool restOfX = true, restOfY = true, once = true;
};

// Whether a step keeps a line; the line kept is the lesser one (the first when equal).
template <class Steps>
constexpr bool KeepsLine(bool less, bool greater) noexcept
{
    return (less & Steps::onLess) | (greater & Steps::onGreater) | (!less & !greater & Steps::onEqual);
}

// The most lines a walk over lists of n1 and n2 lines can put into its result.
template <class Steps>
constexpr std::size_t MaxResult(std::size_t n1, std::size_t n2) noexcept
{
    if (Steps::onGreater || Steps::restOfY) return n1 + n2;
    return Steps::onLess || Steps::restOfX ? n1 : std::min(n1, n2);
}

// The walk over sorted sequences x and y (size(), operator[]). order(a, b) is < 0,
// 0 or > 0; out.put(line, keep) is called at every step, and takes the line only if
// `keep` (so that a walk over keys can run without branching on the comparison).
template <class Steps, class Seq, class Order, class Out>
void Walk(const Seq& x, const Seq& y, Order order, Out& out)
{
    const std::size_t n1 = x.size(), n2 = y.size();
    std::size_t i = 0, j = 0;
    while (i < n1 && j < n2) {
        const auto a = x[i];
        const auto b = y[j];
        const int c = order(a, b);
        const bool less = c < 0, greater = c > 0;
        out.put(greater ? b : a, KeepsLine<Steps>(less, greater));
        i += !greater;
        j += !less;
    }
    if constexpr (Steps::restOfX)
        for (; i < n1; ++i) out.put(x[i], true);
    if constexpr (Steps::restOfY)
        for (; j < n2; ++j) out.put(y[j], true);
}

// Keys compared as integers, without branches.
struct KeyOrder {
    template <class K>
    int operator()(K a, K b) const noexcept
    {
        return static_cast<int>(a > b) - static_cast<int>(a < b);
    }
};

// Collects the kept keys; with `once`, a key equal to the last one kept is dropped
// (the walk's output is ascending, so that is a removal of repeats).
template <class K, bool once>
class KeyOut {
public:
    explicit KeyOut(std::size_t most) : keys_(most + 1), next_(keys_.data()) {}
    void put(K key, bool keep) noexcept
    {
        // A cursor, not an index: a store of a key cannot alias a pointer, so the
        // cursor stays in a register.
        *next_ = key;   // written always, counted only if kept
        if constexpr (once) keep &= next_ == keys_.data() || next_[-1] != key;
        next_ += keep;
    }
    std::vector<K> take()
    {
        keys_.resize(static_cast<std::size_t>(next_ - keys_.data()));
        return std::move(keys_);
    }

private:
    std::vector<K> keys_;
    K* next_;
};

// The result of an operation on two sorted key vectors.
template <class Steps, class K>
std::vector<K> WalkKeys(const std::vector<K>& x, const std::vector<K>& y)
{
    KeyOut<K, Steps::once> out(MaxResult<Steps>(x.size(), y.size()));
    Walk<Steps>(x, y, KeyOrder{}, out);
    return out.take();
}

// Calls `f` with the steps of the walk `op`: the one place an operation becomes code.
template <class F>
decltype(auto) WithSteps(SetOperation op, F&& f)
{
    switch (op) {
    case SetOperation::Intersect: return f(IntersectSteps{});
    case SetOperation::Unite: return f(UniteSteps{});
    case SetOperation::Subtract: return f(SubtractSteps{});
    case SetOperation::ComplementIntersection: break;
    }
    return f(ComplementSteps{});
}

} // namespace morvane::internal
