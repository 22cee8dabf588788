#pragma once
// The program's threads, in one place: a few kept for its life and handed work as it
// comes (a step starts none once they are there), with one rule for a thread the
// system refuses. Used by the engine, the windows and the command line alike.
//
// A thread the system refuses is memory it cannot give: std::bad_alloc ("Out of
// memory"), thrown where the work would have started, before any of it runs, so that
// the lists stay as they were. A caller whose thread only helps (a writer with more
// threads, a collator built ahead) may catch it and go on without.

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace morvane {

// Work on one of the kept threads (a new one when none is idle), waited for by wait()
// or at destruction.
class ThreadJob {
public:
    ThreadJob() noexcept;
    // Starts `work`, a callable with no arguments (it may own what it holds: it is
    // destroyed on its thread once it has run). Throws std::bad_alloc, nothing
    // started, when no thread can be had.
    template <class Work, class = std::enable_if_t<!std::is_same_v<std::decay_t<Work>, ThreadJob>>>
    explicit ThreadJob(Work&& work) : ThreadJob(std::unique_ptr<Task>(new TaskOf<std::decay_t<Work>>(std::forward<Work>(work))))
    {
    }
    ThreadJob(ThreadJob&& other) noexcept;
    ThreadJob& operator=(ThreadJob&& other) noexcept;   // waits for its own work first
    ~ThreadJob();                                       // waits for the work

    // Whether work was started and not yet waited for.
    bool running() const noexcept { return state_ != nullptr; }
    // Waits for the work to end; what it threw, or null (null too when none runs).
    std::exception_ptr wait() noexcept;

    struct Task {
        virtual ~Task() = default;
        virtual void run() = 0;
    };
    struct State;

private:
    template <class Work>
    struct TaskOf final : Task {
        explicit TaskOf(Work w) : work(std::move(w)) {}
        void run() override { work(); }
        Work work;
    };
    explicit ThreadJob(std::unique_ptr<Task> task);

    std::shared_ptr<State> state_;
};

struct Failures {
    std::exception_ptr beside, here;
};

// Runs `beside` on a kept thread and `here` on this one and returns once both are
// done, with what each threw. No thread to be had: std::bad_alloc, before either runs.
Failures RunBesideCatching(const std::function<void()>& beside, const std::function<void()>& here);

// The same, throwing the first failure, beside's first.
void RunBeside(const std::function<void()>& beside, const std::function<void()>& here);

} // namespace morvane
