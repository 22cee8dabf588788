#pragma once
// The audit of a list editor's text, worked out off the UI thread so that typing and
// pasting never wait for it. Scintilla's bytes may not be read while the editor is
// edited, so the text is copied first, a slice at a time between turns of the event
// loop, each slice read around Scintilla's gap without moving it; the copy is audited
// on a worker thread, which also frees it, and the next copy waits until it is free.
// An audit whose text has changed since (the editor's change count moved) is dropped,
// and so is one a newer start replaced.

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "engine/audit/ListAudit.h"
#include "engine/Threads.h"
#include "platform/ListEditor.h"

namespace morvane {

class BackgroundAudit : public QObject {
    Q_OBJECT
public:
    // The audit, or none when it could not be had (out of memory, beyond what an
    // audit counts); a stale audit is dropped without a call.
    using Done = std::function<void(const ListAudit*)>;

    explicit BackgroundAudit(QObject* parent = nullptr);
    // Waits for an audit under way.
    ~BackgroundAudit() override;

    // Audits `editor`'s text as it is now; `done` gets the audit on the UI thread if the
    // text is still the same then. Replaces any audit under way. While long work runs
    // (LongWork.h) the text is not read: the copy waits until the work is done.
    void start(platform::ListEditor& editor, Done done);
    // Drops the audit under way: its `done` is not called.
    void stop();
    // Whether an audit is being copied or worked out.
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
        Done done;
        unsigned serial = 0;
    };

    void copySlice();
    void handOver();
    enum class Outcome { Audited, Stale, Failed };
    void finished(unsigned serial, Outcome outcome);

    std::optional<Job> job_;          // being copied, or waiting for the worker to be free to be
    std::optional<Job> auditing_;     // on the worker
    ThreadJob worker_;
    std::optional<ListAudit> result_; // the worker's, read once it is joined
    unsigned serial_ = 0;
    // Set once the audit on the worker is stale (a newer start, or a stop): it gives up
    // instead of running to its end, about a second of a core at 10,000,000 lines.
    std::atomic<bool> auditStale_{false};
    bool waitingForWork_ = false;
    QTimer slices_;
};

} // namespace morvane
