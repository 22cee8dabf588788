#include "platform/ListEditor.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <QAccessible>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QVariant>
#include <QWheelEvent>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include "platform/ColumnChoice.h"
#include "platform/EditorQueries.h"
#include "platform/ErrorDisplay.h"
#include "engine/LineRules.h"
#include "platform/ListFiles.h"
#include "engine/LongLines.h"
#include "platform/LongWork.h"
#include "platform/OfferedText.h"
#include "platform/ScintillaDirect.h"
#include "engine/TableText.h"

namespace morvane::platform {

// No line of the document ever holds a CR: a list copied from a Windows program
// must match the same list typed here. Scintilla converts the pastes it still makes
// itself; paste(), drops, the editing calls below and EditorLines go through here.
bool normaliseBreaks(std::string_view text, std::string& out)
{
    return WithLineFeeds(text, out);
}

ListEditor::BulkEdit::BulkEdit(ListEditor& editor, std::size_t lines, std::size_t bytes)
    : editor_(editor), blocker_(editor), quiet_(!editor.reportsEveryEdit_)
{
    if (lines != 0 || bytes != 0)
        editor_.fitWrapToText(lines, bytes);
    if (quiet_) {
        mask_ = editor_.SendScintilla(SCI_GETMODEVENTMASK);
        // Every modification carries SC_PERFORMED_* as well: only an empty mask holds them all back.
        editor_.SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    }
    editor_.beginUndoAction();
    // A new edit: what undo left is gone for good.
    editor_.forgetRedo();
    // Its changes go unheard of (the mask above): counted once for all of them.
    ++editor_.changeCount_;
}

ListEditor::BulkEdit::~BulkEdit()
{
    editor_.endUndoAction();
    if (quiet_)
        editor_.SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask_));
    blocker_.unblock();
    if (changed_) {
        editor_.changePending_ = true;
        editor_.announceChange();
    }
}

namespace {

QString withLineFeeds(QString text)
{
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

// The keys of a plain multi-line edit control: caret movement and selection,
// deleting, the clipboard, undo and redo, and Enter. Every other Scintilla binding
// (duplicate, transpose, cut or delete a line, change case, overtype, rectangular
// selection, zoom) would change a list, or how it shows, without the user asking.
bool isEditControlKey(int key)
{
    static const QSet<int> keys = [] {
        QSet<int> set;
        const int ctrl = Qt::CTRL, shift = Qt::SHIFT, alt = Qt::ALT;
        for (const Qt::Key move : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
                                   Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown}) {
            for (const int modifiers : {0, shift, ctrl, ctrl | shift})
                set.insert(int(move) | modifiers);
        }
        // Shift+Backspace and Shift+Enter act as the plain keys in an edit control.
        const std::initializer_list<int> edits = {
            Qt::Key_Backspace,         shift | Qt::Key_Backspace, ctrl | Qt::Key_Backspace, alt | Qt::Key_Backspace,
            Qt::Key_Delete,            ctrl | Qt::Key_Delete,     shift | Qt::Key_Delete,    ctrl | Qt::Key_A,
            ctrl | Qt::Key_C,          ctrl | Qt::Key_X,          ctrl | Qt::Key_V,          ctrl | Qt::Key_Insert,
            shift | Qt::Key_Insert,    ctrl | Qt::Key_Z,          ctrl | Qt::Key_Y,          Qt::Key_Return,
            shift | Qt::Key_Return};
        for (const int edit : edits)
            set.insert(edit);
        return set;
    }();
    return keys.contains(key);
}

// Whether a key may take the selection away: cut, delete, or type over it.
bool replacesSelection(const QKeyEvent& event)
{
    const int key = event.key();
    return event.matches(QKeySequence::Cut) || key == Qt::Key_Backspace || key == Qt::Key_Delete ||
           key == Qt::Key_Return || key == Qt::Key_Enter || (!event.text().isEmpty() && event.text()[0].isPrint());
}

} // namespace

ListEditor::ListEditor(QWidget* parent)
    : QsciScintilla(parent)
{
    presentListEditorsPlainly();

    // A list is never styled, yet a default document keeps a style byte beside every
    // character: 21 MB more for a list of 1,000,000 ICCIDs, and as much again cleared
    // and copied on every large insertion. The editor shows a document without them.
    // QsciScintilla keeps the pointer of the document it made, so that one stays alive
    // (one more reference) and is shown again before the editor goes. The settings
    // below that Scintilla keeps in the document (code page, EOL mode) come after this.
    ownDocument_ = SendScintillaPtrResult(SCI_GETDOCPOINTER);
    SendScintilla(SCI_ADDREFDOCUMENT, 0UL, ownDocument_);
    auto* unstyled = reinterpret_cast<void*>(SendDirect(*this, SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, unstyled);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, unstyled);   // the editor's reference is the only one

    setUtf8(true);
    setEolMode(EolUnix);
    setEolVisibility(false);
    // The base class turns annotations on; shown, they make Scintilla lay out
    // every inserted line at once (seconds for a large paste).
    setAnnotationDisplay(AnnotationHidden);
    // Pasted text that Scintilla still takes itself comes in with its breaks turned into LF.
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1UL);
    keepEditControlKeys();

    for (int margin = 0; margin < margins(); ++margin)
        setMarginWidth(margin, 0);

    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
    SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
    setWrapping(true);

    // For every insertion and deletion QScintilla tells its accessibility layer where
    // it happened, counting the characters from the start of the document: 70-100 ms
    // a keystroke at the end of a 1,000,000-line list. Unless assistive technology is
    // active, Scintilla reports only the notices that come before an edit, which carry
    // no such count. Either way the editor announces each change itself once it is
    // done (announceChange), so QsciScintilla's own signals for it are cut off.
    reportsEveryEdit_ = QAccessible::isActive();
    SendScintilla(SCI_SETMODEVENTMASK, reportsEveryEdit_ ? static_cast<unsigned long>(SC_MODEVENTMASKALL)
                                                         : static_cast<unsigned long>(SC_MOD_BEFOREINSERT |
                                                                                      SC_MOD_BEFOREDELETE));
    disconnect(this, SIGNAL(SCEN_CHANGE()), this, SIGNAL(textChanged()));
    disconnect(this, SIGNAL(SCN_MODIFIED(int, int, const char*, int, int, int, int, int, int, int)), this,
               SLOT(handleModified(int, int, const char*, int, int, int, int, int, int, int)));
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int, int, int, int, int) { onModified(type); });
}

ListEditor::~ListEditor()
{
    // Releases the unstyled document; QsciScintilla then parts with its own as usual.
    // Nothing of a window going away should hear of the swap.
    blockSignals(true);
    forgetHistory();
    SendScintilla(SCI_SETDOCPOINTER, 0UL, ownDocument_);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, ownDocument_);
}

void ListEditor::keepEditControlKeys()
{
    for (QsciCommand* command : standardCommands()->commands()) {
        if (command->key() != 0 && !isEditControlKey(command->key()))
            command->setKey(0);
        if (command->alternateKey() != 0 && !isEditControlKey(command->alternateKey()))
            command->setAlternateKey(0);
    }
}

void ListEditor::setFont(const QFont& font)
{
    QFont sized(font);
    // Scintilla takes its style sizes in points only; a pixel-sized QFont would reach it as -1.
    if (fontPixelSize_ > 0)
        sized.setPointSizeF(fontPixelSize_ * 72.0 / 96.0);
    QsciScintilla::setFont(sized);
}

void ListEditor::setFontPixelSize(int pixels)
{
    fontPixelSize_ = pixels;
    setFont(font());
}

void ListEditor::makeSpare(std::size_t bytes)
{
    // Scintilla survives no failed allocation inside an edit: a vector's reserve throws
    // after the gap was counted larger, and a document whose deletion or insertion
    // threw refuses every later edit. So the memory is tried here first, in one block
    // as large as everything the edit will take. (A call, not a new-expression, which
    // the compiler may leave out when its result goes unused.)
    if (bytes > 0)
        ::operator delete(::operator new(bytes));
}

void ListEditor::makeRoom(std::size_t length, std::size_t alsoNeeded)
{
    // A buffer that holds the current text already has room for any text shorter than it.
    const auto current = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    makeSpare((length + 2 > current ? length + 2 : 0) + alsoNeeded);
    // Room for the text and a gap of two: with less, Scintilla grows the buffer half as
    // much again, zeroed (resident) but never used, and handing out its bytes
    // (SCI_GETCHARACTERPOINTER, which wants a gap of more than one) copies them all.
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(length + 2));
}

void ListEditor::setWrapping(bool on)
{
    setWrapMode(on ? WrapWord : WrapNone);
    // setWrapMode switches to a whole-document layout cache (hundreds of MB on a
    // large list); a page's worth is all the editor needs.
    SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SC_CACHE_PAGE));
    SendScintilla(SCI_SETHSCROLLBAR, on ? 0UL : 1UL);
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Scintilla resets the policies when told about its scroll bars; the list
    // always shows its vertical bar, as a memo with a vertical scroll bar does.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    wrapping_ = on;
}

void ListEditor::fitWrapToText(std::size_t lines, std::size_t bytes)
{
    // Scintilla wraps lazily, before the next paint: switching right after the text
    // changed means a large paste is never wrapped at all.
    if (wrapping_ && (lines > wrapOffAbove || bytes > wrapOffAboveBytes))
        setWrapping(false);
    else if (!wrapping_ && lines < wrapOnBelow && bytes < wrapOnBelowBytes)
        setWrapping(true);
}

void ListEditor::onModified(int type)
{
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE | SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)))
        return;
    ++changeCount_;
    if (type & SC_PERFORMED_USER)
        forgetRedo();   // typing after an undo: what it left is gone for good
    if (changePending_)
        return;
    changePending_ = true;
    if (announceQueued_)
        return;
    // Inside a Scintilla notification no box may open; the overridden calls announce
    // their own edits anyway, so only a path not overridden here could go unannounced.
    try {
        QMetaObject::invokeMethod(
            this,
            [this] {
                announceQueued_ = false;
                announceChange();
            },
            Qt::QueuedConnection);
        announceQueued_ = true;
    } catch (...) {
    }
}

void ListEditor::announceChange() noexcept
{
    if (!changePending_)
        return;
    changePending_ = false;
    guarded([this] {
        const long lines = SendScintilla(SCI_GETLINECOUNT);
        fitWrapToText(static_cast<std::size_t>(lines), static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH)));
        const bool linesMoved = lines != announcedLines_;
        announcedLines_ = lines;
        emit textChanged();
        if (linesMoved)
            emit linesChanged();
    });
}

void ListEditor::setText(const QString& text)
{
    QsciScintilla::setText(withLineFeeds(text));
    announceChange();
}

void ListEditor::append(const QString& text)
{
    QsciScintilla::append(withLineFeeds(text));
    announceChange();
}

void ListEditor::insert(const QString& text)
{
    QsciScintilla::insert(withLineFeeds(text));
    announceChange();
}

void ListEditor::insertAt(const QString& text, int line, int index)
{
    QsciScintilla::insertAt(withLineFeeds(text), line, index);
    announceChange();
}

void ListEditor::replaceSelectedText(const QString& text)
{
    QsciScintilla::replaceSelectedText(withLineFeeds(text));
    announceChange();
}

void ListEditor::replace(const QString& replaceStr)
{
    QsciScintilla::replace(withLineFeeds(replaceStr));
    announceChange();
}

std::string_view ListEditor::textBytes() const
{
    // The buffer itself, no copy of a text that may be hundreds of megabytes, once
    // Scintilla's gap is out of it: moved to whichever end is nearer, so that at most
    // half the text moves (typing leaves the gap where it typed; at 10,000,000 lines
    // moving all of it took a tenth of a second). A range that starts before the gap
    // and ends after it has the gap moved to its start; one that ends at the gap moves
    // nothing (Scintilla's own pointer to the whole text wants a gap of more than one,
    // and would copy the whole buffer to grow it).
    const long length = SendScintilla(SCI_GETLENGTH);
    const long gap = SendScintilla(SCI_GETGAPPOSITION);
    const char* bytes;
    if (gap == length || gap < length - gap) {
        bytes = RangePointer(*this, 0, static_cast<std::size_t>(length));
    } else {
        bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    }
    return {bytes, static_cast<std::size_t>(length)};
}

std::size_t ListEditor::selectedBytes() const
{
    return static_cast<std::size_t>(SendScintilla(SCI_GETSELECTIONEND) - SendScintilla(SCI_GETSELECTIONSTART));
}

namespace {

// The slices a large text goes into the editor in while long work keeps the window
// alive: about 20 ms of Scintilla's work each here.
constexpr std::size_t insertSlice = std::size_t{2} << 20;
// A line longer than this costs a noticeable time at every repaint that shows it.
constexpr std::size_t longLineBytes = 100'000;

// The length of the slice of `text` from `at`: up to about `slice` bytes, ending after a
// line break where there is one, and never inside a character.
std::size_t sliceFrom(std::string_view text, std::size_t at, std::size_t slice)
{
    if (text.size() - at <= slice)
        return text.size() - at;
    const std::size_t lineEnd = text.rfind('\n', at + slice - 1);
    if (lineEnd != std::string_view::npos && lineEnd >= at)
        return lineEnd + 1 - at;
    std::size_t end = at + slice;
    while (end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end > at ? end - at : slice;
}

} // namespace

void ListEditor::insertOverSelection(std::string_view text, std::string_view step)
{
    // A large text is long work: the window stays alive while it goes in.
    std::optional<LongWork> work;
    if (text.size() >= largeEdit)
        work.emplace(step);
    const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    const std::size_t selected = selectedBytes();
    // A text at least as large as the list it goes into is built, with that list's
    // other bytes around it, into a new document off the UI thread: copying the rest
    // costs no more than the text itself, and undo keeps the old document instead of
    // copies of both texts.
    const std::size_t kept = length - selected;
    if (text.size() >= largeEdit && text.size() >= kept && BulkEdit::slicesQuietly(*this)) {
        const auto start = static_cast<std::size_t>(SendScintilla(SCI_GETSELECTIONSTART));
        const char* bytes = textBytes().data();
        const std::string_view before(bytes, start), after(bytes + start + selected, kept - start);
        ShowStep(step);
        replaceDocument(
            [&](const auto& sink) {
                for (const std::string_view piece : {before, text, after}) {
                    for (std::size_t at = 0; at < piece.size();) {
                        const std::size_t n = std::min(piece.size() - at, insertSlice);
                        if (!sink(piece.substr(at, n)))
                            return;
                        at += n;
                        ShowStep(step, static_cast<double>(at) / static_cast<double>(piece.size()));
                    }
                }
            },
            kept + text.size(), History::Recorded, start + text.size());
        return;
    }
    std::size_t lines = 0, longest = 0;
    if (text.size() >= largeEdit) {
        RunOffUiThread([&] {
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t end = std::min(text.find('\n', at), text.size());
                longest = std::max(longest, end - at);
                lines += end < text.size();
                at = end + 1;
            }
        });
        // The undo record keeps a copy of the selection and of the text, and
        // Scintilla's line table grows with the lines. A small text goes in as typing does.
        makeRoom(length + text.size(), selected + text.size() + lineTableBytes(lines));
    }
    insertInSlices(text, step, lines, longest);
}

void ListEditor::insertInSlices(std::string_view text, std::string_view step, std::size_t lines,
                                std::size_t longest)
{
    const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    const std::size_t selected = selectedBytes();
    // In long work a large text goes in in slices, the window turning between them, as
    // one undo step; cancelled part-way, that step is taken back whole. Not a text with
    // a line of megabytes: Scintilla lays such a line out whole at every repaint, so it
    // would be laid out again between every two slices.
    const bool sliced = LongWorkRunning() && BulkEdit::slicesQuietly(*this) && longest <= longLineBytes;
    const std::size_t slice = sliced ? insertSlice : std::max<std::size_t>(text.size(), 1);
    bool edited = false;
    const long anchor = SendScintilla(SCI_GETANCHOR), caret = SendScintilla(SCI_GETCURRENTPOS);
    try {
        BulkEdit edit(*this, static_cast<std::size_t>(SendScintilla(SCI_GETLINECOUNT)) + lines,
                      length - selected + text.size());
        if (selected != 0) {
            edit.changed();
            edited = true;
            SendScintilla(SCI_REPLACESEL, "");
        }
        for (std::size_t at = 0; at < text.size();) {
            if (at > 0) {
                ShowStep(step, static_cast<double>(at) / static_cast<double>(text.size()));
                KeepAlive();
            }
            const std::size_t n = sliceFrom(text, at, slice);
            edit.changed();
            edited = true;
            SendScintilla(SCI_ADDTEXT, static_cast<uintptr_t>(n), text.data() + at);
            at += n;
        }
    } catch (const Cancelled&) {
        if (edited) {
            QsciScintilla::undo();
            SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
        }
        throw;
    }
    SendScintilla(SCI_SCROLLCARET);
}

void ListEditor::paste()
{
    guarded([this] {
        // Scintilla's own paste copies the text twice more (for its line ends, then its
        // selection) before it inserts it, and announces it the slow way (see BulkEdit):
        // at 1,000,000 lines that was more than half of a paste. Plain text over a plain
        // selection goes in here with one conversion; rectangular and multiple
        // selections, and anything but text, are left to Scintilla.
        const QMimeData* source = QGuiApplication::clipboard()->mimeData();
        if (!source || isReadOnly() || !source->hasText() ||
            source->hasFormat(QStringLiteral("text/x-qscintilla-rectangular")) ||
            SendScintilla(SCI_GETSELECTIONS) != 1 || SendScintilla(SCI_SELECTIONISRECTANGLE) != 0) {
            QsciScintilla::paste();
            return;
        }
        // Another program's text, in whatever encoding it came: UTF-16 and GB18030 too.
        // A large one is converted off the UI thread, in the same long work as its paste.
        std::optional<LongWork> work;
        const OfferedText offered(*source, work);
        pasteText(offered.text(), TextOrigin::Pasted, work);
    });
    announceChange();
}

void ListEditor::pasteText(std::string_view text, TextOrigin origin, Placement placement)
{
    std::optional<LongWork> work;
    pasteText(text, origin, work, placement);
}

bool ListEditor::pasteText(std::string_view text, TextOrigin origin, std::optional<LongWork>& work,
                           Placement placement)
{
    // The user's action keeps one name from its start to its end.
    const std::string_view action = origin == TextOrigin::File ? "打开文件" : "粘贴";
    const auto offUiThread = [&](const auto& job) {
        if (text.size() >= largeEdit) {
            if (!work)
                work.emplace(action);
            RunOffUiThread(job);
        } else {
            job();
        }
    };
    std::string normalised;
    std::optional<TableShape> table;
    offUiThread([&] {
        if (normaliseBreaks(text, normalised))
            text = normalised;
        // A table is told from its first rows: cheap whatever the text's size.
        table = RecogniseTable(text);
    });
    // A table's rows hold statuses, dates and a header beside the identifiers: the
    // column asked for first, so that the long lines below are the column's.
    std::string column;
    if (table) {
        // A box shown inside long work would get no input.
        work.reset();
        const ColumnAnswer answer = askForColumn(*table, origin);
        if (answer.kind == ColumnAnswerKind::Cancel)
            return false;
        if (answer.kind == ColumnAnswerKind::Column) {
            offUiThread([&] {
                column = TakeColumn(text, *table, static_cast<std::size_t>(answer.column));
                std::string().swap(normalised);
            });
            text = column;
        }
    }
    return placeText(text, origin, work, placement);
}

bool ListEditor::placeText(std::string_view text, TextOrigin origin, std::optional<LongWork>& work, Placement placement,
                           std::optional<LongLineAnswer> answered)
{
    const std::string_view action = origin == TextOrigin::File ? "打开文件" : "粘贴";
    std::size_t longLines = 0;
    if (text.size() >= largeEdit) {
        if (!work)
            work.emplace(action);
        RunOffUiThread([&] { longLines = CountLongLines(text); });
    } else {
        longLines = CountLongLines(text);
    }
    std::string split;
    if (longLines != 0) {
        // A box shown inside long work would get no input.
        if (!answered)
            work.reset();
        switch (answered ? *answered : askAboutLongLines(longLines, origin)) {
        case LongLineAnswer::Cancel:
            return false;
        case LongLineAnswer::Split: {
            work.emplace("拆分");
            RunOffUiThread([&] { split = SplitLongLines(text); });
            text = split;
            break;
        }
        case LongLineAnswer::AsItIs:
            break;
        }
    }
    if (placement == Placement::WholeList)
        SendScintilla(SCI_SELECTALL);
    insertOverSelection(text, action);
    // A list opened is read from its top.
    if (placement == Placement::WholeList) {
        SendScintilla(SCI_GOTOPOS, 0UL);
        SendScintilla(SCI_SCROLLCARET);
    }
    return true;
}

void ListEditor::keyPressEvent(QKeyEvent* event)
{
    guarded([&] {
        // Scintilla binds the paste keys to its own paste, past the one above.
        if (event->matches(QKeySequence::Paste)) {
            event->accept();
            paste();
            return;
        }
        // Scintilla binds undo and redo to its own, which know nothing of the documents
        // a whole new text left behind.
        const QKeyCombination key(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier),
                                  Qt::Key(event->key()));
        const QKeyCombination redoKey(Qt::ControlModifier, Qt::Key_Y);
        if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_Z) ||
            key == QKeyCombination(Qt::AltModifier, Qt::Key_Backspace) || key == redoKey) {
            event->accept();
            if (key == redoKey)
                redo();
            else
                undo();
            return;
        }
        // A key that cuts, deletes or types over a large selection.
        if (const std::size_t selected = selectedBytes(); selected >= largeEdit && replacesSelection(*event))
            makeSpare(2 * selected);
        QsciScintilla::keyPressEvent(event);
    });
    announceChange();
}

void ListEditor::inputMethodEvent(QInputMethodEvent* event)
{
    guarded([&] {
        makeSpare(selectedBytes() >= largeEdit ? selectedBytes() : 0);
        QsciScintilla::inputMethodEvent(event);
    });
    announceChange();
}

QVariant ListEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    QVariant answer;
    guarded([&] {
        answer = caretLineQuery(*this, query);
        if (!answer.isValid())
            answer = QsciScintilla::inputMethodQuery(query);
    });
    return answer;
}

void ListEditor::mousePressEvent(QMouseEvent* event)
{
    guarded([&] {
        // An edit control does not drag text: a press inside the selection starts a new
        // selection there, as anywhere else, instead of a drag that would move the text
        // (one ICCID joined to the next, lines moved out of a list).
        if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier))
            SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS)));
        QsciScintilla::mousePressEvent(event);
    });
    announceChange();   // the middle button pastes the X11 selection
}

void ListEditor::mouseReleaseEvent(QMouseEvent* event)
{
    guarded([&] { QsciScintilla::mouseReleaseEvent(event); });
    emit mouseReleased();
}

void ListEditor::wheelEvent(QWheelEvent* event)
{
    // Scintilla zooms the text on Ctrl+wheel; an edit control's text keeps its size.
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        return;
    }
    QsciScintilla::wheelEvent(event);
}

bool ListEditor::acceptsDrop(QDropEvent& event)
{
    // Text dragged inside this program (which no list window starts) never drops. From
    // another program it comes in as a copy, so the source never loses it.
    if (event.source() != nullptr || !(event.possibleActions() & Qt::CopyAction) || isReadOnly() ||
        !canInsertFromMimeData(event.mimeData())) {
        event.ignore();
        return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

void ListEditor::dragEnterEvent(QDragEnterEvent* event)
{
    guarded([&] {
        QsciScintilla::dragEnterEvent(event);
        acceptsDrop(*event);
    });
}

void ListEditor::dragMoveEvent(QDragMoveEvent* event)
{
    guarded([&] {
        QsciScintilla::dragMoveEvent(event);   // shows where the text would go
        acceptsDrop(*event);
    });
}

void ListEditor::dropEvent(QDropEvent* event)
{
    guarded([&] {
        // Dropped text goes in as a paste does, at the drop point; dropped files, their text.
        if (!acceptsDrop(*event))
            return;
        const QPoint at = event->position().toPoint();
        const long position = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()),
                                            static_cast<long>(at.y()));
        if (const QStringList files = droppedFiles(event->mimeData()); !files.isEmpty()) {
            dropFiles(files, position);
            return;
        }
        std::optional<LongWork> work;
        const OfferedText offered(*event->mimeData(), work);
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
        pasteText(offered.text(), TextOrigin::Pasted, work);
    });
    guarded([&] {
        QDragLeaveEvent leave;   // takes the drop caret away
        QsciScintilla::dragLeaveEvent(&leave);
    });
    announceChange();
}

void ListEditor::cut()
{
    guarded([this] {
        makeSpare(2 * selectedBytes());   // the clipboard's copy and the undo record's
        QsciScintilla::cut();
    });
    announceChange();
}

void ListEditor::clear()
{
    guarded([this] {
        const long length = SendScintilla(SCI_GETLENGTH);
        if (length == 0 || isReadOnly())
            return;
        if (static_cast<std::size_t>(length) >= largeEdit) {
            // An empty document in place of a large one: undo shows the old one again,
            // instead of Scintilla copying all of it for its undo record.
            replaceDocument([](const auto&) {}, 0, History::Recorded);
            return;
        }
        BulkEdit edit(*this);
        edit.changed();
        SendScintilla(SCI_CLEARALL);
    });
}

void ListEditor::removeSelectedText()
{
    guarded([this] {
        makeSpare(selectedBytes());
        QsciScintilla::removeSelectedText();
    });
    announceChange();
}

std::size_t ListEditor::caretLine() const
{
    return static_cast<std::size_t>(
        SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS))));
}

bool ListEditor::caretAtLineStart() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    return caret == SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(caretLine())) &&
           SendScintilla(SCI_GETSELECTIONSTART) == SendScintilla(SCI_GETSELECTIONEND);
}

bool ListEditor::selectsLine(std::size_t line) const
{
    const auto at = static_cast<unsigned long>(line);
    return SendScintilla(SCI_GETSELECTIONSTART) == SendScintilla(SCI_POSITIONFROMLINE, at) &&
           SendScintilla(SCI_GETSELECTIONEND) == SendScintilla(SCI_GETLINEENDPOSITION, at);
}

void ListEditor::selectLineInView(std::size_t line)
{
    const auto at = static_cast<unsigned long>(line);
    const long shown = SendScintilla(SCI_LINESONSCREEN);
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long display = SendScintilla(SCI_VISIBLEFROMDOCLINE, at);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(SendScintilla(SCI_GETLINEENDPOSITION, at)),
                  SendScintilla(SCI_POSITIONFROMLINE, at));
    if (display < first || display >= first + shown)
        SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(0L, display - shown / 3)));
    setFocus(Qt::OtherFocusReason);
}

bool ListEditor::focusNextPrevChild(bool next)
{
    // QsciScintillaBase keeps Tab for itself unless read-only; in a list Tab
    // moves on to the next control.
    bool moved = false;
    guarded([&] { moved = QWidget::focusNextPrevChild(next); });
    return moved;
}

} // namespace morvane::platform
