#pragma once
// Windows that open at a size of their own choosing, fitted to the screen they open
// on. Qt's file dialog opens at 624x408, and at a large scale factor on a small screen
// (QT_SCALE_FACTOR=2 on 1366x768 leaves 683x384) that is taller than the screen: its
// bottom rows, 文件类型 and 取消 among them, would fall off.

class QWidget;

namespace morvane::platform {

// Call before `window` is shown: its size, no larger than the free area of its screen
// less the decoration its parent window has (the window manager's title bar and
// borders), unless its layout cannot be made that small. Where on the screen it goes
// is Qt's to choose (over its parent, within the free area).
void fitOnScreen(QWidget& window);

} // namespace morvane::platform
