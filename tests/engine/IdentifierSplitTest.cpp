// Lines that hold several identifiers, and the two fixes that take them apart.

#include <gtest/gtest.h>

#include <string>

#include "IccidConversion.h"
#include "IdentifierSplit.h"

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

} // namespace
