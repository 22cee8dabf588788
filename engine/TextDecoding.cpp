#include "engine/TextDecoding.h"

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

std::size_t ValidUtf8Prefix(std::string_view text) noexcept
{
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Lists are mostly ASCII: eight bytes at a time while no byte has its top bit.
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= size) break;
        if (static_cast<unsigned char>(data[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = wellFormedAt(text, i);
        if (length == 0) return i;
        i += length;
    }
    return size;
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

bool DecodeGb18030(std::string_view bytes, std::string& out)
{
    UErrorCode status = U_ZERO_ERROR;
    const Converter gb(ucnv_open("gb18030", &status));
    const Converter utf8(ucnv_open("UTF-8", &status));
    if (U_FAILURE(status)) return false;
    // Any byte sequence that is no GB18030 character stops the conversion, unassigned
    // ones included: such a file is not GB18030.
    ucnv_setToUCallBack(gb.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return false;

    // A GB18030 character takes at most one and a half times its bytes in UTF-8 (two
    // bytes for a character of three in UTF-8); only what is written becomes resident.
    out.resize(bytes.size() + bytes.size() / 2 + 4);
    char* target = out.data();
    const char* source = bytes.data();
    ucnv_convertEx(utf8.get(), gb.get(), &target, out.data() + out.size(), &source, bytes.data() + bytes.size(),
                   nullptr, nullptr, nullptr, nullptr, true, true, &status);
    if (U_FAILURE(status) || source != bytes.data() + bytes.size()) return false;
    out.resize(static_cast<std::size_t>(target - out.data()));
    return true;
}

DecodedText DecodeText(std::string bytes)
{
    DecodedText decoded;
    if (IsValidUtf8(bytes)) {
        if (std::string_view(bytes).substr(0, 3) == kByteOrderMark) bytes.erase(0, kByteOrderMark.size());
        decoded.text = std::move(bytes);
        decoded.encoding = TextEncoding::Utf8;
    } else if (DecodeGb18030(bytes, decoded.text)) {
        // GB18030 has a byte-order mark of its own, decoded as U+FEFF.
        if (std::string_view(decoded.text).substr(0, 3) == kByteOrderMark)
            decoded.text.erase(0, kByteOrderMark.size());
        decoded.encoding = TextEncoding::Gb18030;
    } else {
        std::string_view text(bytes);
        if (text.substr(0, 3) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
        decoded.text = ReplaceMalformedUtf8(text);
        decoded.encoding = TextEncoding::Neither;
    }
    return decoded;
}

} // namespace morvane
