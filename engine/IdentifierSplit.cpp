#include "engine/IdentifierSplit.h"

#include "engine/LineRules.h"

#include <cstring>

namespace morvane {

namespace {

// Length of the separator character at s[i], 0 if none starts there.
std::size_t separatorAt(std::string_view s, std::size_t i) noexcept
{
    const char c = s[i];
    if (c == ',' || c == ';' || c == '|' || c == '\t') return 1;
    if (i + 3 > s.size() || (c != '\xEF' && c != '\xE3')) return 0;
    const std::string_view three = s.substr(i, 3);
    // ， U+FF0C, ； U+FF1B, 、 U+3001
    if (three == "\xEF\xBC\x8C" || three == "\xEF\xBC\x9B" || three == "\xE3\x80\x81") return 3;
    return 0;
}

// Whether the line, its blanks aside, is a number in scientific notation: with a
// decimal comma ("8,98601E+19", a spreadsheet's) it is one damaged number, not two
// identifiers. (A tab is a separator here, not a blank.)
bool isScientificLine(std::string_view s) noexcept
{
    std::size_t first = 0, last = s.size();
    while (std::size_t b = BlankAt(s, first)) first += b;
    for (std::size_t b; last > first && (b = BlankBefore(s, last)) != 0;) last -= b;
    return IsScientific(s.substr(first, last - first));
}

// Calls field(text) for each field between separators, the blanks next to a separator
// taken off it; returns the number of separators.
template <class Field>
std::size_t forEachField(std::string_view line, Field field)
{
    std::size_t separators = 0, start = 0, i = 0;
    while (i < line.size()) {
        const std::size_t sep = separatorAt(line, i);
        if (sep == 0) {
            ++i;
            continue;
        }
        ++separators;
        std::size_t end = i;   // the blanks before a separator belong to it
        while (end > start)
            if (std::size_t b = BlankBefore(line, end))
                end -= b;
            else
                break;
        field(line.substr(start, end - start));
        i += sep;
        while (i < line.size()) {   // further separators and blanks after one belong to it
            if (std::size_t b = BlankAt(line, i)) {
                i += b;
            } else if (std::size_t s = separatorAt(line, i)) {
                field(std::string_view());
                ++separators;
                i += s;
            } else {
                break;
            }
        }
        start = i;
    }
    if (separators) field(line.substr(start));
    return separators;
}

} // namespace

std::size_t SeparatedIdentifiers(std::string_view line) noexcept
{
    if (isScientificLine(line)) return 0;
    std::size_t identifiers = 0;
    forEachField(line, [&](std::string_view f) { identifiers += !f.empty(); });
    return identifiers;
}

bool IsDigitGroups(std::string_view line) noexcept
{
    std::size_t i = 0, groups = 0;
    while (i < line.size() && BlankAt(line, i)) i += BlankAt(line, i);
    while (i < line.size()) {
        std::size_t digits = 0;
        while (i < line.size() && IsAsciiDigit(line[i])) ++i, ++digits;
        if (digits == 0 || digits > 8) return false;
        ++groups;
        std::size_t blanks = 0;
        while (i < line.size() && BlankAt(line, i)) i += BlankAt(line, i), ++blanks;
        if (blanks == 0 && i < line.size()) return false;
    }
    return groups >= 2;
}

std::size_t SplitLine(std::string_view line, char* out) noexcept
{
    if (!HoldsSeveralIdentifiers(line)) return kLineKept;
    std::size_t length = 0;
    forEachField(line, [&](std::string_view f) {
        if (f.empty()) return;
        if (length) out[length++] = '\n';
        std::memcpy(out + length, f.data(), f.size());
        length += f.size();
    });
    return length;
}

std::size_t UngroupLine(std::string_view line, char* out) noexcept
{
    if (!IsDigitGroups(line)) return kLineKept;
    std::size_t first = 0, last = line.size();
    while (std::size_t b = BlankAt(line, first)) first += b;
    while (std::size_t b = BlankBefore(line, last)) last -= b;
    std::size_t length = 0;
    std::memcpy(out, line.data(), first);
    length = first;
    for (std::size_t i = first; i < last;) {
        if (std::size_t b = BlankAt(line, i)) {
            i += b;
        } else {
            out[length++] = line[i++];
        }
    }
    std::memcpy(out + length, line.data() + last, line.size() - last);
    return length + line.size() - last;
}

} // namespace morvane
