#pragma once
// The editor of a list window: a QsciScintilla that holds one list, one identifier
// a line, and behaves as a plain multi-line edit control. Every editor setting lives
// here, so forms only embed it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QSignalBlocker>
#include <QStringList>
#include <Qsci/qsciscintilla.h>

#include "platform/LongLineQuestion.h"
#include "platform/LongWork.h"

class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QWheelEvent;

namespace morvane::platform {

class ScintillaLoader;

// Puts `text` into `out` with CR LF and lone CR turned into LF. Returns false,
// leaving `out` alone, when the text holds no CR (the usual case).
bool normaliseBreaks(std::string_view text, std::string& out);

class ListEditor : public QsciScintilla {
    Q_OBJECT
    // The font's size in pixels at 96 dpi; the form sets it beside the font, since
    // Scintilla takes sizes in points and a form's font holds whole points only.
    Q_PROPERTY(int fontPixelSize READ fontPixelSize WRITE setFontPixelSize)
public:
    // Above this many lines word wrap goes off; it comes back on below the lower mark.
    // Rewrapping the whole list (Ctrl+End, every step of a resize drag) costs about
    // 1 us a line here: unnoticeable at 10,000 lines, 0.1 s at 100,000.
    static constexpr std::size_t wrapOffAbove = 10'000;
    static constexpr std::size_t wrapOnBelow = 8'000;
    // The same for the text's size: wrapping lays a line out whole, so a single line
    // of megabytes would freeze every paint and resize for seconds.
    static constexpr std::size_t wrapOffAboveBytes = 1'000'000;
    static constexpr std::size_t wrapOnBelowBytes = 800'000;

    // One large change of the text, seen by the window as one change: one undo step,
    // and one announcement when it ends (if `changed()` was called). Meanwhile
    // Scintilla's notices of each insertion and deletion are held back: for every one,
    // QScintilla copies the text, converts it to UTF-16 for the accessibility layer and
    // counts the characters from the start of the document to the change. That was a
    // third of a 1,000,000-line paste, and made a text that goes in in slices quadratic.
    // With assistive technology active they go out as usual, so it hears of every change.
    class BulkEdit {
    public:
        // A text expected to end with about `lines` lines and `bytes` bytes gets its
        // word wrap fitted first, so that a large text is never wrapped, nor its lines
        // given the room wrapping takes.
        explicit BulkEdit(ListEditor& editor, std::size_t lines = 0, std::size_t bytes = 0);
        ~BulkEdit();
        BulkEdit(const BulkEdit&) = delete;
        BulkEdit& operator=(const BulkEdit&) = delete;

        // Whether an edit of `editor` holds its notices back, so that a text may go in
        // in slices; otherwise each insertion costs a count from the start of the
        // document, and the text should go in at once.
        static bool slicesQuietly(const ListEditor& editor) noexcept { return !editor.reportsEveryEdit_; }
        // The text has changed (or will have): announce it when the edit ends.
        void changed() noexcept { changed_ = true; }

    private:
        ListEditor& editor_;
        QSignalBlocker blocker_;
        long mask_ = 0;
        bool quiet_;
        bool changed_ = false;
    };

    explicit ListEditor(QWidget* parent = nullptr);
    ~ListEditor() override;

    // Makes sure the text can grow to `length` bytes at once, with `alsoNeeded` bytes
    // to spare for the rest of the edit (its undo record, the line table, buffers of
    // the caller's), before anything changes. Throws std::bad_alloc, with the text as
    // it was, if that memory cannot be had.
    void makeRoom(std::size_t length, std::size_t alsoNeeded = 0);
    // The same for an edit that only deletes or copies: throws std::bad_alloc, with the
    // text as it was, unless `bytes` more could be had.
    static void makeSpare(std::size_t bytes);
    // What Scintilla's line table and its other records kept a line may take for
    // `lines` more lines, growth included (measured: up to 35 bytes a line, in steps).
    static constexpr std::size_t lineTableBytes(std::size_t lines) noexcept { return 64 * lines; }

    bool wrapsLines() const noexcept { return wrapping_; }

    // The editor's own bytes, breaks LF: valid until the editor next changes. Scintilla's
    // gap is moved out of the text first, so while nothing edits the editor the bytes
    // may be read from other threads.
    std::string_view textBytes() const;

    // One more for every change of the text, counted as Scintilla makes it (before the
    // change is announced): what was read of the text is still the text while it stays.
    std::uint64_t changeCount() const noexcept { return changeCount_; }

    // The text line the caret is on.
    std::size_t caretLine() const;
    // Whether the caret stands at the start of its line with nothing selected.
    bool caretAtLineStart() const;
    // Whether the selection is exactly line `line` (text lines, without its break).
    bool selectsLine(std::size_t line) const;
    // Selects line `line` with the caret at its start, so that a long line shows its
    // beginning; a line out of sight comes into view a third of the way down, with the
    // lines around it. The focus comes here.
    void selectLineInView(std::size_t line);

    int fontPixelSize() const noexcept { return fontPixelSize_; }
    void setFontPixelSize(int pixels);
    // QsciScintilla's setFont, at the pixel size above once one is set.
    void setFont(const QFont& font);

    // The editing calls, with CR LF and lone CR turned into LF.
    void setText(const QString& text) override;
    void append(const QString& text) override;
    void insert(const QString& text) override;
    void insertAt(const QString& text, int line, int index) override;
    void replaceSelectedText(const QString& text) override;
    void replace(const QString& replaceStr) override;

    // The edits a user reaches, each announced as soon as it is done. Qt calls them
    // (the context menu, the keys): a failure shows the error box and goes no further.
    // Pastes the clipboard's text in place of the selection, its breaks turned into LF.
    void paste() override;
    void undo() override;
    void redo() override;
    void cut() override;
    // Empties the editor as one step that undo takes back (QsciScintilla's own clear
    // forgets the history too: the list's only copy may be gone with it).
    void clear() override;
    void removeSelectedText() override;

    // Whether undo takes a step back: the new text going in as one step with the old
    // kept for undo, or with nothing to undo afterwards (a result's first text).
    enum class History { Recorded, Forgotten };
    // Gives a text to its sink in pieces (a piece is valid during the call only); the
    // sink returns false once the work is cancelled.
    using TextWriter = std::function<void(const std::function<bool(std::string_view piece)>& sink)>;

    // The way a large text goes in: `write` gives the editor's whole new text (about
    // `bytes` bytes) on a worker thread while the event loop turns, and it is built into
    // a Scintilla document of its own, shown in place of the old one as one step.
    // Scintilla would otherwise take the text on the UI thread and keep a copy of both
    // texts for undo; here undo shows the old document again (undo() and redo() walk
    // the documents and each document's own steps as one history). The caret goes to
    // byte `caret` of the new text. If `write` throws, or the work is cancelled,
    // nothing changes and the failure goes on; a text of no bytes where there were
    // none changes nothing either.
    void replaceDocument(const TextWriter& write, std::size_t bytes, History history, std::size_t caret = 0);

    // The two halves of replaceDocument, for a text whose window must not change until
    // it is had whole (a result's window opens only once its text is built).
    // prepareText is the long half: it changes nothing, and a failure or a cancel
    // leaves no trace. Any list editor may then show the text (showPrepared), once.
    class PreparedText {
    public:
        PreparedText(PreparedText&& other) noexcept;
        PreparedText& operator=(PreparedText&&) = delete;
        ~PreparedText();

    private:
        friend class ListEditor;
        PreparedText() = default;
        ScintillaLoader* loader_ = nullptr;   // the document being built, until shown
        std::size_t written_ = 0, lineFeeds_ = 0;
    };
    PreparedText prepareText(const TextWriter& write, std::size_t bytes) const;
    // A text as its maker knows it once its own long work is done (reading, sorting):
    // its size and, when the maker knows that no line holds a CR, how many line feeds
    // it has. Such a text goes to Scintilla piece by piece as it is written, neither
    // scanned again nor copied on the way.
    struct KnownText {
        TextWriter write;
        std::size_t bytes = 0;
        std::optional<std::size_t> lineFeeds;
    };
    // prepareText with the maker's own work in the same trip off the UI thread: `make`
    // runs there first, and its text is built right after.
    PreparedText prepareText(const std::function<KnownText()>& make) const;
    void showPrepared(PreparedText text, History history, std::size_t caret = 0);
    // Forgets every step undo could take back, and every step redo could.
    void forgetHistory();
    // The documents kept for undo hold at most this many bytes together, the most
    // recent one always: each is a whole list (300 MB at 10,000,000 lines), and undo
    // reaches back as far as that leaves room for.
    static constexpr std::size_t defaultUndoMemory = std::size_t{768} << 20;
    void limitUndoMemory(std::size_t bytes) noexcept { undoMemory_ = bytes; }
    bool canUndo() const;
    bool canRedo() const;

    // Where a text that comes in goes: in place of the selection (a paste, a drop), or
    // in place of the whole list (a file opened, as every desktop Open does).
    enum class Placement { Selection, WholeList };

    // Puts `text` (UTF-8) in place of the selection as a paste does: its breaks made LF,
    // a table's column asked for (askForColumn) and a line over kLongLineBytes
    // (LongLines.h) asked about before anything changes (askAboutLongLines); then one
    // change, one undo step. Cancelled: nothing changes. Throws as the edits above would.
    void pasteText(std::string_view text, TextOrigin origin, Placement placement = Placement::Selection);
    // The same as the last part of the caller's long work `work` (empty for none): kept
    // open until the text is in, so that its progress goes on without a gap, and closed
    // while a question is asked. False if the user cancelled at a question.
    bool pasteText(std::string_view text, TextOrigin origin, std::optional<LongWork>& work,
                   Placement placement = Placement::Selection);

    // Files, read into the list and written from it (ListEditorFiles.cpp). Qt calls
    // openFile and saveToFile (the context menu): a failure shows the error box and
    // leaves the list and every file as they were.
    // 打开文件: asks for a file; its text replaces the whole list, as one step that undo
    // takes back.
    void openFile();
    // 保存到文件: asks for a file name; the whole list goes into it, each line followed
    // by a break.
    void saveToFile();
    // The text of the files at `paths` in place of the selection (or of the whole list),
    // as a paste. Throws.
    void insertFiles(const QStringList& paths, Placement placement = Placement::Selection);
    // The context menu: the edit control's entries, then 打开文件 and 保存到文件.
    QMenu* createContextMenu();

signals:
    // Any mouse button was released over the editor.
    void mouseReleased();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Text, as ever, and local files (a file manager's drag).
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    // Edits announce themselves through here, and only here: it counts the lines,
    // fits word wrap to the text and sends textChanged, and linesChanged when the
    // count moved, for the edits made since the last announcement, if any.
    void announceChange() noexcept;
    void onModified(int type);
    void fitWrapToText(std::size_t lines, std::size_t bytes);
    void setWrapping(bool on);
    void keepEditControlKeys();
    // Edits of at least this many bytes get their memory tried before they begin;
    // smaller ones go in as typing does.
    static constexpr std::size_t largeEdit = 65'536;
    std::size_t selectedBytes() const;
    // Builds `text` into `prepared`'s new document, off the UI thread.
    void load(const KnownText& text, PreparedText& prepared) const;
    // Inserts `text` (UTF-8, LF breaks) in place of the selection, as one change; in
    // long work, in slices shown as `step`, or as a new document when the text is at
    // least as large as the rest of the list.
    void insertOverSelection(std::string_view text, std::string_view step);
    // pasteText once a table's column is taken: the long lines asked about (unless
    // `answered` already), then the text placed. False if the user cancelled.
    bool placeText(std::string_view text, TextOrigin origin, std::optional<LongWork>& work, Placement placement,
                   std::optional<LongLineAnswer> answered = std::nullopt);
    // One file read into the list as it streams (ListEditorFiles.cpp): decoded, its
    // column asked for from its first rows and taken, in one pass into a document of
    // its own. Whole: the file is to be read whole instead (a workbook, a small file
    // dropped into a larger list), nothing asked yet. Refused: the user cancelled at a
    // question. `replaced` and `nulBytes` tell what of the file was not text.
    enum class FileRead { In, Refused, Whole };
    FileRead streamFile(const QString& path, Placement placement, std::optional<LongWork>& work, std::size_t& replaced,
                        std::size_t& nulBytes);
    void insertInSlices(std::string_view text, std::string_view step, std::size_t lines, std::size_t longest);

    // A document shown before, kept for undo or redo (one reference each), with where
    // the user was in it.
    struct KeptDocument {
        void* document;
        std::size_t redoSteps;
        long anchor, caret, firstLine;
        std::size_t bytes;   // what it holds: its text and its line table
    };
    void keepWithinBounds() noexcept;
    // Shows `document` (whose reference passes to the editor) in place of the one shown,
    // with its document settings; the shown one goes to `keep`, if given.
    void showDocument(void* document, std::vector<KeptDocument>* keep);
    // Shows the last document of `from`, the shown one going to `to`.
    void showKept(std::vector<KeptDocument>& from, std::vector<KeptDocument>& to);
    void forgetRedo() noexcept;
    bool acceptsDrop(QDropEvent& event);
    // Dropped files are read once the drop has ended, so that their source is let go
    // before a read that may take a while, or a question.
    void dropFiles(const QStringList& paths, long position);

    bool wrapping_ = false;
    int fontPixelSize_ = 0;
    // Whether Scintilla reports every edit as it happens (assistive technology
    // listens) or only the notices that come before one.
    bool reportsEveryEdit_ = false;
    // Scintilla tells of an edit before it happens (see the constructor), so an edit
    // is announced once it is done: right after the call that made it, or from the
    // event loop for a path not overridden here.
    bool changePending_ = false;
    bool announceQueued_ = false;
    long announcedLines_ = 1;
    std::uint64_t changeCount_ = 0;
    // The document QsciScintilla made and still names; shown again before it goes.
    void* ownDocument_ = nullptr;
    // Documents replaced by a whole new text, to show again on undo; and those undo
    // left, to show again on redo. Each shown document's own steps come first.
    std::vector<KeptDocument> undoDocuments_, redoDocuments_;
    // Of the shown document's redo steps, those undone since it was shown: a document
    // kept for undo may hold redo steps that its replacement made void.
    std::size_t redoSteps_ = 0;
    std::size_t undoMemory_ = defaultUndoMemory;
};

} // namespace morvane::platform
