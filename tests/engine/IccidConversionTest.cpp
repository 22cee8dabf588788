// LuhnCheckDigit and the two line tools, with characters counted as
// UTF-8 so that a cut never splits a character.

#include <gtest/gtest.h>

#include <string>

#include "engine/Exception.h"
#include "engine/IccidConversion.h"
#include "engine/IdList.h"
#include "tests/engine/TestSupport.h"

using namespace std::string_literals;
using namespace morvane;
using namespace morvane::test;

namespace {

// A text and the check digit expected for it. The digit is a string because that is what
// LuhnCheckDigit returns and what the line tools append.
struct LuhnCase {
    const char* name;
    std::string text;
    std::string digit;
};

class LuhnTest : public ::testing::TestWithParam<LuhnCase> {};

// For 19 digits, every second digit from the last one leftwards is doubled, with 9 taken off above
// 9, and the digit fills the sum up to a multiple of 10. Nineteen ones give 10 * 2 + 9 = 29, hence
// "1". A text of another length gives "6" whatever it holds, so "abc" raises no error.
TEST_P(LuhnTest, CheckDigit) { EXPECT_EQ(LuhnCheckDigit(GetParam().text), GetParam().digit); }

// Known answers; the last two rows checked against an independent Luhn validator.
INSTANTIATE_TEST_SUITE_P(KnownAnswers, LuhnTest, ::testing::Values(
    LuhnCase{"NineteenZeros", std::string(19, '0'), "0"},
    LuhnCase{"NineteenOnes", std::string(19, '1'), "1"},
    LuhnCase{"NineteenNines", std::string(19, '9'), "9"},
    LuhnCase{"OneToNineZeroOneToNine", "1234567890123456789", "4"},
    LuhnCase{"Empty", "", "6"},
    LuhnCase{"Eighteen", std::string(18, '1'), "6"},
    LuhnCase{"Twenty", std::string(20, '1'), "6"},
    LuhnCase{"ShortLettersNoError", "abc", "6"},
    LuhnCase{"NineteenNonAsciiCharsAreNotNineteen", std::string(10, '1') + "\xe4\xb8\xad", "6"},
    LuhnCase{"Iccid", "8986011234567890123", "7"},
    LuhnCase{"Iccid2", "8901260222746135768", "3"}),
    [](const auto& row) { return std::string(row.param.name); });

// A text that must be refused and the full message, which quotes the offending character and may
// itself contain a NUL.
struct BadCase {
    const char* name;
    std::string text;
    std::string message;
};

class LuhnErrorTest : public ::testing::TestWithParam<BadCase> {};

// The fatal failure after the call catches a text that is wrongly accepted; without it, a call
// that throws nothing would let the test pass.
TEST_P(LuhnErrorTest, NamesTheFirstNonDigit)
{
    try {
        LuhnCheckDigit(GetParam().text);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), GetParam().message);
        // what() is a C string and ends at the first NUL, while message() keeps the whole text. In
        // the Nul row what() is therefore just the opening quote. In the other rows find returns
        // npos, and substr keeps everything.
        EXPECT_EQ(std::string(e.what()), GetParam().message.substr(0, GetParam().message.find('\0')));
    }
}

// Each text is 19 characters long, counted as UTF-8, because other lengths return "6" without an
// error. The literals are split after a hex or NUL escape so that the digits that follow are not
// read as part of it. The s suffix keeps the bytes behind the NUL.
INSTANTIATE_TEST_SUITE_P(RejectedCharacters, LuhnErrorTest, ::testing::Values(
    BadCase{"LeadingBlank", " 123456789012345678", "' ' is not a valid integer value"},
    BadCase{"Letter", "12345678901234567x9", "'x' is not a valid integer value"},
    BadCase{"LeftmostWins", "12345678-012345678X", "'-' is not a valid integer value"},
    BadCase{"Plus", "+123456789012345678", "'+' is not a valid integer value"},
    BadCase{"Tab", "123456789\t123456789", "'\t' is not a valid integer value"},
    BadCase{"WholeUtf8Character", "123456789\xe4\xb8\xad" "123456789", "'\xe4\xb8\xad' is not a valid integer value"},
    BadCase{"MalformedByteIsOneCharacter", "123456789\xff" "123456789", "'\xff' is not a valid integer value"},
    BadCase{"FullwidthDigitIsNotADigit", "123456789\xef\xbc\x91" "123456789", "'\xef\xbc\x91' is not a valid integer value"},
    BadCase{"Nul", "123456789\0"s "123456789", "'\0' is not a valid integer value"s}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LuhnCheckDigit, ErrorIsAnException)
{
    // Both ends are letters within 19 characters, and the error must be catchable by its base
    // type.
    EXPECT_THROW(LuhnCheckDigit("a23456789012345678x"), Exception);
}

TEST(RewriteLines, CutTo19EveryLineInOrder)
{
    // One line for each case: 20 digits lose the last, an empty and a short line stay as they are,
    // and text behind the 19th character goes whatever it is.
    IdList list = ListOf({"89860112345678901234", "", "short", "1234567890123456789 comment"});
    RewriteLines(list, CutLineTo19);
    EXPECT_EQ(LinesOf(list), (Lines{"8986011234567890123", "", "short", "1234567890123456789"}));
    IdList none;
    // An empty list has no line to rewrite and must come out empty, without an error.
    RewriteLines(none, CutLineTo19);
    EXPECT_TRUE(none.empty());
}

TEST(RewriteLines, CutCountsUtf8CharactersAndNeverSplitsOne)
{
    std::string chinese;
    for (int k = 0; k < 25; ++k) chinese += "\xe4\xb8\xad";
    IdList list = ListOf({chinese, std::string(18, '1') + "\xc3\xa9\xc3\xa9", std::string(20, '\xff')});
    RewriteLines(list, CutLineTo19);
    // 19 characters of three bytes each are 57 bytes.
    EXPECT_EQ(list.line(0), chinese.substr(0, 57));
    // The 18 ones and one two-byte character make 19 characters in 20 bytes. A cut at 19 bytes
    // would leave half a character.
    EXPECT_EQ(list.line(1), std::string(18, '1') + "\xc3\xa9");
    // Each malformed byte counts as one character, so invalid text is cut at 19 bytes.
    EXPECT_EQ(list.line(2), std::string(19, '\xff'));
}

TEST(RewriteLines, CutIsIdempotent)
{
    IdList list = ListOf({"123456789012345678901", "x", "", "\xe4\xb8\xad"});
    RewriteLines(list, CutLineTo19);
    Lines once = LinesOf(list);
    RewriteLines(list, CutLineTo19);
    EXPECT_EQ(LinesOf(list), once);
}

TEST(RewriteLines, CompleteTo20ByLength)
{
    // A line is cut to 19 characters before its check digit is added, so the 20-digit line ending
    // in 0 has that digit replaced by 4, and " tail" disappears. Shorter lines get the "6" of
    // LuhnCheckDigit, and empty lines stay empty.
    IdList list = ListOf({"", "1", "abc", "1234567890123456789", "12345678901234567890", "1234567890123456785",
                          "1234567890123456789 tail", ""});
    RewriteLines(list, CompleteLineTo20);
    EXPECT_EQ(LinesOf(list), (Lines{"", "16", "abc6", "12345678901234567894", "12345678901234567894",
                                    "12345678901234567852", "12345678901234567894", ""}));
}

TEST(RewriteLines, ShortLinesGainSixesThenACheckDigit)
{
    // Each pass adds one character: 17 become 18 and then 19 with a "6" each time, and only the
    // third pass computes a real check digit. For 17 zeros and 66 the sum is 6 + 3 = 9, so the
    // digit is 1.
    IdList list = ListOf({std::string(17, '0')});
    RewriteLines(list, CompleteLineTo20);
    EXPECT_EQ(list.line(0), std::string(17, '0') + "6");
    RewriteLines(list, CompleteLineTo20);
    EXPECT_EQ(list.line(0), std::string(17, '0') + "66");
    RewriteLines(list, CompleteLineTo20);
    EXPECT_EQ(list.line(0), std::string(17, '0') + "66" + LuhnCheckDigit(std::string(17, '0') + "66"));
    Lines done = LinesOf(list);
    RewriteLines(list, CompleteLineTo20);
    EXPECT_EQ(LinesOf(list), done);   // idempotent from 19 characters on
    // Cutting takes off the check digit alone; the two sixes are now part of the 19 characters and
    // remain.
    RewriteLines(list, CutLineTo19);
    EXPECT_EQ(list.line(0), std::string(17, '0') + "66");
}

TEST(RewriteLines, CompleteStopsAtTheFirstBadLine)
{
    IdList list = ListOf({"1111111111111111111", "22", " 222222222222222222", "3333333333333333333", "x"});
    // Starts at a value that is no index of this list, so the 2 checked below can only have come
    // from RewriteLines.
    std::size_t stoppedAt = 99;
    try {
        RewriteLines(list, CompleteLineTo20, &stoppedAt);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "' ' is not a valid integer value");
    }
    EXPECT_EQ(stoppedAt, 2u);
    // The rewrite is not all or nothing: lines before the bad one keep their new text, while the
    // bad line and those after it are untouched. The "x" would have gained a 6 had the walk gone
    // on.
    EXPECT_EQ(LinesOf(list), (Lines{"11111111111111111111", "226", " 222222222222222222", "3333333333333333333", "x"}));
}

} // namespace
