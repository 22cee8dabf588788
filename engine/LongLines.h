#pragma once
// Lines far longer than any identifier: a list that arrived as one line (numbers
// between commas, a row of a spreadsheet, blanks in place of line breaks). The
// editor lays such a line out whole at every keystroke, so the windows ask before
// one goes in, and offer to take it apart into lines.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane {

// A line longer than this many bytes (its break not counted) is a long line.
inline constexpr std::size_t kLongLineBytes = 100'000;

// How many lines of `text` (LF breaks) are long lines.
std::size_t CountLongLines(std::string_view text) noexcept;

// The same count for a text that comes in pieces, a line running across any of them:
// the question can then be asked once the text has gone by, with nothing held.
class LongLineCounter {
public:
    void feed(std::string_view piece) noexcept;
    // The end of the text: a last line without a break is a line.
    void finish() noexcept;
    std::size_t count() const noexcept { return count_; }

private:
    std::size_t count_ = 0;
    std::size_t open_ = 0;   // the bytes of the line the pieces so far left without a break
};

// `text` with each long line taken apart, every other line as it was: a line that
// holds several identifiers between separators becomes one line for each of them
// (SplitLine, IdentifierSplit.h); a line without a separator becomes the runs of
// characters between its blanks (space, U+00A0, U+3000), one a line. A long line
// that neither takes apart stays whole. The result is never longer than `text`.
std::string SplitLongLines(std::string_view text);

// The second rule alone, in the form of the line tools (IccidConversion.h): the
// runs between blanks, with an LF between each two, to `out` (room for line.size()
// bytes), and their length; kLineKept unless the line holds two runs or more.
std::size_t SplitAtBlanks(std::string_view line, char* out) noexcept;

} // namespace morvane
