// The list editor's files: the context menu that reads and writes them, and files
// dropped on the editor. The reading and writing themselves are in ListFiles.

#include <algorithm>

#include <QAction>
#include <QLocale>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>

#include "platform/EditorLines.h"
#include "platform/ErrorDisplay.h"
#include "platform/FileDialogs.h"
#include "platform/ListEditor.h"
#include "platform/ListFiles.h"
#include "platform/LongWork.h"
#include "platform/MessageBox.h"

namespace morvane::platform {

namespace {

// Saving the list again would not give the file back: the user hears of it, and of how
// much, once the list is in.
void tellOfWhatWasNotText(std::size_t replaced, std::size_t nulBytes)
{
    // Grouped digits as the Chinese locale writes them, whatever the system's locale.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QStringList said;
    if (replaced != 0)
        said << QStringLiteral("文件中有%1处不是文字，已换成“\uFFFD”，保存时不会变回原样。")
                    .arg(chinese.toString(qulonglong(replaced)));
    if (nulBytes != 0)
        said << QStringLiteral("文件中有%1个空字符（NUL），已原样读入。").arg(chinese.toString(qulonglong(nulBytes)));
    showMessageBox(said.join(QLatin1Char('\n')), BoxIcon::Information);
}

} // namespace

QMenu* ListEditor::createContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    // QsciScintilla's menu starts with undo and redo when the text may be edited, and
    // asks Scintilla alone whether they can: not of the documents undo keeps.
    if (const QList<QAction*> entries = menu->actions(); !isReadOnly() && entries.size() >= 2) {
        entries[0]->setEnabled(canUndo());
        entries[1]->setEnabled(canRedo());
    }
    menu->addSeparator();
    // Queued: the dialogs open once the menu has gone.
    QAction* open = menu->addAction(QStringLiteral("打开文件(&O)…"));
    open->setObjectName(QStringLiteral("openFile"));
    open->setEnabled(!isReadOnly());
    connect(open, &QAction::triggered, this, &ListEditor::openFile, Qt::QueuedConnection);
    QAction* save = menu->addAction(QStringLiteral("保存到文件(&S)…"));
    save->setObjectName(QStringLiteral("saveToFile"));
    connect(save, &QAction::triggered, this, &ListEditor::saveToFile, Qt::QueuedConnection);
    return menu;
}

void ListEditor::contextMenuEvent(QContextMenuEvent* event)
{
    guarded([&] {
        QMenu* menu = createContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    });
}

bool ListEditor::canInsertFromMimeData(const QMimeData* source) const
{
    try {
        return !droppedFiles(source).isEmpty() || QsciScintilla::canInsertFromMimeData(source);
    } catch (...) {
        return false;   // out of memory while looking: no drop
    }
}

void ListEditor::insertFiles(const QStringList& paths, Placement placement)
{
    std::size_t replaced = 0, nulBytes = 0;
    {
        // One piece of work from the reading to the last slice inserted: the progress
        // shows the one action throughout, with no gap between the two.
        std::optional<LongWork> work(std::in_place, "打开文件");
        ListFileText read;
        RunOffUiThread([&] { read = readListFiles(paths, "打开文件"); });
        if (!pasteText(read.text, TextOrigin::File, work, placement))
            return;
        replaced = read.replaced;
        nulBytes = read.nulBytes;
    }
    // The list came in; what of the file it could not take as text is said once the
    // work has ended.
    if (replaced != 0 || nulBytes != 0)
        tellOfWhatWasNotText(replaced, nulBytes);
}

void ListEditor::openFile()
{
    guarded([this] {
        if (isReadOnly())
            return;
        const QString path = askForFile(this, FileDialogMode::Open);
        if (!path.isEmpty())
            insertFiles({path}, Placement::WholeList);
    });
    announceChange();
}

void ListEditor::saveToFile()
{
    guarded([this] {
        const QString path = askForFile(this, FileDialogMode::Save);
        if (path.isEmpty())
            return;
        LongWork work("保存到文件");
        // The editor's own bytes: no input reaches the list while the work runs, so they
        // stay as they are while another thread writes them.
        const std::string_view text = EditorLines(*this).text();
        RunOffUiThread([&] { writeListFile(path, text); });
    });
}

void ListEditor::dropFiles(const QStringList& paths, long position)
{
    QMetaObject::invokeMethod(
        this,
        [this, paths, position] {
            guarded([&] {
                if (isReadOnly())
                    return;
                // A file's lines go in before the line under the drop point, never into
                // it: dropped mid-line they would cut an identifier in two.
                const long length = SendScintilla(SCI_GETLENGTH);
                const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(std::min(position, length)));
                SendScintilla(SCI_SETEMPTYSELECTION,
                              static_cast<unsigned long>(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))));
                insertFiles(paths);
            });
            announceChange();
        },
        Qt::QueuedConnection);
}

} // namespace morvane::platform
