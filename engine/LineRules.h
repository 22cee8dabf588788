#pragma once
// The rules every layer reads lines by, each written once: what ends a line, what a
// digit is, what a blank is, what a spreadsheet's scientific notation looks like.
// Every walk over a text's lines, every count of them and every split of a text that
// comes in pieces goes through here.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace morvane {

// The ASCII digits 0 to 9, and nothing else (no other script's digits).
inline bool IsAsciiDigit(char c) noexcept { return static_cast<unsigned char>(c) - unsigned{'0'} < 10u; }

// A blank is a space, U+00A0 or U+3000 (trimming takes a tab as one too; elsewhere a
// tab separates). The length of the blank that starts at text[at], 0 if none does.
inline std::size_t BlankAt(std::string_view text, std::size_t at) noexcept
{
    if (at >= text.size()) return 0;
    if (text[at] == ' ') return 1;
    if (text.substr(at, 2) == "\xC2\xA0") return 2;
    if (text.substr(at, 3) == "\xE3\x80\x80") return 3;
    return 0;
}

// The length of the blank that ends just before text[end], 0 if none does.
inline std::size_t BlankBefore(std::string_view text, std::size_t end) noexcept
{
    if (end >= 1 && text[end - 1] == ' ') return 1;
    if (end >= 2 && text.substr(end - 2, 2) == "\xC2\xA0") return 2;
    if (end >= 3 && text.substr(end - 3, 3) == "\xE3\x80\x80") return 3;
    return 0;
}

// The line without its leading and trailing blanks, a tab among them.
inline std::string_view TrimBlanks(std::string_view line) noexcept
{
    while (!line.empty()) {
        const std::size_t n = line.front() == '\t' ? 1 : BlankAt(line, 0);
        if (n == 0) break;
        line.remove_prefix(n);
    }
    while (!line.empty()) {
        const std::size_t n = line.back() == '\t' ? 1 : BlankBefore(line, line.size());
        if (n == 0) break;
        line.remove_suffix(n);
    }
    return line;
}

// Whether the text is a number in scientific notation, as a spreadsheet writes a long
// one: digits, a point or comma and more digits or not, E or e, a sign or not, digits
// ("8.98601E+19", "8,98601E+19"). The audit, the split and the table reader go by it.
bool IsScientific(std::string_view text) noexcept;

// --- line breaks -----------------------------------------------------------------
// LF, CR LF and a lone CR each end a line; a final break adds no line; an empty text
// has no line.

// The index of the first CR or LF at or after `from`, or text.size() if none.
std::size_t FindBreak(std::string_view text, std::size_t from = 0) noexcept;

// Where the next line starts after the break at text[at] (a CR followed by LF is one break).
inline std::size_t PastBreak(std::string_view text, std::size_t at) noexcept
{
    return at + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
}

// The breaks of a text (a CR LF pair is one), eight bytes at a time.
std::size_t CountBreaks(std::string_view text) noexcept;

// The lines of a text: its breaks, and a last line without one.
inline std::size_t CountLines(std::string_view text) noexcept
{
    return CountBreaks(text) + (!text.empty() && text.back() != '\n' && text.back() != '\r');
}

// The LFs of a text, eight bytes at a time: its lines' breaks when it holds no CR.
std::size_t CountLineFeeds(std::string_view text) noexcept;

// The text with every break made one LF, into `out`; false (and `out` untouched)
// when it holds no CR, so that the common text is not copied.
bool WithLineFeeds(std::string_view text, std::string& out);

namespace linewords {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ull;

inline std::uint64_t Load8(const char* p) noexcept
{
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// The high bit of every byte of x that is zero, and no other bit.
inline std::uint64_t ZeroBytes(std::uint64_t x) noexcept { return ~(((x & ~kHigh) + ~kHigh) | x) & kHigh; }

// The high bit of every byte of x equal to c.
inline std::uint64_t BytesEqual(std::uint64_t x, char c) noexcept
{
    return ZeroBytes(x ^ (static_cast<unsigned char>(c) * kOnes));
}

} // namespace linewords

// Calls visit(line) for each line of the text in order, without its break; a visit
// that returns false ends the walk (one that returns nothing never does). A line's
// place in the text is line.data() - text.data(). The breaks are found a word at a
// time, LFs alone until the first CR shows.
template <class Visit>
void ForEachLine(std::string_view text, Visit&& visit)
{
    using linewords::BytesEqual;
    using linewords::Load8;
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::size_t start = 0, k = 0;
    const auto visitTo = [&](std::size_t end) {
        const std::string_view line(p + start, end - start);
        if constexpr (std::is_same_v<decltype(visit(line)), bool>) {
            return visit(line);
        } else {
            visit(line);
            return true;
        }
    };
    for (; k + 8 <= n; k += 8) {
        const std::uint64_t x = Load8(p + k);
        if (BytesEqual(x, '\r')) break;
        for (std::uint64_t m = BytesEqual(x, '\n'); m; m &= m - 1) {
            const std::size_t q = k + static_cast<std::size_t>(__builtin_ctzll(m) / 8);
            if (!visitTo(q)) return;
            start = q + 1;
        }
    }
    std::size_t skipLf = n;   // the LF of a CR LF pair ends no line
    const auto onBreak = [&](std::size_t q) {
        if (q == skipLf) {
            start = q + 1;
            return true;
        }
        if (!visitTo(q)) return false;
        if (p[q] == '\r' && q + 1 < n && p[q + 1] == '\n') skipLf = q + 1;
        start = q + 1;
        return true;
    };
    for (; k + 8 <= n; k += 8) {
        const std::uint64_t x = Load8(p + k);
        for (std::uint64_t m = BytesEqual(x, '\n') | BytesEqual(x, '\r'); m; m &= m - 1)
            if (!onBreak(k + static_cast<std::size_t>(__builtin_ctzll(m) / 8))) return;
    }
    for (; k < n; ++k)
        if ((p[k] == '\n' || p[k] == '\r') && !onBreak(k)) return;
    if (start < n) visitTo(n);
}

// The breaks of a text that comes in pieces: a CR that ends one piece and an LF that
// starts the next are one break, whose LF join() takes off the next piece. Each piece
// joined is then split, or counted, as a text of its own.
class PieceBreaks {
public:
    std::string_view join(std::string_view piece) noexcept
    {
        if (piece.empty()) return piece;
        if (crEnded_ && piece.front() == '\n') piece.remove_prefix(1);
        crEnded_ = !piece.empty() && piece.back() == '\r';
        return piece;
    }
    // The breaks the piece adds to those before it.
    std::size_t count(std::string_view piece) noexcept { return CountBreaks(join(piece)); }
    void reset() noexcept { crEnded_ = false; }

private:
    bool crEnded_ = false;
};

// A line that one piece of a text begins and a later one ends, carried between them.
// `Buffer` holds its bytes: a std::string, or any type with append(std::string_view),
// clear(), empty() and view().
template <class Buffer = std::string>
class CarriedLine {
public:
    // Joins the piece to those before it (PieceBreaks) and, when a line is carried,
    // completes it: ended(line) once its break comes. Returns what is left of the piece
    // (empty when the piece only grew the carried line).
    template <class Ended>
    std::string_view join(std::string_view piece, Ended&& ended)
    {
        piece = breaks_.join(piece);
        if (piece.empty() || carried_.empty()) return piece;
        const std::size_t at = FindBreak(piece);
        carried_.append(piece.substr(0, at));
        if (at == piece.size()) return {};
        ended(view());
        carried_.clear();
        return piece.substr(PastBreak(piece, at));
    }

    // Carries the part of the piece past its last break; returns the whole lines before
    // it. An empty piece (what join leaves of one that only grew the line) changes nothing.
    std::string_view wholeLines(std::string_view piece)
    {
        if (piece.empty()) return piece;
        const std::size_t whole = piece.find_last_of("\r\n") + 1;   // 0 when none
        carry(piece.substr(whole));
        return piece.substr(0, whole);
    }

    // Carries `partial`, a line with no break yet, in place of what was carried.
    void carry(std::string_view partial)
    {
        carried_.clear();
        carried_.append(partial);
    }

    // The end of the text: a carried line is a line.
    template <class Ended>
    void finish(Ended&& ended)
    {
        if (!carried_.empty()) ended(view());
        reset();
    }

    void reset() noexcept
    {
        carried_.clear();
        breaks_.reset();
    }

private:
    std::string_view view() const noexcept
    {
        if constexpr (std::is_convertible_v<const Buffer&, std::string_view>)
            return carried_;
        else
            return carried_.view();
    }

    PieceBreaks breaks_;
    Buffer carried_;
};

} // namespace morvane
