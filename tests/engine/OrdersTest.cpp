// ByteOrder, CollationOrder (root collation: run with LC_ALL=C.UTF-8), TotalOrder,
// IsDigitLine and the locale name taken from the environment.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/internal/Collation.h"
#include "engine/Orders.h"

using namespace std::string_literals;
using namespace morvane;

namespace {

// Pins down the orders that sorting rests on: plain bytes, collation that ignores case, and the
// total order that settles collation ties by bytes. Tables and small cases fix the sign of each
// comparison, and a random test holds the sort keys to the direct comparison. The collation cases
// count on the root locale, so the process must start with an environment that selects it; the
// locale name table calls the conversion directly and doesn't depend on that.
struct OrderCase {
    const char* name;
    std::string a, b;
    int expected;
};

class ByteOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ByteOrderTest, ComparesUnsignedBytesShorterPrefixFirst)
{
    const OrderCase& c = GetParam();
    EXPECT_EQ(ByteOrder(c.a, c.b), c.expected);
    // The swapped call must give the exact opposite, so an order that answers -1 both ways fails
    // here.
    EXPECT_EQ(ByteOrder(c.b, c.a), -c.expected);
}

// The s suffix keeps the NUL: without it "a\0b" and "a\0c" would both be cut to "a" and compare
// equal. HighBytesAreUnsigned fails if bytes are compared as signed char, where 0x80 is -128 and
// comes before 0x7f. Names become part of the test names, so they must be unique and hold no
// blanks or dashes.
INSTANTIATE_TEST_SUITE_P(Cases, ByteOrderTest, ::testing::Values(
    OrderCase{"BothEmpty", "", "", 0},
    OrderCase{"EmptyBeforeAnything", "", "\0"s, -1},
    OrderCase{"PrefixFirst", "12", "123", -1},
    OrderCase{"TrailingSpaceDiffers", "123", "123 ", -1},
    OrderCase{"TextNotNumber", "10", "9", -1},
    OrderCase{"Identical", "8986", "8986", 0},
    OrderCase{"HighBytesAreUnsigned", "\x7f", "\x80", -1},
    OrderCase{"CaseMatters", "A1", "a1", -1},
    OrderCase{"NulInside", "a\0b"s, "a\0c"s, -1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(IsDigitLine, DigitsAndEmptyOnly)
{
    EXPECT_TRUE(IsDigitLine(""));
    EXPECT_TRUE(IsDigitLine("0123456789"));
    EXPECT_FALSE(IsDigitLine("123 "));
    EXPECT_FALSE(IsDigitLine("-1"));
    EXPECT_FALSE(IsDigitLine("\xef\xbc\x91"));   // fullwidth one
    EXPECT_FALSE(IsDigitLine("1\0"s));
}

TEST(CollationOrder, RootLocaleUnderCUtf8)
{
    // An empty name stands for the root collation; if this fails, look at the environment before
    // the other collation cases.
    EXPECT_EQ(CollationLocale(), "");
}

TEST(CollationOrder, IgnoresCaseOnly)
{
    EXPECT_EQ(CollationOrder("a1", "A1"), 0);
    // Bytes would say the opposite, as 'B' is 0x42 and 'a' is 0x61.
    EXPECT_EQ(CollationOrder("a", "B"), -1);
    EXPECT_EQ(CollationOrder("B", "a"), 1);
    EXPECT_NE(CollationOrder("e", "\xc3\xa9"), 0);   // accents weigh at secondary strength
}

TEST(CollationOrder, AgreesWithByteOrderOnDigitLines)
{
    // Values that a numeric order would place otherwise: "10" comes before "9", and "0" and "00"
    // are not equal.
    const char* lines[] = {"", "0", "00", "1", "10", "123", "1234", "9", "99", "89860012345678901234"};
    for (const char* a : lines)
        for (const char* b : lines) EXPECT_EQ(CollationOrder(a, b), ByteOrder(a, b)) << a << " " << b;
}

TEST(TotalOrder, CollationThenBytes)
{
    EXPECT_EQ(TotalOrder("a1", "A1"), 1);   // equal in collation, 'A' < 'a' in bytes
    EXPECT_EQ(TotalOrder("A1", "a1"), -1);
    EXPECT_EQ(TotalOrder("a", "B"), -1);
    EXPECT_EQ(TotalOrder("123", "123 "), -1);
    EXPECT_EQ(TotalOrder("10", "9"), -1);
    EXPECT_EQ(TotalOrder("x\0"s, "x"), 1);   // NUL is ignorable: bytes decide
    EXPECT_EQ(TotalOrder("", "\0"s), -1);
    EXPECT_EQ(TotalOrder("\xff", "\xfe"), 1);   // invalid UTF-8 is fine
    EXPECT_EQ(TotalOrder("same", "same"), 0);
}

struct LocaleCase {
    const char* posix;
    const char* icu;
};

class LocaleNameTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleNameTest, KeepsLanguageAndCountryOnly)
{
    EXPECT_EQ(internal::IcuLocaleFromPosix(GetParam().posix), GetParam().icu);
}

// The codeset, modifier, script and variant are dropped, and a name that is a path gives the root.
// Dropping colNumeric=yes matters most: numeric collation would put "9" before "10" and break the
// agreement with byte order on digit lines.
INSTANTIATE_TEST_SUITE_P(Environment, LocaleNameTest, ::testing::Values(
    LocaleCase{"", ""}, LocaleCase{"C", ""}, LocaleCase{"POSIX", ""}, LocaleCase{"C.UTF-8", ""},
    LocaleCase{"en_US.UTF-8", "en_US"}, LocaleCase{"de_DE@euro", "de_DE"},
    LocaleCase{"de_DE.UTF-8@colNumeric=yes", "de_DE"}, LocaleCase{"sr_RS.UTF-8@latin", "sr_RS"},
    LocaleCase{"zh_CN.GB2312", "zh_CN"}, LocaleCase{"sv", "sv"}, LocaleCase{"es_419", "es_419"},
    LocaleCase{"zh_Hant_TW", "zh_TW"}, LocaleCase{"en_US_POSIX", "en_US"},
    LocaleCase{"/etc/whatever", ""}));

// The sort keys the sort uses must order lines exactly as CollationOrder does.
TEST(CollationOrder, SortKeysAgreeWithComparison)
{
    std::mt19937 rng(12345);
    // Besides letters in both cases, there are invisible characters and broken UTF-8: a lone lead
    // byte, a stray 0xff and an encoded surrogate.
    const std::string pieces[] = {"a", "A", "b", "Z", "0", "9", " ", "-", "\xc3\xa9", "\xc3\x89",
                                  "\xe4\xb8\xad", "\xef\xbc\x91", "\0"s, "\xff", "\xc3", "\xed\xa0\x80",
                                  "\xc2\xad", "\xe2\x80\x8b", "\t", "."};
    auto randomLine = [&] {
        std::string s;
        // At most five pieces, so empty lines, shared prefixes and lines differing only in case
        // come up often.
        int n = std::uniform_int_distribution<int>(0, 5)(rng);
        for (int k = 0; k < n; ++k) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string a = randomLine(), b = randomLine();
        // Keys are appended to the string given, so both must start empty in each round.
        std::string ka, kb;
        internal::AppendSortKey(a, ka);
        internal::AppendSortKey(b, kb);
        // Equality counts too: "a" and "A" must get identical keys, or a sort by keys would never
        // reach the tie-break by bytes.
        ASSERT_EQ(ByteOrder(ka, kb), CollationOrder(a, b)) << testing::PrintToString(a) << " vs "
                                                            << testing::PrintToString(b);
    }
}

} // namespace
