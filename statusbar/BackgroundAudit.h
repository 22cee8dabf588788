#pragma once
// Work on a list editor's text (its audit, or the other list read for the audit's
// judgement), done off the UI thread so that typing and pasting never wait for it. Scintilla's bytes may not be read while the editor is
// edited, so the text is copied first, a slice at a time between turns of the event
// loop, each slice read around Scintilla's gap without moving it; the copy is audited
// on a worker thread, which also frees it, and the next copy waits until it is free.
// An audit whose text has changed since (the editor's change count moved) is dropped,
// and so is one a newer start replaced.

#include <cstddef>
#include <atomic>
#include <string_view>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "engine/Threads.h"
#include "platform/ListEditor.h"

namespace morvane {

class BackgroundAudit : public QObject {
    Q_OBJECT
public:
    // What to make of the text's copy, on the worker thread; it may give up with
    // Cancelled once `stale` is set, about a second of a core earlier at 10,000,000 lines.
    using Work = std::function<void(std::string_view text, const std::atomic<bool>& stale)>;
    // On the UI thread once the work is done, if the text is still the same: whether it
    // worked (not when out of memory, or when it threw). Stale work ends without a call.
    using Done = std::function<void(bool worked)>;

    explicit BackgroundAudit(QObject* parent = nullptr);
    // Waits for an audit under way.
    ~BackgroundAudit() override;

    // Works on `editor`'s text as it is now. Replaces any work under way. While long
    // work runs (LongWork.h) the text is not read: the copy waits until that is done.
    void start(platform::ListEditor& editor, Work work, Done done);
    // Drops the work under way: its `done` is not called.
    void stop();
    // Whether a text is being copied or worked on.
    bool busy() const noexcept { return job_.has_value() || worker_.running(); }

    // Called on the UI thread as each copy is handed to the worker. For tests, which
    // change the text there.
    static void setHandOverHook(std::function<void()> hook);

private:
    struct Job {
        QPointer<platform::ListEditor> editor;
        std::uint64_t changes = 0;
        std::size_t size = 0, copied = 0;
        std::unique_ptr<char[]> copy;
        Work work;
        Done done;
        unsigned serial = 0;
    };

    void copySlice();
    void handOver();
    enum class Outcome { Worked, Stale, Failed };
    void finished(unsigned serial, Outcome outcome);

    std::optional<Job> job_;          // being copied, or waiting for the worker to be free to be
    std::optional<Job> auditing_;     // on the worker
    ThreadJob worker_;
    unsigned serial_ = 0;
    // Set once the work on the worker is stale (a newer start, or a stop): it gives up
    // instead of running to its end.
    std::atomic<bool> auditStale_{false};
    bool waitingForWork_ = false;
    QTimer slices_;
};

} // namespace morvane
