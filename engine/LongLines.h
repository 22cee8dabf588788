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
