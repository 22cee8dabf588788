// The judgement of a list (which counts are trouble) and of two lists (check digits
// that can never match), and the tally of check digits over a text in pieces.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <random>
#include <string>

#include "engine/audit/AuditJudgement.h"
#include "engine/audit/ZeroTailJudgement.h"
#include "engine/Exception.h"
#include "engine/IccidConversion.h"
#include "engine/audit/ListAudit.h"

using namespace morvane;

namespace {

using C = AuditCategory;

// `n` genuine ICCIDs (right check digits, none ending in zeros), one a line.
std::string iccids(int n, unsigned seed = 1)
{
    std::mt19937_64 rng(seed);
    std::string text;
    for (int k = 0; k < n; ++k) {
        std::string body = "8986";
        for (int d = 0; d < 15; ++d) body += static_cast<char>('0' + rng() % 10);
        body[18] = static_cast<char>('1' + rng() % 9);
        text += body + LuhnCheckDigit(body) + "\n";
    }
    return text;
}

bool zeroTailTrouble(const std::string& text)
{
    const ListAudit audit = AuditText(text);
    EXPECT_EQ(ShowsRounding(audit), (TroubleCategories(audit) & CategoryBit(C::ZeroTail)) != 0);
    return ShowsRounding(audit);
}

// Zero-tailed numbers are trouble only where the list shows rounding.
TEST(AuditJudgement, ZeroTailsAreTroubleOnlyWhereRoundingShows)
{
    const std::string genuine = "89860100000000000000\n";   // a batch's first card: 1 in 10,000
    struct Case {
        const char* name;
        std::string text;
        bool trouble;
    };
    const Case cases[] = {
        {"one among few", iccids(20) + genuine, false},
        {"a few among many, as chance gives", iccids(50'000) + [] {
             std::string t;
             for (int k = 1; k <= 5; ++k) t += "89860100000000" + std::to_string(k) + "0000\n";
             return t;
         }(), false},
        {"repeated: rounding merged cards", iccids(20) + genuine + genuine, true},
        {"repeated once the blank edge is gone", iccids(20) + genuine + "89860100000000000000 \n", true},
        {"beside scientific notation", iccids(20) + genuine + "8.98601E+19\n", true},
        {"far more than chance", iccids(2'000) + [] {
             std::string t;
             for (int k = 1; k <= 30; ++k) t += "898601" + std::to_string(10 + k) + "000000000000\n";
             return t;
         }(), true},
        {"no zero tails at all, scientific aside", iccids(20) + "8.98601E+19\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(zeroTailTrouble(c.text), c.trouble) << c.name;
}

// Shapes are trouble only as odd ones out; whatever may keep lines from matching is
// trouble in any list.
TEST(AuditJudgement, TroubleCategoriesTable)
{
    const auto bits = [](std::initializer_list<C> cs) {
        AuditCategories b = 0;
        for (C c : cs) b |= CategoryBit(c);
        return b;
    };
    const std::string i20 = iccids(10), bad = "89860112345678901230\n";
    struct Case {
        const char* name;
        std::string text;
        AuditCategories trouble;
    };
    const Case cases[] = {
        {"clean ICCIDs", i20, 0},
        {"all 19 digits", "8986011234567890123\n8986011234567890124\n", 0},
        {"plain 20-digit numbers, some passing the check by chance",
         "89860112345678901237\n89860112345678901231\n" + bad, 0},
        {"names", "张三\n李四\n", 0},
        {"a typing error among ICCIDs", iccids(30) + bad, bits({C::Iccid20BadCheck})},
        // A carrier whose 20th digit is no check digit: genuine numbers, no typing errors.
        {"a carrier's own 20th digits among ICCIDs", i20 + bad, 0},
        {"19 digits among ICCIDs", i20 + "8986011234567890123\n", bits({C::Digits19})},
        {"ICCIDs among 19 digits", "8986011234567890123\n8986011234567890124\n89860112345678901237\n",
         bits({C::Iccid20})},
        {"20-digit numbers among names", "a\nb\nc\n89860112345678901237\n" + bad,
         bits({C::Iccid20, C::Iccid20BadCheck})},
        {"a header, a blank line, a blank edge, a repeat",
         "ICCID\n" + i20 + "\n" + i20.substr(0, 20) + " \n" + i20.substr(0, 21),
         bits({C::NotDigits, C::Empty, C::BlankEdged, C::Repeated})},
        {"a list pasted as one line", "89860112345678901237, 89860112345678901245\n", bits({C::SeveralIdentifiers})},
        {"numbers in groups", i20 + "8986 0112 3456 7890 1237\n", bits({C::NotDigits, C::DigitGroups})},
    };
    for (const Case& c : cases) EXPECT_EQ(TroubleCategories(AuditText(c.text)), c.trouble) << c.name;
}

TEST(AuditJudgement, CheckDigitMismatchTable)
{
    struct Case {
        const char* name;
        CheckDigitCounts a, b;
        std::optional<bool> firstRight;
        std::size_t wrong;
    };
    const Case cases[] = {
        {"completed against China Mobile's", {54'000, 0}, {47'527, 6'473}, true, 6'473},
        {"the other way round", {47'527, 6'473}, {54'000, 0}, false, 6'473},
        {"a typing error or two on each side", {10'000, 3}, {9'000, 2}, std::nullopt, 0},
        {"both with a real share wrong", {900, 100}, {800, 200}, std::nullopt, 0},
        {"no 20-digit lines on one side", {0, 0}, {800, 200}, std::nullopt, 0},
        {"plain numbers against ICCIDs", {1'000, 0}, {100, 900}, true, 900},
        {"1 in 100 wrong is still nearly all right", {990, 10}, {95, 5}, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = FindCheckDigitMismatch(c.a, c.b);
        ASSERT_EQ(found.has_value(), c.firstRight.has_value());
        if (found) {
            EXPECT_EQ(found->firstRight, *c.firstRight);
            EXPECT_EQ(found->wrong, c.wrong);
        }
    }
}

} // namespace

namespace {

// A zero tail is surely a spreadsheet's cut only where the other list holds the same
// first 15 digits with another tail; genuine cards ending in zeros are left alone.
TEST(ZeroTailJudgement, ContradictedByTheOtherList)
{
    const std::string list = "89860012345678900000\r\n"   // B holds ...901234: cut
                             " 89860012345678900000\n"    // the same again, a blank aside: cut too
                             "89860099999999900000\n"     // B has nothing like it: may be genuine
                             "89860055555555500000\n"     // B holds it with zeros too: no proof
                             "8986001234567890123\n";
    const std::string other = "89860012345678901234\n89860055555555500000\n8986009999999990\nabc\n";
    EXPECT_EQ(morvane::ZeroTailsContradicted(list, other), 2u);
    EXPECT_EQ(morvane::ZeroTailsContradicted(other, list), 0u);
    EXPECT_EQ(morvane::ZeroTailsContradicted(list, ""), 0u);
}

// The status bar reads each list on a worker that must give up once the text changes.
TEST(ZeroTailJudgement, GivesUpOnceStale)
{
    std::string list;
    for (int i = 0; i < 200000; ++i) list += "89860012345678900000\n";
    const std::atomic<bool> stale{true};
    EXPECT_THROW(morvane::ZeroTailsOf(list, &stale), morvane::Cancelled);
    const morvane::ZeroTailHeads tails{{898600123456789u, 1u}};
    EXPECT_THROW(morvane::ZeroTailsContradicted(tails, list, &stale), morvane::Cancelled);
    const std::atomic<bool> fresh{false};
    EXPECT_EQ(morvane::ZeroTailsOf(list, &fresh).at(898600123456789u), 200000u);
}

} // namespace
