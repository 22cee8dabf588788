#include "platform/LongWork.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "engine/Threads.h"
#include "platform/LongWorkView.h"

namespace morvane::platform {

namespace {

// How long work runs before its progress shows, and how often that is brought up to date.
constexpr int showAfterMs = 300;
constexpr int updateEveryMs = 100;
// The longest the event loop should wait between two turns.
constexpr qint64 turnEveryMs = 40;

const char* const letThroughProperty = "morvaneLetThroughDuringLongWork";

bool onUiThread() noexcept
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool isLetThrough(QObject* object)
{
    for (auto* widget = qobject_cast<QWidget*>(object); widget; widget = widget->parentWidget()) {
        if (widget->property(letThroughProperty).toBool())
            return true;
    }
    return false;
}

// While long work runs, the input that would reach a list or a command is held back:
// the lists being read stay as they are. Esc cancels; closing a window of the program's
// own cancels, and the window closes once the work has ended.
class InputGate : public QObject {
public:
    QPointer<QWidget> closeAsked;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                CancelLongWork();
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TabletPress:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return !isLetThrough(watched);
        case QEvent::Close: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget || !widget->isWindow())
                return false;
            closeAsked = widget;
            CancelLongWork();
            event->ignore();
            return true;
        }
        default:
            return false;
        }
    }
};

struct State {
    int depth = 0;
    std::atomic<bool> cancel{false};

    std::mutex stepMutex;   // step and done, named on any thread
    std::string step;
    double done = -1;
    std::string command;
    std::function<void(std::string_view)> observer;

    QElapsedTimer lastTurn;
    LongWorkView* view = nullptr;
    bool shown = false;
    InputGate* gate = nullptr;
    QTimer* progress = nullptr;
    std::vector<std::function<void()>> after;
};

State& state()
{
    static State s;
    return s;
}

void showProgress()
{
    State& s = state();
    if (!s.view || s.depth == 0)
        return;
    QString step;
    double done = -1;
    {
        const std::lock_guard<std::mutex> lock(s.stepMutex);
        const std::string& name = s.step.empty() ? s.command : s.step;
        step = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        done = s.done;
    }
    s.view->showWork(step, done);
    s.shown = true;
}

// The outermost scope begins: input is held back, and the progress shows once the
// work has taken longer than a blink.
void begin(std::string_view command)
{
    State& s = state();
    s.cancel = false;
    {
        const std::lock_guard<std::mutex> lock(s.stepMutex);
        s.command = command;
        s.step.clear();
        s.done = -1;
    }
    s.lastTurn.start();
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    s.gate = new InputGate;
    QCoreApplication::instance()->installEventFilter(s.gate);
    s.progress = new QTimer;
    s.progress->setSingleShot(false);
    s.progress->setInterval(showAfterMs);
    QObject::connect(s.progress, &QTimer::timeout, [] {
        State& st = state();
        st.progress->setInterval(updateEveryMs);
        showProgress();
    });
    s.progress->start();
}

void end() noexcept
{
    State& s = state();
    delete s.progress;
    s.progress = nullptr;
    QPointer<QWidget> closeAsked = s.gate->closeAsked;
    QCoreApplication::instance()->removeEventFilter(s.gate);
    delete s.gate;
    s.gate = nullptr;
    if (s.shown && s.view)
        s.view->hideWork();
    s.shown = false;
    QApplication::restoreOverrideCursor();
    s.cancel = false;
    {
        const std::lock_guard<std::mutex> lock(s.stepMutex);
        s.command.clear();
        s.step.clear();
    }
    // What waited for the work runs from the event loop, after the command's own end.
    try {
        std::vector<std::function<void()>> after;
        after.swap(s.after);
        for (std::function<void()>& then : after)
            QTimer::singleShot(0, QCoreApplication::instance(), std::move(then));
        if (closeAsked)
            QTimer::singleShot(0, closeAsked, [closeAsked] {
                if (closeAsked)
                    closeAsked->close();
            });
    } catch (...) {
        // Out of memory: what waited does not run, and the frame stays open.
    }
}

} // namespace

LongWork::LongWork(std::string_view command)
{
    if (state().depth++ == 0 && onUiThread() && QApplication::instance())
        begin(command);
}

LongWork::~LongWork()
{
    if (--state().depth == 0 && state().gate)
        end();
}

void ShowStep(std::string_view step, double done)
{
    State& s = state();
    std::function<void(std::string_view)> observer;
    {
        const std::lock_guard<std::mutex> lock(s.stepMutex);
        if (s.depth > 0) {
            s.step = step;
            s.done = done;
        }
        observer = s.observer;
    }
    if (observer)
        observer(step);
    if (s.shown && onUiThread())
        showProgress();
}

void RunOffUiThread(const std::function<void()>& work)
{
    State& s = state();
    if (!onUiThread() || s.depth == 0 || !s.gate) {
        if (!onUiThread()) {
            work();   // already off the UI thread
            return;
        }
        if (const std::exception_ptr failed = ThreadJob(work).wait())
            std::rethrow_exception(failed);
        return;
    }

    std::exception_ptr failed;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    ThreadJob worker([&] {
        try {
            work();
        } catch (...) {
            failed = std::current_exception();
        }
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The loop may be left early (the application quitting, or out of memory inside
    // it); the work is waited for all the same.
    try {
        loop.exec();
    } catch (...) {
        worker.wait();
        throw;
    }
    worker.wait();
    s.lastTurn.start();
    if (CancelRequested())
        throw Cancelled();
    if (failed)
        std::rethrow_exception(failed);
}

void KeepAlive()
{
    State& s = state();
    if (s.depth == 0)
        return;
    if (CancelRequested())
        throw Cancelled();
    if (!onUiThread() || !s.gate)
        return;
    if (s.lastTurn.elapsed() >= turnEveryMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        s.lastTurn.start();
        if (CancelRequested())
            throw Cancelled();
    }
}

bool CancelRequested() noexcept
{
    return state().cancel.load(std::memory_order_relaxed);
}

bool LongWorkRunning() noexcept
{
    return state().depth > 0;
}

void AfterLongWork(const std::function<void()>& then)
{
    if (state().depth > 0)
        state().after.push_back(then);
    else
        then();
}

void CancelLongWork() noexcept
{
    if (state().depth > 0)
        state().cancel = true;
}

void SetStepObserver(std::function<void(std::string_view step)> observer)
{
    State& s = state();
    const std::lock_guard<std::mutex> lock(s.stepMutex);
    s.observer = std::move(observer);
}

void SetLongWorkView(LongWorkView* view) noexcept
{
    State& s = state();
    if (s.view && s.shown)
        s.view->hideWork();
    s.shown = false;
    s.view = view;
}

LongWorkView* CurrentLongWorkView() noexcept
{
    return state().view;
}

void LetThroughDuringLongWork(QWidget& control)
{
    control.setProperty(letThroughProperty, true);
}

} // namespace morvane::platform
