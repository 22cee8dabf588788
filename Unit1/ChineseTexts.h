#pragma once
// Every text of the program is Chinese, so what Qt and the editor library show of
// themselves (context menus, the child windows' system menu, message-box buttons)
// is Chinese too, whatever the system's locale.

class QCoreApplication;

namespace morvane {

// Loads Qt's own Simplified Chinese translations and the program's translation of
// the editor's context menu into `app`. Call once, before the first window is built.
// Returns false if Qt's translations are missing (the texts then stay English).
bool installChineseTexts(QCoreApplication& app);

} // namespace morvane
