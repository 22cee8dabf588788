// A file's bytes turned into the program's text: UTF-8, GB18030, or neither.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include <unicode/ucnv.h>

#include "engine/TextDecoding.h"

namespace {

using morvane::DecodedText;
using morvane::DecodeText;
using morvane::TextEncoding;

const std::string kFFFD = "\xEF\xBF\xBD";

// ICU's own conversion, stopping at any byte sequence that is no character.
bool IcuGb18030(std::string_view bytes, std::string& out)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* gb = ucnv_open("gb18030", &status);
    UConverter* utf8 = ucnv_open("UTF-8", &status);
    ucnv_setToUCallBack(gb, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    out.resize(bytes.size() * 2 + 4);
    char* target = out.data();
    const char* source = bytes.data();
    ucnv_convertEx(utf8, gb, &target, out.data() + out.size(), &source, bytes.data() + bytes.size(), nullptr, nullptr,
                   nullptr, nullptr, true, true, &status);
    ucnv_close(gb);
    ucnv_close(utf8);
    out.resize(static_cast<std::size_t>(target - out.data()));
    return U_SUCCESS(status) && source == bytes.data() + bytes.size();
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string text;
    TextEncoding encoding;
};

TEST(TextDecoding, DecodeTextTable)
{
    const DecodeCase cases[] = {
        {"empty", "", "", TextEncoding::Utf8},
        {"ASCII list", "8986\n8987\n", "8986\n8987\n", TextEncoding::Utf8},
        {"UTF-8 without a mark", "\xE4\xB8\xAD\xE6\x96\x87\n1", "中文\n1", TextEncoding::Utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "8986\n\xE4\xB8\xAD\n", "8986\n中\n", TextEncoding::Utf8},
        {"a mark inside the text stays", "1\n\xEF\xBB\xBF" "2", "1\n\xEF\xBB\xBF" "2", TextEncoding::Utf8},
        {"NUL bytes are text", std::string("1\0" "2\n", 4), std::string("1\0" "2\n", 4), TextEncoding::Utf8},
        {"CR LF kept for the editor to normalise", "1\r\n2\r\n", "1\r\n2\r\n", TextEncoding::Utf8},
        {"GB18030 two-byte characters", "\xD6\xD0\xCE\xC4\r\n8986\r\n", "中文\r\n8986\r\n", TextEncoding::Gb18030},
        {"GB18030 four-byte no-break space", "8986\x81\x30\x84\x32", "8986\xC2\xA0", TextEncoding::Gb18030},
        {"GB18030 outside the BMP", "\x94\x39\xFC\x36", "\xF0\x9F\x98\x80", TextEncoding::Gb18030},
        {"GB18030 byte-order mark dropped", "\x84\x31\x95\x33\xA2\xE3", "€", TextEncoding::Gb18030},
        // UTF-16: by the mark, or by the zero high bytes of its ASCII.
        {"UTF-16LE mark", std::string("\xFF\xFE" "1\0\n\0\x2D\x4E", 8), "1\n中", TextEncoding::Utf16Le},
        {"UTF-16BE mark", std::string("\xFE\xFF\0" "1\0\n\x4E\x2D", 8), "1\n中", TextEncoding::Utf16Be},
        {"UTF-16LE without a mark", std::string("8\0" "9\0" "8\0" "6\0\r\0\n\0", 12), "8986\r\n", TextEncoding::Utf16Le},
        {"UTF-16BE without a mark", std::string("\0" "8\0" "9\0" "8\0" "6\0\n", 10), "8986\n", TextEncoding::Utf16Be},
        {"UTF-16 pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80", TextEncoding::Utf16Le},
        {"UTF-16 odd zeros too few", std::string("12\0" "3", 4), std::string("12\0" "3", 4), TextEncoding::Utf8},
        // Neither: each byte that starts no UTF-8 character becomes U+FFFD, the rest stays.
        {"GB18030 cut short inside a character", "\xD6\xD0\xCE", kFFFD + kFFFD + kFFFD, TextEncoding::Neither},
        {"Latin-1 before a break", "caf\xE9\n1", "caf" + kFFFD + "\n1", TextEncoding::Neither},
        {"lone 0x80", "12\x80" "3", "12" + kFFFD + "3", TextEncoding::Neither},
        {"UTF-8 mark dropped before neither", "\xEF\xBB\xBF\xFF" "1", kFFFD + "1", TextEncoding::Neither},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const morvane::DecodedText decoded = DecodeText(c.bytes);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.encoding, c.encoding);
    }
}

struct Utf8Case {
    const char* name;
    std::string text;
    std::size_t validPrefix;
};

TEST(TextDecoding, ValidUtf8PrefixTable)
{
    const Utf8Case cases[] = {
        {"ASCII", "0123456789abcdefg", 17},
        {"every length of character", "a\xC2\xA0\xE4\xB8\xAD\xF0\x9F\x98\x80", 10},
        {"bad byte after a full word of ASCII", "01234567\xFF" "9", 8},
        {"bad byte inside the second word", "0123456789\x80", 10},
        {"overlong two-byte", "ab\xC0\xAF", 2},
        {"overlong three-byte", "\xE0\x80\xAF", 0},
        {"smallest three-byte", "\xE0\xA0\x80", 3},
        {"surrogate", "x\xED\xA0\x80", 1},
        {"last before the surrogates", "\xED\x9F\xBF", 3},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0},
        {"last code point", "\xF4\x8F\xBF\xBF", 4},
        {"past the last code point", "\xF4\x90\x80\x80", 0},
        {"F5 lead", "\xF5\x80\x80\x80", 0},
        {"cut short at the end", "12\xE4\xB8", 2},
        {"continuation missing mid-text", "\xE4\xB8" "a", 0},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(morvane::ValidUtf8Prefix(c.text), c.validPrefix);
        EXPECT_EQ(morvane::IsValidUtf8(c.text), c.validPrefix == c.text.size());
    }
}

// The replacement keeps every well-formed character, even one right after a broken
// one, and always gives valid UTF-8.
TEST(TextDecoding, ReplacementKeepsEveryWellFormedCharacter)
{
    EXPECT_EQ(morvane::ReplaceMalformedUtf8("\xE4\xB8\xE4\xB8\xAD"), kFFFD + kFFFD + "中");
    EXPECT_EQ(morvane::ReplaceMalformedUtf8("a\xC0\xAF" "b"), "a" + kFFFD + kFFFD + "b");

    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(static_cast<std::size_t>(round % 40), '\0');
        for (char& c : bytes) c = static_cast<char>(byte(random) % 3 == 0 ? 'a' : byte(random));
        const std::string replaced = morvane::ReplaceMalformedUtf8(bytes);
        ASSERT_TRUE(morvane::IsValidUtf8(replaced));
        if (morvane::IsValidUtf8(bytes)) {
            ASSERT_EQ(replaced, bytes);
        }
    }
}

} // namespace

namespace {

std::string utf16le(std::u16string_view text, bool mark)
{
    std::string out = mark ? "\xFF\xFE" : "";
    for (const char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// What the stream decoder gives for `bytes` cut at `cut`: the text, and whether it held.
std::pair<std::string, bool> streamed(std::string_view bytes, std::size_t cut, std::size_t total)
{
    morvane::StreamDecoder decoder(total);
    std::string text;
    const morvane::StreamDecoder::Sink sink = [&](std::string_view part) { text.append(part); };
    decoder.feed(bytes.substr(0, cut), sink);
    decoder.feed(bytes.substr(cut), sink);
    decoder.finish(sink);
    return {text, decoder.held()};
}

// The stream gives what the whole does, wherever a piece ends (inside a character, a
// surrogate pair, a byte-order mark's neighbour), or says it did not hold.
TEST(TextDecoding, StreamMatchesWholeAtEveryCut)
{
    const std::string inputs[] = {
        "\xEF\xBB\xBF" "8986\n中文\n\xF0\x9F\x98\x80\n",
        utf16le(u"8986\r\n中文\U0001F600\n", true),
        utf16le(u"89860012345678901234\n8986\n", false),
        std::string("\xFE\xFF\0" "1\xD8\x3D\xDE\x00\0\n", 10),
    };
    for (const std::string& bytes : inputs) {
        const DecodedText whole = DecodeText(bytes);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            const auto [text, held] = streamed(bytes, cut, bytes.size());
            ASSERT_TRUE(held);
            ASSERT_EQ(text, whole.text);
        }
    }
    // GB18030 after ASCII goes on as GB18030, its characters cut anywhere, its own
    // byte-order mark dropped.
    for (const std::string bytes : {"ICCID\r\n\xD6\xD0\xCE\xC4\n\x81\x30\x84\x32" "8986\n", "\x84\x31\x95\x33" "1\xD6\xD0"}) {
        const DecodedText whole = DecodeText(bytes);
        ASSERT_EQ(whole.encoding, TextEncoding::Gb18030);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            const auto [text, held] = streamed(bytes, cut, 0);
            ASSERT_TRUE(held);
            ASSERT_EQ(text, whole.text);
        }
    }
    // Not UTF-8 after UTF-8's own non-ASCII, or neither UTF-8 nor GB18030 (a GB18030
    // character cut short at the end), or UTF-16 by its zeros alone with a unit that is
    // half of no pair (no UTF-16 to DecodeText): the stream says it cannot tell.
    const std::string notUtf16 = utf16le(u"89860012345678901234\n", false) + "\x41\xDC" + utf16le(u"1\n", false);
    ASSERT_EQ(DecodeText(notUtf16).encoding, TextEncoding::Neither);
    for (const std::string& bytes : {std::string("中\n\xD6\xD0\xCE\xC4\n"), std::string("8986\n\xE4"), std::string("1\n\xD6\xD0\x80"), notUtf16})
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) EXPECT_FALSE(streamed(bytes, cut, 0).second) << cut;
}

// The fast GB18030 reading agrees with ICU's converter on every two-byte character and
// on random texts of one-, two- and four-byte sequences.
TEST(TextDecoding, Gb18030AgreesWithIcu)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        for (int k = 0; k < 12; ++k) {
            switch (byte(random) % 4) {
            case 0: bytes += static_cast<char>(byte(random) % 128); break;
            case 1: bytes += static_cast<char>(0x81 + byte(random) % 126), bytes += static_cast<char>(0x40 + byte(random) % 191); break;
            case 2:
                bytes += static_cast<char>(0x81 + byte(random) % 4), bytes += static_cast<char>(0x30 + byte(random) % 10);
                bytes += static_cast<char>(0x81 + byte(random) % 126), bytes += static_cast<char>(0x30 + byte(random) % 10);
                break;
            default: bytes += static_cast<char>(byte(random)); break;
            }
        }
        std::string ours, icu;
        const bool oursOk = morvane::DecodeGb18030(bytes, ours);
        const bool icuOk = IcuGb18030(bytes, icu);
        ASSERT_EQ(oursOk, icuOk) << testing::PrintToString(bytes);
        if (oursOk) {
            ASSERT_EQ(ours, icu);
        }
    }
}

// A whole file is decoded a slice at a time: a character whose bytes straddle a
// slice's end (a surrogate pair, a GB18030 character of two or four bytes) comes out
// whole, at every offset from the start.
TEST(TextDecoding, LongTextsAcrossSlices)
{
    const std::string kU10000 = "\xF0\x90\x80\x80";
    const std::size_t kChars = 700'000;   // more than two slices' worth of bytes
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "UTF-16BE" : "UTF-16LE");
        std::string bytes = big ? std::string("\0x", 2) : std::string("x\0", 2);
        for (std::size_t i = 0; i < kChars; ++i)
            bytes += big ? std::string("\xD8\x00\xDC\x00", 4) : std::string("\x00\xD8\x00\xDC", 4);
        std::string text;
        EXPECT_EQ(morvane::AppendUtf16AsUtf8(bytes, big, text), 0u);
        std::string expected = "x";
        for (std::size_t i = 0; i < kChars; ++i) expected += kU10000;
        EXPECT_TRUE(text == expected);
    }
    for (const std::string prefix : {"", "a", "ab", "abc"}) {
        SCOPED_TRACE(prefix.size());
        std::string bytes = prefix, expected = prefix;
        for (std::size_t i = 0; i < kChars / 2; ++i) {
            bytes += "\x90\x30\x81\x30\xD6\xD0";   // U+10000, 中
            expected += kU10000 + "\xE4\xB8\xAD";
        }
        std::string text;
        ASSERT_TRUE(morvane::DecodeGb18030(bytes, text));
        EXPECT_TRUE(text == expected);
    }
}

TEST(TextDecoding, WhatWasFoundIsReported)
{
    const DecodedText neither = DecodeText("\xEF\xBB\xBF" "12\xFF\xFE" "3");
    EXPECT_TRUE(neither.couldNotTell());
    EXPECT_TRUE(neither.byteOrderMark);
    EXPECT_EQ(neither.replaced, 2u);
    EXPECT_EQ(morvane::EncodingName(neither.encoding), "unknown");
    // A lone surrogate and a last odd byte in marked UTF-16 are replaced and counted.
    const DecodedText broken = DecodeText(std::string("\xFF\xFE\x00\xD8" "1\0" "2", 7));
    EXPECT_EQ(broken.encoding, TextEncoding::Utf16Le);
    EXPECT_EQ(broken.text, kFFFD + "1" + kFFFD);
    EXPECT_EQ(broken.replaced, 2u);
    // Without a mark, UTF-16 that does not decode cleanly is not taken for UTF-16.
    EXPECT_EQ(DecodeText(std::string("1\0" "2\0" "3\0\x01\xDC", 8)).encoding, TextEncoding::Neither);
}

} // namespace
