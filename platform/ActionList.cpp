#include "platform/ActionList.h"

#include <utility>

#include <QAction>
#include <QMdiArea>
#include <QMenu>

#include "platform/ErrorDisplay.h"

namespace morvane::platform {

ActionList::ActionList(QObject* parent) : QObject(parent) {}

void ActionList::bind(QAction& action, Handler handler)
{
    bindCommon(action, Binding{std::move(handler), [](QAction& self) { self.setEnabled(true); }});
}

void ActionList::bindWindowCommand(QAction& action, QMdiArea& frame, Arrangement arrange)
{
    QPointer<QMdiArea> target(&frame);
    Binding binding;
    binding.run = [target, arrange] {
        if (target)
            arrange(*target);
    };
    binding.refresh = [target](QAction& self) {
        if (target)
            self.setEnabled(!target->subWindowList().isEmpty());
    };
    bindCommon(action, std::move(binding));
}

void ActionList::bindCommon(QAction& action, Binding binding)
{
    QAction* const key = &action;
    bindings_.insert_or_assign(key, std::move(binding));

    // A disabled entry or button never emits triggered, so the click lands here only
    // when the action looked enabled; execute still refreshes first.
    connect(key, &QAction::triggered, this, [this, key] { guarded([this, key] { execute(*key); }); });
    connect(key, &QObject::destroyed, this, [this, key] { bindings_.erase(key); });

    // An entry is drawn with the state of its action as of the moment its menu opens.
    for (QObject* owner : action.associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(owner)) {
            connect(menu, &QMenu::aboutToShow, this, [this, entry = QPointer<QAction>(key)] {
                if (entry)
                    refresh(*entry);
            });
        }
    }
}

void ActionList::refresh(QAction& action)
{
    const auto found = bindings_.find(&action);
    if (found != bindings_.end() && found->second.refresh)
        found->second.refresh(action);
}

bool ActionList::execute(QAction& action)
{
    refresh(action);
    if (!action.isEnabled())
        return false;
    const auto found = bindings_.find(&action);
    if (found == bindings_.end()) {
        action.trigger();
        return true;
    }
    // A copy: the handler may rebind or destroy the action while it runs.
    const Handler run = found->second.run;
    if (run)
        run();
    return true;
}

} // namespace morvane::platform
