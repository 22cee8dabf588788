#pragma once
// ICCID length conversion: cut lines to 19 characters, or complete them to 20 with
// a Luhn check digit. Lengths count UTF-8 characters, and a cut never splits one.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/LineRewrite.h"

namespace morvane {

// The Luhn check digit of a 19-character text, or "6" for any other length.
// Throws EConvertError "'c' is not a valid integer value" on the first non-digit c.
std::string LuhnCheckDigit(std::string_view text);

// The two line tools (LineRewrite.h). CutLineTo19 cuts a line to its first 19 characters;
// CompleteLineTo20 cuts a non-empty line to 19 and adds its check digit, and throws
// as LuhnCheckDigit does on a line it cannot complete.
std::size_t CutLineTo19(std::string_view line, char* out) noexcept;
std::size_t CompleteLineTo20(std::string_view line, char* out);

} // namespace morvane
