#include "engine/PrefixMatch.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/LineRules.h"
#include "engine/Orders.h"
#include "engine/StreamedList.h"
#include "engine/Threads.h"
#include "engine/internal/LineSet.h"
#include "engine/internal/Utf8.h"
#include "engine/internal/Walk.h"

namespace morvane {

using internal::hashOf;
using internal::Utf8Prefix;

struct PrefixKeyedList::Keys {
    // A key's reference is the index of its first line.
    struct KeyOf {
        const Keys* keys;
        std::string_view operator()(std::uint32_t ref) const noexcept { return keys->keyOf(keys->lines[ref]); }
    };

    Keys(std::size_t c, bool f) : chars(c), firstOnly(f) {}

    std::string_view keyOf(std::string_view line) const noexcept
    {
        if (line.size() <= chars) return line;   // no more characters than bytes
        // The first `chars` bytes ASCII (digits, commonly): they are the characters.
        std::size_t k = 0;
        for (; k + 8 <= chars; k += 8)
            if (linewords::Load8(line.data() + k) & linewords::kHigh) return Utf8Prefix(line, chars);
        for (; k < chars; ++k)
            if (static_cast<unsigned char>(line[k]) >= 0x80) return Utf8Prefix(line, chars);
        return line.substr(0, chars);
    }

    void makeSet(std::size_t expected)
    {
        if (!set) set.emplace(expected, KeyOf{this});
    }

    // Lines are hashed a few ahead of their placing, so that the slots they probe are
    // being fetched meanwhile (a table of millions of keys does not fit in a cache).
    void add(std::string_view line)
    {
        if (lines.size() >= std::numeric_limits<std::uint32_t>::max() - kAhead)
            throw std::length_error("list too long to match on a prefix");
        makeSet(1024);
        if (pending == kAhead) placeOne();
        const std::string_view key = keyOf(line);
        const std::uint64_t hash = hashOf(key);
        set->prefetch(hash);
        ring[(head + pending) % kAhead] = {line, key, hash};
        ++pending;
    }

    void placeOne()
    {
        const Pending& p = ring[head];
        head = (head + 1) % kAhead;
        --pending;
        const auto ref = static_cast<std::uint32_t>(lines.size());
        lines.push_back(p.line);   // first: placing may grow the set, which resolves it
        const std::uint32_t there = set->place(p.hash, p.key, ref);
        if (there == ref) {
            group.push_back(ref);
            count.push_back(1);
        } else if (firstOnly) {
            lines.pop_back();
        } else {
            group.push_back(there);
            count.push_back(0);
            ++count[there];
        }
    }

    void finish()
    {
        makeSet(16);
        while (pending) placeOne();
    }

    // How many lines hold `key` (hashed `hash`).
    std::uint32_t countOf(std::uint64_t hash, std::string_view key) const
    {
        const std::uint32_t ref = set->find(hash, key);
        return ref == internal::LineSet<KeyOf>::kNone ? 0 : count[ref];
    }

    std::size_t chars;
    bool firstOnly;
    std::vector<std::string_view> lines;
    std::vector<std::uint32_t> group;   // for each line, its key's reference
    std::vector<std::uint32_t> count;   // at a key's reference, how many lines hold it
    std::optional<internal::LineSet<KeyOf>> set;

    static constexpr std::size_t kAhead = 16;
    struct Pending {
        std::string_view line, key;
        std::uint64_t hash;
    };
    Pending ring[kAhead];
    std::size_t head = 0, pending = 0;
};

PrefixKeyedList::PrefixKeyedList(std::size_t chars, bool firstOfEachKey)
    : keys_(std::make_unique<Keys>(chars, firstOfEachKey))
{
    if (chars == 0) throw std::invalid_argument("a prefix of at least one character");
}

PrefixKeyedList::PrefixKeyedList(PrefixKeyedList&&) noexcept = default;
PrefixKeyedList& PrefixKeyedList::operator=(PrefixKeyedList&&) noexcept = default;
PrefixKeyedList::~PrefixKeyedList() = default;

void PrefixKeyedList::reserve(std::size_t lines)
{
    keys_->lines.reserve(lines);
    keys_->group.reserve(lines);
    keys_->count.reserve(lines);
    keys_->makeSet(lines);
}

void PrefixKeyedList::append(std::string_view line) { keys_->add(line); }

void PrefixKeyedList::appendText(std::string_view text)
{
    ForEachLine(text, [this](std::string_view line) { keys_->add(line); });
}

void PrefixKeyedList::finish() { keys_->finish(); }

namespace {

using Keys = PrefixKeyedList::Keys;

// How many of a key's lines come out, given how many lines hold it on each side: what
// the operation's walk keeps of a line held that often. They come from x where x
// holds the key.
template <class Steps>
std::uint32_t Taken(std::uint32_t inX, std::uint32_t inY)
{
    const std::uint32_t paired = std::min(inX, inY);
    std::uint32_t count = Steps::onEqual ? paired : 0;
    if (inX > inY && Steps::onLess) count += inX - inY;
    if (inY > inX && Steps::onGreater) count += inY - inX;
    if (Steps::once) count = std::min<std::uint32_t>(count, 1);
    return count;
}

// For each key of `side`, at its reference, how many of its lines come out; `isX`
// says which side it is, `other` is the other one.
template <class Steps>
std::vector<std::uint32_t> decide(const Keys& side, const Keys& other, bool isX)
{
    std::vector<std::uint32_t> take(side.lines.size(), 0);
    // In batches, in stages, each stage's loads fetched by the one before it: the other
    // side's slot, then the line and count it names, then that line's bytes.
    constexpr std::size_t kBatch = 16;
    constexpr std::uint32_t kNone = internal::LineSet<Keys::KeyOf>::kNone;
    std::uint32_t refs[kBatch], likely[kBatch];
    std::string_view keys[kBatch];
    std::uint64_t hashes[kBatch];
    const std::size_t n = side.lines.size();
    for (std::size_t from = 0; from < n;) {
        std::size_t k = 0;
        for (; from < n && k < kBatch; ++from) {
            if (side.group[from] != from) continue;
            refs[k] = static_cast<std::uint32_t>(from);
            keys[k] = side.keyOf(side.lines[from]);
            hashes[k] = hashOf(keys[k]);
            other.set->prefetch(hashes[k]);
            ++k;
        }
        for (std::size_t b = 0; b < k; ++b) {
            likely[b] = other.set->likely(hashes[b]);
            if (likely[b] == kNone) continue;
            __builtin_prefetch(&other.lines[likely[b]]);
            __builtin_prefetch(&other.count[likely[b]]);
        }
        for (std::size_t b = 0; b < k; ++b)
            if (likely[b] != kNone) __builtin_prefetch(other.lines[likely[b]].data());
        for (std::size_t b = 0; b < k; ++b) {
            const std::uint32_t here = side.count[refs[b]];
            std::uint32_t there = 0;
            if (likely[b] != kNone)
                there = other.keyOf(other.lines[likely[b]]) == keys[b] ? other.count[likely[b]]
                                                                       : other.countOf(hashes[b], keys[b]);
            take[refs[b]] = isX ? Taken<Steps>(here, there) : there > 0 ? 0 : Taken<Steps>(0, here);
        }
    }
    return take;
}

// The lines of `side` that come out, to `out`: all of a key's lines where all of them
// do, else the first ones in the usual order.
template <class Out>
void keep(const Keys& side, const std::vector<std::uint32_t>& take, Out& out)
{
    std::vector<std::uint32_t> some;   // lines of keys whose lines come out in part
    for (std::size_t i = 0, n = side.lines.size(); i < n; ++i) {
        const std::uint32_t ref = side.group[i];
        if (take[ref] == 0) continue;
        if (take[ref] >= side.count[ref])
            out(side.lines[i]);
        else
            some.push_back(static_cast<std::uint32_t>(i));
    }
    std::sort(some.begin(), some.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (side.group[a] != side.group[b]) return side.group[a] < side.group[b];
        return TotalOrder(side.lines[a], side.lines[b]) < 0;
    });
    for (std::size_t k = 0; k < some.size();) {
        const std::uint32_t ref = side.group[some[k]];
        std::size_t end = k;
        while (end < some.size() && side.group[some[end]] == ref) ++end;
        for (std::size_t t = 0; t < take[ref]; ++t) out(side.lines[some[k + t]]);
        k = end;
    }
}

template <class Steps>
OperationResult match(Keys& x, Keys& y)
{
    std::vector<std::uint32_t> takeX, takeY;
    RunBeside([&] { takeY = decide<Steps>(y, x, false); }, [&] { takeX = decide<Steps>(x, y, true); });
    // The lines kept, into a list of their own; its difference with no list is the
    // pipeline's sort and writer.
    StreamedList kept;
    std::size_t lines = 0;
    std::string_view only;
    const auto out = [&](std::string_view line) {
        kept.append(line);
        only = line;
        ++lines;
    };
    keep(x, takeX, out);
    keep(y, takeY, out);
    // As the operations that keep each line once: a result of only the empty line is empty.
    if (Steps::once && lines == 1 && only.empty()) kept = StreamedList();
    kept.finish();
    StreamedList none;
    return PrepareOperation(SetOperation::Subtract, kept, none);
}

} // namespace

OperationResult PrepareMatchOnPrefix(SetOperation op, PrefixKeyedList& x, PrefixKeyedList& y)
{
    Keys& kx = *x.keys_;
    Keys& ky = *y.keys_;
    if (kx.chars != ky.chars) throw std::invalid_argument("lists keyed on prefixes of different lengths");
    kx.finish();
    ky.finish();
    OperationResult result = internal::WithSteps(op, [&](auto steps) { return match<decltype(steps)>(kx, ky); });
    const std::size_t chars = kx.chars;
    const bool xFirst = kx.firstOnly, yFirst = ky.firstOnly;
    x.keys_ = std::make_unique<Keys>(chars, xFirst);
    y.keys_ = std::make_unique<Keys>(chars, yFirst);
    return result;
}

IdList MatchOnPrefix(SetOperation op, const IdList& x, const IdList& y, std::size_t n)
{
    PrefixKeyedList kx(n, false), ky(n, false);
    for (const auto& [list, keyed] : {std::pair{&x, &kx}, std::pair{&y, &ky}}) {
        keyed->reserve(list->count());
        for (std::size_t i = 0; i < list->count(); ++i) keyed->append(list->line(i));
        keyed->finish();
    }
    return PrepareMatchOnPrefix(op, kx, ky).take();
}

} // namespace morvane
