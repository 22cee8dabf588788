#pragma once
// The system menu of a list window, as the desktop's own MDI children have it: no
// "stay on top", Ctrl+F4 to close and Ctrl+F6 to go to the next window. Qt's menu
// also gives Close the key Ctrl+W, which would close a result window (or minimise A
// or B) on a slip of the finger, where the user expects nothing to happen.

class QMdiArea;
class QMdiSubWindow;

namespace morvane::platform {

// Reshapes `window`'s system menu and the keys that come with it. Call once, after the
// window is built; the menu's other texts are Qt's, in the language of the loaded
// translations.
void useChildSystemMenu(QMdiSubWindow& window);

// Ctrl+F6: the child behind the active one comes to the front and the active one goes
// to the back, so that pressing it again and again visits every child in turn.
// Minimised children take their turn; hidden ones do not.
void activateNextChild(QMdiArea& area);

} // namespace morvane::platform
