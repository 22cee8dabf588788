// The engine's building blocks, tested directly at their edges: the eight-bytes-at-once
// helpers, digit keys, number lines and the radix sort.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Bytes8.h"
#include "Collation.h"
#include "DigitKeys.h"
#include "NumberLines.h"
#include "RadixSort.h"

using namespace std::string_literals;
using namespace morvane::internal;

namespace {

// Load8 takes eight bytes from the string's data, so each argument must hold at least eight. Text
// with zero bytes in it needs an "s" literal, since a plain one would end at its first zero when
// it becomes a std::string.
std::uint64_t Word(const std::string& eight) { return Load8(eight.data()); }

TEST(Bytes8, AllDigitsIsExactForEveryByteAtEveryPlace)
{
    EXPECT_TRUE(AllDigits8(Word("01234567")));
    // One byte at a time takes all 256 values while the other seven stay digits, so a wrong answer
    // can come only from that byte or from its effect on a neighbour.
    for (int place = 0; place < 8; ++place)
        for (int byte = 0; byte < 256; ++byte) {
            std::string s = "98765432";
            s[place] = static_cast<char>(byte);
            EXPECT_EQ(AllDigits8(Word(s)), byte >= '0' && byte <= '9') << place << " " << byte;
        }
}

TEST(Bytes8, FindsBytesEqualToOne)
{
    // A match sets the top bit of its byte, and the first character is the lowest byte. LF stands
    // at places 1, 3, 4 and 7, hence 80 in those bytes counted from the right.
    EXPECT_EQ(BytesEqual(Word("a\nb\n\n\0\0\n"s), '\n'), 0x8000008080008000ull);
    EXPECT_EQ(BytesEqual(Word("\r\r\r\r\r\r\r\r"), '\n'), 0u);
    // Zeros stand at places 0, 3, 5 and 6. The others, 0x80, 0x01, 0xff and 0x7f, are the values
    // that arithmetic on top bits or borrows could mistake for zero.
    EXPECT_EQ(ZeroBytes(Word("\0\x80\x01\0\xff\0\0\x7f"s)), 0x0080800080000080ull);
}

TEST(Bytes8, ParsesAndWritesEightDigits)
{
    for (std::uint32_t n : {0u, 1u, 9u, 10u, 12345678u, 87654321u, 99999999u, 10000000u}) {
        char text[8];
        Write8(n, text);
        // Eight digits and the zero that snprintf adds. Write8's own buffer has no room for a
        // terminator, so it is read back with an explicit length.
        char expected[9];
        std::snprintf(expected, sizeof expected, "%08u", n);
        EXPECT_EQ(std::string(text, 8), expected);
        EXPECT_EQ(Parse8(Load8(text)), n);
    }
}

TEST(DigitKeys, RoundTripAndByteOrderAtEveryLength)
{
    std::mt19937_64 rng(7);
    std::vector<std::string> lines;
    for (std::size_t length = 0; length <= kMaxPackedDigits; ++length)
        for (int k = 0; k < 20; ++k) {
            std::string s;
            // The first three rounds narrow the digits by integer division: k = 0 gives modulus 1,
            // all zeros; k = 1 gives 5, digits 0 to 4; k = 2 gives 10, as do all later rounds. The
            // all-zero lines differ in length alone, so a key that dropped the length would fail
            // here.
            for (std::size_t d = 0; d < length; ++d) s += static_cast<char>('0' + rng() % (k < 3 ? 1 + 9 * k / 2 : 10));
            lines.push_back(s);
        }
    std::vector<PackedKey> keys;
    for (const std::string& s : lines) {
        PackedKey key;
        ASSERT_TRUE(TryPackDigits(s, key)) << s;
        char text[kMaxPackedDigits];
        // UnpackDigits returns the number of characters it wrote; the text has no terminator.
        ASSERT_EQ(std::string(text, UnpackDigits(key, text)), s);
        EXPECT_EQ(PackedLength(key), s.size());
        keys.push_back(key);
    }
    // Keys must order as their lines do byte by byte, not by value: "10" comes before "2", and "0"
    // before "00". The strides only thin out the pairs.
    for (std::size_t i = 0; i < lines.size(); i += 7)
        for (std::size_t j = 0; j < lines.size(); j += 5)
            EXPECT_EQ(keys[i] < keys[j], lines[i] < lines[j]) << lines[i] << " " << lines[j];
}

TEST(DigitKeys, RefusesOtherLines)
{
    PackedKey key;
    EXPECT_FALSE(TryPackDigits(std::string(33, '1'), key));
    // One bad byte at each place of twenty digits. '/' and ':' are the neighbours of '0' and '9'
    // in ASCII, where a range check off by one would show.
    for (std::size_t at = 0; at < 20; ++at)
        for (char bad : {' ', '/', ':', 'F', '\0', '\xff'}) {
            std::string s(20, '5');
            s[at] = bad;
            EXPECT_FALSE(TryPackDigits(s, key)) << at << " " << int(bad);
        }
}

// One line and the parts it must be cut into: head, a run of `digits` digits, and tail, which
// together make up the line again. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
struct ShapeCase {
    const char* name;
    std::string line;
    std::string head;
    std::size_t digits;
    std::string tail;
};

class ShapeOfLineTest : public ::testing::TestWithParam<ShapeCase> {};

// The number is the longest digit run, the first of equals, cut to its last 19 digits because any
// 19 digits fit in 64 bits and 20 may not. "89860112345678901234" has twenty, so its first "8"
// goes to the head. Writing the number back must restore leading zeros: "ID:0042 x" reads as 42
// and returns as 0042.
TEST_P(ShapeOfLineTest, LongestDigitRunLast19Digits)
{
    const ShapeCase& c = GetParam();
    NumberShape shape;
    ASSERT_TRUE(ShapeOfLine(c.line, shape));
    EXPECT_EQ(shape.head, c.head);
    EXPECT_EQ(shape.digits, c.digits);
    EXPECT_EQ(shape.tail, c.tail);
    std::uint64_t number;
    ASSERT_TRUE(ReadNumber(c.line, shape, number));
    std::string back(shape.length(), '?');
    WriteNumber(number, shape, back.data());
    EXPECT_EQ(back, c.line);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapeOfLineTest, ::testing::Values(
    ShapeCase{"Iccid", "89860112345678901234", "8", 19, ""},
    ShapeCase{"IccidPaddedF", "8986011234567890123F", "", 19, "F"},
    ShapeCase{"TrailingBlank", "89860112345678901234 ", "8", 19, " "},
    ShapeCase{"Labelled", "ID:0042 x", "ID:", 4, " x"},
    ShapeCase{"LongestRunWins", "1a22b333c", "1a22b", 3, "c"},
    ShapeCase{"FirstOfEquals", "x12y34", "x", 2, "y34"},
    ShapeCase{"OneDigit", "0", "", 1, ""},
    ShapeCase{"ThirtyTwoDigits", std::string(32, '9'), std::string(13, '9'), 19, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The word-at-a-time reader takes exactly the lines ReadNumber takes, followed by LF:
// every byte of the line and of its LF replaced in turn by bytes of every kind.
TEST(NumberLines, WordReaderAgreesWithReadNumber)
{
    const char* lines[] = {"89860112345678901234", "8986011234567890123F", "89860112345678901234 ",
                           "1a22b333c", "12345678", "ID:12345678 x", "HEAD1234567890123456789TAIL", "x1234567",
                           "ID 123456789012", "1234567890123456", "00000000000000000009"};
    const char replacements[] = {'0', '5', '9', '/', ':', 'F', ' ', '\n', '\r', '\0', '\x80', '\xff', 'a'};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        NumberShape shape;
        ASSERT_TRUE(ShapeOfLine(line, shape));
        const NumberLineReader reader(shape);
        // A reader may decline only a head over eight bytes or a tail over seven. No line of this
        // table has either, so every reader here must be usable.
        ASSERT_TRUE(reader.usable() || shape.head.size() > 8 || shape.tail.size() > 7);
        if (!reader.usable()) continue;
        const std::string text = std::string(line) + '\n';
        std::uint64_t expected = 0, got = 0;
        ASSERT_TRUE(ReadNumber(line, shape, expected));
        ASSERT_TRUE(reader.read(text.data(), got));
        EXPECT_EQ(got, expected);
        // Kept apart because ReadNumber writes to `expected` again for each changed line below.
        const std::uint64_t good = expected;
        for (std::size_t at = 0; at < text.size(); ++at)
            for (char c : replacements) {
                std::string other = text;
                other[at] = c;
                // ReadNumber gets the line without its last byte, so the LF is checked here. A
                // replacement may equal the byte it replaces, or be another digit inside the
                // number; such a line is still taken.
                const bool takes = other.back() == '\n' &&
                                   ReadNumber(std::string_view(other).substr(0, other.size() - 1), shape, expected);
                EXPECT_EQ(reader.read(other.data(), got), takes) << "byte " << at << " made " << int(c);
                if (takes) {
                    EXPECT_EQ(got, expected);
                }
                // The same through the runs, vector and words, as the only line and
                // after three hundred good ones (past a batch of keys).
                std::string run;
                for (int k = 0; k < 300; ++k) run += text;
                run += other;
                // The first start leaves only the changed line, the second all 301. Every line has
                // the same length, so the count is a plain division.
                for (std::size_t first : {run.size() - other.size(), std::size_t(0)}) {
                    const char* begin = run.data() + first;
                    const std::size_t count = (run.size() - first) / text.size();
                    std::vector<std::uint64_t> numbers, words;
                    const char* stop = reader.readRun(begin, run.data() + run.size(), numbers);
                    ASSERT_EQ(stop, reader.readRunWords(begin, run.data() + run.size(), words));
                    ASSERT_EQ(numbers, words);
                    // A run stops at the start of the first line it refuses. With the changed line
                    // refused, that is 300 lines on from the full run's start, or the very start
                    // when it is alone; with it taken, the end of the text.
                    ASSERT_EQ(stop, begin + (count - !takes) * text.size()) << "byte " << at << " made " << int(c);
                    // A lone refused line gives no number at all, so there is no last one to look
                    // at.
                    if (!numbers.empty()) {
                        EXPECT_EQ(numbers.back(), takes ? expected : good);
                    }
                }
            }
    }
}

TEST(NumberLines, RefusesLinesOfAnotherShape)
{
    NumberShape shape;
    ASSERT_TRUE(ShapeOfLine("8986011234567890123F", shape));
    std::uint64_t number;
    // In turn: tail gone, a byte too many, a blank for the last digit, the tail in the other case,
    // a letter for the first digit, and nothing.
    for (const char* other : {"8986011234567890123", "8986011234567890123F ", "898601123456789012 F",
                              "8986011234567890123f", "X986011234567890123F", ""})
        EXPECT_FALSE(ReadNumber(other, shape, number)) << other;
    EXPECT_FALSE(ShapeOfLine("no digits", shape));
    EXPECT_FALSE(ShapeOfLine("", shape));
}

TEST(NumberLines, RootCollationWeighsDigitsAlone)
{
    // The engine tests run with LC_ALL=C.UTF-8: ICU's root collation.
    EXPECT_TRUE(DigitsCollateAlone());
    NumberShape shape;
    ASSERT_TRUE(ShapeOfLine("8986011234567890123F", shape));
    EXPECT_TRUE(OrdersAsNumbers(shape));
    // The literal is in two pieces because a hex escape would take the digits after it as its own.
    ASSERT_TRUE(ShapeOfLine("\xef\xbf\xbd" "1234", shape));   // a non-ASCII head: no proof
    EXPECT_FALSE(OrdersAsNumbers(shape));
}

// Keys whose `bits` low bits vary, shifted up by `low`, above a fixed pattern.
template <class K>
std::vector<K> RandomKeys(std::size_t n, int bits, int low, std::mt19937_64& rng)
{
    std::vector<K> keys(n);
    // A 64-bit key keeps only the low half of the pattern.
    const K pattern = static_cast<K>(static_cast<Key128>(0xA5A5A5A5A5A5A5A5ull) << 64 | 0x5A5A5A5A5A5A5A5Aull);
    for (K& k : keys) {
        K v = static_cast<K>((static_cast<Key128>(rng()) << 64) | rng());
        // Shifting by the full width of the type is undefined, so that case gets its mask without
        // a shift.
        const K mask = bits >= static_cast<int>(8 * sizeof(K)) ? ~K(0) : (K(1) << bits) - 1;
        v &= mask;
        // The bits outside the mask are the same in every key, so only `bits` of them can decide
        // the order. Callers keep bits + low within the key's width, or varying bits would be lost
        // off the top.
        k = (pattern & ~(mask << low)) | (v << low);
    }
    return keys;
}

TEST(RadixSort, SortsAtItsBoundaries)
{
    std::mt19937_64 rng(20240611);
    // Each threshold comes with the size just past it, so the sort runs on both sides of either
    // limit. Size 0 may pass a null pointer.
    const std::size_t sizes[] = {0, 1, 2, kRadixSmallList, kRadixSmallList + 1, kRadixBucketed, kRadixBucketed + 1,
                                 50000};
    for (std::size_t n : sizes) {
        for (int bits : {1, 8, 16, 17, 40, 63, 64}) {
            std::vector<std::uint64_t> keys = RandomKeys<std::uint64_t>(n, bits, 0, rng);
            std::vector<std::uint64_t> expected = keys;
            std::sort(expected.begin(), expected.end());
            RadixSort(keys.data(), keys.size());
            ASSERT_EQ(keys, expected) << n << " keys, " << bits << " bits";
        }
        // Pairs of varying bits and shift. {64, 40} varies bits 40 to 103, across the middle of
        // the key, and {65, 0} reaches one bit into the upper half.
        for (auto [bits, low] : {std::pair{1, 0}, {64, 0}, {64, 40}, {65, 0}, {100, 12}, {127, 1}, {128, 0}}) {
            std::vector<Key128> keys = RandomKeys<Key128>(n, bits, low, rng);
            std::vector<Key128> expected = keys;
            std::sort(expected.begin(), expected.end());
            RadixSort(keys.data(), keys.size());
            ASSERT_TRUE(keys == expected) << n << " keys, " << bits << " bits from bit " << low;
        }
    }
}

TEST(RadixSort, ClumpedKeys)
{
    // Keys in tight clumps far apart, as numbered ranges under random prefixes are:
    // a split on the top bits leaves whole clumps in one part, split again.
    std::mt19937_64 rng(7);
    for (std::uint64_t spread : {10ull, 1000ull, 100000000ull}) {
        std::vector<std::uint64_t> keys(60000);
        // 300 prefixes lie 10000000000 apart and the largest spread is 100000000, so clumps never
        // overlap. Spread 10 leaves at most 3000 different keys among 60000, hence many repeats.
        for (std::uint64_t& k : keys) k = 8986010000000000000ull + rng() % 300 * 10000000000ull + rng() % spread;
        std::vector<std::uint64_t> expected = keys;
        std::sort(expected.begin(), expected.end());
        RadixSort(keys.data(), keys.size());
        ASSERT_EQ(keys, expected) << spread;
    }
}

TEST(RadixSort, RepeatsAndSortedInputs)
{
    std::vector<std::uint64_t> same(20000, 42);
    RadixSort(same.data(), same.size());
    EXPECT_EQ(same, std::vector<std::uint64_t>(20000, 42));
    std::vector<std::uint64_t> keys(20000);
    // The values fall by 1000003 a step and jump back up after zero: the factors run 18, 17, ...
    // 0, 96, 95, since 20000 % 97 is 18.
    for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = (keys.size() - k) % 97 * 1000003ull;
    std::vector<std::uint64_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    RadixSort(keys.data(), keys.size());
    EXPECT_EQ(keys, expected);
    RadixSort(keys.data(), keys.size());   // sorted already
    EXPECT_EQ(keys, expected);
}

} // namespace
