/*
 * Finds and counts line breaks in raw text, recognises numbers in scientific notation, and
 * rewrites mixed breaks as LF. The searches and counts read eight bytes at a time through the
 * linewords helpers, which set the high bit of each matching byte, then finish the last few bytes
 * one by one. Nothing is kept between calls.
 */
#include "engine/LineRules.h"

#include <algorithm>

namespace morvane {

using linewords::BytesEqual;
using linewords::kOnes;
using linewords::Load8;

std::size_t FindBreak(std::string_view text, std::size_t from) noexcept
{
    const char* p = text.data();
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t x = Load8(p + i);
        const std::uint64_t m = BytesEqual(x, '\n') | BytesEqual(x, '\r');
        // The lowest set flag is the earliest byte, as Load8 puts the first byte lowest on a
        // little-endian machine: a flag at bit 23 gives 23 / 8 = 2.
        if (m) return i + static_cast<std::size_t>(__builtin_ctzll(m) / 8);
    }
    for (; i < text.size(); ++i)
        if (p[i] == '\n' || p[i] == '\r') return i;
    return text.size();
}

namespace {

// The eight byte lanes of a sum of at most 255 flags each, added up.
std::size_t laneSum(std::uint64_t lanes) noexcept
{
    // Pairs are widened to 16 bits first, since eight lanes of 255 make 2040, too much for a byte;
    // the multiplication then gathers the four sums in the top 16 bits.
    lanes = (lanes & 0x00FF00FF00FF00FFull) + ((lanes >> 8) & 0x00FF00FF00FF00FFull);
    return static_cast<std::size_t>((lanes * 0x0001000100010001ull) >> 48);
}

} // namespace

std::size_t CountBreaks(std::string_view text) noexcept
{
    const char* const p = text.data();
    const std::size_t n = text.size();
    // Break flags summed a byte lane at a time (no popcount instruction needed), the
    // lanes folded before any can pass 255.
    std::size_t breaks = 0, k = 0;
    std::uint64_t crBefore = 0;   // a CR in the last byte of the previous word
    while (k + 8 <= n) {
        std::uint64_t lanes = 0;
        for (int w = 0; w < 255 && k + 8 <= n; ++w, k += 8) {
            const std::uint64_t x = Load8(p + k);
            const std::uint64_t lf = BytesEqual(x, '\n'), cr = BytesEqual(x, '\r');
            // Moving each CR flag up one byte lays it over an LF that follows, so that LF is
            // dropped and "\r\n" counts once, at its CR.
            const std::uint64_t crlf = ((cr << 8) | crBefore) & lf;
            lanes += ((lf | cr) & ~crlf) >> 7;
            crBefore = cr >> 56;
        }
        breaks += laneSum(lanes);
    }
    // Without this, an LF opening the tail would be counted again after a CR that ended the last
    // word.
    bool cr = crBefore != 0;
    for (; k < n; ++k) {
        if (p[k] == '\n') breaks += !cr;
        if (p[k] == '\r') ++breaks;
        cr = p[k] == '\r';
    }
    return breaks;
}

std::size_t CountLineFeeds(std::string_view text) noexcept
{
    const char* p = text.data();
    std::size_t words = text.size() / 8, count = 0;
    while (words > 0) {
        const std::size_t round = std::min<std::size_t>(words, 255);
        std::uint64_t lanes = 0;
        for (std::size_t k = 0; k < round; ++k) lanes += BytesEqual(Load8(p + 8 * k), '\n') >> 7;
        p += 8 * round;
        words -= round;
        count += laneSum(lanes);
    }
    for (const char* end = text.data() + text.size(); p < end; ++p) count += *p == '\n';
    return count;
}

bool IsScientific(std::string_view s) noexcept
{
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && IsAsciiDigit(s[i])) ++i;
        return i > start;
    };
    if (!digits()) return false;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        ++i;
        // A point or comma needs digits after it: "8.E+19" fails, "8E19" passes.
        if (!digits()) return false;
    }
    if (i == s.size() || (s[i] != 'E' && s[i] != 'e')) return false;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    return digits() && i == s.size();
}

bool WithLineFeeds(std::string_view text, std::string& out)
{
    if (text.empty() || std::memchr(text.data(), '\r', text.size()) == nullptr) return false;
    out.clear();
    // The result is never longer than the text, so one allocation is enough. `text` must not view
    // `out`, which is already cleared here.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return true;
}

} // namespace morvane
