#include "platform/ErrorDisplay.h"

#include <QString>
#include <QWidget>

#include "engine/ErrorText.h"
#include "platform/MessageBox.h"

namespace morvane::platform {

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    if (text.empty())
        return text;
    const auto last = static_cast<unsigned char>(text.back());
    // Only a plain ASCII byte can end the message on its own; the last byte of a
    // multi-byte character is above 0x7F and never counts as punctuation.
    if (last > 0x2E)
        text += '.';
    if (text.find('\0') == std::string::npos)
        return text;
    std::string shown;
    shown.reserve(text.size() + 16);
    for (const char c : text) {
        if (c == '\0')
            shown += "\xEF\xBF\xBD";
        else
            shown += c;
    }
    return shown;
}

void showError(const std::exception& error) noexcept
{
    try {
        // A drag or selection in progress would otherwise keep the mouse after the
        // box closes.
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        showMessageBox(QString::fromStdString(errorBoxText(errorText(error))), BoxIcon::Stop);
    } catch (...) {
        // Out of memory while reporting: nothing left that could tell the user,
        // and nothing may escape into Qt.
    }
}

} // namespace morvane::platform
