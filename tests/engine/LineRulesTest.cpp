// The line rule: every splitter of the engine cuts one table of texts into the same
// lines, whole and in pieces cut at every point.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/IdList.h"
#include "engine/IdentifierSplit.h"
#include "engine/LineRewrite.h"
#include "engine/LineRules.h"
#include "engine/audit/ListAudit.h"
#include "engine/ReshapedFeed.h"
#include "engine/StreamedList.h"
#include "tests/engine/TestSupport.h"

using namespace morvane;
using morvane::test::FixedText;

namespace {

struct Case {
    std::string text;
    std::vector<std::string> lines;
};

// LF, CR LF, a lone CR, CRs and LFs in every order, a final break or none, empty
// lines, only breaks, nothing; long enough that the word-at-a-time scans take part.
const Case kCases[] = {
    {"", {}},
    {"\n", {""}},
    {"\r", {""}},
    {"\r\n", {""}},
    {"\n\r", {"", ""}},
    {"\r\r\n\n", {"", "", ""}},
    {"a", {"a"}},
    {"a\nb", {"a", "b"}},
    {"a\r\nb\r\n", {"a", "b"}},
    {"a\rb\r", {"a", "b"}},
    {"a\r\n\r\nb", {"a", "", "b"}},
    {"89860112345678901237\n89860112345678901230\r\n8986011234567890123\r", 
     {"89860112345678901237", "89860112345678901230", "8986011234567890123"}},
    {"first line\nsecond line\rthird line\r\nfourth\n\nsixth line, the last",
     {"first line", "second line", "third line", "fourth", "", "sixth line, the last"}},
    {"12345678\r\n12345678\r\n1234567\r\r\n", {"12345678", "12345678", "1234567", ""}},
};

std::vector<std::string> Walked(std::string_view text)
{
    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::vector<std::string> Listed(const IdList& list)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.count(); ++i) lines.emplace_back(list.line(i));
    return lines;
}

TEST(LineRules, EverySplitterCutsTheSameLines)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const std::string_view text = c.text;
        EXPECT_EQ(Walked(text), c.lines);
        EXPECT_EQ(CountLines(text), c.lines.size());
        IdList whole;
        whole.appendText(text);
        EXPECT_EQ(Listed(whole), c.lines);
        EXPECT_EQ(AuditText(text).lines, c.lines.size());
        // Every break made one LF: the same lines, split on LF alone.
        std::string lf;
        if (!WithLineFeeds(text, lf)) lf = c.text;
        EXPECT_EQ(lf.find('\r'), std::string::npos);
        EXPECT_EQ(Walked(lf), c.lines);
        EXPECT_EQ(CountLineFeeds(lf), CountBreaks(text));
        // A walk ended by its visit stops there.
        std::size_t visits = 0;
        ForEachLine(text, [&](std::string_view) { return ++visits < 2; });
        EXPECT_EQ(visits, std::min<std::size_t>(c.lines.size(), 2));

        for (std::size_t i = 0; i <= text.size(); ++i)
            for (std::size_t j = i; j <= text.size(); ++j) {
                SCOPED_TRACE("cut at " + std::to_string(i) + " and " + std::to_string(j));
                const std::string_view pieces[] = {text.substr(0, i), text.substr(i, j - i), text.substr(j)};
                PieceBreaks breaks;
                std::size_t counted = 0;
                StreamedList streamed, reshapedList;
                ReshapedFeed reshaped(reshapedList, {.trim = true});
                CarriedLine<> carried;
                std::vector<std::string> carriedLines;
                const auto keep = [&](std::string_view line) { carriedLines.emplace_back(line); };
                for (std::string_view piece : pieces) {
                    counted += breaks.count(piece);
                    streamed.feed(piece);
                    reshaped.feed(piece);
                    ForEachLine(carried.wholeLines(carried.join(piece, keep)), keep);
                }
                streamed.finish();
                reshaped.finish();
                carried.finish(keep);
                // The LF of a CR LF cut apart taken off: the breaks are all counted in the pieces.
                EXPECT_EQ(counted, CountBreaks(text));
                EXPECT_EQ(streamed.lines(), c.lines.size());
                EXPECT_EQ(reshapedList.lines(), c.lines.size());
                EXPECT_EQ(carriedLines, c.lines);
            }
    }
}

TEST(LineRules, FindsTheFirstBreakInWordsAndTail)
{
    // Every place of a break, in the word part and in the tail, after `from` or before it.
    for (std::size_t at = 0; at < 20; ++at) {
        for (const char brk : {'\n', '\r'}) {
            std::string text(20, 'x');
            text[at] = brk;
            EXPECT_EQ(FindBreak(text), at);
            EXPECT_EQ(FindBreak(text, at), at);
            EXPECT_EQ(FindBreak(text, at + 1), text.size());
        }
    }
    EXPECT_EQ(FindBreak(""), 0u);
    EXPECT_EQ(FindBreak("ab\r\ncd\n", 3), 3u);
}

// A fix that rewrites lines leaves the others as they were, every break made LF.
TEST(LineRules, FixedTextKeepsTheRuleForUntouchedLines)
{
    const auto upper = [](std::string_view line, char* out) -> std::size_t {
        if (line != "b") return kLineKept;
        out[0] = 'B';
        return 1;
    };
    EXPECT_EQ(FixedText("a\r\nb\rc\n", upper), std::optional<std::string>("a\nB\nc\n"));
    EXPECT_EQ(FixedText("a\r\r\nb", upper), std::optional<std::string>("a\n\nB"));
    EXPECT_EQ(FixedText("a\r\nc", upper), std::nullopt);
}

} // namespace
