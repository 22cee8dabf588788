// A file's bytes turned into the program's text: UTF-8, GB18030, or neither.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/TextDecoding.h"

namespace {

using morvane::DecodeText;
using morvane::TextEncoding;

const std::string kFFFD = "\xEF\xBF\xBD";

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
        // Neither: each byte that starts no UTF-8 character becomes U+FFFD, the rest stays.
        {"UTF-16 mark", std::string("\xFF\xFE" "1\0", 4), kFFFD + kFFFD + std::string("1\0", 2), TextEncoding::Neither},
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
