// Lines that hold several identifiers, and the two fixes that take them apart.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/IccidConversion.h"
#include "engine/IdList.h"
#include "engine/IdentifierSplit.h"
#include "engine/LineRewrite.h"
#include "engine/LineRules.h"
#include "tests/engine/TestSupport.h"

namespace {

using morvane::kLineKept;

std::string fixed(std::size_t (*fix)(std::string_view, char*), std::string_view line)
{
    std::string out(line.size(), '\0');
    const std::size_t n = fix(line, out.data());
    if (n == kLineKept) return "<kept>";
    out.resize(n);
    return out;
}

struct SplitCase {
    const char* line;
    std::size_t identifiers;
    const char* split;   // as SplitLine leaves it
};

TEST(IdentifierSplit, SeparatedLinesTable)
{
    const SplitCase cases[] = {
        {"89860012345678901234", 0, "<kept>"},
        {"", 0, "<kept>"},
        {"a,b", 2, "a\nb"},
        {"8986001, 8986002, 8986003", 3, "8986001\n8986002\n8986003"},
        // every separator, fullwidth ones and the enumeration comma included
        {"1;2|3\t4，5；6、7", 7, "1\n2\n3\n4\n5\n6\n7"},
        // blanks next to a separator belong to it, U+00A0 and U+3000 too
        {"1 \xC2\xA0,\xE3\x80\x80 2", 2, "1\n2"},
        // edge blanks belong to no separator: they stay with their identifier
        {" 1, 2 ", 2, " 1\n2 "},
        // empty fields hold no identifier
        {"1,,2,", 2, "1\n2"},
        {",1", 1, "<kept>"},
        {"8986001,", 1, "<kept>"},
        {", ,", 0, "<kept>"},
        // a plain blank never separates
        {"8986 0012 3456", 0, "<kept>"},
        {"ICCID,IMSI", 2, "ICCID\nIMSI"},
        // a spreadsheet's number with a decimal comma is one number, damaged (two on a
        // line cannot be told from four identifiers)
        {"8,98601E+19", 0, "<kept>"},
        {"8,98601E+19, 8,98602E+19", 4, "8\n98601E+19\n8\n98602E+19"},
        // a byte that only starts a fullwidth comma
        {"1\xEF\xBC", 0, "<kept>"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(morvane::SeparatedIdentifiers(c.line), c.identifiers);
        EXPECT_EQ(morvane::HoldsSeveralIdentifiers(c.line), c.identifiers >= 2);
        EXPECT_EQ(fixed(morvane::SplitLine, c.line), c.split);
    }
}

TEST(IdentifierSplit, DigitGroupsTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"8986 0012 3456 7890 1234", "89860012345678901234"},
        {"89860 01234 56789 01234", "89860012345678901234"},
        {"8986\xC2\xA0" "0012\xE3\x80\x80" "3456", "898600123456"},
        {"8986  0012", "89860012"},               // a run of blanks between groups
        {" 8986 0012 ", " 89860012 "},             // edges stay: they are another fix's
        {"12 34", "1234"},
        {"89860012345678901234", "<kept>"},        // one group
        {"8986 0012 x", "<kept>"},                 // not only digits
        {"898600123 4567", "<kept>"},              // a group of nine: not a printed group
        {"8986,0012", "<kept>"},                   // separated, not grouped
        {"8986\t0012", "<kept>"},                  // a tab is a separator
        {"", "<kept>"},
        {"   ", "<kept>"},
    };
    for (const auto& [line, ungrouped] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(morvane::IsDigitGroups(line), std::string(ungrouped) != "<kept>");
        EXPECT_EQ(fixed(morvane::UngroupLine, line), ungrouped);
    }
}

// A fix over a whole text: every break the text had becomes LF, a final break stays
// or stays away, and a text the fix does not touch is left alone; the same in two
// halves at once, cut after any LF, and over the text as a list.
TEST(IdentifierSplit, FixedTextTable)
{
    struct Case {
        std::string text;
        morvane::LineRewrite fix;
        std::optional<std::string> fixed;
    };
    const Case cases[] = {
        {"1, 2, 3", morvane::SplitLine, "1\n2\n3"},
        {"1, 2, 3\n", morvane::SplitLine, "1\n2\n3\n"},
        {"x\r\ny\r1;2\r\nz\r\n", morvane::SplitLine, "x\ny\n1\n2\nz\n"},
        {"a\n\n1|2\n\n", morvane::SplitLine, "a\n\n1\n2\n\n"},
        {"8986 0012\r\n1, 2", morvane::UngroupLine, "89860012\n1, 2"},
        {"1\r\n2\n", morvane::SplitLine, std::nullopt},
        {"", morvane::SplitLine, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(morvane::test::FixedText(c.text, c.fix), c.fixed);
        // The list form agrees with the text form read back as a list.
        morvane::IdList list;
        list.appendText(c.text);
        morvane::IdList expected;
        expected.appendText(c.fixed.value_or(c.text));
        morvane::RewriteLines(list, c.fix);
        EXPECT_EQ(morvane::test::LinesOf(list), morvane::test::LinesOf(expected));

        std::string unchanged;
        if (!morvane::WithLineFeeds(c.text, unchanged)) unchanged = c.text;
        for (std::size_t split = 0; split <= c.text.size(); ++split) {
            if (split != 0 && split != c.text.size() && c.text[split - 1] != '\n') continue;
            const std::string_view head = std::string_view(c.text).substr(0, split);
            const std::string_view tail = std::string_view(c.text).substr(split);
            morvane::RewrittenLines first(head, morvane::CountLines(head));
            morvane::RewrittenLines second(tail, morvane::CountLines(tail));
            first.rewrite(c.fix);
            second.rewrite(c.fix);
            std::string walked(first.finish());
            walked += second.finish();
            EXPECT_EQ(walked, c.fixed.value_or(unchanged)) << "split at " << split;
            EXPECT_EQ(first.lineFeeds() + second.lineFeeds(), morvane::CountLineFeeds(walked));
        }
    }
}

} // namespace
