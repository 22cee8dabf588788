// libFuzzer target for the engine. Each input becomes two lists, A and B, and every
// engine operation on them is checked against a plain model written here from the
// rules alone: multisets of byte strings for the set operations, sort and
// RemoveRepeats; a UTF-8 character splitter of its own and the written Luhn rule for
// the ICCID tools. Any difference aborts, so libFuzzer keeps the input.
//
// Input: A's bytes, then one separator byte, then B's bytes (later separators are
// part of B); no separator, and B is empty. Lines end at LF, a final LF adding none
// ("\n" is one empty line); every other byte, NUL, CR and malformed UTF-8 included,
// is line content. The separator says how much more is done with the lists:
//   0x1D  nothing more;
//   0x1E  every byte turned into a digit; then each list grown to 600 lines, with
//         mixed lengths and as ICCIDs of one issuer;
//   0x1F  the grown forms only, at 9000 lines each.
// The ICCID forms are also checked with an "F" after every line, with "F", a
// trailing blank or a leading label on some lines only, half with "F", in five shapes,
// and B with a trailing blank on a fifth. Lists without a CR are also read as text.
// The digit forms reach the packed-key, 64-bit and radix paths, which only all-digit
// lists take, as often as the general ones; 9000 lines pass 8192, from where the
// radix sort splits keys into buckets first.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Exception.h"
#include "engine/IccidConversion.h"
#include "engine/IdList.h"
#include "engine/Orders.h"
#include "engine/SetOperations.h"

using namespace morvane;

namespace {

using Lines = std::vector<std::string>;

constexpr unsigned char kSeparator = 0x1D;
constexpr unsigned char kSeparatorWithDigits = 0x1E;
constexpr unsigned char kSeparatorLarge = 0x1F;

// ---------------------------------------------------------------------------
// Reporting

std::string Escaped(std::string_view s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out + "\"";
}

void PrintLines(const char* name, const Lines& lines)
{
    std::fprintf(stderr, "  %s (%zu lines):", name, lines.size());
    std::size_t shown = std::min<std::size_t>(lines.size(), 40);
    for (std::size_t k = 0; k < shown; ++k) std::fprintf(stderr, " %s", Escaped(lines[k]).c_str());
    if (shown < lines.size()) std::fprintf(stderr, " ...");
    std::fprintf(stderr, "\n");
}

// The lists under test, for the report of a failure.
const char* currentForm = "as given";
const Lines* currentA = nullptr;
const Lines* currentB = nullptr;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "\nENGINE MISMATCH (lists %s): %s\n", currentForm, what.c_str());
    if (currentA) PrintLines("A", *currentA);
    if (currentB) PrintLines("B", *currentB);
    std::fflush(stderr);
    std::abort();
}

// The message is built only on failure: the checks run millions of times.
#define CHECK(ok, what)    \
    do {                   \
        if (!(ok))         \
            Fail(what);    \
    } while (false)

// ---------------------------------------------------------------------------
// Lists

// Lines end at LF; a final LF adds no line, so that one empty line is "\n".
Lines SplitAtLf(std::string_view text)
{
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) lf = text.size();
        lines.emplace_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

IdList ListOf(const Lines& lines)
{
    IdList list;
    for (const std::string& s : lines) list.append(s);
    return list;
}

Lines LinesOf(const IdList& list)
{
    Lines lines;
    lines.reserve(list.count());
    for (std::size_t i = 0; i < list.count(); ++i) lines.emplace_back(list.line(i));
    return lines;
}

// The lines an editor's text holds: breaks are LF, CR LF or a lone CR; a final break
// adds no line.
Lines ModelTextLines(std::string_view text)
{
    Lines lines;
    std::string current;
    for (std::size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// ---------------------------------------------------------------------------
// Orders

// Unchecked by the address sanitizer, since the model calls it more than anything
// else: it reads only inside both views, eight bytes at a time, through raw pointers
// (checked code is not inlined into unchecked code).
__attribute__((no_sanitize("address"))) int ModelByteOrder(std::string_view a, std::string_view b)
{
    const char* x = a.data();
    const char* y = b.data();
    const std::size_t m = a.size(), n = b.size(), common = m < n ? m : n;
    std::size_t k = 0;
    for (; k + 8 <= common; k += 8) {
        std::uint64_t u, v;
        std::memcpy(&u, x + k, 8);
        std::memcpy(&v, y + k, 8);
        if (u != v) {
            u = __builtin_bswap64(u);   // the first byte most significant
            v = __builtin_bswap64(v);
            return u < v ? -1 : 1;
        }
    }
    for (; k < common; ++k) {
        unsigned char c = static_cast<unsigned char>(x[k]), d = static_cast<unsigned char>(y[k]);
        if (c != d) return c < d ? -1 : 1;
    }
    return m == n ? 0 : m < n ? -1 : 1;
}

bool ModelIsDigitLine(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What every pair of lines owes the orders: antisymmetry, equality only between
// identical lines, ByteOrder as written, and TotalOrder equal to ByteOrder between
// digit lines.
void CheckPair(std::string_view a, std::string_view b)
{
    int t = TotalOrder(a, b);
    CHECK(t >= -1 && t <= 1, "TotalOrder out of range on " + Escaped(a) + ", " + Escaped(b));
    CHECK(TotalOrder(b, a) == -t, "TotalOrder not antisymmetric on " + Escaped(a) + ", " + Escaped(b));
    CHECK((t == 0) == (a == b), "TotalOrder equality is not byte identity on " + Escaped(a) + ", " + Escaped(b));
    int byte = ModelByteOrder(a, b);
    CHECK(ByteOrder(a, b) == byte, "ByteOrder wrong on " + Escaped(a) + ", " + Escaped(b));
    if (ModelIsDigitLine(a) && ModelIsDigitLine(b))
        CHECK(t == byte, "TotalOrder differs from ByteOrder on digit lines " + Escaped(a) + ", " + Escaped(b));
    int c = CollationOrder(a, b);
    CHECK(c >= -1 && c <= 1 && CollationOrder(b, a) == -c,
          "CollationOrder not antisymmetric on " + Escaped(a) + ", " + Escaped(b));
    CHECK(c == 0 || c == t, "TotalOrder does not follow CollationOrder on " + Escaped(a) + ", " + Escaped(b));
}

// The model's containers order by a byte loop of their own: std::string's compare
// goes through memcmp, whose fuzzer hook would take most of the time.
struct ByteLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return ModelByteOrder(a, b) < 0; }
};

// How often each line occurs; views into lines that outlive the map.
using Counts = std::map<std::string_view, int, ByteLess>;
// Lines with their counts, all positive, ascending in ByteOrder.
using Tally = std::vector<std::pair<std::string_view, int>>;

Counts CountsOf(const Lines& lines)
{
    Counts counts;
    for (const std::string& s : lines) ++counts[s];
    return counts;
}

// copies(a(x), b(x)) copies of every line x of either list.
template <class Copies>
Tally PerLine(const Counts& a, const Counts& b, Copies copies)
{
    Tally out;
    auto i = a.begin(), j = b.begin();
    while (i != a.end() || j != b.end()) {
        int order = i == a.end() ? 1 : j == b.end() ? -1 : ModelByteOrder(i->first, j->first);
        std::string_view line = order <= 0 ? i->first : j->first;
        int x = order <= 0 ? (i++)->second : 0;
        int y = order >= 0 ? (j++)->second : 0;
        if (int k = copies(x, y); k > 0) out.emplace_back(line, k);
    }
    return out;
}

// Once each line that `keep` accepts; the empty line only beside a non-empty one,
// since RemoveRepeats starts from the empty line as the last one kept.
template <class Keep>
Tally OnceEach(const Counts& a, const Counts& b, Keep keep)
{
    Tally out = PerLine(a, b, [&](int x, int y) { return keep(x, y) ? 1 : 0; });
    if (out.size() == 1 && out[0].first.empty()) out.clear();
    return out;
}

// A result holds `expected`, line for line, in ascending TotalOrder.
void CheckResult(const char* op, const IdList& result, const Tally& expected)
{
    std::vector<std::string_view> got(result.count());
    for (std::size_t k = 0; k < got.size(); ++k) got[k] = result.line(k);
    for (std::size_t k = 1; k < got.size(); ++k)
        CHECK(TotalOrder(got[k - 1], got[k]) <= 0,
              std::string(op) + ": not ascending at " + std::to_string(k) + ": " + Escaped(got[k - 1]) + " before " +
                  Escaped(got[k]));
    std::sort(got.begin(), got.end(), ByteLess());
    Tally tally;
    for (std::string_view line : got) {
        if (tally.empty() || ModelByteOrder(tally.back().first, line) != 0) tally.emplace_back(line, 0);
        ++tally.back().second;
    }
    bool same = tally.size() == expected.size();
    for (std::size_t k = 0; same && k < tally.size(); ++k)
        same = tally[k].second == expected[k].second && ModelByteOrder(tally[k].first, expected[k].first) == 0;
    if (same) return;
    // Only the lines whose counts differ.
    std::string diff;
    std::size_t i = 0, j = 0;
    while ((i < tally.size() || j < expected.size()) && diff.size() < 800) {
        int order = i == tally.size() ? 1 : j == expected.size() ? -1 : ModelByteOrder(tally[i].first, expected[j].first);
        std::string_view line = order <= 0 ? tally[i].first : expected[j].first;
        int have = order <= 0 ? tally[i++].second : 0;
        int want = order >= 0 ? expected[j++].second : 0;
        if (have != want)
            diff += "\n  " + Escaped(line) + ": " + std::to_string(have) + " times, want " + std::to_string(want);
    }
    Fail(std::string(op) + ": wrong lines (" + std::to_string(got.size()) + " in all)" + diff);
}

void CheckSetOperations(const Lines& a, const Lines& b)
{
    const IdList la = ListOf(a), lb = ListOf(b);
    const Counts ca = CountsOf(a), cb = CountsOf(b);

    CheckResult("Intersect", Intersect(la, lb), PerLine(ca, cb, [](int x, int y) { return std::min(x, y); }));
    CheckResult("Unite", Unite(la, lb), OnceEach(ca, cb, [](int x, int y) { return x + y > 0; }));
    CheckResult("Subtract(A, B)", Subtract(la, lb), PerLine(ca, cb, [](int x, int y) { return x - y; }));
    CheckResult("Subtract(B, A)", Subtract(lb, la), PerLine(ca, cb, [](int x, int y) { return y - x; }));
    CheckResult("ComplementIntersection", ComplementIntersection(la, lb),
                OnceEach(ca, cb, [](int x, int y) { return x != y; }));

    // The same lists read as text, in pieces cut where the lines' lengths say (a line
    // may run across pieces), as the windows and the command line read them. Lines
    // holding a CR would be split by the reading: those lists are left to the above.
    const auto holdsCr = [](const Lines& lines) {
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find('\r') != std::string::npos; });
    };
    if (!holdsCr(a) && !holdsCr(b)) {
        const auto streamed = [](const Lines& lines) {
            std::string text;
            for (const std::string& l : lines) text += l + "\n";
            StreamedList list;
            const std::size_t cut = lines.empty() ? 0 : (lines[0].size() * 7 + lines.size()) % (text.size() + 1);
            list.feed(std::string_view(text).substr(0, cut));
            list.feed(std::string_view(text).substr(cut));
            list.finish();
            return list;
        };
        const auto written = [&](SetOperation op, const Lines& x, const Lines& y) {
            StreamedList sx = streamed(x), sy = streamed(y);
            std::string text;
            WriteOperation(op, sx, sy, [&](std::string_view block) {
                text += block;
                return true;
            });
            IdList out;
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t lf = text.find('\n', at);
                out.append(std::string_view(text).substr(at, lf - at));
                at = lf + 1;
            }
            return out;
        };
        CheckResult("streamed Intersect", written(SetOperation::Intersect, a, b),
                    PerLine(ca, cb, [](int x, int y) { return std::min(x, y); }));
        CheckResult("streamed Unite", written(SetOperation::Unite, a, b),
                    OnceEach(ca, cb, [](int x, int y) { return x + y > 0; }));
        CheckResult("streamed Subtract(B, A)", written(SetOperation::Subtract, b, a),
                    PerLine(ca, cb, [](int x, int y) { return y - x; }));
        CheckResult("streamed ComplementIntersection", written(SetOperation::ComplementIntersection, a, b),
                    OnceEach(ca, cb, [](int x, int y) { return x != y; }));
    }

    const Counts none;
    for (const auto* in : {&a, &b}) {
        IdList sorted = ListOf(*in);
        sorted.sort();
        const Counts counts = CountsOf(*in);
        CheckResult("sort", sorted, PerLine(counts, none, [](int x, int) { return x; }));
        sorted.RemoveRepeats();
        CheckResult("sort + RemoveRepeats", sorted, OnceEach(counts, none, [](int x, int) { return x > 0; }));
    }
}

// Every pair of a small sorted list, so that an order that is not transitive cannot
// hide behind adjacent pairs that look fine; each pair's own duties as well.
void CheckOrders(const Lines& a, const Lines& b)
{
    Lines all = a;
    all.insert(all.end(), b.begin(), b.end());
    for (const std::string& s : all)
        CHECK(IsDigitLine(s) == ModelIsDigitLine(s), "IsDigitLine wrong on " + Escaped(s));
    IdList list = ListOf(all);
    list.sort();
    list.RemoveRepeats();
    Lines sorted = LinesOf(list);
    if (sorted.size() > 48) sorted.resize(48);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        CheckPair(sorted[i], sorted[i]);
        for (std::size_t j = i + 1; j < sorted.size(); ++j) {
            CheckPair(sorted[i], sorted[j]);
            CHECK(TotalOrder(sorted[i], sorted[j]) < 0,
                  "sorted lines out of order: " + Escaped(sorted[i]) + " before " + Escaped(sorted[j]));
        }
    }
}

void CheckAppendText(std::string_view textA, const Lines& b)
{
    IdList list = ListOf(b);
    list.appendText(textA);
    Lines want = b;
    Lines more = ModelTextLines(textA);
    want.insert(want.end(), more.begin(), more.end());
    if (LinesOf(list) != want) {
        PrintLines("appendText gave", LinesOf(list));
        PrintLines("expected", want);
        Fail("appendText of A's text after B's lines");
    }
}

// ---------------------------------------------------------------------------
// ICCID tools

// Bytes in the UTF-8 character at s[i]: a complete, well-formed sequence (shortest
// form, no surrogate, at most U+10FFFF), or 1 for any byte that does not start one.
std::size_t CharBytes(std::string_view s, std::size_t i)
{
    unsigned lead = static_cast<unsigned char>(s[i]);
    std::size_t n;
    std::uint32_t cp, least;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) n = 2, cp = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) n = 3, cp = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) n = 4, cp = lead & 0x07, least = 0x10000;
    else return 1;
    if (i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k) {
        unsigned c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 1;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
    return n;
}

std::vector<std::string_view> Chars(std::string_view s)
{
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = CharBytes(s, i);
        chars.push_back(s.substr(i, n));
        i += n;
    }
    return chars;
}

std::string First19(std::string_view s)
{
    std::vector<std::string_view> chars = Chars(s);
    std::string out;
    for (std::size_t k = 0; k < chars.size() && k < 19; ++k) out += chars[k];
    return out;
}

// LuhnCheckDigit as written: the digit, or the error's message.
struct Digit {
    std::string digit;
    std::string error;
};

Digit ModelLuhn(std::string_view text)
{
    std::vector<std::string_view> chars = Chars(text);
    if (chars.size() != 19) return {"6", {}};
    int sum = 0;
    for (std::size_t i = 0; i < 19; ++i) {
        std::string_view c = chars[i];
        if (c.size() != 1 || c[0] < '0' || c[0] > '9')
            return {{}, "'" + std::string(c) + "' is not a valid integer value"};
        int d = c[0] - '0';
        sum += i % 2 == 0 ? (2 * d) / 10 + (2 * d) % 10 : d;
    }
    return {std::string(1, static_cast<char>('0' + (9 * sum) % 10)), {}};
}

// The Luhn test of a digit string, right to left: the second digit from the right and
// every second one after it doubled.
bool PassesLuhn(std::string_view digits)
{
    int sum = 0;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        int d = digits[digits.size() - 1 - k] - '0';
        if (k % 2 == 1) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    return sum % 10 == 0;
}

Digit EngineLuhn(std::string_view text)
{
    try {
        return {LuhnCheckDigit(text), {}};
    } catch (const EConvertError& e) {
        return {{}, std::string(e.message())};
    }
}

void CheckIccidTools(const Lines& lines)
{
    for (const std::string& s : lines) {
        Digit want = ModelLuhn(s), got = EngineLuhn(s);
        CHECK(got.digit == want.digit && got.error == want.error,
              "LuhnCheckDigit(" + Escaped(s) + ") gave " + (got.error.empty() ? Escaped(got.digit) : Escaped(got.error)) +
                  ", want " + (want.error.empty() ? Escaped(want.digit) : Escaped(want.error)));
    }

    {
        IdList list = ListOf(lines);
        RewriteLines(list, CutLineTo19);
        Lines want;
        for (const std::string& s : lines) want.push_back(First19(s));
        if (LinesOf(list) != want) {
            PrintLines("19位 gave", LinesOf(list));
            PrintLines("expected", want);
            Fail("19位");
        }
    }

    Lines want = lines;
    std::string wantError;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        std::string t = First19(lines[i]);
        Digit d = ModelLuhn(t);
        if (!d.error.empty()) {
            wantError = d.error;
            break;
        }
        want[i] = t + d.digit;
    }
    IdList list = ListOf(lines);
    std::string gotError;
    try {
        RewriteLines(list, CompleteLineTo20);
    } catch (const EConvertError& e) {
        gotError = std::string(e.message());
    }
    Lines got = LinesOf(list);
    if (got != want || gotError != wantError) {
        PrintLines("20位 gave", got);
        PrintLines("expected", want);
        Fail("20位: error " + Escaped(gotError) + ", want " + Escaped(wantError));
    }
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != lines[i] && ModelIsDigitLine(got[i]) && got[i].size() == 20)
            CHECK(PassesLuhn(got[i]), "20位 made " + Escaped(got[i]) + ", which fails the Luhn test");
}

// ---------------------------------------------------------------------------

void CheckAll(const char* form, const Lines& a, const Lines& b, bool iccid)
{
    currentForm = form;
    currentA = &a;
    currentB = &b;
    CheckSetOperations(a, b);
    CheckOrders(a, b);
    if (iccid) {
        CheckIccidTools(a);
        CheckIccidTools(b);
    }
    currentA = currentB = nullptr;
}

Lines AsDigits(const Lines& lines)
{
    Lines out = lines;
    for (std::string& s : out)
        for (char& c : s) c = static_cast<char>('0' + static_cast<unsigned char>(c) % 10);
    return out;
}

// Copies of each of n lines that bring a list to at least `target` lines.
std::size_t CopiesFor(std::size_t n, std::size_t target) { return std::min<std::size_t>(10000, (target + n - 1) / n); }

std::string CopyNumber(std::size_t r)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04zu", r % 10000);
    return digits;
}

// Each line followed by copies with the suffixes 0001, 0002, ...: repeats and lines
// shared by A and B stay repeated and shared; the lengths stay mixed.
Lines Grown(const Lines& lines, std::size_t target)
{
    Lines out;
    if (lines.empty()) return out;
    const std::size_t copies = CopiesFor(lines.size(), target);
    for (const std::string& s : lines) {
        out.push_back(s);
        for (std::size_t r = 1; r < copies; ++r) out.push_back(s + CopyNumber(r));
    }
    return out;
}

// Each line as 20-digit ICCIDs: "8986", a copy number, then the line's first 12
// digits padded with zeros. One length and one leading digit is the shape the engine
// handles as 64-bit numbers; a line that starts with 9 starts its ICCIDs with 9 too,
// and so takes the list out of that shape.
Lines AsIccids(const Lines& lines, std::size_t target)
{
    Lines out;
    if (lines.empty()) return out;
    const std::size_t copies = CopiesFor(lines.size(), target);
    for (const std::string& s : lines) {
        std::string tail = s.substr(0, 12);
        tail.resize(12, '0');
        const std::string issuer = !s.empty() && s[0] == '9' ? "9986" : "8986";
        for (std::size_t r = 0; r < copies; ++r) out.push_back(issuer + CopyNumber(r) + tail);
    }
    return out;
}

// ICCIDs with a fixed text around them: "F" after every line (SIM data pads them so),
// or only after some, with a trailing blank after others. The choice follows the
// line's last digit, so that a line shared by A and B stays shared.
Lines Padded(const Lines& iccids, bool everyLine)
{
    Lines out = iccids;
    for (std::string& s : out) {
        const char last = s.empty() ? '0' : s.back();
        if (everyLine || last == '3')
            s += 'F';
        else if (last == '7')
            s += ' ';
        else if (last == '5')
            s = "ID " + s;
    }
    return out;
}

// ICCIDs in several shapes at once, by each line's last digit (so that a line shared
// by A and B stays shared): half bare and half padded with "F"; five shapes (bare,
// "F", a trailing blank, quoted, labelled); a trailing blank on a fifth of them.
Lines Shaped(const Lines& iccids, int kind)
{
    Lines out = iccids;
    for (std::string& s : out) {
        const int last = s.empty() ? 0 : s.back() - '0';
        if (kind == 0 && last % 2) {
            s.back() = 'F';
        } else if (kind == 1) {
            switch (last % 5) {
            case 1: s.back() = 'F'; break;
            case 2: s += ' '; break;
            case 3: s = '"' + s + '"'; break;
            case 4: s = "ICCID:" + s; break;
            default: break;
            }
        } else if (kind == 2 && last % 5 == 3) {
            s += ' ';
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const char separators[] = {static_cast<char>(kSeparator), static_cast<char>(kSeparatorWithDigits),
                               static_cast<char>(kSeparatorLarge)};
    std::size_t sep = input.find_first_of(std::string_view(separators, 3));
    std::string_view textA = input.substr(0, sep);
    std::string_view textB = sep == std::string_view::npos ? std::string_view() : input.substr(sep + 1);
    const unsigned char form = sep == std::string_view::npos ? 0 : static_cast<unsigned char>(input[sep]);

    const Lines a = SplitAtLf(textA), b = SplitAtLf(textB);
    currentForm = "as given";
    currentA = &a;
    currentB = &b;
    CheckAppendText(textA, b);
    CheckAll("as given", a, b, true);

    if (form == kSeparatorWithDigits || form == kSeparatorLarge) {
        const std::size_t target = form == kSeparatorLarge ? 9000 : 600;
        const Lines da = AsDigits(a), db = AsDigits(b);
        if (form == kSeparatorWithDigits) CheckAll("as digits", da, db, true);
        CheckAll("as digits, grown", Grown(da, target), Grown(db, target), false);
        const Lines ia = AsIccids(da, target), ib = AsIccids(db, target);
        CheckAll("as ICCIDs", ia, ib, false);
        CheckAll("as ICCIDs padded with F", Padded(ia, true), Padded(ib, true), false);
        CheckAll("as ICCIDs, some padded, some with a blank", Padded(ia, false), Padded(ib, false), false);
        CheckAll("as ICCIDs, half padded with F", Shaped(ia, 0), Shaped(ib, 0), false);
        CheckAll("as ICCIDs in five shapes", Shaped(ia, 1), Shaped(ib, 1), false);
        CheckAll("as ICCIDs, B with a blank on a fifth", ia, Shaped(ib, 2), false);
    }
    return 0;
}
