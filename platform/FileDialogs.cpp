#include "platform/FileDialogs.h"

#include <utility>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/NameOnlyFileIcons.h"
#include "platform/ScreenFit.h"

namespace morvane::platform {

namespace {

FileDialogHook& hook()
{
    static FileDialogHook installed;
    return installed;
}

} // namespace

void setFileDialogHook(FileDialogHook newHook)
{
    hook() = std::move(newHook);
}

QString askForFile(QWidget* parent, FileDialogMode mode)
{
    const bool saving = mode == FileDialogMode::Save;
    const FileDialogRequest request{mode, saving ? QStringLiteral("保存到文件") : QStringLiteral("打开文件")};
    if (hook())
        return hook()(request);

    // Qt's dialog keeps its state (folders visited, its layout) in the user's
    // QtProject.conf as it closes. The program keeps no settings: that goes to a
    // folder of this run's own, removed when the program ends. In a file there on
    // every system: Windows' own format would be the registry.
    static QTemporaryDir runState;
    if (runState.isValid()) {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, runState.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, runState.path());
    }
    QPointer<QWidget> previousFocus = QApplication::focusWidget();
    // Outlives the dialog, which does not own it.
    NameOnlyFileIcons icons;
    // The dialog starts looking at its first folder as it is made, with Qt's own icons,
    // which read files: that folder is an empty one, until ours are in place.
    QFileDialog dialog(parent ? parent->window() : nullptr, request.caption,
                       runState.isValid() ? runState.path() : QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(saving ? QStringList{QStringLiteral("文本文件 (*.txt *.csv)"), QStringLiteral("所有文件 (*)")}
                                 : QStringList{QStringLiteral("列表和表格 (*.txt *.csv *.xlsx)"),
                                               QStringLiteral("所有文件 (*)")});
    // A name typed without an ending gets ".txt", as lists are usually named.
    if (saving)
        dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The program keeps no settings: each run starts in the user's home folder, and
    // the dialog remembers the last folder for the rest of the run.
    static QString lastFolder = QDir::homePath();
    dialog.setDirectory(lastFolder);
    fitOnScreen(dialog);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    lastFolder = dialog.directory().absolutePath();
    if (previousFocus)
        previousFocus->setFocus(Qt::OtherFocusReason);
    return chosen ? dialog.selectedFiles().constFirst() : QString();
}

} // namespace morvane::platform
