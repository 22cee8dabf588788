#include "platform/OfferedText.h"

#include <QMimeData>
#include <QString>

#include "engine/TextDecoding.h"

namespace morvane::platform {

namespace {

// Texts of this many characters are converted off the UI thread (200 MB at
// 10,000,000 lines would hold the window for a tenth of a second or more).
constexpr qsizetype kLargeText = 65'536;

const QString kPlainText = QStringLiteral("text/plain");

} // namespace

OfferedText::OfferedText(const QMimeData& source, std::optional<LongWork>& work)
{
    // The text is shared, not copied.
    const QString text = source.text();
    bool misread = false;
    const auto convert = [&] {
        utf8_ = text.toUtf8();
        misread = text.contains(QChar::ReplacementCharacter) || text.contains(QChar(u'\0'));
    };
    if (text.size() >= kLargeText) {
        if (!work)
            work.emplace("粘贴");
        RunOffUiThread(convert);
    } else {
        convert();
    }
    text_ = std::string_view(utf8_.constData(), static_cast<std::size_t>(utf8_.size()));
    if (!misread || !source.hasFormat(kPlainText))
        return;

    QByteArray raw = source.data(kPlainText);
    const auto decode = [&] {
        decoded_ = DecodeText(std::string(raw.constData(), static_cast<std::size_t>(raw.size()))).text;
        raw.clear();
        utf8_.clear();
    };
    if (raw.size() >= kLargeText) {
        if (!work)
            work.emplace("粘贴");
        RunOffUiThread(decode);
    } else {
        decode();
    }
    text_ = decoded_;
}

} // namespace morvane::platform
