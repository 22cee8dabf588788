// StreamedList: a list fed as pieces of text gives what an IdList of the whole text
// gives, whatever the split points, for every operation and for dedupe.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/IdList.h"
#include "engine/SetOperations.h"

using namespace std::string_literals;
using namespace morvane;

namespace {

StreamedList Streamed(const std::string& text, std::vector<std::size_t> cuts)
{
    StreamedList list;
    list.expect(text.size());
    std::size_t from = 0;
    cuts.push_back(text.size());
    for (std::size_t cut : cuts) {
        list.feed(std::string_view(text).substr(from, cut - from));
        from = cut;
    }
    list.finish();
    return list;
}

IdList Whole(const std::string& text)
{
    IdList list;
    list.appendText(text);
    return list;
}

std::string Collect(const auto& write)
{
    std::string out;
    EXPECT_TRUE(write([&](std::string_view block) {
        out += block;
        return true;
    }));
    return out;
}

std::string Deduped(IdList list)
{
    list.sort();
    list.RemoveRepeats();
    return list.joined();
}

// Lists of one shape, the ones keyed as they come, and the ways out of that shape.
const std::string kTexts[] = {
    "89860112345678901234\n89860112345678901230\n89860112345678901234\n",
    "8986011234567890123F\r\n8986011234567890120F\r\n8986011234567890123F",
    "89860112345678901234\r89860112345678901230\r\r89860112345678901239\n",
    "89860112345678901234\n8986011234567890123\n89860112345678901231\n",   // a line of another length
    "89860112345678901234\n\n89860112345678901234 \nabc\n",
    "\n89860112345678901234\n89860112345678901230\n",                       // an empty first line
    "ID 0042\nID 0041\nID 0042\r\nID 0007\n",
};
const std::string kOther = "89860112345678901230\n8986011234567890123F\nID 0042\n89860112345678901239\n";

TEST(StreamedList, EverySplitGivesTheWholeTextsResults)
{
    const std::string other = Collect([&](const BlockSink& sink) {
        StreamedList o = Streamed(kOther, {});
        return WriteDeduped(o, sink);
    });
    ASSERT_EQ(other, Deduped(Whole(kOther)));
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(testing::PrintToString(text));
        const std::string dedupe = Deduped(Whole(text));
        const std::string results[] = {
            Intersect(Whole(text), Whole(kOther)).joined(), Unite(Whole(text), Whole(kOther)).joined(),
            Subtract(Whole(text), Whole(kOther)).joined(), Subtract(Whole(kOther), Whole(text)).joined(),
            ComplementIntersection(Whole(text), Whole(kOther)).joined()};
        for (std::size_t i = 0; i <= text.size(); ++i)
            for (std::size_t j = i; j <= text.size(); j += 7) {
                SCOPED_TRACE("cut at " + std::to_string(i) + " and " + std::to_string(j));
                StreamedList s = Streamed(text, {i, j});
                ASSERT_EQ(Collect([&](const BlockSink& sink) { return WriteDeduped(s, sink); }), dedupe);
                const SetOperation ops[] = {SetOperation::Intersect, SetOperation::Unite, SetOperation::Subtract,
                                            SetOperation::Subtract, SetOperation::ComplementIntersection};
                for (int k = 0; k < 5; ++k) {
                    StreamedList x = Streamed(text, {i, j}), y = Streamed(kOther, {kOther.size() - j % 9});
                    const std::string got = Collect([&](const BlockSink& sink) {
                        return k == 3 ? WriteOperation(ops[k], y, x, sink) : WriteOperation(ops[k], x, y, sink);
                    });
                    ASSERT_EQ(got, results[k]) << "operation " << k;
                }
            }
    }
}

// The size told ahead is the size then written, whatever the lists hold: one shape,
// several, lines of another kind, repeats, nothing.
TEST(StreamedList, ResultSizeIsWhatIsWritten)
{
    const std::string lists[] = {
        "",
        "89860112345678901234\n89860112345678901230\n89860112345678901234\n",
        "89860112345678901230\n89860112345678901239\n89860112345678901239",
        "8986011234567890123F\r\n8986011234567890120F\r\n89860112345678901230\n",
        "89860112345678901234\nabc\n\n89860112345678901230 \n123456789012345678901234\n",
    };
    const SetOperation ops[] = {SetOperation::Intersect, SetOperation::Unite, SetOperation::Subtract,
                                SetOperation::ComplementIntersection};
    for (const std::string& x : lists)
        for (const std::string& y : lists)
            for (const SetOperation op : ops) {
                SCOPED_TRACE(testing::PrintToString(x) + " and " + testing::PrintToString(y) + ", operation " +
                             std::to_string(static_cast<int>(op)));
                StreamedList sx = Streamed(x, {}), sy = Streamed(y, {});
                OperationResult result = PrepareOperation(op, sx, sy);
                const std::size_t bytes = result.bytes(), lines = result.lines();
                const std::string written = Collect([&](const BlockSink& sink) { return result.write(sink); });
                EXPECT_EQ(bytes, written.size());
                EXPECT_EQ(lines, static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')));
            }
}

TEST(StreamedList, StopsWhenTheSinkStops)
{
    std::string text;
    for (int k = 0; k < 200000; ++k) text += "8986011234" + std::to_string(1000000000ull + k * 7919ull % 1000000) + "\n";
    StreamedList list = Streamed(text, {text.size() / 2});
    int blocks = 0;
    EXPECT_FALSE(WriteDeduped(list, [&](std::string_view) { return ++blocks < 2; }));
    EXPECT_EQ(blocks, 2);
}

} // namespace
