#include "engine/Threads.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace morvane {

struct ThreadJob::State {
    std::unique_ptr<Task> task;
    std::exception_ptr failed;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
};

namespace {

// The kept threads. Each waits for work of its own; an idle one takes the next job,
// or a new thread is started when none is idle, so that work that waits for other work
// (a command whose reading starts a second reader) never waits for a free thread.
class Pool {
public:
    void start(std::shared_ptr<ThreadJob::State> job)
    {
        std::unique_lock lock(m_);
        if (!idle_.empty()) {
            Worker* w = idle_.back();
            idle_.pop_back();
            w->job = std::move(job);
            w->cv.notify_one();
            return;
        }
        workers_.reserve(workers_.size() + 1);   // its bad_alloc before a thread runs
        auto w = std::make_unique<Worker>();
        w->job = std::move(job);
        try {
            w->thread = std::thread([this, raw = w.get()] { serve(*raw); });
        } catch (const std::system_error&) {
            // EAGAIN: the system has no room for another thread's stack and records.
            throw std::bad_alloc();
        }
        w->thread.detach();   // kept for the program's life: never joined
        workers_.push_back(std::move(w));
    }

private:
    struct Worker {
        std::thread thread;
        std::condition_variable cv;
        std::shared_ptr<ThreadJob::State> job;
    };

    void serve(Worker& w)
    {
        std::unique_lock lock(m_);
        for (;;) {
            w.cv.wait(lock, [&] { return w.job != nullptr; });
            std::shared_ptr<ThreadJob::State> job = std::move(w.job);
            lock.unlock();
            try {
                job->task->run();
            } catch (...) {
                job->failed = std::current_exception();
            }
            job->task.reset();   // what the work owned goes here, not on the waiting thread
            // Idle before the work is told done: the next job its waiter starts comes here.
            lock.lock();
            idle_.push_back(&w);
            lock.unlock();
            {
                const std::lock_guard done(job->m);
                job->done = true;
            }
            job->cv.notify_all();
            job.reset();
            lock.lock();
        }
    }

    std::mutex m_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<Worker*> idle_;
};

Pool& pool()
{
    // Never destroyed: its threads end with the process, wherever they stand.
    static Pool* const kept = new Pool;
    return *kept;
}

} // namespace

ThreadJob::ThreadJob() noexcept = default;

ThreadJob::ThreadJob(std::unique_ptr<Task> task) : state_(std::make_shared<State>())
{
    state_->task = std::move(task);
    pool().start(state_);
}

ThreadJob::ThreadJob(ThreadJob&& other) noexcept = default;

ThreadJob& ThreadJob::operator=(ThreadJob&& other) noexcept
{
    if (this != &other) {
        wait();
        state_ = std::move(other.state_);
    }
    return *this;
}

ThreadJob::~ThreadJob() { wait(); }

std::exception_ptr ThreadJob::wait() noexcept
{
    if (!state_) return nullptr;
    std::unique_lock lock(state_->m);
    state_->cv.wait(lock, [&] { return state_->done; });
    lock.unlock();
    std::exception_ptr failed = std::move(state_->failed);
    state_.reset();
    return failed;
}

Failures RunBesideCatching(const std::function<void()>& beside, const std::function<void()>& here)
{
    Failures failed;
    ThreadJob other([&] { beside(); });
    try {
        here();
    } catch (...) {
        failed.here = std::current_exception();
    }
    failed.beside = other.wait();
    return failed;
}

void RunBeside(const std::function<void()>& beside, const std::function<void()>& here)
{
    const Failures failed = RunBesideCatching(beside, here);
    for (const std::exception_ptr& e : {failed.beside, failed.here})
        if (e) std::rethrow_exception(e);
}

} // namespace morvane
