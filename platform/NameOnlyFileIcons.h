#pragma once
// Icons and types of files as the file dialogs show them, told from names alone. Qt's
// own provider looks into a file whose name says nothing (/proc/kmsg, a file on a
// hung network mount) to tell its type, on the thread that asks; such a read may
// never return, and the dialog, and the program with it, would wait for good.

#include <QFileIconProvider>

namespace morvane::platform {

class NameOnlyFileIcons final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

} // namespace morvane::platform
