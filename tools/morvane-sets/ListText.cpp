/*
 * Turns a file's raw bytes into the text of a list, decoded and, when a column is asked for, cut
 * down to it. ListText does so piece by piece: feed passes bytes to the decoder, whose text is
 * gathered until decide can tell the table, then flows through the column reader or straight to
 * the sink, and finish must come last to flush what is still held. WholeListText does the same for
 * a file in memory, workbooks included. Both leave the choice of column to ColumnOf, so its rules
 * and messages are shared.
 */
#include "tools/morvane-sets/ListText.h"

#include <algorithm>
#include <exception>

#include "engine/Exception.h"
#include "workbook/Workbook.h"

namespace morvane::cli {

namespace {

std::string shownName(std::string_view name)
{
    return name == "-" ? std::string("standard input") : std::string(name);
}

std::string namesOf(const TableShape& table)
{
    std::string names;
    for (const std::string& n : table.names) names += (names.empty() ? "" : ", ") + n;
    return names;
}

// Enough decoded text to tell a table by: what RecogniseTable looks at.
constexpr std::size_t kTableHead = 65'536;

} // namespace

std::optional<std::size_t> ColumnOf(const std::optional<TableShape>& table, std::string_view wanted, std::string_view name)
{
    // Up to nine digits are a column number, which stoul can hold; a longer run of digits is
    // looked up as a header name. A header cell such as "2024" is therefore not reachable by name,
    // since it is taken as column 2024.
    const bool number = !wanted.empty() && wanted.size() <= 9 && std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number) {
        const std::size_t n = std::stoul(std::string(wanted));
        if (!table) {
            if (n == 1) return std::nullopt;
            throw Exception(shownName(name) + ": --column " + std::string(wanted) +
                            ": no table (no tab, comma or semicolon splits its lines into columns alike); its lines are one column");
        }
        if (n > table->columns)
            throw Exception(shownName(name) + ": --column " + std::string(wanted) + ": the table has " +
                            std::to_string(table->columns) + " columns");
        // Needs n >= 1, or the subtraction would wrap; ParseOptions turns away a value made of
        // zeros alone.
        return n - 1;
    }
    if (!table) throw Exception(shownName(name) + ": --column " + std::string(wanted) + ": no table, so no column of that name");
    if (!table->header)
        throw Exception(shownName(name) + ": --column " + std::string(wanted) +
                        ": the table has no header row; give the column's number (1 to " + std::to_string(table->columns) + ")");
    if (const std::optional<std::size_t> c = ColumnNamed(*table, wanted)) return c;
    throw Exception(shownName(name) + ": --column " + std::string(wanted) + ": no such column; the header has " + namesOf(*table));
}

ListText::ListText(std::string name, std::size_t total, std::optional<std::string> column, Sink sink)
    : name_(std::move(name)), columnSpec_(std::move(column)), sink_(std::move(sink)), decoder_(total)
{
    // Both sinks capture this, so the object must stay at one address once built.
    decodedSink_ = [this](std::string_view text) { decoded(text); };
    lineSink_ = [this](std::string_view lines) { sink_(lines); };
    // With no column there is nothing to decide: text goes straight to the sink and no head is
    // gathered.
    if (!columnSpec_) decided_ = true;
}

void ListText::feed(std::string_view bytes)
{
    decoder_.feed(bytes, decodedSink_);
}

void ListText::finish()
{
    decoder_.finish(decodedSink_);
    if (!decoder_.held()) return;
    // A text shorter than kTableHead never triggers the decision in decoded, so it is made here,
    // before the reader it may create is finished.
    if (!decided_) decide();
    if (reader_) reader_->finish(lineSink_);
}

void ListText::decoded(std::string_view text)
{
    if (!decided_) {
        head_.append(text);
        if (head_.size() < kTableHead) return;
        decide();
        // decide has already passed on the whole head, this piece included; going on would send
        // the piece twice.
        return;
    }
    if (reader_)
        reader_->feed(text, lineSink_);
    else
        sink_(text);
}

void ListText::decide()
{
    // Set before the head is replayed, because decoded would otherwise gather it again instead of
    // passing it on.
    decided_ = true;
    table_ = RecogniseTable(head_);
    // ColumnOf gives a column only when there is a table, so table_ may be dereferenced here. With
    // nullopt no reader is made and lines pass unchanged.
    if (const std::optional<std::size_t> column = ColumnOf(table_, *columnSpec_, name_))
        reader_.emplace(table_->separator, *column, table_->header);
    const std::string head = std::move(head_);
    head_.clear();
    if (!head.empty()) decoded(head);
}

TextFound ListText::found() const
{
    TextFound f;
    f.encoding = decoder_.encoding();
    f.byteOrderMark = decoder_.byteOrderMark();
    f.replaced = decoder_.replaced();
    f.table = table_;
    return f;
}

bool IsWorkbook(std::string_view name, std::string_view firstBytes) noexcept
{
    return workbook::LooksLikeWorkbook(name, firstBytes);
}

std::string WholeListText(std::string bytes, std::string_view name, const Options& options, bool lookForTable,
                          TextFound& found)
{
    found = TextFound{};
    std::string text;
    if (IsWorkbook(name, bytes)) {
        // With --column the sheet's table is told from its first rows, and the cells of
        // the other columns are never written.
        workbook::WantedColumn wanted;
        std::exception_ptr refused;   // a --column the sheet lacks: said as it is, named once
        if (options.column)
            wanted = [&](std::string_view firstRows) {
                found.table = RecogniseTable(firstRows, 8, "\t");
                try {
                    found.column = ColumnOf(found.table, *options.column, name);
                } catch (const Exception&) {
                    refused = std::current_exception();
                    throw;
                }
                return found.column;
            };
        try {
            text = workbook::SheetText(bytes, options.sheet.value_or(std::string()), wanted);
        } catch (const Exception& e) {
            // An error from ColumnOf already begins with the file's name; other workbook errors
            // get it added below.
            if (refused) throw;
            throw Exception(shownName(name) + ": " + std::string(e.message()));
        }
        found.workbook = true;
        if (options.column) return found.column ? TakeColumn(text, *found.table, *found.column) : text;
    } else {
        DecodedText decoded = DecodeText(std::move(bytes));
        found.encoding = decoded.encoding;
        found.byteOrderMark = decoded.byteOrderMark;
        found.replaced = decoded.replaced;
        text = std::move(decoded.text);
    }
    if (!options.column && !lookForTable) return text;
    // A sheet gets here only for the audit without a column, and is judged with the same arguments
    // as in the callback above.
    found.table = found.workbook ? RecogniseTable(text, 8, "\t") : RecogniseTable(text);
    if (!options.column) return text;
    found.column = ColumnOf(found.table, *options.column, name);
    if (!found.column) return text;
    return TakeColumn(text, *found.table, *found.column);
}

} // namespace morvane::cli
