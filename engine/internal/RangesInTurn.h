#pragma once
// A result written by several threads range by range, in order: each thread takes the
// next range, writes it into a block of its own and, once the ranges before it are out,
// hands its text to the sink and passes the turn on. A range that may outgrow its
// block waits for its turn first and hands its text on as it goes. Used by the walk of
// one keyed part (KeyedOutput) and by the merge of several parts' runs (ResultRuns).

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/OperationTypes.h"
#include "engine/Threads.h"

namespace morvane::internal {

class RangesInTurn {
public:
    RangesInTurn(std::size_t ranges, const BlockSink& sink) noexcept : ranges_(ranges), sink_(sink) {}

    // One range being written, and its way to the sink.
    class Turn {
    public:
        std::size_t range() const noexcept { return range_; }
        // Waits until the ranges before this one are out (once).
        void wait()
        {
            if (inTurn_) return;
            if (all_.turn_.load(std::memory_order_acquire) != range_) {
                std::unique_lock lock(all_.turnLock_);
                all_.turnMoved_.wait(lock, [&] { return all_.turn_.load(std::memory_order_acquire) == range_; });
            }
            inTurn_ = true;
        }
        // Hands text to the sink in this range's turn, waiting for it first: false once
        // the sink has stopped or another range failed, and no more text goes out.
        bool hand(std::string_view text)
        {
            wait();
            if (all_.stopped_.load(std::memory_order_relaxed)) return false;
            if (text.empty() || all_.sink_(text)) return true;
            all_.stopped_.store(true);
            return false;
        }

    private:
        friend class RangesInTurn;
        Turn(RangesInTurn& all, std::size_t range) noexcept : all_(all), range_(range) {}
        RangesInTurn& all_;
        std::size_t range_;
        bool inTurn_ = false;
    };

    // Writes every range on up to `threads` threads, this one among them (fewer where
    // the system gives none). Each thread makes its own Writer from `args` before its
    // first range; `writer.write(turn)` writes turn.range() and returns false to stop.
    // False if the sink stopped; the first failure is thrown once every thread is done.
    template <class Writer, class... Args>
    bool run(unsigned threads, const Args&... args)
    {
        threads = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(ranges_, 1)));
        const auto work = [&] {
            std::optional<Writer> writer;
            for (std::size_t r; (r = next_.fetch_add(1)) < ranges_;) {
                Turn turn(*this, r);
                try {
                    if (!writer) writer.emplace(args...);
                    if (!stopped_.load(std::memory_order_relaxed) && !writer->write(turn)) stopped_.store(true);
                } catch (...) {
                    if (!stopped_.exchange(true)) error_ = std::current_exception();
                }
                turn.wait();
                {
                    const std::lock_guard lock(turnLock_);
                    turn_.store(r + 1, std::memory_order_release);
                }
                turnMoved_.notify_all();
            }
        };
        std::vector<ThreadJob> helpers;
        try {
            helpers.reserve(threads - 1);
            for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
        } catch (const std::bad_alloc&) {
            // No more threads to be had: the ranges are taken by those there are.
        }
        work();
        for (ThreadJob& h : helpers) h.wait();
        if (error_) std::rethrow_exception(error_);
        return !stopped_.load();
    }

private:
    const std::size_t ranges_;
    const BlockSink& sink_;
    std::atomic<std::size_t> next_{0};   // the next range a thread takes
    std::atomic<std::size_t> turn_{0};   // the range whose text goes out next
    // The turn is passed under a lock, not by std::atomic::wait: libstdc++ 12 without
    // futexes (MinGW) reads the value outside its lock before it sleeps, so a turn
    // passed in between is never seen and the range waits for ever (GCC bug 106183).
    std::mutex turnLock_;
    std::condition_variable turnMoved_;
    std::atomic<bool> stopped_{false};
    std::exception_ptr error_;           // written once, by the thread that first stopped
};

} // namespace morvane::internal
