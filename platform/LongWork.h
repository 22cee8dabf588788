#pragma once
// Work that may take longer than a blink, with the window kept alive while it runs:
// the engine's part runs on worker threads while the event loop turns, Scintilla's
// part runs on the UI thread in slices with the event loop turning between them.
// While long work runs no input reaches any list, the status bar shows the step and
// its progress, and the user may cancel (Esc, or the link beside the progress bar):
// the work then ends in Cancelled (Exception.h) and leaves every list as it was.
//
// Outside a LongWork scope every call here is cheap and shows nothing: the work runs
// as it would without it, so engine tests and small lists pay nothing.

#include <functional>
#include <string_view>

#include "engine/Exception.h"

namespace morvane::platform {

// One user command's long work, from its start to its end: holds back input to the
// lists, keeps the wait cursor, and shows progress once the work has taken longer
// than a blink. Scopes nest: only the outermost one counts.
class LongWork {
public:
    explicit LongWork(std::string_view command);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;
};

// Names the step under way (e.g. "读取A", "排序", "写入结果"); `done` is the
// fraction of it done, from 0 to 1, or negative when unknown.
void ShowStep(std::string_view step, double done = -1);

// Runs `work` on a worker thread while the event loop turns, and returns once it is
// done, throwing what it threw. Cancelled meanwhile: the work is asked to stop
// (CancelRequested()), waited for, and Cancelled thrown.
void RunOffUiThread(const std::function<void()>& work);

// Between slices of UI-thread work: lets the event loop turn if it has waited long
// enough, and throws Cancelled if the user has cancelled.
void KeepAlive();

// Whether the user has asked the work in hand to stop; any thread may ask.
bool CancelRequested() noexcept;

// Whether a LongWork scope is open: timers that would read or edit a list wait.
bool LongWorkRunning() noexcept;
// Runs `then` on the UI thread once no LongWork scope is open: at once if none is.
void AfterLongWork(const std::function<void()>& then);
// Asks the work in hand to stop, as Esc and the link beside the progress bar do;
// nothing outside a LongWork scope.
void CancelLongWork() noexcept;

// Hears of every step named (ShowStep), on the thread that names it; empty for none.
// For tests, which cancel or close from inside a step.
void SetStepObserver(std::function<void(std::string_view step)> observer);

} // namespace morvane::platform
