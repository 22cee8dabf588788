#pragma once
// A list's text as the engine writes it, in blocks of whole lines, gathered in one
// buffer sized ahead: it is never copied as it grows.

#include <cstddef>
#include <string>
#include <string_view>

#include "StreamedList.h"

namespace morvane::platform {

class ListText {
public:
    // The text will be at most `bytes` long. The room is asked for once; only what
    // is written becomes resident.
    explicit ListText(std::size_t bytes) { text_.reserve(bytes); }

    BlockSink sink()
    {
        return [this](std::string_view block) {
            text_.append(block);
            return true;
        };
    }

    std::string_view text() const noexcept { return text_; }

private:
    std::string text_;
};

} // namespace morvane::platform
