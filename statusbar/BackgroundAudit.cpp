#include "statusbar/BackgroundAudit.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

#include "platform/EditorLines.h"
#include "engine/Exception.h"
#include "platform/LongWork.h"

namespace morvane {

namespace {

// A few milliseconds of copying a turn of the event loop, page faults included.
constexpr std::size_t sliceBytes = std::size_t{8} << 20;

std::function<void()>& handOverHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

BackgroundAudit::BackgroundAudit(QObject* parent) : QObject(parent)
{
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, [this] { copySlice(); });
}

BackgroundAudit::~BackgroundAudit()
{
    worker_.wait();
}

void BackgroundAudit::setHandOverHook(std::function<void()> hook)
{
    handOverHook() = std::move(hook);
}

void BackgroundAudit::start(platform::ListEditor& editor, Work work, Done done)
{
    Job job;
    job.editor = &editor;
    job.changes = editor.changeCount();
    job.work = std::move(work);
    job.done = std::move(done);
    job.serial = ++serial_;
    job_ = std::move(job);
    auditStale_ = true;
    slices_.start();
}

void BackgroundAudit::stop()
{
    ++serial_;
    auditStale_ = true;
    job_.reset();
    slices_.stop();
}

void BackgroundAudit::copySlice()
{
    if (!job_) {
        slices_.stop();
        return;
    }
    // Lists in long work are not read (and may be about to change): the copy waits.
    if (platform::LongWorkRunning()) {
        slices_.stop();
        if (!waitingForWork_) {
            waitingForWork_ = true;
            platform::AfterLongWork([self = QPointer<BackgroundAudit>(this)] {
                if (!self)
                    return;
                self->waitingForWork_ = false;
                if (self->job_)
                    self->slices_.start();
            });
        }
        return;
    }
    // One copy at a time: while the worker audits, the next copy waits for it. Taken
    // meanwhile, it would be a second copy of the whole text, and one that a key
    // typed before the worker is free makes stale, to be freed on the UI thread.
    if (worker_.running()) {
        slices_.stop();
        return;
    }
    Job& job = *job_;
    if (!job.editor || job.editor->changeCount() != job.changes) {
        stop();   // the text has changed: a newer start will come
        return;
    }
    if (!job.copy) {
        job.size = platform::EditorLines(*job.editor).bytes();
        // And the NUL each copied range ends in. Out of memory, no work: as when the
        // worker fails, and never an exception out of a timer.
        job.copy.reset(new (std::nothrow) char[job.size + 1]);
        if (!job.copy) {
            const Done done = std::move(job.done);
            stop();
            done(false);
            return;
        }
    }
    // Read around Scintilla's gap, never moving it: a pointer to the whole text would
    // move it to the end (the whole text, on the UI thread, and again at the next key
    // typed where it was).
    const std::size_t n = std::min(sliceBytes, job.size - job.copied);
    if (n > 0)
        platform::EditorLines(*job.editor).copyRange(job.copied, n, job.copy.get() + job.copied);
    job.copied += n;
    if (job.copied == job.size) {
        slices_.stop();
        handOver();
    }
}

void BackgroundAudit::handOver()
{
    if (worker_.running() || !job_)
        return;
    if (const std::function<void()>& hook = handOverHook())
        hook();
    auditing_ = std::move(job_);
    job_.reset();
    const unsigned serial = auditing_->serial;
    const std::size_t size = auditing_->size;
    auditStale_ = false;
    // The worker frees the copy too: handing hundreds of megabytes back to the system
    // takes the UI thread tens of milliseconds.
    try {
        worker_ = ThreadJob([this, copy = std::move(auditing_->copy), size, serial, work = auditing_->work]() mutable {
            Outcome outcome = Outcome::Worked;
            try {
                work(std::string_view(copy.get(), size), auditStale_);
            } catch (const Cancelled&) {
                outcome = Outcome::Stale;
            } catch (...) {
                outcome = Outcome::Failed;   // out of memory, or beyond what an audit counts
            }
            copy.reset();
            QMetaObject::invokeMethod(
                this, [this, serial, outcome] { finished(serial, outcome); }, Qt::QueuedConnection);
        });
    } catch (const std::bad_alloc&) {
        // No thread to be had: no work, as when the worker fails.
        const Done done = std::move(auditing_->done);
        auditing_.reset();
        done(false);
    }
}

void BackgroundAudit::finished(unsigned serial, Outcome outcome)
{
    worker_.wait();
    std::optional<Job> job = std::move(auditing_);
    auditing_.reset();
    // Newer work waited for the worker: its copy starts now.
    if (job_)
        slices_.start();
    if (outcome == Outcome::Stale || !job || serial != serial_ || !job->editor ||
        job->editor->changeCount() != job->changes)
        return;
    job->done(outcome == Outcome::Worked);
}

} // namespace morvane
