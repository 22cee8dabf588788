// The keyed walk written by ranges on several threads gives the lines, in the order,
// of the walk over the whole lists written by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/internal/KeyedOutput.h"
#include "engine/internal/Walk.h"

using namespace morvane::internal;

namespace {

using morvane::SetOperation;
using Keys = std::vector<std::uint64_t>;

// EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a function
// that returns one. After a failure the shape comes back all the same, and the test goes on with
// it.
NumberShape ShapeOf(const std::string& line)
{
    NumberShape shape;
    EXPECT_TRUE(ShapeOfLine(line, shape));
    return shape;
}

// The model to compare with: one walk over both whole lists, each key written into a line of the
// shape's length and ended by LF. There are no ranges, threads or blocks here, so a difference
// points to one of those.
template <class Steps>
std::string Expected(const Keys& x, const Keys& y, const NumberShape& shape)
{
    std::string text;
    for (std::uint64_t key : WalkKeys<Steps>(x, y)) {
        std::string line(shape.length(), '?');
        WriteNumber(key, shape, line.data());
        text += line + '\n';
    }
    return text;
}

// Ascending keys below `limit`: runs of neighbours (shared high digits), repeats, and
// keys spread over the whole range.
Keys SortedKeys(std::size_t n, std::uint64_t limit, std::mt19937_64& rng)
{
    Keys keys;
    while (keys.size() < n) {
        const std::uint64_t at = rng() % limit;
        for (std::uint64_t k = 0, run = rng() % 40; k < run && keys.size() < n; ++k) {
            // The cap keeps the key within the shape's digits. The random step means a run need
            // not rise: k = 1 with step 3 adds 3, then k = 2 with step 1 adds 2. That is why the
            // list is sorted at the end.
            const std::uint64_t key = std::min(limit - 1, at + k * (1 + rng() % 3));
            keys.push_back(key);
            // The repeat is added without another look at the size, so a list can end up with n +
            // 1 keys.
            if (rng() % 10 == 0) keys.push_back(key);
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The limit must match the digit run that ShapeOfLine picks from the line: "ID:0042 x" has four
// digits, so its keys stay below 10000. A larger key would not fit the line.
struct Shape {
    const char* line;
    std::uint64_t limit;   // 10 ^ digits
};

TEST(KeyedOutput, RangesOnThreadsGiveTheWholeWalk)
{
    const Shape shapes[] = {
        {"89860112345678901234", 10000000000000000000ull},           // an ICCID: 19 digits after "8"
        {"ID:0042 x", 10000},                                          // fewer than eight digits
        {"8986011234", 10000000000ull},                               // ten digits, short line
        {"a long label before the number, 1234567890123 and after", 10000000000000ull},
    };
    std::mt19937_64 rng(7);
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.line);
        const NumberShape shape = ShapeOf(s.line);
        const Keys lists[][2] = {
            {SortedKeys(3000, s.limit, rng), SortedKeys(2000, s.limit, rng)},
            {SortedKeys(500, s.limit / 100 + 1, rng), SortedKeys(4000, s.limit, rng)},   // one list clumped low
            {SortedKeys(1000, s.limit, rng), {}},
            {{}, {}},
        };
        for (const auto& pair : lists) {
            const Keys &x = pair[0], &y = pair[1];
            const std::string expected[] = {Expected<IntersectSteps>(x, y, shape), Expected<UniteSteps>(x, y, shape),
                                            Expected<SubtractSteps>(x, y, shape), Expected<ComplementSteps>(x, y, shape)};
            // In the same order as `expected` above, since one index picks from both.
            const SetOperation ops[] = {SetOperation::Intersect, SetOperation::Unite, SetOperation::Subtract,
                                        SetOperation::ComplementIntersection};
            for (int op = 0; op < 4; ++op)
                for (unsigned threads : {1u, 3u})
                    for (std::size_t rangeKeys : {1u, 7u, 1000u, 100000u}) {
                        std::string got;
                        // Ranges of 1 ask for the most cuts, while 100000 is more keys than both
                        // lists hold. Blocks must arrive in order and one at a time, as the
                        // callback appends to a plain string without a lock. Two empty lists give
                        // no block at all rather than an empty one.
                        ASSERT_TRUE(WriteKeyWalk(ops[op], x, y, shape, [&](std::string_view block) {
                            EXPECT_FALSE(block.empty());
                            EXPECT_EQ(block.back(), '\n');
                            got += block;
                            return true;
                        }, threads, rangeKeys));
                        ASSERT_EQ(got, expected[op]) << "operation " << op << ", " << threads << " threads, ranges of "
                                                     << rangeKeys;
                    }
        }
    }
}

// Equal keys are never cut apart, so one range can hold a key repeated without end:
// its text goes out in blocks as it is made, not held whole.
TEST(KeyedOutput, ManyRepeatsOfOneKeyGoOutInBoundedBlocks)
{
    const NumberShape shape = ShapeOf("89860112345678901234");
    Keys x(600000, 8986011234567890123ull), y(500000, 8986011234567890123ull);
    // The lower key goes in front and the higher one at the back, so both lists stay ascending as
    // the walk needs.
    x.insert(x.begin(), 8986011234567890000ull);
    y.push_back(8986011234567899999ull);
    std::string got;
    std::size_t largest = 0;
    for (unsigned threads : {1u, 2u}) {
        got.clear();
        ASSERT_TRUE(WriteKeyWalk(SetOperation::Intersect, x, y, shape, [&](std::string_view block) {
            got += block;
            largest = std::max(largest, block.size());
            return true;
        }, threads, 1000));
        EXPECT_EQ(got, Expected<IntersectSteps>(x, y, shape));
        // The bound is 8388608 bytes. A line takes 21 with its LF, so a block can hold at most
        // 399457 lines, fewer than the repeats in either list.
        EXPECT_LE(largest, std::size_t(8) << 20);
        got.clear();
        ASSERT_TRUE(WriteKeyWalk(SetOperation::Subtract, x, y, shape, [&](std::string_view block) {
            got += block;
            return true;
        }, threads, 1000));
        EXPECT_EQ(got, Expected<SubtractSteps>(x, y, shape));
    }
}

TEST(KeyedOutput, StopsAtTheFirstRefusedBlock)
{
    std::mt19937_64 rng(11);
    const Keys x = SortedKeys(20000, 10000000000000000000ull, rng);
    const NumberShape shape = ShapeOf("89860112345678901234");
    for (unsigned threads : {1u, 2u, 4u}) {
        std::string got;
        int calls = 0;
        // The third block is refused, but only after it was added to `got`, so the text compared
        // below includes it.
        EXPECT_FALSE(WriteKeyWalk(SetOperation::Unite, x, {}, shape, [&](std::string_view block) {
            got += block;
            return ++calls < 3;
        }, threads, 100));
        // Exactly three: once a block is refused, no other may follow, even if further threads
        // have already made theirs.
        EXPECT_EQ(calls, 3) << threads << " threads";
        // What was written is the start of the result.
        EXPECT_EQ(got, Expected<UniteSteps>(x, {}, shape).substr(0, got.size()));
    }
}

} // namespace
