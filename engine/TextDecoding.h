#pragma once
// The text of a file, as lists arrive in files: UTF-8 from most programs, UTF-16 from
// a spreadsheet's "Unicode text", GB18030 from Chinese Windows (spreadsheet exports,
// older systems), now and then none of them. The program's own text is UTF-8; this
// turns a file's bytes into it. The windows and morvane-sets both decode here, so a
// file never reads differently in one than in the other.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace morvane {

enum class TextEncoding {
    Utf8,      // valid UTF-8, taken as it is (a byte-order mark dropped)
    Utf16Le,   // UTF-16, little-endian: by its byte-order mark, or its ASCII's zero high bytes
    Utf16Be,   // UTF-16, big-endian: likewise
    Gb18030,   // not UTF-8, but decoded cleanly as GB18030
    Neither,   // could not tell: taken as UTF-8 with each malformed byte made U+FFFD, as a paste takes it
};

// A short name for messages and the audit: "UTF-8", "UTF-16LE", "UTF-16BE", "GB18030",
// and "unknown" for Neither.
std::string_view EncodingName(TextEncoding encoding) noexcept;

struct DecodedText {
    std::string text;   // UTF-8
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;   // the bytes began with one (dropped)
    // What was made U+FFFD: bytes that start no UTF-8 character (Neither), a UTF-16
    // code unit that is half of no pair, or a last odd byte.
    std::size_t replaced = 0;

    // Whether the encoding could not be told and today's byte rule was applied.
    bool couldNotTell() const noexcept { return encoding == TextEncoding::Neither; }
};

// The file's bytes as the program's text, the encoding chosen in this order:
//  1. a byte-order mark: UTF-8 (EF BB BF), UTF-16LE (FF FE), UTF-16BE (FE FF);
//  2. UTF-16 without a mark when the bytes show it: an even number of bytes where at
//     least three in four code units have a zero high byte and almost none a zero
//     low byte (ASCII text, digits and line breaks in UTF-16), decoding cleanly;
//  3. valid UTF-8 as it is;
//  4. GB18030, if every byte of it decodes;
//  5. otherwise UTF-8 with each byte that starts no well-formed character replaced by
//     U+FFFD (Neither: the caller says it could not tell).
// A byte-order mark is dropped in every encoding. Line breaks are left as they are.
DecodedText DecodeText(std::string bytes);

// The encoding DecodeText's steps 1 and 2 see in the first bytes of a file (at most
// kSniffBytes are looked at): Utf16Le, Utf16Be, or Utf8 for "take it as UTF-8 and check".
// `byteOrderMark` says whether the bytes began with one; `total` is the file's size
// when known (an odd size is no UTF-16 without a mark), 0 when not.
inline constexpr std::size_t kSniffBytes = 65'536;
TextEncoding SniffEncoding(std::string_view head, std::size_t total, bool& byteOrderMark) noexcept;

// The bytes of a file decoded as they arrive, for a reader that never holds the whole
// file (morvane-sets). The first piece decides, as DecodeText does: a byte-order mark
// or UTF-16's zeros, else UTF-8, checked as it goes by. UTF-8 passes through without a
// copy; UTF-16 is converted piece by piece. Bytes that are no UTF-8 after nothing but
// ASCII go on as GB18030 (which reads ASCII alike), checked as they go by. When the
// bytes turn out to be neither, held() turns false: the reader starts over with
// DecodeText on the whole file, which alone can tell.
class StreamDecoder {
public:
    using Sink = std::function<void(std::string_view utf8)>;

    // `total`: the file's size when known, else 0.
    explicit StreamDecoder(std::size_t total = 0) : total_(total) {}

    // The next piece of bytes; its text goes to `sink`, in one or more calls (the first
    // kSniffBytes are held back until they are all there, or the end comes).
    void feed(std::string_view bytes, const Sink& sink);
    // The end of the bytes: what a piece left unfinished goes (UTF-16: a last odd byte
    // made U+FFFD; UTF-8: an unfinished character turns held() false).
    void finish(const Sink& sink);

    // False once the bytes are not what the first piece said.
    bool held() const noexcept { return held_; }
    TextEncoding encoding() const noexcept { return encoding_; }
    bool byteOrderMark() const noexcept { return byteOrderMark_; }
    std::size_t replaced() const noexcept { return replaced_; }

private:
    void start(const Sink& sink);
    void feedUtf8(std::string_view bytes, const Sink& sink);
    void feedUtf16(std::string_view bytes, const Sink& sink);
    bool utf16Holds() noexcept;
    void feedGb18030(std::string_view bytes, const Sink& sink);
    void notUtf8(std::string_view bytes, const Sink& sink);

    std::size_t total_;
    bool started_ = false, held_ = true, byteOrderMark_ = false;
    bool asciiSoFar_ = true;        // every byte given out was ASCII: GB18030 reads it alike
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::size_t replaced_ = 0;
    char carry_[4] = {};           // bytes of a character (or a surrogate pair) cut by a piece's end
    std::size_t carried_ = 0;
    std::string head_;              // the first bytes, until there are enough to tell
    std::string out_;               // UTF-16's text, reused piece after piece
};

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

// UTF-16 code units (`bigEndian` or not) appended to `out` as UTF-8, a unit that is
// half of no surrogate pair made U+FFFD; returns how many were. `bytes` holds whole
// units (an even number of bytes) and no pair cut in two.
std::size_t AppendUtf16AsUtf8(std::string_view bytes, bool bigEndian, std::string& out);

} // namespace morvane
