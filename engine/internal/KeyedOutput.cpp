#include "engine/internal/KeyedOutput.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "engine/internal/RangesInTurn.h"
#include "engine/internal/Walk.h"
#include "engine/Threads.h"

namespace morvane::internal {

NumberLineWriter::NumberLineWriter(const NumberShape& shape)
    : shape_(shape), bytes_(shape.length() + 1), split_(shape.digits >= 8),
      lowAt_(shape.head.size() + shape.digits - (shape.digits >= 8 ? 8 : 0)), line_(bytes_, '\n')
{
}

namespace {

using Keys = std::span<const std::uint64_t>;

// Where a range of the walk starts in each list: every key before it is less than
// every key from it on, in both lists.
struct Cut {
    std::size_t x, y;
};

// Cuts at keys taken every `step` keys of either list, those closer than `step` keys
// to the cut before left out: a range holds from `step` to about 3 * `step` keys. Equal
// keys stay in one range, so a walk per range gives the whole walk's lines.
std::vector<Cut> cutsOf(Keys x, Keys y, std::size_t step)
{
    std::vector<std::uint64_t> at;
    for (std::size_t k = step; k < x.size(); k += step) at.push_back(x[k]);
    for (std::size_t k = step; k < y.size(); k += step) at.push_back(y[k]);
    std::sort(at.begin(), at.end());
    std::vector<Cut> cuts{{0, 0}};
    for (std::uint64_t key : at) {
        const Cut cut{static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), key) - x.begin()),
                      static_cast<std::size_t>(std::lower_bound(y.begin(), y.end(), key) - y.begin())};
        if (cut.x + cut.y >= cuts.back().x + cuts.back().y + step) cuts.push_back(cut);
    }
    cuts.push_back({x.size(), y.size()});
    return cuts;
}

// The walk's output: each kept key written as its line. A full buffer is handed on
// by `flush` (only ever full in a range of many repeated keys; see RangeWriter).
template <bool once, class Flush>
class TextOut {
public:
    TextOut(NumberLineWriter& writer, char* begin, char* end, Flush& flush)
        : writer_(writer), begin_(begin), next_(begin), last_(end - writer.lineBytes()), bytes_(writer.lineBytes()),
          flush_(flush)
    {
    }
    void put(std::uint64_t key, bool keep)
    {
        if constexpr (once) keep &= !any_ || key != lastKey_;
        if (!keep) return;
        if (next_ > last_) next_ = flush_(begin_, next_);
        writer_.write(key, next_);
        next_ += bytes_;
        lastKey_ = key;
        any_ = true;
    }
    char* end() const noexcept { return next_; }

private:
    NumberLineWriter& writer_;
    char* begin_;
    char* next_;
    const char* last_;   // the last place a line fits
    std::size_t bytes_;
    Flush& flush_;
    std::uint64_t lastKey_ = 0;
    bool any_ = false;
};

// One thread's walk of the ranges it takes (RangesInTurn), each into its own buffer.
// A range whose text could outgrow kMaxBuffer (keys repeated many times: equal keys
// are never cut apart) is walked only in its turn, the buffer handed on as it fills.
template <class Steps>
class RangeWalker {
public:
    RangeWalker(Keys x, Keys y, const std::vector<Cut>& cuts, const NumberShape& shape)
        : x_(x), y_(y), cuts_(cuts), writer_(shape)
    {
    }

    bool write(RangesInTurn::Turn& turn)
    {
        const std::size_t r = turn.range();
        const Keys x = x_.subspan(cuts_[r].x, cuts_[r + 1].x - cuts_[r].x);
        const Keys y = y_.subspan(cuts_[r].y, cuts_[r + 1].y - cuts_[r].y);
        const std::size_t most = MaxResult<Steps>(x.size(), y.size()) * writer_.lineBytes();
        const std::size_t want = std::max(std::min(most, kMaxBuffer), writer_.lineBytes());
        if (want > room_) {
            buffer_.reset();
            buffer_.reset(new char[want]);
            room_ = want;
        }
        if (most > room_) turn.wait();
        auto flush = [&turn](char* begin, char* end) {
            turn.hand(std::string_view(begin, static_cast<std::size_t>(end - begin)));
            return begin;
        };
        TextOut<Steps::once, decltype(flush)> out(writer_, buffer_.get(), buffer_.get() + room_, flush);
        Walk<Steps>(x, y, KeyOrder{}, out);
        return turn.hand(std::string_view(buffer_.get(), static_cast<std::size_t>(out.end() - buffer_.get())));
    }

private:
    static constexpr std::size_t kMaxBuffer = std::size_t(8) << 20;

    Keys x_, y_;
    const std::vector<Cut>& cuts_;
    NumberLineWriter writer_;
    std::unique_ptr<char[]> buffer_;
    std::size_t room_ = 0;
};

// The walk's output when only the lines it keeps are counted.
template <bool once>
class CountOut {
public:
    void put(std::uint64_t key, bool keep) noexcept
    {
        if constexpr (once) keep &= count_ == 0 || key != last_;
        count_ += keep;
        last_ = keep ? key : last_;
    }
    std::size_t count() const noexcept { return count_; }

private:
    std::size_t count_ = 0;
    std::uint64_t last_ = 0;
};

} // namespace

bool WriteKeyWalk(SetOperation op, Keys x, Keys y, const NumberShape& shape, const BlockSink& sink, unsigned threads,
                  std::size_t rangeKeys)
{
    return WithSteps(op, [&](auto steps) {
        const std::vector<Cut> cuts = cutsOf(x, y, std::max<std::size_t>(rangeKeys, 1));
        return RangesInTurn(cuts.size() - 1, sink).run<RangeWalker<decltype(steps)>>(threads, x, y, cuts, shape);
    });
}

std::size_t CountKeyWalk(SetOperation op, Keys x, Keys y)
{
    const auto count = [op](Keys xs, Keys ys) {
        return WithSteps(op, [&](auto steps) {
            using Steps = decltype(steps);
            CountOut<Steps::once> out;
            Walk<Steps>(xs, ys, KeyOrder{}, out);
            return out.count();
        });
    };
    // The count stands between the operation and its writing (the editor sizes its room
    // by it): many keys are counted in two halves at once, cut where a key begins in
    // both lists, so that equal keys stay in one half.
    constexpr std::size_t kManyKeys = std::size_t(1) << 20;
    const Keys longer = x.size() >= y.size() ? x : y;
    if (x.size() + y.size() < kManyKeys) return count(x, y);
    const std::uint64_t key = longer[longer.size() / 2];
    const Cut cut{static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), key) - x.begin()),
                  static_cast<std::size_t>(std::lower_bound(y.begin(), y.end(), key) - y.begin())};
    std::size_t first = 0, second = 0;
    try {
        RunBeside([&] { second = count(x.subspan(cut.x), y.subspan(cut.y)); },
                  [&] { first = count(x.first(cut.x), y.first(cut.y)); });
    } catch (const std::bad_alloc&) {
        return count(x, y);   // no second thread: one walk
    }
    return first + second;
}

} // namespace morvane::internal
