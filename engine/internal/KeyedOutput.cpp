#include "KeyedOutput.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "Walk.h"

namespace morvane::detail {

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

// The walk's output: each kept key written as its line.
template <bool once>
class LineOut {
public:
    LineOut(NumberLineWriter& writer, char* out) : writer_(writer), next_(out), bytes_(writer.lineBytes()) {}
    void put(std::uint64_t key, bool keep) noexcept
    {
        if constexpr (once) keep &= !any_ || key != last_;
        if (!keep) return;
        writer_.write(key, next_);
        next_ += bytes_;
        last_ = key;
        any_ = true;
    }
    char* end() const noexcept { return next_; }

private:
    NumberLineWriter& writer_;
    char* next_;
    std::size_t bytes_;
    std::uint64_t last_ = 0;
    bool any_ = false;
};

template <class Steps>
class RangeWriter {
public:
    RangeWriter(Keys x, Keys y, const NumberShape& shape, const BlockSink& sink, std::size_t rangeKeys)
        : x_(x), y_(y), shape_(shape), sink_(sink), cuts_(cutsOf(x, y, std::max<std::size_t>(rangeKeys, 1)))
    {
    }

    bool run(unsigned threads)
    {
        const std::size_t ranges = cuts_.size() - 1;
        threads = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, ranges));
        std::vector<std::thread> helpers;
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back([this, t, threads] { work(t, threads); });
        work(0, threads);
        for (std::thread& h : helpers) h.join();
        if (error_) std::rethrow_exception(error_);
        return !stopped_.load();
    }

private:
    // Ranges first, first + step, ...: each walked into this thread's buffer, then
    // handed to the sink when the ranges before it are.
    void work(std::size_t first, std::size_t step)
    {
        NumberLineWriter writer(shape_);
        std::unique_ptr<char[]> buffer;
        std::size_t room = 0;
        for (std::size_t r = first; r + 1 < cuts_.size(); r += step) {
            std::size_t bytes = 0;
            try {
                if (!stopped_.load(std::memory_order_relaxed)) bytes = walk(r, writer, buffer, room);
            } catch (...) {
                fail(std::current_exception());
            }
            std::size_t turn;
            while ((turn = turn_.load(std::memory_order_acquire)) != r) turn_.wait(turn);
            try {
                if (bytes && !stopped_.load(std::memory_order_relaxed) && !sink_(std::string_view(buffer.get(), bytes)))
                    stopped_.store(true);
            } catch (...) {
                fail(std::current_exception());
            }
            // The next range's thread may go on even if this one stopped: it sees `stopped_`.
            turn_.store(r + 1, std::memory_order_release);
            turn_.notify_all();
        }
    }

    std::size_t walk(std::size_t r, NumberLineWriter& writer, std::unique_ptr<char[]>& buffer, std::size_t& room)
    {
        const Keys x = x_.subspan(cuts_[r].x, cuts_[r + 1].x - cuts_[r].x);
        const Keys y = y_.subspan(cuts_[r].y, cuts_[r + 1].y - cuts_[r].y);
        const std::size_t most = MaxResult<Steps>(x.size(), y.size()) * writer.lineBytes();
        if (most > room) {
            buffer.reset();
            buffer.reset(new char[most]);
            room = most;
        }
        LineOut<Steps::once> out(writer, buffer.get());
        Walk<Steps>(x, y, KeyOrder{}, out);
        return static_cast<std::size_t>(out.end() - buffer.get());
    }

    void fail(std::exception_ptr e)
    {
        if (!stopped_.exchange(true)) error_ = e;
    }

    Keys x_, y_;
    const NumberShape& shape_;
    const BlockSink& sink_;
    std::vector<Cut> cuts_;
    std::atomic<std::size_t> turn_{0};
    std::atomic<bool> stopped_{false};
    std::exception_ptr error_;   // written once, by the thread that first stopped
};

template <class Steps>
bool writeKeyWalk(Keys x, Keys y, const NumberShape& shape, const BlockSink& sink, unsigned threads,
                  std::size_t rangeKeys)
{
    return RangeWriter<Steps>(x, y, shape, sink, rangeKeys).run(threads);
}

} // namespace

bool WriteKeyWalk(KeyWalk op, Keys x, Keys y, const NumberShape& shape, const BlockSink& sink, unsigned threads,
                  std::size_t rangeKeys)
{
    switch (op) {
    case KeyWalk::Intersect: return writeKeyWalk<IntersectSteps>(x, y, shape, sink, threads, rangeKeys);
    case KeyWalk::Unite: return writeKeyWalk<UniteSteps>(x, y, shape, sink, threads, rangeKeys);
    case KeyWalk::Subtract: return writeKeyWalk<SubtractSteps>(x, y, shape, sink, threads, rangeKeys);
    case KeyWalk::Complement: break;
    }
    return writeKeyWalk<ComplementSteps>(x, y, shape, sink, threads, rangeKeys);
}

} // namespace morvane::detail
