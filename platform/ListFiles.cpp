#include "platform/ListFiles.h"

#include <QMimeData>
#include <QUrl>

#include "engine/Exception.h"
#include "platform/FileSystem.h"
#include "platform/ListEditor.h"
#include "platform/LongWork.h"
#include "engine/TextDecoding.h"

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

// Decodes each file as it is read, so that only one file's raw bytes are held beside
// the text.
void appendFileText(const QString& path, std::string& text)
{
    std::string bytes;
    files::appendFileBytes(path, bytes);
    DecodedText decoded = DecodeText(std::move(bytes));
    {
        std::string normalised;
        if (normaliseBreaks(decoded.text, normalised)) decoded.text.swap(normalised);
    }
    if (decoded.text.empty()) return;
    if (!text.empty() && text.back() != '\n') text += '\n';
    // GB18030 grows by half in UTF-8: the limit holds for the text that goes in.
    if (decoded.text.size() > kMaxListFileBytes - text.size())
        throw files::cannotOpen(path, "More than 4 GB of text; a list can hold at most 4 GB");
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

std::string readListFiles(const QStringList& paths)
{
    std::string text;
    for (const QString& path : paths)
        appendFileText(path, text);
    return text;
}

void writeListFile(const QString& path, std::string_view text)
{
    files::replaceFile(path, text);
}

} // namespace morvane::platform
