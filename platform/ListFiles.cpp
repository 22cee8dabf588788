/*
 * Reads files into list text by two routes and writes a list back. The whole-file route decodes
 * one file after another and joins them in a single string. The streaming route first reads just
 * enough of a file to recognise a table, then a second pass starts again from the beginning and
 * hands decoded pieces to a sink. Workbooks, and files whose encoding the stream cannot hold to,
 * leave the streaming route with a flag that sends the caller to the whole-file one. Failures
 * travel as exceptions whose message names the file.
 */
#include "platform/ListFiles.h"

#include <optional>

#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "engine/Exception.h"
#include "engine/ListTextStream.h"
#include "engine/TextDecoding.h"
#include "platform/FileSystem.h"
#include "platform/ListEditor.h"
#include "platform/LongWork.h"
#include "workbook/Workbook.h"

namespace morvane::platform {

namespace {

std::string quoted(const QString& path)
{
    return "\"" + path.toStdString() + "\"";
}

} // namespace

namespace files {

Exception cannotOpen(const QString& path, const std::string& why)
{
    return Exception("Cannot open file " + quoted(path) + ". " + why);
}

Exception cannotCreate(const QString& path, const std::string& why)
{
    return Exception("Cannot create file " + quoted(path) + ". " + why);
}

// Goes through cannotOpen, so this message starts like that of a file that could not be read.
Exception listTooLarge(const QString& path)
{
    return cannotOpen(path, "More than 4 GB of text; a list can hold at most 4 GB");
}

} // namespace files

namespace {

using files::cannotOpen;

// Restarts one past each hit, so adjacent NULs count separately: "a\0\0b" gives 2.
std::size_t countNuls(std::string_view text) noexcept
{
    std::size_t count = 0;
    for (std::size_t at = text.find('\0'); at != std::string_view::npos; at = text.find('\0', at + 1))
        ++count;
    return count;
}

// Decodes each file as it is read, so that only one file's raw bytes are held beside
// the text.
void appendFileText(const QString& path, ListFileText& read, std::string_view step)
{
    std::string bytes;
    files::appendFileBytes(path, bytes, step);
    DecodedText decoded;
    if (workbook::LooksLikeWorkbook(QFile::encodeName(path).toStdString(), std::string_view(bytes).substr(0, 4))) {
        // Its first sheet as tab-separated rows: a table, whose column is then asked for.
        try {
            decoded.text = workbook::SheetText(bytes);
        } catch (const Exception& error) {
            // Wrapped again because the workbook reader is given only bytes and cannot name the
            // file.
            throw cannotOpen(path, error.what());
        }
    } else {
        decoded = DecodeText(std::move(bytes));
    }
    read.replaced += decoded.replaced;
    read.nulBytes += countNuls(decoded.text);
    std::string& text = read.text;
    {
        std::string normalised;
        if (normaliseBreaks(decoded.text, normalised)) decoded.text.swap(normalised);
    }
    // Leaves before the separator is added, so an empty file between two others puts no blank line
    // in the list.
    if (decoded.text.empty()) return;
    if (!text.empty() && text.back() != '\n') text += '\n';
    // GB18030 grows by half in UTF-8: the limit holds for the text that goes in.
    if (decoded.text.size() > kMaxListFileBytes - text.size())
        throw files::listTooLarge(path);
    // The first text is moved in rather than copied, which spares a second buffer of its size.
    if (text.empty())
        text = std::move(decoded.text);
    else
        text.append(decoded.text);
}

} // namespace

ListFileHead readListFileHead(const QString& path, std::string_view step)
{
    ListFileHead head;
    std::optional<ListTextStream> stream;
    bool workbook = false;
    files::readFilePieces(path, step, [&](std::string_view piece, std::uint64_t size) {
        if (!stream) {
            // A workbook is a zip: its sheet is read whole (workbook/Workbook.h).
            workbook = workbook::LooksLikeWorkbook(QFile::encodeName(path).toStdString(), piece.substr(0, 4));
            // Returning false ends the reading; `streams` is still false in the head returned
            // below.
            if (workbook)
                return false;
            head.size = size;
            stream.emplace(static_cast<std::size_t>(size));
        }
        stream->feed(piece);
        return stream->held() && !stream->headKnown();
    });
    if (workbook)
        return head;
    if (!stream)
        stream.emplace(0);   // an empty file
    // The file ended before the head was settled, so the stream is told that no more bytes will
    // come.
    if (stream->held() && !stream->headKnown())
        stream->finish();
    if (!stream->held())
        return head;
    head.streams = true;
    head.text = stream->head();
    head.headBytes = stream->bytesIn();
    head.table = RecogniseTable(head.text);
    return head;
}

std::size_t expectedTextBytes(const ListFileHead& head, std::optional<std::size_t> column)
{
    // Guards the division below; an empty file, or a head that does not stream, has no head bytes.
    if (head.headBytes == 0)
        return 0;
    // Scales the head's yield to the whole file: 1,000 head bytes giving 250 bytes of column text
    // make a 1,000,000-byte file about 250,000.
    const std::size_t text = column && head.table ? TakeColumn(head.text, *head.table, *column).size() : head.text.size();
    return static_cast<std::size_t>(static_cast<double>(head.size) * static_cast<double>(text) /
                                    static_cast<double>(head.headBytes));
}

StreamedListFile streamListFile(const QString& path, const ListFileHead& head, std::optional<std::size_t> column,
                                const std::function<bool(std::string_view text)>& sink, std::string_view step)
{
    std::optional<ListTextStream> stream;
    bool going = true;
    // Captures `stream` by reference, since the stream is created only later, in `start`.
    const ListTextStream::Sink give = [&](std::string_view text) {
        // GB18030 grows by half in UTF-8: the limit holds for the text that goes in.
        if (stream->bytesOut() > kMaxListFileBytes)
            throw files::listTooLarge(path);
        // Once the sink has refused a piece, `going` stays false and the sink is not called again,
        // even if the same feed yields more text.
        going = going && sink(text);
    };
    // Made once the file's size is known: the decoder tells UTF-16 without a mark by it.
    const auto start = [&](std::uint64_t size) {
        stream.emplace(static_cast<std::size_t>(size));
        if (column && head.table)
            stream->takeColumn(*head.table, *column, give);
        else
            stream->passLines(give);
    };
    files::readFilePieces(path, step, [&](std::string_view piece, std::uint64_t size) {
        if (!stream)
            start(size);
        stream->feed(piece);
        return going && stream->held();
    });
    // With no piece delivered, the stream must still exist, as the result below is read from it.
    if (!stream)
        start(0);
    // Skipped after a refusal or a failed decoding, when the rest of the text is no longer wanted.
    if (going && stream->held())
        stream->finish();
    StreamedListFile read;
    read.held = stream->held();
    read.textBytes = stream->bytesOut();
    read.longLines = stream->longLines();
    read.replaced = stream->replaced();
    read.nulBytes = stream->nulBytes();
    return read;
}

QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // One address that is not local rejects the whole drag: two files and a web link give an
        // empty list, not two files.
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

// The counts and text build up in one `read`, so a failure at any file throws away what the
// earlier ones gave.
ListFileText readListFiles(const QStringList& paths, std::string_view step)
{
    ListFileText read;
    for (const QString& path : paths)
        appendFileText(path, read, step);
    return read;
}

void writeListFile(const QString& path, std::string_view text)
{
    files::replaceFile(path, text);
}

} // namespace morvane::platform
