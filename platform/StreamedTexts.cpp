#include "platform/StreamedTexts.h"

#include <algorithm>

#include "platform/LongWork.h"
#include "engine/Threads.h"

namespace morvane::platform {

void readText(std::string_view text, StreamedList& list)
{
    // Pieces of a few megabytes: a cancel is seen within a few milliseconds.
    constexpr std::size_t kPiece = std::size_t(4) << 20;
    list.expect(text.size());
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
        if (CancelRequested())
            throw Cancelled();
        list.feed(text.substr(at, std::min(kPiece, text.size() - at)));
    }
    list.finish();
}

void readTexts(std::string_view x, std::string_view y, StreamedList& listX, StreamedList& listY)
{
    RunBeside([&] { readText(x, listX); }, [&] { readText(y, listY); });
}

} // namespace morvane::platform
