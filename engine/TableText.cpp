#include "engine/TableText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>

#include "engine/LineRules.h"

namespace morvane {

namespace {

using State = ColumnReader::State;

// The first of the three bytes a, b, c at or after p (end if none), eight bytes at a
// time: most of a table's bytes are inside cells. The lowest flagged byte of the
// zero-byte test is exact (a false flag only ever sits above a true one).
const char* findAny(const char* p, const char* end, char a, char b, char c) noexcept
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const auto spread = [](char x) { return ones * static_cast<unsigned char>(x); };
    const std::uint64_t sa = spread(a), sb = spread(b), sc = spread(c);
    const auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t found = zeroByte(word ^ sa) | zeroByte(word ^ sb) | zeroByte(word ^ sc);
        if (found != 0) return p + (std::countr_zero(found) >> 3);
        p += 8;
    }
    while (p < end && *p != a && *p != b && *p != c) ++p;
    return p;
}

// Reads a delimited text piece by piece, telling `visitor` each cell's text (in one or
// more parts), each cell's end and each row's end. The one reading of a table: the
// recognition, the preview and the column taken all go through it.
template <class Visitor>
void readDelimited(std::string_view text, char separator, State& state, Visitor& visitor)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const auto endRow = [&] {
        visitor.endCell(state.cell);
        visitor.endRow();
        state = State{};
    };
    // The row's end at *p (LF, CR LF or a lone CR).
    const auto rowBreak = [&] {
        const bool cr = *p == '\r';
        ++p;
        endRow();
        if (cr) {
            if (p < end && *p == '\n')
                ++p;
            else if (p == end)
                state.skipLf = true;
        }
    };
    while (p < end) {
        if (state.skipLf) {
            state.skipLf = false;
            if (*p == '\n') {
                ++p;
                continue;
            }
        }
        switch (state.mode) {
        case State::CellStart:
            state.rowBytes = true;
            if (*p == '"') {
                state.mode = State::Quoted;
                ++p;
                break;
            }
            state.mode = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted: {
            const char* const q = findAny(p, end, separator, '\n', '\r');
            if (q != p) visitor.part(state.cell, {p, static_cast<std::size_t>(q - p)});
            p = q;
            if (p == end) break;
            if (*p == separator) {
                visitor.endCell(state.cell);
                ++state.cell;
                state.mode = State::CellStart;
                ++p;
            } else {
                rowBreak();
            }
            break;
        }
        case State::Quoted: {
            const char* const q = findAny(p, end, '"', '\n', '\r');
            if (q != p) visitor.part(state.cell, {p, static_cast<std::size_t>(q - p)});
            p = q;
            if (p == end) break;
            if (*p == '"') {
                state.mode = State::QuoteInQuoted;
                ++p;
            } else {
                // A line break inside a cell: one space, CR LF as one.
                visitor.part(state.cell, " ");
                const bool cr = *p == '\r';
                ++p;
                if (cr) state.skipLf = true;
            }
            break;
        }
        case State::QuoteInQuoted:
            if (*p == '"') {
                visitor.part(state.cell, "\"");
                state.mode = State::Quoted;
                ++p;
            } else if (*p == separator) {
                visitor.endCell(state.cell);
                ++state.cell;
                state.mode = State::CellStart;
                ++p;
            } else if (*p == '\n' || *p == '\r') {
                rowBreak();
            } else {
                // Text after the closing quote ("ab"c): kept, as spreadsheets keep it.
                state.mode = State::Unquoted;
            }
            break;
        }
    }
}

void finishDelimited(State& state, auto& visitor)
{
    if (!state.rowBytes) return;
    visitor.endCell(state.cell);
    visitor.endRow();
    state = State{};
}

// Rows as cells, for the recognition and the preview (a few hundred rows at most).
struct RowsVisitor {
    std::vector<std::vector<std::string>> rows{1};
    std::string cell;
    void part(std::size_t, std::string_view text) { cell.append(text); }
    void endCell(std::size_t) { rows.back().push_back(std::move(cell)), cell.clear(); }
    void endRow() { rows.emplace_back(); }
};

std::vector<std::vector<std::string>> readRows(std::string_view text, char separator)
{
    RowsVisitor visitor;
    State state;
    readDelimited(text, separator, state, visitor);
    finishDelimited(state, visitor);
    visitor.rows.pop_back();
    return std::move(visitor.rows);
}


// The first rows of the text, whole (a cut at the sample's end drops the last, unless
// the text ends there). Rows and bytes are counted as in the text with LF breaks, so
// that a CR LF file gives one sample whether read as it is or with its breaks made LF.
std::string_view sampleOf(std::string_view text)
{
    std::size_t rows = 0, at = 0, crs = 0;
    while (at < text.size() && at - crs < kTableSampleBytes && rows < kTableSampleRows) {
        const std::size_t next = FindBreak(text, at);
        if (next == text.size()) return text;
        at = PastBreak(text, next);
        crs += at - next - 1;   // the CR of a CR LF pair
        ++rows;
    }
    return text.substr(0, at);
}

// What a cell holds, as the header and the identifier column are told by it.
enum class CellKind { Empty, Digits, Scientific, Number, Text };

CellKind kindOf(std::string_view cell)
{
    cell = TrimBlanks(cell);
    if (cell.empty()) return CellKind::Empty;
    std::string_view digits = cell;
    // An ICCID with its 20th character padded ("…F") is still an identifier.
    if (digits.size() > 1 && (digits.back() == 'F' || digits.back() == 'f')) digits.remove_suffix(1);
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return CellKind::Digits;
    if (IsScientific(cell)) return CellKind::Scientific;
    // Amounts, dates, times: digits with a few signs between them.
    bool anyDigit = false;
    for (const char c : cell) {
        if (c >= '0' && c <= '9')
            anyDigit = true;
        else if (std::string_view("+-.,/: ").find(c) == std::string_view::npos)
            return CellKind::Text;
    }
    return anyDigit ? CellKind::Number : CellKind::Text;
}

// The kind most of a column's cells (rows from `from`) have, when three in four of its
// non-empty cells have it.
std::optional<CellKind> mainKind(const std::vector<std::vector<CellKind>>& kinds, std::size_t column, std::size_t from)
{
    std::array<std::size_t, 5> counts{};
    std::size_t filled = 0;
    for (std::size_t r = from; r < kinds.size(); ++r) {
        CellKind k = column < kinds[r].size() ? kinds[r][column] : CellKind::Empty;
        // A number the spreadsheet damaged is still one of the column's identifiers.
        if (k == CellKind::Scientific) k = CellKind::Digits;
        if (k == CellKind::Empty) continue;
        ++counts[static_cast<std::size_t>(k)];
        ++filled;
    }
    if (filled == 0) return std::nullopt;
    const auto most = std::max_element(counts.begin(), counts.end());
    if (*most * 4 < filled * 3) return std::nullopt;
    return static_cast<CellKind>(most - counts.begin());
}

struct ColumnIdentifiers {
    double share = 0;         // of the column's cells that are identifiers
    double iccidShare = 0;    // of them ICCID-long (18-22 characters) or scientific
    std::size_t length = 0;   // the length most of its identifiers have
};

ColumnIdentifiers identifiersIn(const std::vector<std::vector<std::string>>& rows, std::size_t column, std::size_t from)
{
    ColumnIdentifiers found;
    std::size_t cells = 0, identifiers = 0, iccids = 0;
    std::map<std::size_t, std::size_t> lengths;
    for (std::size_t r = from; r < rows.size(); ++r) {
        if (column >= rows[r].size()) continue;
        const std::string_view cell = TrimBlanks(rows[r][column]);
        if (cell.empty()) continue;
        ++cells;
        const CellKind kind = kindOf(cell);
        if (kind == CellKind::Digits && cell.size() >= 5) {
            ++identifiers;
            ++lengths[cell.size()];
            iccids += cell.size() >= 18 && cell.size() <= 22;
        } else if (kind == CellKind::Scientific) {
            ++identifiers;
            ++iccids;
        }
    }
    if (cells == 0) return found;
    found.share = double(identifiers) / double(cells);
    found.iccidShare = double(iccids) / double(cells);
    if (!lengths.empty())
        found.length = std::max_element(lengths.begin(), lengths.end(), [](auto& x, auto& y) { return x.second < y.second; })->first;
    return found;
}

// The rows split by `separator`, when they make a table: nine in ten of them (and at
// least two) with one same number of cells, two or more. Returns that number, or 0.
std::size_t columnsOf(const std::vector<std::vector<std::string>>& rows)
{
    std::map<std::size_t, std::size_t> widths;
    std::size_t nonEmpty = 0;
    for (const auto& row : rows) {
        if (row.size() == 1 && row[0].empty()) continue;   // an empty line
        ++widths[row.size()];
        ++nonEmpty;
    }
    if (nonEmpty < 2) return 0;
    const auto most = std::max_element(widths.begin(), widths.end(), [](auto& x, auto& y) { return x.second < y.second; });
    if (most->first < 2 || most->second < 2 || most->second * 10 < nonEmpty * 9) return 0;
    return most->first;
}

} // namespace

std::string_view SeparatorName(char separator) noexcept
{
    switch (separator) {
    case '\t': return "tab";
    case ';': return "semicolon";
    default: return "comma";
    }
}

std::vector<std::string> RowCells(std::string_view row, char separator)
{
    std::vector<std::vector<std::string>> rows = readRows(row, separator);
    return rows.empty() ? std::vector<std::string>{} : std::move(rows.front());
}

std::optional<TableShape> RecogniseTable(std::string_view text, std::size_t previewRows, std::string_view separators)
{
    const std::string_view sample = sampleOf(text);
    for (const char separator : separators) {
        if (sample.find(separator) == std::string_view::npos) continue;
        std::vector<std::vector<std::string>> rows = readRows(sample, separator);
        std::erase_if(rows, [](const auto& row) { return row.size() == 1 && row[0].empty(); });
        const std::size_t columns = columnsOf(rows);
        if (columns == 0) continue;

        TableShape shape;
        shape.separator = separator;
        shape.columns = columns;
        std::vector<std::vector<CellKind>> kinds(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (const std::string& cell : rows[r]) kinds[r].push_back(kindOf(cell));
        // A header: some cell of the first row is words over a column of something else.
        if (rows.size() >= 2) {
            for (std::size_t c = 0; c < columns && c < kinds[0].size(); ++c) {
                const std::optional<CellKind> main = mainKind(kinds, c, 1);
                if (kinds[0][c] == CellKind::Text && main && *main != CellKind::Text) shape.header = true;
            }
        }
        const std::size_t from = shape.header ? 1 : 0;
        std::vector<ColumnIdentifiers> found(columns);
        for (std::size_t c = 0; c < columns; ++c) found[c] = identifiersIn(rows, c, from);

        // Every column identifiers of one length, and no header: several identifiers to a line.
        const bool allIdentifiers = std::all_of(found.begin(), found.end(), [&](const ColumnIdentifiers& f) {
            return f.share >= 0.9 && f.length == found[0].length;
        });
        if (allIdentifiers && !shape.header) continue;

        // ICCIDs first, then any run of digits; the longer identifiers, then the column further left.
        std::optional<std::size_t> best;
        for (std::size_t c = 0; c < columns; ++c) {
            if (found[c].share < 0.5) continue;
            const auto key = [&](std::size_t k) { return std::tuple(found[k].iccidShare >= 0.5, found[k].share, found[k].length); };
            if (!best || key(c) > key(*best)) best = c;
        }
        shape.identifierColumn = best;
        if (shape.header) shape.names = rows[0];
        shape.names.resize(shape.header ? columns : 0);
        rows.resize(std::min(rows.size(), previewRows));
        shape.preview = std::move(rows);
        return shape;
    }
    return std::nullopt;
}

std::optional<std::size_t> ColumnNamed(const TableShape& shape, std::string_view name)
{
    for (std::size_t c = 0; c < shape.names.size(); ++c)
        if (shape.names[c] == name) return c;
    const auto lower = [](std::string_view s) {
        std::string out(TrimBlanks(s));
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    };
    const std::string wanted = lower(name);
    for (std::size_t c = 0; c < shape.names.size(); ++c)
        if (lower(shape.names[c]) == wanted) return c;
    return std::nullopt;
}

// --- one column ------------------------------------------------------------------

namespace {

// Blocks handed on once this much is ready: big enough that the sink's calls cost
// nothing, small enough to stay in the core's cache.
constexpr std::size_t kBlock = 256 * 1024;

} // namespace

ColumnReader::ColumnReader(char separator, std::size_t column, bool skipHeader)
    : separator_(separator), column_(column), skipHeader_(skipHeader)
{
    out_.reserve(kBlock + 4096);
}

void ColumnReader::endRow()
{
    if (rows_++ == 0 && skipHeader_) {
        out_.resize(lineStart_);
        return;
    }
    out_ += '\n';
    lineStart_ = out_.size();
}

// Each row's cell in the column, and each row's end, straight into the reader's lines.
struct ColumnReader::Visitor {
    ColumnReader& reader;
    const Sink& sink;
    void part(std::size_t cell, std::string_view text)
    {
        if (cell == reader.column_) reader.out_.append(text);
    }
    void endCell(std::size_t) {}
    void endRow()
    {
        reader.endRow();
        if (reader.out_.size() >= kBlock) reader.flush(sink);
    }
};

void ColumnReader::flush(const Sink& sink)
{
    if (lineStart_ == 0) return;
    sink(std::string_view(out_).substr(0, lineStart_));
    out_.erase(0, lineStart_);
    lineStart_ = 0;
}

void ColumnReader::feed(std::string_view text, const Sink& sink)
{
    Visitor visitor{*this, sink};
    readDelimited(text, separator_, state_, visitor);
    flush(sink);
}

void ColumnReader::finish(const Sink& sink)
{
    Visitor visitor{*this, sink};
    finishDelimited(state_, visitor);
    flush(sink);
    out_.clear();
}

std::string TakeColumn(std::string_view text, const TableShape& shape, std::size_t column)
{
    std::string lines;
    lines.reserve(text.size() / std::max<std::size_t>(shape.columns, 1) + 64);
    ColumnReader reader(shape.separator, column, shape.header);
    const ColumnReader::Sink append = [&](std::string_view block) { lines.append(block); };
    reader.feed(text, append);
    reader.finish(append);
    return lines;
}

} // namespace morvane
