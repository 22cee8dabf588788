#pragma once
// Lines that hold more than one identifier, as lists arrive from outside: several
// identifiers separated by commas and the like (a list pasted from an e-mail, a
// spreadsheet row), or one number written in groups of digits as printed on SIM
// packaging ("8986 0012 3456 7890 1234"). Nothing takes them apart unless asked.
//
// A separator is one of , ， ; ； 、 | and TAB; blanks next to a separator (space,
// U+00A0, U+3000) belong to it. A plain blank is never a separator.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/LineRewrite.h"

namespace morvane {

// The identifiers of a line between its separators: the fields that are not empty
// once the separators (with their blanks) are taken out; 0 for a line without a
// separator.
std::size_t SeparatedIdentifiers(std::string_view line) noexcept;

// Whether the line holds two identifiers or more between separators.
inline bool HoldsSeveralIdentifiers(std::string_view line) noexcept { return SeparatedIdentifiers(line) >= 2; }

// Whether the line is one number in groups: two or more runs of at most eight ASCII
// digits with blanks between them, and nothing else but blanks at its edges.
bool IsDigitGroups(std::string_view line) noexcept;

// The two fixes one line at a time, in the form of the line tools (LineRewrite.h):
// the line as the fix leaves it goes to `out` (room for line.size() bytes) and its
// length is returned, or kLineKept for a line the fix does not touch.
//
// SplitLine: a line that holds several identifiers becomes them, in order, with an
// LF between each two (so one line becomes several; the fields that are empty go).
// UngroupLine: a number in groups loses the blanks between its groups; its edges stay.
std::size_t SplitLine(std::string_view line, char* out) noexcept;
std::size_t UngroupLine(std::string_view line, char* out) noexcept;

} // namespace morvane
