#pragma once
// What comes between a file's bytes and its list: the decoding (TextDecoding.h), and
// the column --column asks for (TableText.h), the same whether the file is streamed
// piece by piece or read whole.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tools/morvane-sets/Options.h"
#include "engine/TableText.h"
#include "engine/TextDecoding.h"

namespace morvane::cli {

// What was found on the way: for the audit, and for the error of a column not there.
struct TextFound {
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
    std::size_t replaced = 0;
    std::optional<TableShape> table;   // the text is a table (looked for only when asked)
    std::optional<std::size_t> column; // the column taken, from 0
    bool workbook = false;             // an Excel workbook's sheet
};

// The column of a table that `wanted` names (a number from 1, or a header cell), for the
// file `name`; throws Exception saying why when there is none. A text that is no table
// is one column: --column 1 takes its lines as they are (nullopt), any other fails.
std::optional<std::size_t> ColumnOf(const std::optional<TableShape>& table, std::string_view wanted, std::string_view name);

// The decoded text, as it comes, with the column taken when one is asked for.
class ListText {
public:
    using Sink = std::function<void(std::string_view text)>;

    // `total`: the file's size when known, else 0. `column`: --column's value, if given.
    ListText(std::string name, std::size_t total, std::optional<std::string> column, Sink sink);

    void feed(std::string_view bytes);
    void finish();

    // False once the bytes proved not to be UTF-8 after all: read the file again whole
    // (WholeListText).
    bool held() const noexcept { return decoder_.held(); }
    TextFound found() const;

private:
    void decoded(std::string_view text);
    void decide();

    std::string name_;
    std::optional<std::string> columnSpec_;
    Sink sink_;
    StreamDecoder decoder_;
    StreamDecoder::Sink decodedSink_;
    ColumnReader::Sink lineSink_;
    std::string head_;                     // decoded text until there is enough to tell a table
    bool decided_ = false;
    std::optional<TableShape> table_;
    std::optional<ColumnReader> reader_;   // none: lines pass as they are
};

// Whether the file `name` beginning with `firstBytes` is to be read whole as a workbook.
bool IsWorkbook(std::string_view name, std::string_view firstBytes) noexcept;

// The whole file's bytes as a list's text: a workbook's sheet (--sheet, else the first)
// or the decoded text, the column taken when asked; with `lookForTable` the table is
// recognised even without a column asked (the audit). Throws Exception, the file named
// in its message, for a column the file lacks or a workbook it cannot read.
std::string WholeListText(std::string bytes, std::string_view name, const Options& options, bool lookForTable,
                          TextFound& found);

} // namespace morvane::cli
