// IdList: lines held exactly, text split into lines, sort in the one total order,
// RemoveRepeats walking from the last line.

#include <gtest/gtest.h>

#include <string>

#include "engine/IdList.h"
#include "engine/Orders.h"
#include "engine/SetOperations.h"
#include "tests/engine/TestSupport.h"

using namespace std::string_literals;
using namespace morvane;
using namespace morvane::test;

namespace {

// An empty line counts as a line, and blanks and an embedded NUL are kept, so a line's length
// cannot come from a terminator.
TEST(IdList, HoldsLinesExactly)
{
    IdList list;
    EXPECT_TRUE(list.empty());
    list.append("2");
    list.append("");
    list.append(" 1 ");
    list.append("a\0b"s);
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(LinesOf(list), (Lines{"2", "", " 1 ", "a\0b"s}));
}

// An index past the end is ignored by deleteAt and is no error, so the list stays as it was.
TEST(IdList, DeleteMovesLaterLinesUp)
{
    IdList list = ListOf({"a", "b", "c"});
    list.deleteAt(1);
    EXPECT_EQ(LinesOf(list), (Lines{"a", "c"}));
    list.deleteAt(5);   // past the end: nothing
    EXPECT_EQ(LinesOf(list), (Lines{"a", "c"}));
}

// The new text may be shorter or longer than the old one without disturbing the neighbouring line.
// Replacing at index 2 of a two-line list does nothing; it does not append.
TEST(IdList, ReplaceInPlaceAndPastEnd)
{
    IdList list = ListOf({"12345", "x"});
    list.replace(0, "12");
    list.replace(1, "longer text");
    list.replace(2, "ignored");
    EXPECT_EQ(LinesOf(list), (Lines{"12", "longer text"}));
}

TEST(IdList, AcceptsItsOwnLinesAsInput)
{
    IdList list = ListOf({"abcdef", "x"});
    for (int k = 0; k < 20; ++k) list.append(list.line(0));   // may reallocate mid-copy
    list.replace(1, list.line(0));                             // longer: goes to the end
    // Source and target share bytes of the same line, so the copy has to cope with overlap for
    // "cdef" to come out intact.
    list.replace(0, list.line(0).substr(2));                   // overlapping, shorter
    // The list is source and target at once, so the number of lines to copy has to be settled
    // before the first is added: 2 + 20 = 22 lines become 44.
    list.append(list);
    EXPECT_EQ(list.count(), 44u);
    EXPECT_EQ(list.line(0), "cdef");
    EXPECT_EQ(list.line(1), "abcdef");
    EXPECT_EQ(list.line(43), "abcdef");
    list.appendText(list.line(0));
    EXPECT_EQ(list.line(44), "cdef");
}

// The break ends each line, the last included, and does not merely separate them. Splitting the
// result again gives the same lines, and an empty list gives an empty text without a break.
TEST(IdList, JoinedPutsABreakAfterEveryLine)
{
    EXPECT_EQ(ListOf({"1", "", "2"}).joined(), "1\n\n2\n");
    EXPECT_EQ(ListOf({"1", "2"}).joined("\r\n"), "1\r\n2\r\n");
    EXPECT_EQ(IdList().joined(), "");
}

// A text and the lines it must split into; an empty list of lines means the text holds none.
struct TextCase {
    const char* name;
    std::string text;
    Lines lines;
};

class AppendTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(AppendTextTest, SplitsAtLfCrLfAndLoneCr)
{
    IdList list;
    list.appendText(GetParam().text);
    EXPECT_EQ(LinesOf(list), GetParam().lines);
}

// A CR directly before an LF is one break together with it, and either one alone is a break too.
// So "1\r\r\n2" ends "1" at the first CR, and the CRLF then ends an empty line. "1\n\r2" has two
// breaks, since LF before CR is no pair. A break at the very end starts no further line, so "\n"
// is one empty line and not two.
INSTANTIATE_TEST_SUITE_P(Breaks, AppendTextTest, ::testing::Values(
    TextCase{"Empty", "", {}},
    TextCase{"OneLineNoBreak", "123", {"123"}},
    TextCase{"FinalBreakAddsNoLine", "123\n", {"123"}},
    TextCase{"OnlyABreak", "\n", {""}},
    TextCase{"TwoBreaks", "\n\n", {"", ""}},
    TextCase{"EditorOrder", "2\n\n1", {"2", "", "1"}},
    TextCase{"CrLf", "1\r\n2\r\n", {"1", "2"}},
    TextCase{"LoneCr", "1\r2\r", {"1", "2"}},
    TextCase{"LfCr", "1\n\r2", {"1", "", "2"}},
    TextCase{"CrCrLf", "1\r\r\n2", {"1", "", "2"}},
    TextCase{"Mixed", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
    TextCase{"KeepsBlanksAndNul", " x \n\0\n"s, {" x ", "\0"s}},
    TextCase{"FinalCrLfOnly", "\r\n", {""}}),
    [](const auto& row) { return std::string(row.param.name); });

// The second text starts a new line and does not continue "2", whose break has already ended it.
TEST(IdList, AppendTextTwiceConcatenates)
{
    IdList list;
    list.appendText("1\n2\n");
    list.appendText("3");
    EXPECT_EQ(LinesOf(list), (Lines{"1", "2", "3"}));
}

// Lines in their given order and in the order the sort must produce.
struct SortCase {
    const char* name;
    Lines input, sorted;
};

class SortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortTest, SortsInTheTotalOrder)
{
    EXPECT_EQ(Sorted(GetParam().input), GetParam().sorted);
}

// Lines compare as text, so "10" comes before "9", and a line comes before a longer one that
// starts with it. Letters are compared without case first and by bytes only on a tie: A1, a1, B,
// b, where plain byte order would give A1, B, a1, b.
INSTANTIATE_TEST_SUITE_P(Cases, SortTest, ::testing::Values(
    SortCase{"Empty", {}, {}},
    SortCase{"One", {"x"}, {"x"}},
    SortCase{"TextNotNumbers", {"9", "10", "1"}, {"1", "10", "9"}},
    SortCase{"PrefixFirst", {"123 ", "123", "12"}, {"12", "123", "123 "}},
    SortCase{"EmptyLinesFirst", {"7", "", "5", ""}, {"", "", "5", "7"}},
    SortCase{"CaseIgnoredThenBytes", {"b", "a1", "B", "A1"}, {"A1", "a1", "B", "b"}},
    SortCase{"DigitsAndLetters", {"b", "2", "A", "10", ""}, {"", "10", "2", "A", "b"}},
    SortCase{"LongDigitLines", {"123456789012345678901234567890123", "1234567890123456789012345678901234", "9"},
             {"123456789012345678901234567890123", "1234567890123456789012345678901234", "9"}},
    SortCase{"Repeats", {"5", "5", "3", "5"}, {"3", "5", "5", "5"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(IdList, SortOfManyDigitLinesMatchesByteOrder)
{
    // Enough lines for the radix path; some share prefixes, some are empty.
    Lines lines;
    // An xorshift generator with a fixed start gives the same lines on each run. The start must
    // not be 0, because the shifts and xors would then yield 0 forever.
    std::uint64_t x = 88172645463325252ull;
    for (int k = 0; k < 5000; ++k) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // Cuts the number to at most 0 to 20 digits, so empty and very short lines occur, and with
        // them many repeats.
        std::string s = std::to_string(x).substr(0, x % 21);
        if (k % 7 == 0) s = "898601" + s;
        lines.push_back(s);
    }
    Lines expected = lines;
    std::sort(expected.begin(), expected.end());   // std::string compares bytes as unsigned
    // Digits have no case, so for these lines the total order is plain byte order and std::sort
    // can serve as the reference.
    EXPECT_EQ(Sorted(lines), expected);
}

TEST(IdList, SortOfMixedLinesIsAscendingInTotalOrder)
{
    Lines lines;
    // Case pairs, an inner blank, multi-byte text, an invalid byte and an embedded NUL, mixed
    // below with short numbers that often repeat.
    const std::string extra[] = {"abc", "ABC", "ab c", "\xe4\xb8\xad\xe6\x96\x87", "1 ", "\xff", "x\0"s};
    for (int k = 0; k < 3000; ++k)
        lines.push_back(k % 3 ? std::to_string(k * 7919 % 1000) : extra[k % 7]);
    Lines sorted = Sorted(lines);
    ASSERT_EQ(sorted.size(), lines.size());
    // Neighbours may be equal, since repeated lines stay in the list. An ascending result says
    // nothing yet about lost or altered lines, which the comparison at the end covers.
    for (std::size_t k = 1; k < sorted.size(); ++k)
        ASSERT_LE(TotalOrder(sorted[k - 1], sorted[k]), 0) << k;
    // Both sides are put in byte order, so what is compared is which lines there are and how
    // often, whatever order the list's sort chose.
    std::sort(lines.begin(), lines.end());
    Lines copy = sorted;
    std::sort(copy.begin(), copy.end());
    EXPECT_EQ(copy, lines);   // the same lines
}

// Lines as they stand in the list, which need not be in order in spite of the field's name, and
// what must be left of them.
struct RepeatsCase {
    const char* name;
    Lines sorted, result;
};

class RemoveRepeatsTest : public ::testing::TestWithParam<RepeatsCase> {};

TEST_P(RemoveRepeatsTest, AsWritten)
{
    IdList list = ListOf(GetParam().sorted);
    list.RemoveRepeats();
    EXPECT_EQ(LinesOf(list), GetParam().result);
}

// A line goes when it equals the one after it, and an empty line at the end goes as well. So {"1",
// "", ""} loses both empty lines one after the other, while {"", "", "7"} keeps one, because a
// digit follows it. Equal lines that are not neighbours stay, and so do lines that differ in case.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveRepeatsTest, ::testing::Values(
    RepeatsCase{"Empty", {}, {}},
    RepeatsCase{"Run", {"5", "5", "5"}, {"5"}},
    RepeatsCase{"OnlyEmptyLines", {"", "", ""}, {}},
    RepeatsCase{"OneEmptyLine", {""}, {}},
    RepeatsCase{"EmptyLinesThenDigit", {"", "", "7"}, {"", "7"}},
    RepeatsCase{"NeighboursOnly", {"1", "2", "1"}, {"1", "2", "1"}},
    RepeatsCase{"EmptyAtEndGoes", {"1", "", ""}, {"1"}},
    RepeatsCase{"CaseKept", {"A1", "a1"}, {"A1", "a1"}},
    RepeatsCase{"Runs", {"1", "1", "2", "3", "3"}, {"1", "2", "3"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(IdList, SortThenRemoveRepeatsKeepsBothCases)
{
    IdList list = ListOf({"a1", "A1", "a1"});
    // Only neighbours are compared, so the sort has to come first: it puts the two "a1" side by
    // side. In the original order nothing would be removed.
    list.sort();
    list.RemoveRepeats();
    EXPECT_EQ(LinesOf(list), (Lines{"A1", "a1"}));
}

TEST(IdList, HardInputs)
{
    IdList list;
    list.appendText(std::string(1'000'000, '\n'));
    EXPECT_EQ(list.count(), 1'000'000u);
    list.sort();
    list.RemoveRepeats();
    // An empty last line is removed too, so a list of nothing but empty lines shrinks to nothing
    // and not to one line.
    EXPECT_EQ(list.count(), 0u);

    std::string big(5'000'000, 'x');
    big[17] = '\0';
    big[4'000'000] = '\xff';
    // The second line is the first 3,000,000 bytes of the first and includes its NUL, so the two
    // can only be told apart by their length. A comparison that stopped at the NUL would see just
    // 17 characters.
    list.appendText(big + "\n" + big.substr(0, 3'000'000) + "\r" + std::string(3'000'000, '7'));
    // The first byte of a two-byte UTF-8 character without its second: the sort must place it
    // without reading past the line.
    list.append("\xc3");
    list.sort();
    ASSERT_EQ(list.count(), 4u);
    EXPECT_EQ(list.line(0).size(), 3'000'000u);   // digits before letters
    for (std::size_t k = 1; k < list.count(); ++k) EXPECT_LE(TotalOrder(list.line(k - 1), list.line(k)), 0);
}

TEST(IdList, SortDropsDeadBytes)
{
    IdList list = ListOf({"3", "2", "1"});
    // The longer text does not fit in the place of the old "3" and goes to the end, which leaves
    // that byte unused in the buffer.
    list.replace(0, "333333333333");
    list.sort();
    EXPECT_EQ(LinesOf(list), (Lines{"1", "2", "333333333333"}));
    // 1 + 1 + 12 bytes for the three lines; the unused byte would make it 15.
    EXPECT_EQ(list.bufferBytes(), 14u);
}

} // namespace

namespace {

// Digit lines whose packed keys differ only in a middle window, with constant digits
// above and below it, in windows narrower and wider than 64 bits.
TEST(IdList, SortOfDigitLinesWithConstantEnds)
{
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    auto next = [&] { return x ^= x << 13, x ^= x >> 7, x ^= x << 17; };
    // With the four digits before and the one after, lines are 6 to 33 digits long. One varying
    // digit allows only ten different lines, so the larger lists consist mostly of repeats.
    for (int varying : {1, 4, 15, 16, 17, 20, 28}) {
        // From a handful of lines to many thousands, so that a sort that picks its method by size
        // is tried on small and large lists alike.
        for (std::size_t n : {3u, 100u, 5000u, 20000u}) {
            Lines lines;
            for (std::size_t k = 0; k < n; ++k) {
                std::string s = "8986";
                for (int d = 0; d < varying; ++d) s += static_cast<char>('0' + next() % 10);
                s += "1";
                lines.push_back(s);
            }
            Lines expected = lines;
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(Sorted(lines), expected) << varying << " digits vary, " << n << " lines";
        }
    }
}

} // namespace

namespace {

// Lists of digit lines all of one length, for every length up to 40: each length takes
// the engine's fixed-length path (prefix plus a number of up to 19 digits).
TEST(IdList, SortOfDigitLinesOfEveryLength)
{
    std::uint64_t x = 0x2545F4914F6CDD1Dull;
    auto next = [&] { return x ^= x << 13, x ^= x >> 7, x ^= x << 17; };
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t n : {2u, 300u, 9000u}) {
            Lines lines;
            for (std::size_t k = 0; k < n; ++k) {
                std::string s;
                for (std::size_t d = 0; d < length; ++d)
                    s += static_cast<char>('0' + (d < length / 3 ? 7 : next() % 10));   // a shared head
                lines.push_back(s);
            }
            // All zeros and all nines are the smallest and largest lines of their length. They
            // also break the shared head of sevens, so the digits common to the whole list cannot
            // be taken from the other lines alone. At length 0 both are empty lines like the rest.
            lines[0] = std::string(length, '0');
            lines[1] = std::string(length, '9');
            Lines expected = lines;
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(Sorted(lines), expected) << length << " digits, " << n << " lines";
            // The second list holds each line twice as often as the first. The intersection must
            // still have each line only as often as the first list does, and in sorted order.
            IdList twice = ListOf(lines);
            twice.append(ListOf(lines));
            EXPECT_EQ(LinesOf(Intersect(ListOf(lines), twice)), expected) << length;
        }
    }
}

} // namespace

namespace {

// Long digit lines among ICCIDs (IDs whose line breaks were lost): one that starts as
// an ICCID does, so that it sorts between them, and one of each length around the
// key forms' limits.
TEST(IdList, LongDigitLinesAmongIccids)
{
    Lines lines;
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int k = 0; k < 3000; ++k) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // Adding 10^16 gives 17 digits starting with 1, and substr(1) drops that 1, which keeps
        // leading zeros. A remainder of 42 becomes 0000000000000042, so each line has 4 + 16 = 20
        // digits.
        lines.push_back("8986" + std::to_string(x % 10000000000000000ull + 10000000000000000ull).substr(1));
    }
    std::string longLine;
    // Joins 20,000 lines of 20 digits into one of 400,000, going through the 3000 lines again and
    // again.
    for (int k = 0; k < 20000; ++k) longLine += lines[k % lines.size()];
    lines.push_back(longLine);                        // starts with the first ICCID
    // The only line that starts with 9, so this very long one has to come last, behind the lines
    // of eights.
    lines.push_back("9" + longLine);
    lines.push_back(lines[5] + "0");                  // 21 digits
    lines.push_back(std::string(32, '8'));
    lines.push_back(std::string(33, '8'));
    Lines expected = lines;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(lines), expected);
    // The second half of the ICCIDs with all the long lines behind them. Each of these lines is in
    // the full list as well, so the intersection must be exactly this half, sorted.
    Lines half(lines.begin() + 1500, lines.end());
    Lines sortedHalf = half;
    std::sort(sortedHalf.begin(), sortedHalf.end());
    EXPECT_EQ(LinesOf(Intersect(ListOf(lines), ListOf(half))), sortedHalf);
}

} // namespace
