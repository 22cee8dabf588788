#pragma once
// Excel workbooks (.xlsx) read as a list's text: one sheet, its cells as the workbook
// stores them (a number stored as a number keeps the form it was stored in, so the
// damage a spreadsheet did to an ICCID, 8.9860012345678902E+19, shows to the audit).
// morvane-sets and the windows both read workbooks here. A workbook is a zip of XML
// parts: libzip opens the zip and expat reads the XML; nothing here is Qt, and all of
// the two libraries' use stays in this folder (a Windows build cross-builds them once).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::workbook {

// Whether a file is to be read as a workbook: its name ends in ".xlsx" (any case), or
// its first bytes are a zip's ("PK\3\4"), which no list of text begins with.
bool LooksLikeWorkbook(std::string_view name, std::string_view firstBytes) noexcept;

// The sheets' names, in the workbook's order.
std::vector<std::string> SheetNames(std::string_view bytes);

// The sheet named `sheet` (the first sheet when empty) of the workbook whose bytes are
// `bytes`, as a tab-separated text (TableText.h reads it): a line per row that holds a
// cell, cells in their columns (a gap left empty), a tab between them, LF after each
// row. A cell holding a tab, a line break or starting with a quote is quoted as
// spreadsheets quote ("a\tb", "say ""x"""). Cells as stored: shared and inline strings
// as written, numbers as their stored text, booleans 0 and 1, errors (#N/A) as
// written, a formula by its last value.
// Throws Exception with a message for the error box or the command line when the bytes
// are no zip, the zip holds no workbook or no such sheet, or a part is damaged or cut
// short.
//
// `wanted`, when given, is called once with the sheet's first rows as read so far (at
// least the 200 rows or 64 KB RecogniseTable looks at, or the whole sheet when it is
// shorter) and names the one column (from 0) whose cells are wanted, or none for all.
// The later rows then hold that column's cell alone, the cells before it left empty:
// the column taken from the text is the same, and a million other cells are neither
// looked up nor written.
using WantedColumn = std::function<std::optional<std::size_t>(std::string_view firstRows)>;
std::string SheetText(std::string_view bytes, std::string_view sheet = {}, const WantedColumn& wanted = {});

} // namespace morvane::workbook
