// A file's text read as a stream, its column asked for between its first rows and the
// rest: the same lines as the whole file read at once, however the pieces fall.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <unicode/ucnv.h>

#include "engine/LineRules.h"
#include "engine/ListTextStream.h"
#include "engine/LongLines.h"
#include "engine/TableText.h"
#include "engine/TextDecoding.h"

namespace {

using morvane::ListTextStream;
using morvane::TableShape;

// UTF-8 in the encoding ICU names ("gb18030", "UTF-16LE").
std::string encoded(const std::string& utf8, const char* encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    std::string out(utf8.size() * 4 + 16, '\0');
    const int32_t n = ucnv_convert(encoding, "UTF-8", out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                                   static_cast<int32_t>(utf8.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Rows of an export, over the 64 KB a decoder and a table's first rows are told by:
// quoted cells holding the separator, a doubled quote and a CR LF, Chinese words
// whose bytes a piece may cut, a note of `note` more bytes. From row `differFrom` on,
// the rows are no longer the first rows' shape: a cell short, two more, blank.
std::string exportRows(char separator, int rows, int differFrom, std::size_t note = 0)
{
    const std::string s(1, separator);
    std::string text = "ICCID" + s + "状态" + s + "备注\r\n";
    for (int i = 0; i < rows; ++i) {
        const std::string id = "898600" + std::to_string(10'000'000'000'000 + i);
        if (i >= differFrom && i % 5 == 0)
            text += id + s + "停用\r\n";
        else if (i >= differFrom && i % 5 == 1)
            text += id + s + "已激活" + s + "x" + s + "y" + s + "z\r\n";
        else if (i >= differFrom && i % 5 == 2)
            text += "\r\n";
        else if (i % 3 == 0)
            text += "\"" + id + "\"" + s + "已激活" + s + "\"a" + s + " \"\"b\"\"\r\nc" + std::string(note, 'n') + "\"\r\n";
        else
            text += id + s + "在库" + s + "张三" + std::string(note, 'n') + "\r\n";
    }
    return text;
}

// The text's CR LF breaks made, in turn, CR LF, LF, a lone CR and LF: as texts pasted
// together from several programs have them.
std::string mixedBreaks(const std::string& text)
{
    static const char* const kinds[] = {"\r\n", "\n", "\r", "\n"};
    std::string mixed;
    std::size_t from = 0, k = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        mixed.append(text, from, at - from).append(kinds[k++ % 4]);
        from = at + 2;
    }
    return mixed.append(text, from);
}

void expectSameShape(const std::optional<TableShape>& streamed, const std::optional<TableShape>& whole)
{
    ASSERT_EQ(streamed.has_value(), whole.has_value());
    if (!whole)
        return;
    EXPECT_EQ(streamed->separator, whole->separator);
    EXPECT_EQ(streamed->columns, whole->columns);
    EXPECT_EQ(streamed->header, whole->header);
    EXPECT_EQ(streamed->identifierColumn, whole->identifierColumn);
    EXPECT_EQ(streamed->preview, whole->preview);
}

struct Streamed {
    std::string text;
    std::optional<TableShape> table;
    std::optional<TableShape> sample;   // with every row of the first rows in its preview
    bool held = true;
    std::size_t longLines = 0, nulBytes = 0, replaced = 0;
};

// `bytes` fed in pieces of `piece` bytes, the column chosen as soon as the head is
// known (or from the start, the table already told), as the windows read a file.
Streamed stream(std::string_view bytes, std::size_t piece, std::optional<std::size_t> column, bool chooseAtStart,
                const std::optional<TableShape>& told)
{
    Streamed got;
    ListTextStream stream(bytes.size());
    const ListTextStream::Sink sink = [&](std::string_view text) {
        EXPECT_EQ(text.find('\r'), std::string_view::npos);
        got.text.append(text);
    };
    bool chosen = false;
    const auto choose = [&](const std::optional<TableShape>& table) {
        chosen = true;
        if (table && column)
            stream.takeColumn(*table, *column, sink);
        else
            stream.passLines(sink);
    };
    if (chooseAtStart)
        choose(told);
    std::size_t at = 0;
    for (; at < bytes.size() && stream.held(); at += piece) {
        stream.feed(bytes.substr(at, piece));
        if (!chosen && stream.headKnown()) {
            got.table = morvane::RecogniseTable(stream.head());
            got.sample = morvane::RecogniseTable(stream.head(), morvane::kTableSampleRows);
            choose(got.table);
        }
    }
    if (stream.held())
        stream.finish();
    if (!chosen && stream.held()) {
        EXPECT_TRUE(stream.headKnown());
        got.table = morvane::RecogniseTable(stream.head());
        got.sample = morvane::RecogniseTable(stream.head(), morvane::kTableSampleRows);
        choose(got.table);
    }
    got.held = stream.held();
    got.longLines = stream.longLines();
    got.nulBytes = stream.nulBytes();
    got.replaced = stream.replaced();
    if (got.held) {
        EXPECT_EQ(stream.bytesOut(), got.text.size());
    }
    return got;
}

// What the whole file gives read at once: decoded, its breaks made LF, the column taken.
std::string wholeText(const std::string& bytes, const std::optional<TableShape>& table, std::optional<std::size_t> column)
{
    std::string text = morvane::DecodeText(bytes).text, normalised;
    if (morvane::WithLineFeeds(text, normalised))
        text = normalised;
    return table && column ? morvane::TakeColumn(text, *table, *column) : text;
}

// Every encoding and table form, whatever the pieces: inside a character (GB18030's
// two and four bytes, UTF-16's units), inside a quoted cell and its CR LF, between a
// CR and its LF, at the 64 KB the decoder and the first rows are told by. The table is
// told from its first rows, and rows unlike them after those go as TakeColumn takes them.
TEST(ListTextStream, SameAsTheWholeFileAtAnyPieces)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool table;
        std::optional<std::size_t> column;   // none: the lines as they are
    };
    const std::string csv = exportRows(',', 2500, 1500);
    const std::string tabs = exportRows('\t', 2500, 2000);
    // Rows long enough that the first rows end at 64 KB, not at the 200th.
    const std::string longRows = exportRows(',', 300, 250, 1000);
    std::string list;
    for (int i = 0; i < 6000; ++i)
        list += "8986" + std::to_string(1'000'000 + i) + "\r\n";
    const Case cases[] = {
        {"UTF-8 CSV, the identifiers", csv, true, 0},
        {"UTF-8 CSV, the quoted notes", csv, true, 2},
        {"UTF-8 CSV kept as rows", csv, true, std::nullopt},
        {"UTF-8 CSV, breaks of every kind", mixedBreaks(csv), true, 0},
        {"UTF-8 CSV, breaks of every kind, kept as rows", mixedBreaks(csv), true, std::nullopt},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + csv, true, 0},
        {"GB18030 CSV", encoded(csv, "gb18030"), true, 1},
        {"UTF-16LE tabs with a mark", "\xFF\xFE" + encoded(tabs, "UTF-16LE"), true, 0},
        {"UTF-16BE tabs without a mark", encoded(tabs, "UTF-16BE"), true, 2},
        {"UTF-8 CSV of long rows", longRows, true, 0},
        {"a plain list, CR LF", list, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), morvane::kSniffBytes);
        const std::string decoded = wholeText(c.bytes, std::nullopt, std::nullopt);
        const std::optional<TableShape> table = morvane::RecogniseTable(decoded);
        ASSERT_EQ(table.has_value(), c.table);
        const std::optional<TableShape> sample = morvane::RecogniseTable(decoded, morvane::kTableSampleRows);
        const std::string want = wholeText(c.bytes, table, c.column);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{4093}, c.bytes.size()}) {
            for (const bool atStart : {false, true}) {
                SCOPED_TRACE(testing::Message() << "pieces of " << piece << (atStart ? ", chosen at the start" : ""));
                const Streamed got = stream(c.bytes, piece, c.column, atStart, table);
                ASSERT_TRUE(got.held);
                if (!atStart) {
                    expectSameShape(got.table, table);
                    expectSameShape(got.sample, sample);
                }
                ASSERT_EQ(got.text, want);
                EXPECT_EQ(got.longLines, morvane::CountLongLines(want));
            }
        }
    }
}

// A short file is known whole at its end; what was not text is counted, and a long
// line of the column, and a text that proves no encoding says so.
TEST(ListTextStream, CountsAndTheWholeFilesWord)
{
    const std::string nuls("89\0" "86\n\xFF", 7);   // neither UTF-8 nor GB18030
    EXPECT_FALSE(stream(nuls, 1, std::nullopt, false, std::nullopt).held);

    const std::string utf16 = "\xFF\xFE" + encoded("89\n", "UTF-16LE") + std::string("\x00\xD8\x0A\x00\x00\x00", 6);
    const Streamed replaced = stream(utf16, 2, std::nullopt, false, std::nullopt);
    EXPECT_EQ(replaced.text, wholeText(utf16, std::nullopt, std::nullopt));
    EXPECT_EQ(replaced.replaced, 1u);
    EXPECT_EQ(replaced.nulBytes, 1u);

    const std::string longCell(morvane::kLongLineBytes + 1, '7');
    const std::string rows = "ICCID,备注\n89860012345678901234,x\n" + longCell + ",y\n89860012345678901235," + longCell + "\n";
    for (const std::size_t piece : {std::size_t{1000}, rows.size()}) {
        const Streamed first = stream(rows, piece, 0, false, std::nullopt);
        ASSERT_TRUE(first.table);
        EXPECT_EQ(first.text, "89860012345678901234\n" + longCell + "\n89860012345678901235\n");
        EXPECT_EQ(first.longLines, 1u);
    }
}

} // namespace
