#pragma once
// Executing an action: refresh its enabled state, then run it only if it is enabled.
// Tool buttons, menu entries and the program's own code all go through here.

#include <functional>
#include <unordered_map>

#include <QObject>
#include <QPointer>

class QAction;
class QMdiArea;

namespace morvane::platform {

class ActionList final : public QObject {
public:
    using Handler = std::function<void()>;
    using Arrangement = void (*)(QMdiArea&);

    explicit ActionList(QObject* parent = nullptr);

    // A plain action: refreshing enables it (it has a handler); executing calls `handler`.
    void bind(QAction& action, Handler handler);

    // A window command: enabled exactly when `frame` has a child window, hidden and
    // minimised ones included; executing applies `arrange` to the frame. While the
    // frame is gone the state stays as last refreshed and nothing runs.
    void bindWindowCommand(QAction& action, QMdiArea& frame, Arrangement arrange);

    // Brings the action's enabled state up to date.
    void refresh(QAction& action);

    // Refreshes the action, then runs it if it is enabled; true if it ran. Whatever the
    // handler throws goes on to the caller: a click runs this inside platform::guarded.
    bool execute(QAction& action);

private:
    struct Binding {
        Handler run;
        std::function<void(QAction&)> refresh;
    };

    void bindCommon(QAction& action, Binding binding);

    std::unordered_map<QAction*, Binding> bindings_;
};

} // namespace morvane::platform
