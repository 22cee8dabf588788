#pragma once
// ICCID length conversion: cut lines to 19 characters, or complete them to 20 with
// a Luhn check digit. Lengths count UTF-8 characters, and a cut never splits one.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane {

class IdList;

// What the two line tools walk: a count, a read and an in-place replace.
class LineContainer {
public:
    virtual ~LineContainer() = default;
    virtual std::size_t count() const = 0;
    // The text of line i; empty at or past the end. Valid until the next call on the container.
    virtual std::string_view line(std::size_t i) const = 0;
    // Replaces line i; at or past the end nothing changes.
    virtual void replaceLine(std::size_t i, std::string_view text) = 0;
};

// An IdList seen as a line container.
class IdListLines final : public LineContainer {
public:
    explicit IdListLines(IdList& list) noexcept : list_(list) {}
    std::size_t count() const override;
    std::string_view line(std::size_t i) const override;
    void replaceLine(std::size_t i, std::string_view text) override;

private:
    IdList& list_;
};

// The Luhn check digit of a 19-character text, or "6" for any other length.
// Throws EConvertError "'c' is not a valid integer value" on the first non-digit c.
std::string LuhnCheckDigit(std::string_view text);

// Every line cut to its first 19 characters. Never throws on line content.
void CutLinesTo19(LineContainer& lines);

// Every non-empty line cut to 19 characters and followed by its check digit.
// Stops at the first line LuhnCheckDigit rejects, with the lines before it converted.
void CompleteLinesTo20(LineContainer& lines);

// The two tools one line at a time, for walks that write the new text themselves:
// the line as the tool leaves it goes to `out` (room for line.size() + 1 bytes) and
// its length is returned, or kLineKept for a line the tool does not rewrite.
// CompleteLineTo20 throws as CompleteLinesTo20 does, on the line it stops at.
inline constexpr std::size_t kLineKept = static_cast<std::size_t>(-1);
using LineRewrite = std::size_t (*)(std::string_view line, char* out);
std::size_t CutLineTo19(std::string_view line, char* out) noexcept;
std::size_t CompleteLineTo20(std::string_view line, char* out);

} // namespace morvane
