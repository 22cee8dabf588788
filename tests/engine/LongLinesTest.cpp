// Lines longer than any identifier: finding them, and taking them apart.

#include <gtest/gtest.h>

#include <string>

#include "engine/IccidConversion.h"
#include "engine/LongLines.h"

namespace {

using morvane::CountLongLines;
using morvane::kLongLineBytes;
using morvane::SplitLongLines;

// `count` numbers of seven digits, `separator` between each two.
std::string joined(std::size_t count, std::string_view separator)
{
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) line += separator;
        line += std::to_string(8'000'000 + i);
    }
    return line;
}

std::string lines(std::size_t count)
{
    std::string text = joined(count, "\n");
    return text + '\n';
}

// A long line is found wherever it lies: first, last, between short lines, after a
// window's worth of them; a line of exactly the limit is not long.
TEST(LongLines, CountTable)
{
    const std::string atLimit(kLongLineBytes, '1');
    const std::string over(kLongLineBytes + 1, '1');
    const std::string shortLines = lines(50'000);   // 400,000 bytes
    struct Case {
        const char* name;
        std::string text;
        std::size_t longLines;
    } cases[] = {
        {"empty", "", 0},
        {"short lines", shortLines, 0},
        {"a line of the limit", atLimit, 0},
        {"a line of the limit, then a break", atLimit + "\n", 0},
        {"one byte over, alone", over, 1},
        {"one byte over, last, after short lines", shortLines + over, 1},
        {"first, then short lines", over + "\n" + shortLines, 1},
        {"between short lines", shortLines + over + "\n" + shortLines, 1},
        {"two in a row", over + "\n" + over + "\n", 2},
        {"three apart", over + "\n1\n" + over + "\n" + shortLines + over, 3},
        {"short lines of the limit back to back", atLimit + "\n" + atLimit + "\n" + atLimit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountLongLines(c.text), c.longLines);
        // The same count of the text in pieces, a line's break or its limit at a cut.
        for (const std::size_t piece : {std::size_t{1} << 20, kLongLineBytes, kLongLineBytes + 1, std::size_t{4093}}) {
            morvane::LongLineCounter counter;
            for (std::size_t at = 0; at < c.text.size(); at += piece)
                counter.feed(std::string_view(c.text).substr(at, piece));
            counter.finish();
            EXPECT_EQ(counter.count(), c.longLines) << "pieces of " << piece;
        }
    }
}

// Only long lines are taken apart: by their separators if they have any, else at
// their blanks; short lines around them, separated or not, and every break stay.
TEST(LongLines, SplitTakesApartOnlyLongLines)
{
    const std::size_t n = 20'000;   // 8 bytes an identifier with its separator: 160,000 bytes
    const std::string expected = joined(n, "\n");
    const std::string shortSeparated = "1,2 ; 3";
    struct Case {
        const char* name;
        std::string text;
        std::string split;
    } cases[] = {
        {"commas", joined(n, ","), expected},
        {"commas and blanks, a final break", joined(n, ", ") + "\n", expected + "\n"},
        {"fullwidth commas", joined(n, "，"), expected},
        {"tabs", joined(n, "\t"), expected},
        {"blanks only", "  " + joined(n, " \xE3\x80\x80 ") + " ", expected},
        {"between short lines", shortSeparated + "\n" + joined(n, ";") + "\n" + shortSeparated + "\n",
         shortSeparated + "\n" + expected + "\n" + shortSeparated + "\n"},
        {"CR-free text of two long lines", joined(n, "|") + "\n" + joined(n, " "), expected + "\n" + expected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string split = SplitLongLines(c.text);
        EXPECT_EQ(split, c.split);
        EXPECT_LE(split.size(), c.text.size());
        EXPECT_EQ(CountLongLines(split), 0u);
    }
}

// A long line with nothing to split at stays whole; so does a text without long lines.
TEST(LongLines, WhatCannotBeSplitStays)
{
    const std::string digits(kLongLineBytes * 2, '7');
    EXPECT_EQ(SplitLongLines(digits), digits);
    EXPECT_EQ(SplitLongLines("a\n" + digits + "\nb, c\n"), "a\n" + digits + "\nb, c\n");
    const std::string plain = "8986 0012\n1,2\n";
    EXPECT_EQ(SplitLongLines(plain), plain);
}

TEST(LongLines, SplitAtBlanksTable)
{
    struct Case {
        const char* line;
        const char* split;
    } cases[] = {
        {"a b", "a\nb"},
        {"  a \xC2\xA0 b\xE3\x80\x80" "c  ", "a\nb\nc"},
        {"ab", nullptr},
        {"  ab  ", nullptr},
        {"", nullptr},
        {"a\tb", nullptr},   // TAB is a separator, taken apart by the other rule
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = c.line;
        std::string out(line.size(), '\0');
        const std::size_t n = morvane::SplitAtBlanks(line, out.data());
        if (c.split == nullptr) {
            EXPECT_EQ(n, morvane::kLineKept);
        } else {
            ASSERT_NE(n, morvane::kLineKept);
            EXPECT_EQ(out.substr(0, n), c.split);
        }
    }
}

} // namespace
