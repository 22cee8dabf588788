#pragma once
// Opt-in clean-ups of a whole list, for the command line: nothing in the windows'
// operations uses them, so lines still compare exactly as they stand there.

#include <cstddef>
#include <string_view>

#include "engine/IdList.h"
#include "engine/LineRewrite.h"

namespace morvane {

// The line tool (LineRewrite.h) that takes off a line's leading and trailing blanks
// (space, tab, U+00A0, U+3000): TrimBlanks.
std::size_t TrimLine(std::string_view line, char* out) noexcept;

// Each distinct line once, at the place where it first occurs; lines are distinct
// when their bytes differ.
IdList FirstOfEachLine(const IdList& list);

// Each key once, by the first line that has it, at that line's place: a key is a
// line's first `chars` characters (the whole line if it is shorter). What a match on
// the first N characters takes for one card.
IdList FirstOfEachKey(const IdList& list, std::size_t chars);

} // namespace morvane
