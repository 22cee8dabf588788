#include "engine/TextDecoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace morvane {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char c) noexcept { return (c & 0xC0) == 0x80; }

// The length of the well-formed character at s[i], 0 if none starts there
// (the Unicode standard's table of well-formed byte sequences).
std::size_t wellFormedAt(std::string_view s, std::size_t i) noexcept
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = byte(0);
    const std::size_t left = s.size() - i;
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return left >= 2 && isContinuation(byte(1)) ? 2 : 0;
    if (lead < 0xF0) {
        if (left < 3) return 0;
        const unsigned char second = byte(1);
        const bool secondOk = lead == 0xE0 ? (second >= 0xA0 && second <= 0xBF)     // no overlong form
                              : lead == 0xED ? (second >= 0x80 && second <= 0x9F)   // no surrogate
                                             : isContinuation(second);
        return secondOk && isContinuation(byte(2)) ? 3 : 0;
    }
    if (lead < 0xF5) {
        if (left < 4) return 0;
        const unsigned char second = byte(1);
        const bool secondOk = lead == 0xF0 ? (second >= 0x90 && second <= 0xBF)     // no overlong form
                              : lead == 0xF4 ? (second >= 0x80 && second <= 0x8F)   // nothing past U+10FFFF
                                             : isContinuation(second);
        return secondOk && isContinuation(byte(2)) && isContinuation(byte(3)) ? 4 : 0;
    }
    return 0;
}

struct ConverterCloser {
    void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

} // namespace

namespace {

// The valid prefix, and whether a byte of it was past ASCII: one pass for both, since
// a stream is asked both of every piece.
std::size_t validUtf8Prefix(std::string_view text, bool& pastAscii) noexcept
{
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Lists are mostly ASCII: 32 bytes at a time while no byte has its top bit.
        constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
        while (i + 32 <= size) {
            std::uint64_t words[4];
            std::memcpy(words, data + i, 32);
            if ((words[0] | words[1] | words[2] | words[3]) & kTopBits) break;
            i += 32;
        }
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            if (word & kTopBits) break;
            i += 8;
        }
        if (i >= size) break;
        if (static_cast<unsigned char>(data[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = wellFormedAt(text, i);
        if (length == 0) return i;
        pastAscii = true;
        i += length;
    }
    return size;
}

} // namespace

std::size_t ValidUtf8Prefix(std::string_view text) noexcept
{
    bool pastAscii = false;
    return validUtf8Prefix(text, pastAscii);
}

std::string ReplaceMalformedUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    while (!text.empty()) {
        const std::size_t valid = ValidUtf8Prefix(text);
        out.append(text.substr(0, valid));
        if (valid == text.size()) break;
        // One replacement for the byte that starts no character; the bytes after it are
        // looked at afresh, so a character right after a broken one comes through.
        out.append(kReplacement);
        text.remove_prefix(valid + 1);
    }
    return out;
}

namespace {

// GB18030's two-byte characters, looked up rather than asked of ICU one by one: a
// spreadsheet's export holds one or two in every row, and a call into the converter
// for each would cost more than all the rest of the reading. The table is ICU's own
// mapping, read out of it once; four-byte characters (rare) still go to ICU.
struct Utf8Char {
    unsigned char length = 0;   // 0: no character
    char bytes[4] = {};
};

constexpr unsigned kTrails = 0xFF - 0x40;   // 0x40..0xFE
using TwoByteTable = std::array<Utf8Char, (0xFF - 0x81) * kTrails>;

Converter openGb18030()
{
    UErrorCode status = U_ZERO_ERROR;
    Converter gb(ucnv_open("gb18030", &status));
    // Any byte sequence that is no GB18030 character stops the conversion, unassigned
    // ones included: such a file is not GB18030.
    if (U_SUCCESS(status)) ucnv_setToUCallBack(gb.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return nullptr;
    return gb;
}

// One GB18030 character through ICU into UTF-8; length 0 if it is none.
Utf8Char decodeOne(UConverter* gb, const char* bytes, std::size_t length)
{
    Utf8Char c;
    UChar units[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(gb);
    const int32_t n = ucnv_toUChars(gb, units, 4, bytes, static_cast<int32_t>(length), &status);
    if (U_FAILURE(status) || n < 1 || n > 2) return c;
    char32_t cp = units[0];
    if (n == 2) {
        if (units[0] < 0xD800 || units[0] > 0xDBFF || units[1] < 0xDC00 || units[1] > 0xDFFF) return c;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (units[1] - 0xDC00);
    }
    char* out = c.bytes;
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    c.length = static_cast<unsigned char>(out - c.bytes);
    return c;
}

const TwoByteTable* twoByteTable()
{
    static const std::unique_ptr<TwoByteTable> table = [] {
        auto t = std::make_unique<TwoByteTable>();
        const Converter gb = openGb18030();
        if (!gb) return std::unique_ptr<TwoByteTable>();
        for (unsigned lead = 0x81; lead < 0xFF; ++lead)
            for (unsigned trail = 0x40; trail < 0xFF; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                (*t)[(lead - 0x81) * kTrails + (trail - 0x40)] = decodeOne(gb.get(), pair, 2);
            }
        return t;
    }();
    return table.get();
}

bool inRange(unsigned char c, unsigned low, unsigned high) noexcept { return c >= low && c <= high; }

// Writes the code point as UTF-8 at `out`; returns the end.
char* putUtf8(char32_t cp, char* out) noexcept
{
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Whether at least three in four of the code units in `head` (an even number of
// bytes) have a zero byte on the high side and hardly any (1 in 64) on the low side.
bool looksUtf16(std::string_view head, bool bigEndian) noexcept
{
    const std::size_t units = head.size() / 2;
    if (units < 2) return false;
    std::size_t highZero = 0, lowZero = 0;
    for (std::size_t u = 0; u < units; ++u) {
        const char first = head[2 * u], second = head[2 * u + 1];
        const char high = bigEndian ? first : second, low = bigEndian ? second : first;
        highZero += high == 0 && low != 0;
        lowZero += low == 0;
    }
    return highZero * 4 >= units * 3 && lowZero * 64 <= units;
}

} // namespace

std::string_view EncodingName(TextEncoding encoding) noexcept
{
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16Le: return "UTF-16LE";
    case TextEncoding::Utf16Be: return "UTF-16BE";
    case TextEncoding::Gb18030: return "GB18030";
    case TextEncoding::Neither: break;
    }
    return "unknown";
}

namespace {

constexpr std::size_t kNotGb18030 = static_cast<std::size_t>(-1);

// A whole file is decoded a slice at a time, the room for each made as it is written:
// room for the whole (one and a half times the bytes) made at once was zero-filled in
// a pass of its own, faulting in a third more memory than the text takes; the room of
// a slice is filled while it is still in the core's cache.
constexpr std::size_t kSlice = 1 << 20;

// GB18030 from `bytes` appended to `out` as UTF-8. Unless `final`, a character cut
// short by the end of `bytes` is left for the next piece. Returns the bytes taken, or
// kNotGb18030 when some byte sequence is no GB18030 character.
std::size_t appendGb18030Slice(std::string_view bytes, bool final, std::string& out)
{
    const TwoByteTable* table = twoByteTable();
    const Converter gb = openGb18030();
    if (table == nullptr || !gb) return kNotGb18030;
    // A GB18030 character takes at most one and a half times its bytes in UTF-8 (two
    // bytes for a character of three in UTF-8; four for four); only what is written
    // becomes resident.
    const std::size_t at = out.size();
    out.resize(at + bytes.size() + bytes.size() / 2 + 4);
    char* target = out.data() + at;
    const char* const begin = bytes.data();
    const char* p = begin;
    const char* const end = p + bytes.size();
    const auto cutShort = [&](std::size_t need) { return end - p < static_cast<std::ptrdiff_t>(need); };
    while (p < end) {
        // Mostly ASCII (digits, separators, breaks): eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL) break;
            std::memcpy(target, p, 8);
            p += 8;
            target += 8;
        }
        if (p == end) break;
        const auto lead = static_cast<unsigned char>(*p);
        if (lead < 0x80) {
            *target++ = *p++;
            continue;
        }
        if (lead == 0x80 || lead == 0xFF) return kNotGb18030;
        if (cutShort(2)) {
            if (final) return kNotGb18030;
            break;
        }
        const auto second = static_cast<unsigned char>(p[1]);
        if (inRange(second, 0x40, 0xFE)) {
            const Utf8Char& c = (*table)[(lead - 0x81) * kTrails + (second - 0x40)];
            if (c.length == 0) return kNotGb18030;
            std::memcpy(target, c.bytes, 4);   // the room is there; only `length` count
            target += c.length;
            p += 2;
            continue;
        }
        if (!inRange(second, 0x30, 0x39)) return kNotGb18030;
        if (cutShort(4)) {
            const bool prefix = cutShort(3) || inRange(static_cast<unsigned char>(p[2]), 0x81, 0xFE);
            if (final || !prefix) return kNotGb18030;
            break;
        }
        if (!inRange(static_cast<unsigned char>(p[2]), 0x81, 0xFE) || !inRange(static_cast<unsigned char>(p[3]), 0x30, 0x39))
            return kNotGb18030;
        const Utf8Char c = decodeOne(gb.get(), p, 4);
        if (c.length == 0) return kNotGb18030;
        std::memcpy(target, c.bytes, c.length);
        target += c.length;
        p += 4;
    }
    out.resize(static_cast<std::size_t>(target - out.data()));
    return static_cast<std::size_t>(p - begin);
}

std::size_t appendGb18030(std::string_view bytes, bool final, std::string& out)
{
    out.reserve(out.size() + bytes.size() + bytes.size() / 2 + 4);
    std::size_t taken = 0;
    for (;;) {
        const std::string_view slice = bytes.substr(taken, kSlice);
        const bool last = taken + slice.size() == bytes.size();
        const std::size_t took = appendGb18030Slice(slice, final && last, out);
        if (took == kNotGb18030) return kNotGb18030;
        taken += took;
        // A slice of a megabyte always takes a character: 0 is only ever the end.
        if (last || took == 0) return taken;
    }
}

} // namespace

bool DecodeGb18030(std::string_view bytes, std::string& out)
{
    out.clear();
    return appendGb18030(bytes, true, out) != kNotGb18030;
}

namespace {

std::size_t appendUtf16Slice(std::string_view bytes, bool bigEndian, std::string& out)
{
    const std::size_t at = out.size();
    // Each unit of two bytes is at most three in UTF-8; a pair of four, four.
    out.resize(at + bytes.size() / 2 * 3);
    char* target = out.data() + at;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size() / 2 * 2;
    const auto unitAt = [bigEndian](const unsigned char* q) -> char32_t {
        return bigEndian ? char32_t(q[0]) << 8 | q[1] : char32_t(q[1]) << 8 | q[0];
    };
    // The high bytes of four units: all zero, and their low bytes ASCII, is four ASCII characters.
    const std::uint64_t asciiMask = bigEndian ? 0x80FF80FF80FF80FFULL : 0xFF80FF80FF80FF80ULL;
    std::size_t replaced = 0;
    while (p < end) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & asciiMask) break;
            const int low = bigEndian ? 1 : 0;
            target[0] = static_cast<char>(p[low]);
            target[1] = static_cast<char>(p[2 + low]);
            target[2] = static_cast<char>(p[4 + low]);
            target[3] = static_cast<char>(p[6 + low]);
            target += 4;
            p += 8;
        }
        if (p == end) break;
        const char32_t unit = unitAt(p);
        p += 2;
        if (unit < 0xD800 || unit > 0xDFFF) {
            target = putUtf8(unit, target);
        } else if (unit <= 0xDBFF && p < end && unitAt(p) >= 0xDC00 && unitAt(p) <= 0xDFFF) {
            target = putUtf8(0x10000 + ((unit - 0xD800) << 10) + (unitAt(p) - 0xDC00), target);
            p += 2;
        } else {
            target = putUtf8(0xFFFD, target);
            ++replaced;
        }
    }
    out.resize(static_cast<std::size_t>(target - out.data()));
    return replaced;
}

} // namespace

std::size_t AppendUtf16AsUtf8(std::string_view bytes, bool bigEndian, std::string& out)
{
    out.reserve(out.size() + bytes.size() / 2 * 3);
    std::size_t replaced = 0;
    bytes = bytes.substr(0, bytes.size() / 2 * 2);
    while (!bytes.empty()) {
        std::size_t size = std::min(bytes.size(), kSlice);
        // A slice never ends between the two units of a pair.
        if (size < bytes.size()) {
            const auto* q = reinterpret_cast<const unsigned char*>(bytes.data() + size - 2);
            const char32_t unit = bigEndian ? char32_t(q[0]) << 8 | q[1] : char32_t(q[1]) << 8 | q[0];
            if (unit >= 0xD800 && unit <= 0xDBFF) size -= 2;
        }
        replaced += appendUtf16Slice(bytes.substr(0, size), bigEndian, out);
        bytes.remove_prefix(size);
    }
    return replaced;
}

TextEncoding SniffEncoding(std::string_view head, std::size_t total, bool& byteOrderMark) noexcept
{
    byteOrderMark = true;
    if (head.substr(0, 3) == kByteOrderMark) return TextEncoding::Utf8;
    if (head.substr(0, 2) == "\xFF\xFE") return TextEncoding::Utf16Le;
    if (head.substr(0, 2) == "\xFE\xFF") return TextEncoding::Utf16Be;
    byteOrderMark = false;
    if (total % 2 != 0) return TextEncoding::Utf8;
    head = head.substr(0, std::min(head.size(), kSniffBytes) / 2 * 2);
    if (looksUtf16(head, false)) return TextEncoding::Utf16Le;
    if (looksUtf16(head, true)) return TextEncoding::Utf16Be;
    return TextEncoding::Utf8;
}

namespace {

// UTF-16 as the mark or the zeros say, whole: the decoded text, or nullopt-like
// `false` when without a mark it does not decode cleanly (then it was no UTF-16).
bool decodeUtf16(std::string_view bytes, TextEncoding encoding, bool byteOrderMark, DecodedText& decoded)
{
    if (byteOrderMark) bytes.remove_prefix(2);
    decoded.text.clear();
    decoded.replaced = AppendUtf16AsUtf8(bytes, encoding == TextEncoding::Utf16Be, decoded.text);
    if (bytes.size() % 2 != 0) {
        decoded.text.append(kReplacement);
        ++decoded.replaced;
    }
    if (!byteOrderMark && decoded.replaced != 0) return false;
    decoded.encoding = encoding;
    decoded.byteOrderMark = byteOrderMark;
    return true;
}

} // namespace

DecodedText DecodeText(std::string bytes)
{
    DecodedText decoded;
    bool mark = false;
    const TextEncoding sniffed = SniffEncoding(bytes, bytes.size(), mark);
    if (sniffed != TextEncoding::Utf8 && decodeUtf16(bytes, sniffed, mark, decoded)) return decoded;
    decoded.replaced = 0;
    if (IsValidUtf8(bytes)) {
        if (std::string_view(bytes).substr(0, 3) == kByteOrderMark) {
            bytes.erase(0, kByteOrderMark.size());
            decoded.byteOrderMark = true;
        }
        decoded.text = std::move(bytes);
        decoded.encoding = TextEncoding::Utf8;
    } else if (DecodeGb18030(bytes, decoded.text)) {
        // GB18030 has a byte-order mark of its own, decoded as U+FEFF.
        if (std::string_view(decoded.text).substr(0, 3) == kByteOrderMark) {
            decoded.text.erase(0, kByteOrderMark.size());
            decoded.byteOrderMark = true;
        }
        decoded.encoding = TextEncoding::Gb18030;
    } else {
        std::string_view text(bytes);
        if (text.substr(0, 3) == kByteOrderMark) {
            text.remove_prefix(kByteOrderMark.size());
            decoded.byteOrderMark = true;
        }
        decoded.text = ReplaceMalformedUtf8(text);
        // Each replacement stands for one byte: the text grew by two for each.
        decoded.replaced = (decoded.text.size() - text.size()) / 2;
        decoded.encoding = TextEncoding::Neither;
    }
    return decoded;
}

// --- a stream ------------------------------------------------------------------

void StreamDecoder::feed(std::string_view bytes, const Sink& sink)
{
    if (!held_) return;
    if (!started_) {
        // The first kSniffBytes are gathered before anything is decided.
        head_.append(bytes);
        if (head_.size() < kSniffBytes && (total_ == 0 || head_.size() < total_)) return;
        start(sink);
        return;
    }
    if (encoding_ == TextEncoding::Utf8)
        feedUtf8(bytes, sink);
    else if (encoding_ == TextEncoding::Gb18030)
        feedGb18030(bytes, sink);
    else
        feedUtf16(bytes, sink);
}

void StreamDecoder::start(const Sink& sink)
{
    started_ = true;
    const std::string head = std::move(head_);
    head_.clear();
    std::string_view bytes(head);
    encoding_ = SniffEncoding(bytes, total_, byteOrderMark_);
    if (byteOrderMark_) bytes.remove_prefix(encoding_ == TextEncoding::Utf8 ? 3 : 2);
    if (encoding_ == TextEncoding::Utf8)
        feedUtf8(bytes, sink);
    else
        feedUtf16(bytes, sink);
}

void StreamDecoder::feedUtf8(std::string_view bytes, const Sink& sink)
{
    if (carried_ != 0) {
        // Complete the character a piece cut, one byte at a time (at most three).
        while (carried_ < 4 && !bytes.empty()) {
            carry_[carried_++] = bytes.front();
            bytes.remove_prefix(1);
            if (wellFormedAt({carry_, carried_}, 0) == carried_) break;
        }
        const std::string_view character(carry_, carried_);
        if (wellFormedAt(character, 0) != carried_) {
            if (bytes.empty() && carried_ < 4) return;   // still cut short
            const std::string rest = std::string(character) + std::string(bytes);
            carried_ = 0;
            notUtf8(rest, sink);
            return;
        }
        sink(character);
        asciiSoFar_ = false;
        carried_ = 0;
    }
    bool pastAscii = false;
    const std::size_t valid = validUtf8Prefix(bytes, pastAscii);
    if (valid < bytes.size()) {
        // A character cut by the end of the piece is carried; anything else is not UTF-8.
        const std::string_view rest = bytes.substr(valid);
        const auto lead = static_cast<unsigned char>(rest[0]);
        const std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        bool prefix = lead >= 0xC2 && lead <= 0xF4 && rest.size() < want;
        for (std::size_t k = 1; prefix && k < rest.size(); ++k) prefix = isContinuation(static_cast<unsigned char>(rest[k]));
        if (!prefix) {
            notUtf8(bytes, sink);
            return;
        }
        std::memcpy(carry_, rest.data(), rest.size());
        carried_ = rest.size();
    }
    if (valid == 0) return;
    if (pastAscii) asciiSoFar_ = false;
    sink(bytes.substr(0, valid));
}

void StreamDecoder::notUtf8(std::string_view bytes, const Sink& sink)
{
    // What went before was ASCII, which GB18030 reads alike: go on in GB18030, which
    // the whole file must then be. Otherwise only the whole file can say.
    if (!asciiSoFar_) {
        held_ = false;
        return;
    }
    encoding_ = TextEncoding::Gb18030;
    feedGb18030(bytes, sink);
}

void StreamDecoder::feedGb18030(std::string_view bytes, const Sink& sink)
{
    std::string joined;
    if (carried_ != 0) {
        joined.assign(carry_, carried_);
        joined.append(bytes);
        bytes = joined;
        carried_ = 0;
    }
    out_.clear();
    const std::size_t taken = appendGb18030(bytes, false, out_);
    if (taken == kNotGb18030) {
        held_ = false;
        return;
    }
    std::memcpy(carry_, bytes.data() + taken, bytes.size() - taken);   // at most three bytes
    carried_ = bytes.size() - taken;
    // GB18030's own byte-order mark decodes as U+FEFF: dropped at the start, as in DecodeText.
    std::string_view text(out_);
    if (asciiSoFar_ && text.substr(0, 3) == kByteOrderMark) {
        text.remove_prefix(3);
        byteOrderMark_ = true;
    }
    asciiSoFar_ = false;
    if (!text.empty()) sink(text);
}

void StreamDecoder::feedUtf16(std::string_view bytes, const Sink& sink)
{
    out_.clear();
    const bool big = encoding_ == TextEncoding::Utf16Be;
    const auto isHighSurrogate = [big](const char* q) {
        const auto* u = reinterpret_cast<const unsigned char*>(q);
        const unsigned unit = big ? unsigned(u[0]) << 8 | u[1] : unsigned(u[1]) << 8 | u[0];
        return unit >= 0xD800 && unit <= 0xDBFF;
    };
    if (carried_ != 0) {
        // A unit, or a high surrogate and its pair, cut by the last piece's end.
        while (!bytes.empty()) {
            carry_[carried_++] = bytes.front();
            bytes.remove_prefix(1);
            if ((carried_ == 2 && !isHighSurrogate(carry_)) || carried_ == 4) break;
        }
        if (!((carried_ == 2 && !isHighSurrogate(carry_)) || carried_ == 4)) return;   // still cut short
        replaced_ += AppendUtf16AsUtf8({carry_, carried_}, big, out_);
        carried_ = 0;
    }
    // Keep back a last odd byte, and a last high surrogate whose pair may come next.
    std::size_t whole = bytes.size() / 2 * 2;
    if (whole >= 2 && isHighSurrogate(bytes.data() + whole - 2)) whole -= 2;
    replaced_ += AppendUtf16AsUtf8(bytes.substr(0, whole), big, out_);
    const std::string_view rest = bytes.substr(whole);
    std::memcpy(carry_, rest.data(), rest.size());
    carried_ = rest.size();
    if (!utf16Holds()) return;
    if (!out_.empty()) sink(out_);
}

bool StreamDecoder::utf16Holds() noexcept
{
    // Without a mark, only the zeros said UTF-16: a unit that decodes to nothing says
    // it was not, as it does to DecodeText, which alone can say what it was.
    if (!byteOrderMark_ && replaced_ != 0) held_ = false;
    return held_;
}

void StreamDecoder::finish(const Sink& sink)
{
    if (!held_) return;
    if (!started_) {
        // A text shorter than the sniff: its size is now known.
        total_ = head_.size();
        start(sink);
        if (!held_) return;
    }
    if (carried_ == 0) return;
    if (encoding_ == TextEncoding::Utf8) {
        // A character cut short by the end: not UTF-8; perhaps GB18030 (which fails too).
        const std::string rest(carry_, carried_);
        carried_ = 0;
        notUtf8(rest, sink);
        if (!held_ || carried_ == 0) return;
    }
    if (encoding_ == TextEncoding::Gb18030) {
        held_ = false;   // a GB18030 character cut short by the end
        return;
    }
    out_.clear();
    const bool big = encoding_ == TextEncoding::Utf16Be;
    replaced_ += AppendUtf16AsUtf8({carry_, carried_ / 2 * 2}, big, out_);
    if (carried_ % 2 != 0) {
        out_.append(kReplacement);
        ++replaced_;
    }
    carried_ = 0;
    if (utf16Holds()) sink(out_);
}

} // namespace morvane
