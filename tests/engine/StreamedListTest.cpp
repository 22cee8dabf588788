// StreamedList: a list fed as pieces of text gives what an IdList of the whole text
// gives, whatever the split points, for every operation and for dedupe.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/IccidConversion.h"
#include "engine/IdList.h"
#include "engine/audit/ListAudit.h"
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

// Lines of 20 digits, right or wrong in their last digit at random, first digits drawn
// from `firsts`; every `other`-th line is `filler` instead (0: none).
std::string Iccids(std::size_t lines, const std::string& firsts, std::size_t other = 0, const std::string& filler = "")
{
    std::mt19937 random(static_cast<unsigned>(lines * 31 + firsts.size()));
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        if (other && i % other == 0) {
            text += filler + "\n";
            continue;
        }
        std::string line(1, firsts[random() % firsts.size()]);
        for (int k = 0; k < 18; ++k) line += static_cast<char>('0' + random() % 10);
        line += random() % 2 ? LuhnCheckDigit(line) : std::string(1, static_cast<char>('0' + random() % 10));
        text += line + "\n";
    }
    return text;
}

// The check digits counted while the lines are keyed, or over a list held, are the
// audit's, whichever way a line is keyed (a run of one shape, shapes in turn, one line at a time, held as
// text) and wherever the pieces are cut.
TEST(StreamedList, CheckDigitsCountedWhileKeyingAreTheAudits)
{
    std::string past16Shapes;
    for (int k = 0; k < 20; ++k) past16Shapes += std::string(k, 'x') + "1\n";
    const std::string texts[] = {
        "89860112345678901237\r\n89860112345678901230\r8986011234567890123\nx89860112345678901237\n"
        "89860112345678901237 \n\n89860112345678901237",
        Iccids(600, "8"),
        Iccids(600, "89"),                                  // two shapes in turn
        Iccids(600, "8", 2, "8986011234567890123F"),        // ICCIDs beside padded ones
        Iccids(300, "8", 3, "some text") + Iccids(100, "8"),   // mostly text: held as text
        past16Shapes + Iccids(200, "0123456789"),           // twenty-digit shapes past the limit
    };
    for (const std::string& text : texts) {
        const ListAudit audit = AuditText(text);
        IdList held;   // and as a list already held
        held.appendText(text);
        EXPECT_EQ(CheckDigitsOf(held).right, audit.count(AuditCategory::Iccid20));
        EXPECT_EQ(CheckDigitsOf(held).wrong, audit.count(AuditCategory::Iccid20BadCheck));
        for (std::size_t cut = 0; cut <= text.size(); cut += text.size() < 200 ? 1 : 37) {
            StreamedList list;
            list.countCheckDigits();
            list.feed(std::string_view(text).substr(0, cut));
            list.feed(std::string_view(text).substr(cut));
            list.finish();
            ASSERT_EQ(list.checkDigits().right, audit.count(AuditCategory::Iccid20)) << text.substr(0, 60) << cut;
            ASSERT_EQ(list.checkDigits().wrong, audit.count(AuditCategory::Iccid20BadCheck)) << cut;
        }
        StreamedList bytes;
        bytes.countCheckDigits();
        for (char c : text) bytes.feed(std::string_view(&c, 1));
        bytes.finish();
        EXPECT_EQ(bytes.checkDigits().right, audit.count(AuditCategory::Iccid20));
        EXPECT_EQ(bytes.checkDigits().wrong, audit.count(AuditCategory::Iccid20BadCheck));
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

// Past a million keys the count is taken in two halves at once: a run of equal keys
// across the middle of either list must not be counted on both sides.
TEST(StreamedList, ResultSizeOfManyKeysIsWhatIsWritten)
{
    const auto line = [](std::size_t n) {
        std::string digits = std::to_string(n);
        return "89860" + std::string(15 - digits.size(), '0') + digits + "\n";
    };
    std::string x, y;
    for (std::size_t k = 0; k < 600000; ++k)   // x's middle key repeated 2,000 times
        x += line(k >= 299000 && k < 301000 ? 300000 : k);
    for (std::size_t k = 0; k < 450000; ++k)   // y's middle key too, and x's in y
        y += line(k >= 224000 && k < 226000 ? 450000 : 2 * k);
    y += line(300000) + line(300000);
    for (const SetOperation op : {SetOperation::Intersect, SetOperation::Unite, SetOperation::Subtract,
                                  SetOperation::ComplementIntersection})
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE("operation " + std::to_string(static_cast<int>(op)) + (swapped ? ", y and x" : ""));
            StreamedList sx = Streamed(swapped ? y : x, {}), sy = Streamed(swapped ? x : y, {});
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
