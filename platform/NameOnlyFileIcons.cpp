#include "platform/NameOnlyFileIcons.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace morvane::platform {

namespace {

// The type a file's name gives it ("文本文件" for list.txt); the generic one for a
// name without a known ending.
QMimeType typeByName(const QFileInfo& info)
{
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace

QIcon NameOnlyFileIcons::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    return QIcon::fromTheme(typeByName(info).iconName(), icon(File));
}

QString NameOnlyFileIcons::type(const QFileInfo& info) const
{
    // Qt's own answer for anything but a file asks nothing of its contents.
    if (!info.isFile() || info.isRoot())
        return QFileIconProvider::type(info);
    const QMimeType type = typeByName(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

} // namespace morvane::platform
