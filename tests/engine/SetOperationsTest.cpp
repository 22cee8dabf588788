// The four set operations: a worked example and the edge cases, and
// one order for sorting and merging (collation, then bytes).

#include <gtest/gtest.h>

#include <string>

#include "engine/SetOperations.h"
#include "tests/engine/TestSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// Rows fill the fields by position, and the seven lists share one type, so reordering fields here
// would still compile but check the wrong results.
struct SetCase {
    const char* name;
    Lines a, b;
    // Expected lines stand in sorted order, compared as text: "10" comes before "9".
    Lines intersect, unite, aMinusB, bMinusA, complement;
};

class SetOperationsTest : public ::testing::TestWithParam<SetCase> {};

// A line is kept as often as the list with fewer copies holds it: 2,1,2 and 2,2,1 give 1,2,2,
// while three 7s and one 7 give a single 7.
TEST_P(SetOperationsTest, Intersect) { EXPECT_EQ(LinesOf(Intersect(ListOf(GetParam().a), ListOf(GetParam().b))), GetParam().intersect); }
// Each distinct line comes once, however often either list repeats it. A union holding nothing but
// the empty line is expected as no lines.
TEST_P(SetOperationsTest, Unite) { EXPECT_EQ(LinesOf(Unite(ListOf(GetParam().a), ListOf(GetParam().b))), GetParam().unite); }
// Copies are taken away one for one, not by value: three 7s less one 7 leave two.
TEST_P(SetOperationsTest, SubtractAB) { EXPECT_EQ(LinesOf(Subtract(ListOf(GetParam().a), ListOf(GetParam().b))), GetParam().aMinusB); }
TEST_P(SetOperationsTest, SubtractBA) { EXPECT_EQ(LinesOf(Subtract(ListOf(GetParam().b), ListOf(GetParam().a))), GetParam().bMinusA); }
TEST_P(SetOperationsTest, ComplementIntersection)
{
    // Lines whose counts differ between the lists, each given once. In the worked example 2 occurs
    // twice in A and once in B, so it appears here as well as in the intersection; 7,7,7 against 7
    // gives one 7. As with Unite, a lone empty line is expected as no lines.
    EXPECT_EQ(LinesOf(ComplementIntersection(ListOf(GetParam().a), ListOf(GetParam().b))), GetParam().complement);
}

// Columns: A, B, Intersect, Unite, Subtract(A,B), Subtract(B,A), ComplementIntersection.
INSTANTIATE_TEST_SUITE_P(Cases, SetOperationsTest, ::testing::Values(
    SetCase{"WorkedExample", {"3", "1", "2", "2", "5"}, {"2", "4", "5", "5"},
            {"2", "5"}, {"1", "2", "3", "4", "5"}, {"1", "2", "3"}, {"4", "5"}, {"1", "2", "3", "4", "5"}},
    SetCase{"BothEmpty", {}, {}, {}, {}, {}, {}, {}},
    SetCase{"AEmpty", {}, {"9", "1", "9"}, {}, {"1", "9"}, {}, {"1", "9", "9"}, {"1", "9"}},
    SetCase{"SameLinesOtherOrder", {"2", "1", "2"}, {"2", "2", "1"},
            {"1", "2", "2"}, {"1", "2"}, {}, {}, {}},
    SetCase{"ThreeSevensAndOne", {"7", "7", "7"}, {"7"}, {"7"}, {"7"}, {"7", "7"}, {}, {"7"}},
    SetCase{"EmptyLines", {"", ""}, {""}, {""}, {}, {""}, {}, {}},
    SetCase{"EmptyLineBesideOthers", {"", "1"}, {"2"}, {}, {"", "1", "2"}, {"", "1"}, {"2"}, {"", "1", "2"}},
    SetCase{"TrailingSpace", {"123"}, {"123 "}, {}, {"123", "123 "}, {"123"}, {"123 "}, {"123", "123 "}},
    SetCase{"TextOrder", {"9", "10"}, {"10"}, {"10"}, {"10", "9"}, {"9"}, {}, {"9"}},
    // Sorting ignores case and merging uses the same order, so "B" is found.
    SetCase{"MixedCaseMatches", {"a", "B"}, {"B"}, {"B"}, {"a", "B"}, {"a"}, {}, {"a"}},
    SetCase{"CaseVariantsAreDifferentLines", {"a1", "A1"}, {"a1"}, {"a1"}, {"A1", "a1"}, {"A1"}, {}, {"A1"}},
    SetCase{"DigitsBesideText", {"b", "10", "A", "2"}, {"2", "a", "B"},
            {"2"}, {"10", "2", "A", "a", "B", "b"}, {"10", "A", "b"}, {"a", "B"}, {"10", "A", "a", "B", "b"}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
