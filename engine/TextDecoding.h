#pragma once
// The text of a file, as lists arrive in files: UTF-8 from most programs, GB18030
// from Chinese Windows (spreadsheet exports, older systems), now and then neither.
// The program's own text is UTF-8; this turns a file's bytes into it.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane {

enum class TextEncoding {
    Utf8,      // valid UTF-8, taken as it is (a byte-order mark dropped)
    Gb18030,   // not UTF-8, but decoded cleanly as GB18030
    Neither,   // taken as UTF-8 with each malformed byte made U+FFFD, as a paste takes it
};

struct DecodedText {
    std::string text;   // UTF-8
    TextEncoding encoding;
};

// The file's bytes as the program's text: valid UTF-8 as it is, a leading byte-order
// mark dropped; otherwise GB18030 converted, if every byte of it decodes; otherwise
// UTF-8 with each byte that starts no well-formed character replaced by U+FFFD.
DecodedText DecodeText(std::string bytes);

// The length of the longest prefix of `text` that is valid UTF-8 (whole characters,
// no overlong forms, surrogates or code points past U+10FFFF).
std::size_t ValidUtf8Prefix(std::string_view text) noexcept;

inline bool IsValidUtf8(std::string_view text) noexcept { return ValidUtf8Prefix(text) == text.size(); }

// `text` with each byte that starts no well-formed UTF-8 character (a stray
// continuation byte, a lead byte whose character is cut short or malformed, 0xC0,
// 0xC1, 0xF5 and above) replaced by U+FFFD: what decoding for a paste makes of it.
std::string ReplaceMalformedUtf8(std::string_view text);

// The same bytes decoded as GB18030 into UTF-8 in `out`; false, `out` unspecified,
// if some byte sequence is not a GB18030 character or the text ends inside one.
bool DecodeGb18030(std::string_view bytes, std::string& out);

} // namespace morvane
