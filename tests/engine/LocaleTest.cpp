// CollationOrder in named locales (ICU carries its own data, so no system locale is
// needed). Runs with LC_ALL=en_US.UTF-8, in its own executable because the collator
// is built once per process from the environment.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "engine/Orders.h"
#include "engine/SetOperations.h"
#include "tests/engine/TestSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {

TEST(Locale, TakenFromTheEnvironment)
{
    EXPECT_EQ(CollationLocale(), "en_US");
}

TEST(Locale, LettersIgnoreCase)
{
    EXPECT_EQ(CollationOrder("apple", "Banana"), -1);
    EXPECT_EQ(CollationOrder("APPLE", "apple"), 0);
    EXPECT_EQ(Sorted({"b", "C", "a", "B", "A"}), (Lines{"A", "a", "B", "b", "C"}));
}

TEST(Locale, DigitLinesStayInByteOrder)
{
    EXPECT_EQ(Sorted({"9", "10", "1", "", "100"}), (Lines{"", "1", "10", "100", "9"}));
}

TEST(Locale, ReloadFollowsTheEnvironment)
{
    // In English "ä" sorts with "a"; in Swedish it comes after "z".
    EXPECT_EQ(Sorted({"z", "\xc3\xa4", "a"}), (Lines{"a", "\xc3\xa4", "z"}));
    SetEnvironment("LC_ALL", "sv_SE.UTF-8");
    ReloadCollationLocale();
    EXPECT_EQ(CollationLocale(), "sv_SE");
    EXPECT_EQ(Sorted({"z", "\xc3\xa4", "a"}), (Lines{"a", "z", "\xc3\xa4"}));
    SetEnvironment("LC_ALL", nullptr);
    SetEnvironment("LC_COLLATE", "de_DE.UTF-8@colNumeric=yes");
    ReloadCollationLocale();
    EXPECT_EQ(CollationLocale(), "de_DE");
    EXPECT_EQ(Sorted({"a10", "a9"}), (Lines{"a10", "a9"}));   // never numeric
    SetEnvironment("LC_COLLATE", nullptr);
    SetEnvironment("LANG", "C");
    ReloadCollationLocale();
    EXPECT_EQ(CollationLocale(), "");
    SetEnvironment("LC_ALL", "en_US.UTF-8");
    ReloadCollationLocale();
}

// Lines of one shape order by their digits only where the collation allows it; in
// every locale the result must be the total order itself.
TEST(Locale, ShapedIccidsSortInTheTotalOrderEverywhere)
{
    std::mt19937 rng(99);
    const char* const tails[] = {"", "F", " ", "f", "-", "\xc3\xa9"};
    Lines lines;
    for (int k = 0; k < 3000; ++k) {
        std::string s = "8986";
        for (int d = 0; d < 16; ++d) s += static_cast<char>('0' + rng() % 10);
        const int shape = k % 10 < 7 ? 1 : static_cast<int>(rng() % std::size(tails));   // mostly "F"
        lines.push_back(s.substr(0, 19) + tails[shape]);
        if (k % 50 == 0) lines.push_back("ch" + s);   // a contraction in Czech and Slovak
        if (k % 3 == 0) lines.push_back(s);            // bare beside padded: two shapes merged
    }
    for (const char* locale : {"en_US", "cs_CZ", "th_TH", "fr_CA", "sv_SE", "ja_JP", "tr_TR", "ar_EG", "zh_CN"}) {
        SetEnvironment("LC_ALL", (std::string(locale) + ".UTF-8").c_str());
        ReloadCollationLocale();
        Lines expected = lines;
        std::sort(expected.begin(), expected.end(),
                  [](const std::string& x, const std::string& y) { return TotalOrder(x, y) < 0; });
        EXPECT_EQ(Sorted(lines), expected) << locale;
        Lines half(lines.begin(), lines.begin() + 1500);
        Lines unique = expected;
        unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
        EXPECT_EQ(LinesOf(Unite(ListOf(half), ListOf(lines))), unique) << locale;
    }
    SetEnvironment("LC_ALL", "en_US.UTF-8");
    ReloadCollationLocale();
}

} // namespace
