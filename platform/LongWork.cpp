#include "LongWork.h"

#include <exception>
#include <thread>

#include "WaitCursor.h"

// A first form without progress or cancel: the wait cursor, and work run on a worker
// thread while this one waits.

namespace morvane::platform {

namespace {
int depth = 0;
}

LongWork::LongWork(std::string_view)
{
    if (depth++ == 0) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

LongWork::~LongWork()
{
    if (--depth == 0) QApplication::restoreOverrideCursor();
}

void ShowStep(std::string_view, double) {}

void RunOffUiThread(const std::function<void()>& work)
{
    std::exception_ptr failed;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failed = std::current_exception();
        }
    });
    worker.join();
    if (failed) std::rethrow_exception(failed);
}

void KeepAlive() {}

bool CancelRequested() noexcept { return false; }

} // namespace morvane::platform
