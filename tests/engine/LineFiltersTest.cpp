// The opt-in clean-ups of the command line: blank edges trimmed, each line once.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "engine/IdList.h"
#include "engine/audit/LineFilters.h"
#include "tests/engine/TestSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {

TEST(LineFiltersTest, TrimLineKeepsEveryLineInPlace)
{
    IdList list = ListOf({" 1", "2\t", "\xC2\xA0" "3\xE3\x80\x80", "", " ", "4 5", "\xA0" "6"});
    RewriteLines(list, TrimLine);
    EXPECT_EQ(LinesOf(list), (Lines{"1", "2", "3", "", "", "4 5", "\xA0" "6"}));
}

TEST(LineFiltersTest, FirstOfEachLineMatchesAModel)
{
    std::mt19937_64 rng(5);
    for (int round = 0; round < 50; ++round) {
        Lines lines, expected;
        std::set<std::string> seen;
        for (int n = static_cast<int>(rng() % (round < 25 ? 20 : 5000)); n > 0; --n) {
            std::string s = rng() % 8 ? std::to_string(rng() % 300) : std::string();
            if (rng() % 5 == 0) s += ' ';
            lines.push_back(s);
            if (seen.insert(s).second) expected.push_back(s);
        }
        ASSERT_EQ(LinesOf(FirstOfEachLine(ListOf(lines))), expected);
    }
}

// Unlike RemoveRepeats, a list of empty lines keeps one.
TEST(LineFiltersTest, FirstOfEachLineKeepsOneEmptyLine)
{
    EXPECT_EQ(LinesOf(FirstOfEachLine(ListOf({"", "", ""}))), (Lines{""}));
    EXPECT_EQ(FirstOfEachLine(IdList{}).count(), 0u);
}

// A card whole and "F"-padded, or twice: one key, the first line kept where it stood.
// Keys count characters, never cutting one.
TEST(LineFiltersTest, FirstOfEachKeyKeepsACardsFirstLine)
{
    const IdList list = ListOf({"8986001234567890123F", "898600123456789012", "89860012345678901234",
                                "8986001234567890123", "中文卡一", "中文卡二", "中文"});
    EXPECT_EQ(LinesOf(FirstOfEachKey(list, 19)),
              (Lines{"8986001234567890123F", "898600123456789012", "中文卡一", "中文卡二", "中文"}));
    EXPECT_EQ(LinesOf(FirstOfEachKey(list, 2)), (Lines{"8986001234567890123F", "中文卡一"}));
}

} // namespace
