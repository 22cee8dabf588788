// The audit of a list: each line's categories, the counts and first lines of a list,
// and the walk to the next line of a category.

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Exception.h"
#include "engine/IccidConversion.h"
#include "engine/IdList.h"
#include "engine/LineRules.h"
#include "engine/audit/ListAudit.h"
#include "tests/engine/TestSupport.h"

using namespace std::string_literals;
using namespace morvane;
using namespace morvane::test;

namespace {

using C = AuditCategory;

// Sets one bit per category at the position of its enumerator value, so {NotDigits, BlankEdged}
// becomes a mask with two bits set. Tests compare this mask for equality with what LineCategories
// returns, which ties the enumerator values to the bit positions.
constexpr unsigned Bits(std::initializer_list<C> cs)
{
    unsigned b = 0;
    for (C c : cs) b |= 1u << static_cast<unsigned>(c);
    return b;
}

const std::string kIccid = "89860112345678901237";   // check digit 7 is right
// The 19 payload digits of kIccid with 0 in place of the check digit 7, so the two differ in their
// last digit alone.
const std::string kBadIccid = "89860112345678901230";
// The UTF-8 bytes of the no-break space (two bytes) and the ideographic space (three bytes). They
// are multi-byte, so a trim has to match whole sequences and not single bytes.
const std::string kNbsp = "\xC2\xA0", kIdeo = "\xE3\x80\x80";

// One line and the complete set of categories it must get. The name becomes part of the test's
// name, so it has to be unique in the suite and made of letters, digits and underscores, as
// GoogleTest demands.
struct CategoryCase {
    const char* name;
    std::string line;
    unsigned categories;
};

std::string CaseName(const ::testing::TestParamInfo<CategoryCase>& p) { return p.param.name; }

class LineCategoryTest : public ::testing::TestWithParam<CategoryCase> {};

// Equality on the whole mask makes a row fail for a category too many as well as for one missing.
TEST_P(LineCategoryTest, Categories) { EXPECT_EQ(LineCategories(GetParam().line), GetParam().categories); }

// Blanks at an edge make a line NotDigits even around a good ICCID, while ZeroTail is judged with
// the blanks gone, as ZeroTailBlankEdged shows. ZeroTail needs 16 to 20 digits with zeros from the
// 16th on: 898601123456789 followed by one zero has it, the same 15 digits alone do not, and with
// six zeros the line is too long at 21. Separators win over digit groups: "8986 0012;8986 0013" is
// SeveralIdentifiers without DigitGroups. One separator after a single identifier is not enough
// for SeveralIdentifiers.
INSTANTIATE_TEST_SUITE_P(Lines, LineCategoryTest, ::testing::Values(
    CategoryCase{"Empty", "", Bits({C::Empty})},
    CategoryCase{"Iccid20", kIccid, Bits({C::Iccid20})},
    CategoryCase{"Iccid20ZeroCheck", "89860000000000000050", Bits({C::Iccid20})},
    CategoryCase{"Iccid20BadCheck", kBadIccid, Bits({C::Iccid20BadCheck})},
    CategoryCase{"Digits19", kIccid.substr(0, 19), Bits({C::Digits19})},
    CategoryCase{"Digits18", kIccid.substr(0, 18), Bits({C::OtherDigits})},
    CategoryCase{"Digits21", kIccid + "1", Bits({C::OtherDigits})},
    CategoryCase{"OneDigit", "7", Bits({C::OtherDigits})},
    CategoryCase{"Header", "ICCID", Bits({C::NotDigits})},
    CategoryCase{"FPadded", kIccid.substr(0, 19) + "F", Bits({C::NotDigits})},
    CategoryCase{"NineteenLetterLast", kIccid.substr(0, 18) + "x", Bits({C::NotDigits})},
    CategoryCase{"TwentyLetterFirst", "x" + kIccid.substr(1), Bits({C::NotDigits})},
    CategoryCase{"TwentyColonInside", kIccid.substr(0, 9) + ":" + kIccid.substr(10), Bits({C::NotDigits})},
    CategoryCase{"FullWidthDigits", "\xEF\xBC\x98\xEF\xBC\x99", Bits({C::NotDigits})},
    CategoryCase{"NonAscii", "号码", Bits({C::NotDigits})},
    CategoryCase{"LeadingSpace", " " + kIccid, Bits({C::NotDigits, C::BlankEdged})},
    CategoryCase{"TrailingSpace", kIccid + " ", Bits({C::NotDigits, C::BlankEdged})},
    CategoryCase{"LeadingTab", "\t" + kIccid, Bits({C::NotDigits, C::BlankEdged})},
    CategoryCase{"TrailingTab", kIccid + "\t", Bits({C::NotDigits, C::BlankEdged})},
    CategoryCase{"LeadingNbsp", kNbsp + kIccid, Bits({C::NotDigits, C::BlankEdged})},
    CategoryCase{"TrailingNbsp", kIccid + kNbsp, Bits({C::NotDigits, C::BlankEdged})},
    CategoryCase{"LeadingIdeographic", kIdeo + kIccid, Bits({C::NotDigits, C::BlankEdged})},
    CategoryCase{"TrailingIdeographic", kIccid + kIdeo, Bits({C::NotDigits, C::BlankEdged})},
    CategoryCase{"OnlyBlanks", " \t" + kIdeo, Bits({C::NotDigits, C::BlankEdged})},
    CategoryCase{"InnerSpaceOnly", "x 0112", Bits({C::NotDigits})},
    CategoryCase{"DigitGroups", "8986 0012 3456 7890 1234", Bits({C::NotDigits, C::DigitGroups})},
    CategoryCase{"DigitGroupsBlankEdged", " 8986 0012 ", Bits({C::NotDigits, C::BlankEdged, C::DigitGroups})},
    CategoryCase{"SeveralIdentifiers", kIccid + ", " + kIccid, Bits({C::NotDigits, C::SeveralIdentifiers})},
    CategoryCase{"SeveralGroupedIdentifiers", "8986 0012;8986 0013", Bits({C::NotDigits, C::SeveralIdentifiers})},
    CategoryCase{"TabSeparatedColumns", "ICCID\tIMSI", Bits({C::NotDigits, C::SeveralIdentifiers})},
    CategoryCase{"OneIdentifierAndASeparator", kIccid + ",", Bits({C::NotDigits})},
    CategoryCase{"LoneA0IsNoBlank", "1\xA0", Bits({C::NotDigits})},
    CategoryCase{"CutIdeographicIsNoBlank", "1\x80\x80", Bits({C::NotDigits})},
    CategoryCase{"SciPoint", "8.98601E+19", Bits({C::NotDigits, C::Scientific})},
    CategoryCase{"SciComma", "8,98601E+19", Bits({C::NotDigits, C::Scientific})},
    CategoryCase{"SciLowerNoSign", "8.98601e19", Bits({C::NotDigits, C::Scientific})},
    CategoryCase{"SciNoFraction", "9E+19", Bits({C::NotDigits, C::Scientific})},
    CategoryCase{"SciNegativeExponent", "1.5E-3", Bits({C::NotDigits, C::Scientific})},
    CategoryCase{"SciBlankEdged", "8.98601E+19 ", Bits({C::NotDigits, C::BlankEdged, C::Scientific})},
    CategoryCase{"SciNoExponentDigits", "8.9E+", Bits({C::NotDigits})},
    CategoryCase{"SciNoMantissa", "E+19", Bits({C::NotDigits})},
    CategoryCase{"SciEmptyFraction", "8.E+19", Bits({C::NotDigits})},
    CategoryCase{"SciTrailingText", "8.9E+19x", Bits({C::NotDigits})},
    CategoryCase{"Decimal", "8.98", Bits({C::NotDigits})},
    CategoryCase{"ZeroTail20", "89860112345678900000", Bits({C::Iccid20BadCheck, C::ZeroTail})},
    CategoryCase{"ZeroTail19", "8986011234567890000", Bits({C::Digits19, C::ZeroTail})},
    CategoryCase{"ZeroTail16", "8986011234567890", Bits({C::OtherDigits, C::ZeroTail})},
    CategoryCase{"Fifteen", "898601123456789", Bits({C::OtherDigits})},
    CategoryCase{"ZeroTail21TooLong", "898601123456789000000", Bits({C::OtherDigits})},
    CategoryCase{"SixteenthNotZero", "8986011234567891", Bits({C::OtherDigits})},
    CategoryCase{"SixteenthNotZeroOfTwenty", "89860112345678910000", Bits({C::Iccid20BadCheck})},
    CategoryCase{"TwentiethNotZero", "89860112345678900001", Bits({C::Iccid20BadCheck})},
    CategoryCase{"ZeroTailBlankEdged", "\t8986011234567890000", Bits({C::NotDigits, C::BlankEdged, C::ZeroTail})}),
    CaseName);

TEST(AuditTest, CheckDigitAgreesWithLuhnCheckDigit)
{
    // The fixed seed gives the same 2000 payloads on every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    for (int k = 0; k < 2000; ++k) {
        std::string payload;
        // The payload must have exactly 19 digits, because LuhnCheckDigit returns "6" for other
        // lengths instead of computing a digit.
        for (int d = 0; d < 19; ++d) payload += static_cast<char>('0' + rng() % 10);
        const std::string right = payload + LuhnCheckDigit(payload);
        std::string wrong = right;
        // The offset added is 1 to 9, so modulo 10 the result always differs from the right digit.
        // With 7 as the right digit, an offset of 9 gives 16 % 10 = 6.
        wrong[19] = static_cast<char>('0' + (right[19] - '0' + 1 + rng() % 9) % 10);
        // A random payload may by chance end in zeros from its 16th digit on. The ZeroTail bit is
        // therefore taken over from the result itself, and the remaining bits must be Iccid20
        // alone.
        ASSERT_EQ(LineCategories(right), Bits({C::Iccid20}) | (LineCategories(right) & Bits({C::ZeroTail}))) << right;
        // Masked to the two check digit categories, so a chance ZeroTail does not matter here
        // either.
        ASSERT_EQ(LineCategories(wrong) & Bits({C::Iccid20, C::Iccid20BadCheck}), Bits({C::Iccid20BadCheck})) << wrong;
    }
}

TEST(AuditTest, CountsAndFirstLines)
{
    const IdList list = ListOf({"ICCID", kIccid, kIccid + " ", kIccid, "", kBadIccid, kIccid.substr(0, 19),
                                "8.98601E+18", "", "123", "12", "123", " x"});
    const ListAudit a = AuditList(list);
    EXPECT_EQ(a.lines, 13u);
    EXPECT_EQ(a.distinct, 10u);   // kIccid, "" and "123" twice each
    // 13 lines less 10 distinct ones: a line counts as repeated from its second occurrence on.
    EXPECT_EQ(a.repeated(), 3u);
    // A category with its expected count and the index of its first line, which is npos when the
    // count is 0.
    struct Expect {
        C category;
        std::size_t count, first;
    };
    for (const Expect& e : {Expect{C::Empty, 2, 4}, Expect{C::Repeated, 3, 3}, Expect{C::BlankEdged, 2, 2},
                            Expect{C::Iccid20, 2, 1}, Expect{C::Iccid20BadCheck, 1, 5}, Expect{C::Digits19, 1, 6},
                            Expect{C::OtherDigits, 3, 9}, Expect{C::NotDigits, 4, 0}, Expect{C::Scientific, 1, 7},
                            Expect{C::ZeroTail, 0, ListAudit::npos}}) {
        EXPECT_EQ(a.count(e.category), e.count) << static_cast<int>(e.category);
        EXPECT_EQ(a.firstOf(e.category), e.first) << static_cast<int>(e.category);
    }
    // Maps a length to its number of lines: "12" once, "123" twice, since repeats count here too.
    // The 19-digit line has a category of its own and does not appear.
    EXPECT_EQ(a.otherDigitLengths, (std::map<std::size_t, std::size_t>{{2, 1}, {3, 2}}));
}

// What the judgement of a list needs besides the counts: how many identifiers the
// separated lines hold, how many numbers a spreadsheet could round, and whether its
// zero-tailed ones repeat (blank edges aside).
TEST(AuditTest, IdentifiersLongNumbersAndRepeatedZeroTails)
{
    // The two 19-digit lines differ only by the trailing blank of the first, which is what
    // separates zeroTailRepeats from repeated() below.
    const ListAudit a = AuditText("1,2,3\n4;5\n89860112345678900000\n8986011234567890000 \n8986011234567890000\n" +
                                  kIccid + "\n" + "8986011234567891\n" + kIccid.substr(0, 15) + "\n");
    EXPECT_EQ(a.count(C::SeveralIdentifiers), 2u);
    // Three from "1,2,3" and two from "4;5"; lines without a separator add nothing.
    EXPECT_EQ(a.separatedIdentifiers, 5u);
    EXPECT_EQ(a.longNumbers, 5u);   // 20, 19 blank-edged, 19, 20, 16; not 15
    // The 20-digit line and both 19-digit ones. 8986011234567891 has a 1 as its 16th digit and
    // stays out.
    EXPECT_EQ(a.count(C::ZeroTail), 3u);
    // Trimmed, the two 19-digit lines are the same number, so the second is one repeat. The
    // 20-digit number has one zero more and is a different one.
    EXPECT_EQ(a.zeroTailRepeats, 1u);
    EXPECT_EQ(a.repeated(), 0u);   // the repeat is one only once the blank is gone
}

// An audit whose text has changed gives up once told (the flag is read every 65,536
// lines, the first line included); never told, it runs to its end.
TEST(AuditTest, StaleAuditGivesUp)
{
    std::string text;
    // Starting at a 15-digit number keeps each line at 4 + 15 = 19 digits. The lines are all
    // different, and there are enough of them for the flag to be read several times.
    for (int i = 0; i < 300'000; ++i) text += "8986" + std::to_string(100'000'000'000'000 + i) + "\n";
    // Set before the audit starts, so the exception does not depend on the timing of another
    // thread.
    std::atomic<bool> stale{true};
    EXPECT_THROW(AuditText(text, &stale), Cancelled);
    // The flag is still passed but now false, which shows that giving up depends on its value and
    // not on a pointer being there.
    stale = false;
    EXPECT_EQ(AuditText(text, &stale).lines, 300'000u);
}

TEST(AuditTest, EmptyList)
{
    // Both ways in must give the same empty audit: a list without lines, and a text without a
    // character, which is no line rather than one empty line.
    for (const ListAudit& a : {AuditList(IdList{}), AuditText("")}) {
        EXPECT_EQ(a.lines, 0u);
        EXPECT_EQ(a.distinct, 0u);
        for (std::size_t c = 0; c < kAuditCategories; ++c) {
            EXPECT_EQ(a.counts[c], 0u);
            // A category without lines has npos as its first line, because 0 is the index of a
            // real line.
            EXPECT_EQ(a.first[c], ListAudit::npos);
        }
    }
}

// Lines equal in every order but bytes (case, CR kept apart by the split) stay distinct.
TEST(AuditTest, DistinctMeansByteIdentical)
{
    const ListAudit a = AuditList(ListOf({"a1", "A1", "a1", "a1 ", "1", "01"}));
    EXPECT_EQ(a.distinct, 5u);
    EXPECT_EQ(a.firstOf(C::Repeated), 2u);
}

// The text path splits as IdList::appendText does and agrees on everything; many
// short lines make the table grow past its first guess.
TEST(AuditTest, TextAgreesWithList)
{
    std::mt19937_64 rng(11);
    // Breaks, blanks and digits come as separate pieces, so chance joins them into cases nobody
    // wrote down: "\r" before "\n" becomes one CRLF break, and a blank before an ICCID gives it a
    // blank edge. The index below is taken modulo 10, the number of pieces, and has to change with
    // this list.
    const char* pieces[] = {"1", "22", "\n", "\r\n", "\r", " ", "x", "8.9E+19", "\xE3\x80\x80", kIccid.c_str()};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        // The first 100 rounds join up to 39 pieces, for short texts with few lines; the later
        // ones up to 3999.
        for (int n = static_cast<int>(rng() % (round < 100 ? 40 : 4000)); n > 0; --n) text += pieces[rng() % 10];
        IdList list;
        list.appendText(text);
        const ListAudit fromList = AuditList(list), fromText = AuditText(text);
        ASSERT_EQ(fromText.lines, fromList.lines) << text;
        ASSERT_EQ(fromText.distinct, fromList.distinct) << text;
        ASSERT_EQ(fromText.counts, fromList.counts) << text;
        ASSERT_EQ(fromText.first, fromList.first) << text;
        ASSERT_EQ(fromText.otherDigitLengths, fromList.otherDigitLengths) << text;
        // A std::set of the lines as an independent count. It compares whole strings byte by byte,
        // so it would expose an error that both audits share and that comparing them with each
        // other would miss.
        std::set<std::string> model;
        for (std::size_t i = 0; i < list.count(); ++i) model.emplace(list.line(i));
        ASSERT_EQ(fromList.distinct, model.size()) << text;
    }
}

TEST(AuditTest, FindInCategoryWalksForward)
{
    const IdList list = ListOf({"a", " b", "a", "c\t", "b", "a", " b"});
    // The same seven lines as the list, with LF, CRLF and lone CR mixed, so the indexes found must
    // be the same on both paths.
    const std::string text = "a\n b\r\na\rc\t\nb\na\n b\n";
    // The index a search starts from and the index it must return, or npos if no line from there
    // on fits.
    struct Step {
        C category;
        std::size_t from, found;
    };
    // The start is inclusive: Repeated from 6 finds 6. Lines before the start still count as seen:
    // from 3 the search finds the "a" at 5, whose earlier copies stand at 0 and 2. A start past
    // the last line gives npos.
    for (const Step& s : {Step{C::BlankEdged, 0, 1}, Step{C::BlankEdged, 2, 3}, Step{C::BlankEdged, 4, 6},
                          Step{C::BlankEdged, 7, ListAudit::npos}, Step{C::Repeated, 0, 2}, Step{C::Repeated, 3, 5},
                          Step{C::Repeated, 6, 6}, Step{C::Repeated, 7, ListAudit::npos},
                          Step{C::Iccid20, 0, ListAudit::npos}, Step{C::NotDigits, 100, ListAudit::npos}}) {
        EXPECT_EQ(FindInCategory(list, s.category, s.from), s.found)
            << static_cast<int>(s.category) << " from " << s.from;
        EXPECT_EQ(FindInCategory(std::string_view(text), s.category, s.from), s.found)
            << static_cast<int>(s.category) << " from " << s.from << " (text)";
    }
}

// Text that a kind of text names (several identifiers, digit groups, blank edges,
// scientific notation) is no other text: counted once, and passed by when other text
// is looked for.
TEST(AuditTest, OtherTextIsTextNoKindNames)
{
    const std::string several = kIccid + ", " + kBadIccid + "\n";
    const std::string grouped = "8986 0112 3456 7890 1237\n";
    const std::string text = several + several + several + grouped + grouped + "ICCID\n" + kIccid + " \n" +
                             "8.98601E+19\n" + "a" + kIccid + "\n" + kIccid + "\n";
    const ListAudit audit = AuditText(text);
    EXPECT_EQ(audit.count(C::NotDigits), 9u);
    EXPECT_EQ(audit.otherText, 2u);
    const AuditCategories notDigits = CategoryBit(C::NotDigits);
    EXPECT_EQ(FindInCategories(text, notDigits, 0, kNamedTextKinds), 5u);
    EXPECT_EQ(FindInCategories(text, notDigits, 6, kNamedTextKinds), 8u);
    EXPECT_EQ(FindInCategories(text, notDigits, 9, kNamedTextKinds), ListAudit::npos);
    EXPECT_EQ(FindInCategories(text, notDigits, 6), 6u);
}

// A trouble item visits every line it counts: several categories at once, and every
// line of one in order (repeats too, found only once the lines before are seen).
TEST(AuditTest, FindInCategoriesAndEveryLineOfOne)
{
    const std::string text = kIccid + "\n" + kBadIccid + "\nx\n" + kIccid + "\n" + kBadIccid + "\n";
    const AuditCategories twenty = CategoryBit(C::Iccid20) | CategoryBit(C::Iccid20BadCheck);
    EXPECT_EQ(FindInCategories(text, twenty, 0), 0u);
    EXPECT_EQ(FindInCategories(text, twenty, 2), 3u);
    EXPECT_EQ(FindInCategories(text, twenty, 5), ListAudit::npos);
    // The nearest line of either category wins: "x" at 2 stands before the first repeat at 3.
    EXPECT_EQ(FindInCategories(text, CategoryBit(C::Repeated) | CategoryBit(C::NotDigits), 0), 2u);
    EXPECT_EQ(FindInCategories(text, CategoryBit(C::Repeated), 0), 3u);

    // Collects each visited line with its index. The text is copied into a std::string, so the
    // result does not rely on the view handed to the callback.
    const auto every = [&](C c) {
        std::vector<std::pair<std::size_t, std::string>> lines;
        ForEachInCategory(text, c, [&](std::size_t i, std::string_view line) { lines.emplace_back(i, line); });
        return lines;
    };
    using Found = std::vector<std::pair<std::size_t, std::string>>;
    EXPECT_EQ(every(C::Repeated), (Found{{3, kIccid}, {4, kBadIccid}}));
    // Both occurrences are visited: being a repeat does not take a line out of its other
    // categories.
    EXPECT_EQ(every(C::Iccid20BadCheck), (Found{{1, kBadIccid}, {4, kBadIccid}}));
    // The final break of the text ends the last line and starts no empty one, so there is nothing
    // to visit.
    EXPECT_EQ(every(C::Empty), Found{});
}

TEST(AuditTest, TrimBlanksRemovesEveryKindAtBothEnds)
{
    // The four kinds of blank stand in mixed order at both ends, so the trim has to go on after a
    // change of kind. The space between 1 and 2 is inside and stays.
    EXPECT_EQ(TrimBlanks(" \t" + kNbsp + kIdeo + "1 2" + kIdeo + " " + kNbsp + "\t"), "1 2");
    EXPECT_EQ(TrimBlanks(kIdeo + " "), "");
    // Bytes that occur within the encoded blanks are not blanks by themselves: a lone A0 and a
    // lone 80 80 stay where they are.
    EXPECT_EQ(TrimBlanks("\xA0x\x80\x80"), "\xA0x\x80\x80");
    EXPECT_EQ(TrimBlanks(""), "");
}

} // namespace
