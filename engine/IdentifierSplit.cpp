#include "IdentifierSplit.h"

#include "LineRules.h"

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

// Whether the line is a number in scientific notation written with a decimal comma
// ("8,98601E+19", a spreadsheet's): one damaged number, not two identifiers.
bool isCommaScientific(std::string_view s) noexcept
{
    std::size_t i = 0;
    while (i < s.size() && BlankAt(s, i)) i += BlankAt(s, i);
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && IsAsciiDigit(s[i])) ++i;
        return i > start;
    };
    if (!digits() || i == s.size() || s[i++] != ',' || !digits()) return false;
    if (i == s.size() || (s[i] != 'E' && s[i] != 'e')) return false;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
    while (i < s.size() && BlankAt(s, i)) i += BlankAt(s, i);
    return i == s.size();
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
    if (isCommaScientific(line)) return 0;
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

std::optional<std::string> FixedText(std::string_view text, LineRewrite fix)
{
    std::string out, scratch;
    bool changed = false;
    ForEachLine(text, [&](std::string_view line) {
        const auto at = static_cast<std::size_t>(line.data() - text.data());
        if (!changed) {
            // Nothing to write until the first line the fix touches: most texts have none.
            if (scratch.size() < line.size() + 1) scratch.resize(line.size() + 1);
            const std::size_t n = fix(line, scratch.data());
            if (n != kLineKept) {
                changed = true;
                out.reserve(text.size() + 1);
                // The lines before it as they were, their breaks made LF.
                out.reserve(text.size() + 1);
                if (!WithLineFeeds(text.substr(0, at), out)) out.assign(text.substr(0, at));
                out.append(scratch.data(), n);
                scratch = std::string();
            }
        } else {
            const std::size_t before = out.size();
            out.resize(before + line.size());
            const std::size_t n = fix(line, out.data() + before);
            if (n == kLineKept) std::memcpy(out.data() + before, line.data(), line.size());
            out.resize(before + (n == kLineKept ? line.size() : n));
        }
        // Every line but a last one without a break ends in LF.
        if (changed && line.data() + line.size() != text.data() + text.size()) out += '\n';
    });
    if (!changed) return std::nullopt;
    return out;
}

IdList FixedLines(const IdList& list, LineRewrite fix)
{
    IdList out;
    out.reserve(list.count(), list.bufferBytes());
    std::string buffer;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const std::string_view line = list.line(i);
        buffer.resize(line.size() + 1);
        const std::size_t n = fix(line, buffer.data());
        if (n == kLineKept) {
            out.append(line);
            continue;
        }
        // Each piece between LFs is a line, empty ones too (a fix never leaves one).
        std::string_view rest(buffer.data(), n);
        for (;;) {
            const std::size_t lf = rest.find('\n');
            out.append(rest.substr(0, lf));
            if (lf == std::string_view::npos) break;
            rest.remove_prefix(lf + 1);
        }
    }
    return out;
}

} // namespace morvane
