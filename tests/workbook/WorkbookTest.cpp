// Excel workbooks read as a list's text: a sheet's cells as stored, and a clear error
// for each kind of bad workbook.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/Exception.h"
#include "engine/TableText.h"
#include "workbook/Workbook.h"

namespace {

using namespace morvane::workbook;

std::string fixture(const char* name)
{
    std::ifstream in(std::string(MORVANE_WORKBOOK_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Shared strings (rich text joined, a phonetic guide left out), a number as stored, an
// inline string, a formula's value, gaps and the dimension's width kept, an empty
// row left out, a tab in a cell quoted.
TEST(Workbook, FirstSheetAsStored)
{
    EXPECT_EQ(SheetText(fixture("cards.xlsx")),
              "ICCID\t状态\t\n"
              "89860012345678901234\t在库\t45\n"
              "8.9860012345678902E+19\t\t\"a\tb\"\n"
              "89860012345678901259\tx\t\n");
}

TEST(Workbook, SheetByName)
{
    const std::string bytes = fixture("cards.xlsx");
    EXPECT_EQ(SheetNames(bytes), (std::vector<std::string>{"库存", "激活"}));
    EXPECT_EQ(SheetText(bytes, "激活"), "89860012345678901242\n89860012345678901234\n");
}

// With the wanted column told, the later rows hold its cell alone: the column taken is
// the same as from the whole rows, line for line (gaps, a row whose only cell is an
// empty string, quoted cells, a number as stored), and the table is told from the
// rows it is always told by.
TEST(Workbook, WantedColumnTakesTheSameLines)
{
    const std::string bytes = fixture("long.xlsx");
    const std::string whole = SheetText(bytes);
    const std::optional<morvane::TableShape> shape = morvane::RecogniseTable(whole, 8, "\t");
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->columns, 3u);
    ASSERT_TRUE(shape->header);
    for (std::size_t column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        int asked = 0;
        const std::string fewer = SheetText(bytes, {}, [&](std::string_view firstRows) {
            ++asked;
            EXPECT_TRUE(whole.starts_with(firstRows));
            const auto seen = morvane::RecogniseTable(firstRows, 8, "\t");
            EXPECT_TRUE(seen && seen->columns == 3 && seen->header);
            return std::optional<std::size_t>(column);
        });
        EXPECT_EQ(asked, 1);
        EXPECT_LT(fewer.size(), whole.size());
        EXPECT_EQ(morvane::TakeColumn(fewer, *shape, column), morvane::TakeColumn(whole, *shape, column));
    }
    // Asked once for a sheet shorter than that, with the whole of it.
    int asked = 0;
    SheetText(fixture("cards.xlsx"), {}, [&](std::string_view firstRows) {
        ++asked;
        EXPECT_EQ(firstRows, SheetText(fixture("cards.xlsx")));
        return std::nullopt;
    });
    EXPECT_EQ(asked, 1);
}

TEST(Workbook, BadWorkbooksSayWhy)
{
    const struct {
        std::string bytes;
        std::string sheet;
        const char* message;
    } cases[] = {
        {"89860012345678901234\n", "", "Not an Excel workbook (.xlsx): the file is no zip"},
        {"", "", "Not an Excel workbook (.xlsx): the file is no zip"},
        {fixture("not-a-workbook.zip"), "", "The file is a zip, but no Excel workbook (.xlsx)"},
        {fixture("no-sheet.xlsx"), "", "The workbook holds no sheet"},
        {fixture("truncated.xlsx"), "", "The workbook is damaged or cut short"},
        // Found while the part is inflated on its own thread, beside the parse.
        {fixture("damaged-sheet.xlsx"), "", "The workbook is damaged"},
        {fixture("damaged-strings.xlsx"), "", "The workbook is damaged"},
        {fixture("cards.xlsx"), "出库", "The workbook has no sheet named \"出库\" (its sheets: 库存, 激活)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            SheetText(c.bytes, c.sheet);
            ADD_FAILURE() << "no error";
        } catch (const morvane::Exception& e) {
            EXPECT_TRUE(std::string(e.message()).starts_with(c.message)) << e.message();
        }
    }
}

TEST(Workbook, WhatIsReadAsAWorkbook)
{
    EXPECT_TRUE(LooksLikeWorkbook("stock.XLSX", ""));
    EXPECT_TRUE(LooksLikeWorkbook("-", std::string_view("PK\x03\x04", 4)));
    EXPECT_FALSE(LooksLikeWorkbook("stock.csv", "ICCID"));
    EXPECT_FALSE(LooksLikeWorkbook("xlsx", ""));
}

} // namespace
