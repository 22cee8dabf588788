#include "platform/StreamedTexts.h"

#include <algorithm>

#include "engine/LineRules.h"
#include "engine/Threads.h"
#include "platform/LongWork.h"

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

namespace {

void readLines(std::string_view text, PrefixKeyedList& list)
{
    // Pieces of whole lines, of a few megabytes: a cancel is seen within a few milliseconds.
    constexpr std::size_t kPiece = std::size_t(4) << 20;
    list.reserve(CountLineFeeds(text) + 1);
    for (std::size_t at = 0; at < text.size();) {
        if (CancelRequested())
            throw Cancelled();
        std::size_t end = text.size();
        if (text.size() - at > kPiece) {
            const std::size_t feed = text.find('\n', at + kPiece);   // past a CR LF's LF, never between them
            end = feed == std::string_view::npos ? text.size() : feed + 1;
        }
        list.appendText(text.substr(at, end - at));
        at = end;
    }
    list.finish();
}

} // namespace

void readTexts(std::string_view x, std::string_view y, PrefixKeyedList& listX, PrefixKeyedList& listY)
{
    RunBeside([&] { readLines(x, listX); }, [&] { readLines(y, listY); });
}

} // namespace morvane::platform
