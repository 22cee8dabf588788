#include "platform/ListFiles.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "engine/Exception.h"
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

} // namespace files

namespace {

using files::cannotOpen;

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
    if (decoded.text.empty()) return;
    if (!text.empty() && text.back() != '\n') text += '\n';
    // GB18030 grows by half in UTF-8: the limit holds for the text that goes in.
    if (decoded.text.size() > kMaxListFileBytes - text.size())
        throw cannotOpen(path, "More than 4 GB of text; a list can hold at most 4 GB");
    if (text.empty())
        text = std::move(decoded.text);
    else
        text.append(decoded.text);
}

} // namespace

QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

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
