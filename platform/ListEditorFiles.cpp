// The list editor's files: the context menu that reads and writes them, and files
// dropped on the editor. The reading and writing themselves are in ListFiles.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include <QAction>
#include <QLocale>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>

#include "platform/ColumnChoice.h"
#include "platform/EditorLines.h"
#include "platform/ErrorDisplay.h"
#include "platform/FileDialogs.h"
#include "platform/ListEditor.h"
#include "platform/ListFiles.h"
#include "platform/LongWork.h"
#include "platform/MessageBox.h"
#include "engine/TableText.h"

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
        const FileRead streamed =
            paths.size() == 1 ? streamFile(paths[0], placement, work, replaced, nulBytes) : FileRead::Whole;
        if (streamed == FileRead::Refused)
            return;
        if (streamed == FileRead::Whole) {
            ListFileText read;
            RunOffUiThread([&] { read = readListFiles(paths, "打开文件"); });
            if (!pasteText(read.text, TextOrigin::File, work, placement))
                return;
            replaced = read.replaced;
            nulBytes = read.nulBytes;
        }
    }
    // The list came in; what of the file it could not take as text is said once the
    // work has ended.
    if (replaced != 0 || nulBytes != 0)
        tellOfWhatWasNotText(replaced, nulBytes);
}

ListEditor::FileRead ListEditor::streamFile(const QString& path, Placement placement, std::optional<LongWork>& work,
                                            std::size_t& replaced, std::size_t& nulBytes)
{
    constexpr std::string_view action = "打开文件";
    ListFileHead head;
    RunOffUiThread([&] { head = readListFileHead(path, action); });
    // The text goes into a document of its own with the rest of the list around it, as
    // a paste at least as large as the rest does (insertOverSelection); a small file
    // dropped into a larger list goes in as typing does.
    const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    const std::size_t selected = placement == Placement::WholeList ? length : selectedBytes();
    const std::size_t kept = length - selected;
    if (!head.streams || !BulkEdit::slicesQuietly(*this) ||
        (placement == Placement::Selection && (head.size < largeEdit || head.size < kept)))
        return FileRead::Whole;

    std::optional<std::size_t> column;
    if (head.table) {
        // A box shown inside long work would get no input.
        work.reset();
        const ColumnAnswer answer = askForColumn(*head.table, TextOrigin::File);
        if (answer.kind == ColumnAnswerKind::Cancel)
            return FileRead::Refused;
        if (answer.kind == ColumnAnswerKind::Column)
            column = static_cast<std::size_t>(answer.column);
        work.emplace(action);
    }
    // Read whole after all, with the answer given: a column taken by the head's shape,
    // whose separators and quotes read alike in every encoding.
    const auto readWhole = [&](std::optional<LongLineAnswer> longLines) {
        if (!work)
            work.emplace(action);
        ListFileText read;
        std::string taken;
        RunOffUiThread([&] {
            read = readListFiles({path}, action);
            if (column)
                taken = TakeColumn(read.text, *head.table, *column);
        });
        if (!placeText(column ? std::string_view(taken) : std::string_view(read.text), TextOrigin::File, work,
                       placement, longLines))
            return FileRead::Refused;
        replaced = read.replaced;
        nulBytes = read.nulBytes;
        return FileRead::In;
    };

    const std::size_t start =
        placement == Placement::WholeList ? 0 : static_cast<std::size_t>(SendScintilla(SCI_GETSELECTIONSTART));
    // The editor's own bytes: no input reaches the list while the work runs. (Asking
    // for them moves Scintilla's gap: not for a list that goes whole.)
    std::string_view before, after;
    if (kept != 0) {
        const std::string_view text = textBytes();
        before = text.substr(0, start);
        after = text.substr(start + selected);
    }
    StreamedListFile streamed;
    ShowStep(action);
    std::optional<PreparedText> prepared;
    prepared.emplace(prepareText(
        [&](const auto& sink) {
            if (!before.empty() && !sink(before))
                return;
            streamed = streamListFile(path, head, column, sink, action);
            if (streamed.held && !after.empty())
                sink(after);
        },
        kept + expectedTextBytes(head, column)));
    if (!streamed.held) {
        prepared.reset();   // its memory back before the whole file is read
        return readWhole(std::nullopt);
    }
    if (streamed.longLines != 0) {
        // Nothing has changed yet: the question comes before the list does.
        work.reset();
        switch (askAboutLongLines(streamed.longLines, TextOrigin::File)) {
        case LongLineAnswer::Cancel:
            return FileRead::Refused;
        case LongLineAnswer::Split:
            prepared.reset();
            return readWhole(LongLineAnswer::Split);
        case LongLineAnswer::AsItIs:
            break;
        }
    }
    // A list opened is read from its top.
    showPrepared(std::move(*prepared), History::Recorded,
                 placement == Placement::WholeList ? 0 : start + streamed.textBytes);
    replaced = streamed.replaced;
    nulBytes = streamed.nulBytes;
    return FileRead::In;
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
