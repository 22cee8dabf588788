#include "engine/LongLines.h"

#include <algorithm>
#include <cstring>

#include "engine/IccidConversion.h"
#include "engine/IdentifierSplit.h"
#include "engine/LineRules.h"

namespace morvane {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The start of the first long line at or after `start` (a line's start), npos if none.
// Any kLongLineBytes + 1 bytes that hold a break end every line that starts in them
// short, so the walk jumps a window at a time to the window's last break: a list of
// short lines costs one backward search a window, not one search a line.
std::size_t findLongLine(std::string_view text, std::size_t start) noexcept
{
    while (start < text.size()) {
        const std::size_t window = std::min(kLongLineBytes + 1, text.size() - start);
        // Backwards from the window's end: with short lines the last break is near it.
        const std::size_t lastBreak = text.substr(start, window).rfind('\n');
        if (lastBreak == npos) return window > kLongLineBytes ? start : npos;
        start += lastBreak + 1;
    }
    return npos;
}

// The end of the line that starts at `start`: its break, or the text's end.
std::size_t lineEnd(std::string_view text, std::size_t start) noexcept
{
    const std::size_t end = text.find('\n', start);
    return end == npos ? text.size() : end;
}

} // namespace

std::size_t CountLongLines(std::string_view text) noexcept
{
    std::size_t count = 0;
    for (std::size_t at = findLongLine(text, 0); at != npos; at = findLongLine(text, lineEnd(text, at) + 1))
        ++count;
    return count;
}

void LongLineCounter::feed(std::string_view piece) noexcept
{
    const std::size_t first = piece.find('\n');
    if (first == npos) {
        open_ += piece.size();
        return;
    }
    count_ += open_ + first > kLongLineBytes;
    const std::size_t last = piece.rfind('\n');
    count_ += CountLongLines(piece.substr(first + 1, last - first));
    open_ = piece.size() - last - 1;
}

void LongLineCounter::finish() noexcept
{
    count_ += open_ > kLongLineBytes;
    open_ = 0;
}

std::size_t SplitAtBlanks(std::string_view line, char* out) noexcept
{
    std::size_t length = 0, runs = 0, i = 0;
    while (i < line.size()) {
        if (const std::size_t blank = BlankAt(line, i)) {
            i += blank;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && BlankAt(line, i) == 0) ++i;
        if (runs++ != 0) out[length++] = '\n';
        std::memcpy(out + length, line.data() + start, i - start);
        length += i - start;
    }
    return runs >= 2 ? length : kLineKept;
}

std::string SplitLongLines(std::string_view text)
{
    std::string out;
    out.resize(text.size());
    std::size_t length = 0, copied = 0;
    for (std::size_t at = findLongLine(text, 0); at != npos;) {
        // The short lines before it, as they are.
        std::memcpy(out.data() + length, text.data() + copied, at - copied);
        length += at - copied;
        const std::size_t end = lineEnd(text, at);
        const std::string_view line = text.substr(at, end - at);
        std::size_t split = SplitLine(line, out.data() + length);
        if (split == kLineKept) split = SplitAtBlanks(line, out.data() + length);
        if (split == kLineKept) {
            std::memcpy(out.data() + length, line.data(), line.size());
            split = line.size();
        }
        length += split;
        copied = end;   // its break, if any, goes with the lines after it
        at = end < text.size() ? findLongLine(text, end + 1) : npos;
    }
    std::memcpy(out.data() + length, text.data() + copied, text.size() - copied);
    out.resize(length + text.size() - copied);
    return out;
}

} // namespace morvane
