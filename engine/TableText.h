#pragma once
// Lists that arrive as tables: a spreadsheet's CSV export ("ICCID,状态,入库日期"), the
// tab-separated rows a copy from a spreadsheet puts on the clipboard, a workbook's
// sheet. Such a text is recognised here, and one column of it taken out as a list,
// the same for the windows and morvane-sets.
//
// Cells are read as spreadsheets write them: a cell may be quoted ("a,b"), a quote
// inside one doubled (""), and a quoted cell may hold the separator or a line break
// (which becomes a space, since a list's line holds none). Rows end in LF, CR LF or a
// lone CR, as the program's lines do.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct TableShape {
    char separator = ',';     // ',', '\t' or ';'
    std::size_t columns = 0;  // the cells most rows have (at least 2)
    // The first row names the columns: its cells are unlike the rest of their column
    // (words over numbers). Left out when a column is taken.
    bool header = false;
    std::vector<std::string> names;   // the header's cells; empty without a header
    // The column (from 0) whose cells are identifiers: ICCIDs, or failing those other
    // runs of digits (a spreadsheet's scientific notation counted as one); none when no
    // column holds mostly identifiers.
    std::optional<std::size_t> identifierColumn;
    // The first rows' cells as read (the header first, when there is one), for a preview.
    std::vector<std::vector<std::string>> preview;
};

// The first rows a table is told by: up to this many, or as many as end within this
// many bytes (the row that crosses that mark whole).
inline constexpr std::size_t kTableSampleRows = 200;
inline constexpr std::size_t kTableSampleBytes = 65'536;

// Whether `text` is a table, and its shape, from its first rows (at most 200, or 64 KB).
// A table is at least two rows that (nine in ten of them) split into one same number of
// cells, two or more, by one separator; where there are several, tab, then comma, then
// semicolon. Lines that only hold several identifiers each ("8986…,8986…", every column
// identifiers of one length, no header) are no table: they are a list to split.
// `separators`: the ones to try, in that order (a workbook's sheet is read with tabs only).
std::optional<TableShape> RecogniseTable(std::string_view text, std::size_t previewRows = 8,
                                         std::string_view separators = "\t,;");

// "comma", "tab" or "semicolon".
std::string_view SeparatorName(char separator) noexcept;

// The column whose header cell is `name` (exactly, or failing that ignoring ASCII case
// and blank edges); none when there is no header or no such cell.
std::optional<std::size_t> ColumnNamed(const TableShape& shape, std::string_view name);

// The cells of one row (no line break in it), as the table reads them.
std::vector<std::string> RowCells(std::string_view row, char separator);

// One column of a delimited text, taken as the text comes in pieces: each row gives
// one line, its cell in `column` (from 0), unquoted; a row without that cell an empty
// line. The header row, when told to, gives none.
class ColumnReader {
public:
    // Whole lines, each followed by LF, in blocks; valid during the call only.
    using Sink = std::function<void(std::string_view lines)>;

    ColumnReader(char separator, std::size_t column, bool skipHeader);

    // The next piece of the text; rows and cells may run across pieces.
    void feed(std::string_view text, const Sink& sink);
    // The end of the text: a last row without a break is a row.
    void finish(const Sink& sink);

    // Rows read so far (the header among them).
    std::size_t rows() const noexcept { return rows_; }

    struct State {
        enum Mode : unsigned char { CellStart, Unquoted, Quoted, QuoteInQuoted } mode = CellStart;
        bool skipLf = false;      // a CR ended the last piece or a quoted cell's line: an LF next is part of it
        bool rowBytes = false;    // the row in progress has begun
        std::size_t cell = 0;     // the cell in progress, from 0
    };

private:
    struct Visitor;
    void endRow();
    void flush(const Sink& sink);

    char separator_;
    std::size_t column_;
    bool skipHeader_;
    State state_;
    std::size_t rows_ = 0;
    std::string out_;            // lines ready, then the row in progress' cell
    std::size_t lineStart_ = 0;  // where the row in progress' cell begins in out_
};

// The column (from 0) of a whole table's text as a list's text: one line per row, each
// followed by LF, the header left out when the shape has one.
std::string TakeColumn(std::string_view text, const TableShape& shape, std::size_t column);

} // namespace morvane
