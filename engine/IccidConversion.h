#pragma once
// ICCID length conversion: cut lines to 19 characters, or complete them to 20 with
// a Luhn check digit. Lengths count UTF-8 characters, and a cut never splits one.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane {

class IdList;

// The Luhn check digit of a 19-character text, or "6" for any other length.
// Throws EConvertError "'c' is not a valid integer value" on the first non-digit c.
std::string LuhnCheckDigit(std::string_view text);

// The two tools, each one line at a time: the line as the tool leaves it goes to `out`
// (room for line.size() + 1 bytes) and its length is returned, or kLineKept for a line
// the tool does not rewrite. CutLineTo19 cuts a line to its first 19 characters;
// CompleteLineTo20 cuts a non-empty line to 19 and adds its check digit, and throws
// as LuhnCheckDigit does on a line it cannot complete.
inline constexpr std::size_t kLineKept = static_cast<std::size_t>(-1);
using LineRewrite = std::size_t (*)(std::string_view line, char* out);
std::size_t CutLineTo19(std::string_view line, char* out) noexcept;
std::size_t CompleteLineTo20(std::string_view line, char* out);

// Every line of `list` through `tool`, in place, in order (the windows walk an editor's
// text the same way, in two halves at once). If the tool throws, the lines before the
// one it threw on are rewritten, that one and the rest stay as they were, and the
// exception goes on, with that line's index in `stoppedAt` where given.
void RewriteLines(IdList& list, LineRewrite tool, std::size_t* stoppedAt = nullptr);

} // namespace morvane
