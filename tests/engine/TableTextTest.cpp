// Tables in a list's text: recognised (separator, columns, header, identifier column)
// and one column taken, as spreadsheets write them.

#include <gtest/gtest.h>

#include <string>

#include "engine/TableText.h"

namespace {

using morvane::ColumnReader;
using morvane::RecogniseTable;
using morvane::TableShape;

// Checks that a table is recognised in plain text and that one column can be read out of it as
// lines. RecogniseTable turns sample text into a TableShape, or nothing for a plain list.
// TakeColumn then uses such a shape on text held whole, while ColumnReader does the same work on
// text fed in pieces and hands blocks to a sink. A reader carries state between feeds, so it
// serves one text and must be finished before its output or row count is compared.
struct ShapeCase {
    const char* name;
    std::string text;
    char separator;
    std::size_t columns;
    bool header;
    // Counted from zero: 0 means the first column, while nullopt means that no column holds
    // identifiers.
    std::optional<std::size_t> identifierColumn;
};

// A file's table is told from the same first rows whether its breaks are read as they
// are (the command line) or made LF first (the windows): a CR LF pair is one break.
TEST(TableText, CrLfBreaksGiveTheSameSampleAsLf)
{
    const auto rows = [](std::size_t count, const char* row) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += row;
        return text;
    };
    const std::string row3 = "89860012345678901234,在库,2024-01-02\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        // Two columns until the 101st row, three after: at 200 rows no width holds 90%.
        {"rows past the hundredth", rows(100, "89860012345678901234,在库\n") + rows(100, row3.c_str())},
        {"one shape throughout", rows(250, row3.c_str())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string crlf;
        // Going byte by byte is sound here, since no byte of a multi-byte UTF-8 character equals
        // LF.
        for (const char ch : c.text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        const std::optional<TableShape> lf = RecogniseTable(c.text), raw = RecogniseTable(crlf);
        ASSERT_EQ(lf.has_value(), raw.has_value());
        // The presence check above makes raw safe to read here too. Two empty results also count
        // as agreement.
        if (lf) {
            EXPECT_EQ(lf->columns, raw->columns);
            EXPECT_EQ(lf->identifierColumn, raw->identifierColumn);
            EXPECT_EQ(lf->preview, raw->preview);
        }
    }
}

TEST(TableText, RecognisesTables)
{
    const ShapeCase cases[] = {
        {"CSV export with a header", "ICCID,状态,入库日期\n89860012345678901234,在库,2024-01-02\n89860012345678901242,已激活,2024-01-03\n",
         ',', 3, true, 0},
        {"tab rows from the clipboard, no header", "在库\t89860012345678901234\t45.00\r\n已激活\t89860012345678901242\t12.50\r\n",
         '\t', 3, false, 1},
        {"semicolons, the ICCID column second", "名称;号码\n卡一;89860012345678901234\n卡二;89860012345678901242\n", ';', 2, true, 1},
        {"scientific notation inside a cell", "8.98601E+19,45.00\n8.98601E+19,12.00\n8.98601E+19,3.00\n", ',', 2, false, 0},
        {"a separator inside quotes", "号码,备注\n89860012345678901234,\"a, b\"\n89860012345678901242,\"c, d, e\"\n", ',', 2, true, 0},
        {"ICCIDs beside shorter numbers: the ICCIDs", "460001234567890,89860012345678901234\n460001234567891,89860012345678901242\n",
         ',', 2, false, 1},
        {"no identifiers", "甲,乙\n丙,丁\n戊,己\n", ',', 2, false, std::nullopt},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TableShape> shape = RecogniseTable(c.text);
        // Stops the whole test when nothing was recognised, because the lines below dereference
        // the optional.
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->separator, c.separator);
        EXPECT_EQ(shape->columns, c.columns);
        EXPECT_EQ(shape->header, c.header);
        EXPECT_EQ(shape->identifierColumn, c.identifierColumn);
        // Names exist only with a header: the three-column CSV gives 3, the tab rows without a
        // header give 0.
        EXPECT_EQ(shape->names.size(), c.header ? c.columns : 0);
    }
}

TEST(TableText, ListsAreNoTables)
{
    const char* const lists[] = {
        "89860012345678901234\n89860012345678901242\n",
        // Several identifiers to a line: a list to split, not a table.
        "89860012345678901234, 89860012345678901242\n89860012345678901259,89860012345678901267\n",
        // A comma on one line in many.
        "89860012345678901234\n8986001234567890124,2\n89860012345678901259\n89860012345678901267\n",
        // A single row.
        "ICCID,状态\n",
        "",
    };
    for (const char* text : lists) EXPECT_FALSE(RecogniseTable(text)) << text;
}

TEST(TableText, PreviewAndNames)
{
    // The 2 limits the preview: the text has three rows, and two are expected back.
    const std::optional<TableShape> shape =
        RecogniseTable("\"ICCID\",\"状态\"\n\"89860012345678901234\",\"说 \"\"在库\"\"\"\n89860012345678901242,已激活\n", 2);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->names, (std::vector<std::string>{"ICCID", "状态"}));
    ASSERT_EQ(shape->preview.size(), 2u);
    // Index 1 is the row after the header, so the header takes one of the two preview places.
    // Outer quotes are gone and each doubled quote has become one.
    EXPECT_EQ(shape->preview[1], (std::vector<std::string>{"89860012345678901234", "说 \"在库\""}));
    EXPECT_EQ(morvane::ColumnNamed(*shape, "状态"), 1u);
    // A name still matches with a leading blank and in another letter case.
    EXPECT_EQ(morvane::ColumnNamed(*shape, " iccid"), 0u);
    EXPECT_FALSE(morvane::ColumnNamed(*shape, "日期"));
}

struct ColumnCase {
    const char* name;
    std::string text;
    char separator;
    std::size_t column;
    bool header;
    // One LF-ended line for each row taken, whatever break the input used. A missing cell still
    // gives its empty line, so the output stays in step with the rows.
    std::string lines;
};

TEST(TableText, TakesOneColumn)
{
    const ColumnCase cases[] = {
        {"header left out", "ICCID,状态\n1,a\n2,b\n", ',', 0, true, "1\n2\n"},
        {"second column, CR LF, no final break", "1,a\r\n2,b", ',', 1, false, "a\nb\n"},
        {"lone CR ends rows", "1;a\r2;b\r", ';', 1, false, "a\nb\n"},
        {"quoted separator and doubled quote", "\"1,5\",\"x \"\"y\"\"\"\n2,z\n", ',', 1, false, "x \"y\"\nz\n"},
        {"a line break inside quotes becomes a space", "1,\"a\r\nb\"\n2,c\n", ',', 1, false, "a b\nc\n"},
        {"a row without the cell gives an empty line", "1\t2\t3\n4\n5\t6\t7\n", '\t', 2, false, "3\n\n7\n"},
        {"empty rows stay lines", "1,a\n\n2,b\n", ',', 0, false, "1\n\n2\n"},
        {"text after a closing quote kept", "\"ab\"c,1\n", ',', 0, false, "abc\n"},
        {"blank edges kept for --trim to judge", " 1 ,a\n", ',', 0, false, " 1 \n"},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in by hand, so that column taking is tested apart from recognition; some of these
        // texts have a single row, which RecogniseTable may refuse.
        TableShape shape;
        shape.separator = c.separator;
        // Stays 2 even for the tab case, which takes index 2 from three-cell rows, so the result
        // has to follow the column passed in.
        shape.columns = 2;
        shape.header = c.header;
        EXPECT_EQ(morvane::TakeColumn(c.text, shape, c.column), c.lines);
        // In pieces cut anywhere, the same lines.
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            std::string lines;
            const ColumnReader::Sink sink = [&](std::string_view block) { lines.append(block); };
            ColumnReader reader(c.separator, c.column, c.header);
            // Cutting "1,a\r\n2,b" at 4 leaves the CR in the first piece and the LF in the second;
            // the reader must still see one break, or an empty line would appear. Cuts at 0 and at
            // the full size feed one empty piece.
            reader.feed(std::string_view(c.text).substr(0, cut), sink);
            reader.feed(std::string_view(c.text).substr(cut), sink);
            // Without a final break, as in "2,b", the last row is known to be complete only here.
            reader.finish(sink);
            ASSERT_EQ(lines, c.lines) << "cut at " << cut;
        }
    }
}

// Many rows go out in several blocks, each of whole lines.
TEST(TableText, LargeTableInWholeLineBlocks)
{
    std::string text = "ICCID,状态\n", want;
    for (int i = 0; i < 50'000; ++i) {
        // The number keeps 14 digits for every i, so each identifier has 20: the first is
        // 89860010000000000000.
        const std::string id = "898600" + std::to_string(10'000'000'000'000 + i);
        text += id + ",在库\n";
        want += id + "\n";
    }
    std::string lines;
    std::size_t blocks = 0;
    ColumnReader reader(',', 0, true);
    const ColumnReader::Sink sink = [&](std::string_view block) {
        ++blocks;
        // back() needs a non-empty block, so the reader must not call the sink with an empty one.
        EXPECT_EQ(block.back(), '\n');
        lines.append(block);
    };
    reader.feed(text, sink);
    reader.finish(sink);
    EXPECT_EQ(lines, want);
    // The whole text went in with one feed, so the split into blocks is the reader's own; the
    // output is 50,000 lines of 21 bytes, 1,050,000 in all.
    EXPECT_GT(blocks, 1u);
    // The header row is counted although it is left out of the output: 50,000 + 1.
    EXPECT_EQ(reader.rows(), 50'001u);
}

} // namespace
