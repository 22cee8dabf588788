#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "platform/LongWork.h"

namespace morvane::platform {

void setClipboardText(std::string_view utf8)
{
    // The conversion of a large list (200 MB at 10,000,000 lines) runs off the UI thread
    // when long work keeps the window alive; the clipboard is Qt's to set, here.
    QString text;
    RunOffUiThread([&] { text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); });
    QGuiApplication::clipboard()->setText(text);
}

} // namespace morvane::platform
