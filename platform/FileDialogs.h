#pragma once
// The file dialogs of the list windows: Qt's own dialog (never the desktop's, which
// speaks the desktop's language, not the program's Chinese), asking before a file is
// overwritten. Tests install a hook in place of the modal dialog.

#include <functional>

#include <QString>

class QWidget;

namespace morvane::platform {

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    FileDialogMode mode;
    QString caption;
};

// Asks for a file to read, or a file name to write to; empty when the user cancels.
QString askForFile(QWidget* parent, FileDialogMode mode);

// Tests only: answers in place of the dialog (a path, or empty for a cancel); an
// empty hook restores the dialog.
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;
void setFileDialogHook(FileDialogHook hook);

} // namespace morvane::platform
