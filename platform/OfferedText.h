#pragma once
// The text a paste or a drop offers, as the program's text (UTF-8). Qt reads another
// program's bytes as UTF-8; where its reading shows they were not (U+FFFD where a byte
// was no UTF-8, NULs where ASCII came as UTF-16), the raw bytes go through the
// engine's one decoding, as a file's do: UTF-16 with or without its mark, GB18030.

#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>

#include "platform/LongWork.h"

class QMimeData;

namespace morvane::platform {

class OfferedText {
public:
    // On the UI thread: what `source` offers as text. A large text is converted off the
    // UI thread as part of `work`, opened here as 粘贴 where it is empty and left open,
    // so that the paste that follows goes on in the same long work.
    OfferedText(const QMimeData& source, std::optional<LongWork>& work);

    // Valid while this object lives.
    std::string_view text() const noexcept { return text_; }

private:
    QByteArray utf8_;       // Qt's reading
    std::string decoded_;   // the engine's, where Qt's would be wrong
    std::string_view text_;
};

} // namespace morvane::platform
