// The list editor on its own: its lines, its notifications, word wrap, the keys,
// mouse and wheel of a plain edit control, drops, clear, input-method answers, and
// edits that run out of memory.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMenu>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include "platform/EditorLines.h"
#include "engine/IdList.h"
#include "platform/ListEditor.h"
#include "tests/windows/support/MemoryBudget.h"
#include "tests/windows/support/PlatformTestSupport.h"

using morvane::IdList;
using morvane::platform::BoxIcon;
using morvane::platform::EditorLines;
using morvane::platform::ListEditor;
using testsupport::bytesOf;
using testsupport::CaughtBoxes;
using testsupport::MemoryBudget;
using testsupport::pointAt;

namespace {

// An editor shown in a window of its own, so that the mouse and layout work.
struct ShownEditor {
    QWidget window;
    ListEditor* editor;
    ShownEditor() : editor(new ListEditor)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        window.resize(400, 300);
        window.show();
        editor->setFocus();
    }
};

// The bytes of `lines` lines of 20 digits each, every one followed by LF.
QByteArray iccids(int lines)
{
    QByteArray text;
    text.reserve(qsizetype(lines) * 21);
    for (int i = 0; i < lines; ++i)
        text += "8986" + QByteArray::number(i).rightJustified(16, '0') + '\n';
    return text;
}

// Drops `text` at `at`, offered as a copy or a move as another program would, with
// Shift held: a move is what the user then proposes.
bool dropText(ListEditor& editor, const QString& text, QPoint at)
{
    QMimeData dragged;
    dragged.setText(text);
    QWidget* view = editor.viewport();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &dragged, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(view, &enter);
    QDragMoveEvent move(at, offered, &dragged, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(view, &move);
    if (!move.isAccepted() || move.dropAction() != Qt::CopyAction)
        return false;
    QDropEvent drop(QPointF(at), offered, &dragged, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(view, &drop);
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

} // namespace

class ListEditorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Morvane")); }

    void init() { testsupport::failOnWarnings(); }

    void editorLinesReadTheText()
    {
        ListEditor editor;
        EditorLines lines(editor);
        QCOMPARE(lines.count(), std::size_t{0});
        QVERIFY(lines.text().empty());
        editor.setText(QStringLiteral("a\nbb\n\nc"));
        QCOMPARE(lines.count(), std::size_t{4});
        QCOMPARE(lines.text(), std::string_view("a\nbb\n\nc"));
        QCOMPARE(lines.lineAt(2), std::size_t{1});   // the b of bb
        QCOMPARE(lines.lineAt(5), std::size_t{2});   // the empty line
        editor.setSelection(1, 0, 3, 1);
        // For the desktop: with the system's own breaks.
        const bool windows = QSysInfo::productType() == QStringLiteral("windows");
        QCOMPARE(lines.selectedText(), std::string(windows ? "bb\r\n\r\nc" : "bb\n\nc"));
        editor.setText(QStringLiteral("x\n"));
        QCOMPARE(lines.count(), std::size_t{1});   // a final break adds no line

        // The text whole wherever typing left Scintilla's gap, which goes to the nearer
        // end: at most half the text moves.
        const QByteArray list = iccids(1'000);
        for (const long at : {1L, long(list.size() / 2) - 3, long(list.size()) - 2}) {
            editor.setText(QString::fromLatin1(list));
            editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
            QTest::keyClicks(&editor, QStringLiteral("7"));
            QByteArray expected = list;
            expected.insert(at, '7');
            QCOMPARE(QByteArray(lines.text().data(), qsizetype(lines.text().size())), expected);
            const long gap = editor.SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION);
            QCOMPARE(gap, at + 1 < expected.size() - at - 1 ? 0L : long(expected.size()));
        }
    }

    // An input method asks around the caret on every update; QScintilla would hand
    // it the whole list. It gets the caret's line.
    void inputMethodSeesTheCaretLine()
    {
        ListEditor editor;
        editor.setText(QStringLiteral("ab\n中文xy\ncd"));
        editor.setSelection(1, 1, 1, 3);   // anchor after 中, caret after 中文x
        const auto ask = [&](Qt::InputMethodQuery query) {
            return static_cast<QWidget&>(editor).inputMethodQuery(query);
        };
        QCOMPARE(ask(Qt::ImSurroundingText).toString(), QStringLiteral("中文xy"));
        QCOMPARE(ask(Qt::ImCursorPosition).toInt(), 3);
        QCOMPARE(ask(Qt::ImAnchorPosition).toInt(), 1);
        QCOMPARE(ask(Qt::ImCurrentSelection).toString(), QStringLiteral("文x"));
        QCOMPARE(ask(Qt::ImTextBeforeCursor).toString(), QStringLiteral("中文x"));
        QCOMPARE(ask(Qt::ImTextAfterCursor).toString(), QStringLiteral("y"));
        editor.setSelection(0, 1, 1, 1);   // a selection from the line above
        QCOMPARE(ask(Qt::ImAnchorPosition).toInt(), 0);
        QCOMPARE(ask(Qt::ImCurrentSelection).toString(), QStringLiteral("中"));

        // Of a line of megabytes, the part around the caret: about a thousand
        // characters either side, cut between characters.
        const QString longLine = QString(300'000, u'7') + QStringLiteral("中") + QString(300'000, u'8');
        editor.setText(QStringLiteral("x\n") + longLine);
        editor.setCursorPosition(1, 300'001);   // after 中
        const QString around = ask(Qt::ImSurroundingText).toString();
        QVERIFY(around.size() < 4096);
        const int caret = ask(Qt::ImCursorPosition).toInt();
        QVERIFY(around.left(caret).endsWith(QStringLiteral("77中")));
        QVERIFY(around.mid(caret).startsWith(QStringLiteral("88")));
        QCOMPARE(ask(Qt::ImTextBeforeCursor).toString(), around.left(caret));
    }

    void replaceIsOneChange()
    {
        ListEditor editor;
        EditorLines lines(editor);
        QSignalSpy changes(&editor, &QsciScintilla::textChanged);
        lines.replace(IdList{});
        QCOMPARE(changes.count(), 0);   // empty by empty: nothing happens

        IdList list;
        list.append("b");
        list.append("");
        editor.setText(QStringLiteral("old\ntext"));
        editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        changes.clear();
        lines.replace(list);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(editor.text(), QStringLiteral("b\n\n"));
        editor.undo();
        QCOMPARE(editor.text(), QStringLiteral("old\ntext"));
        QVERIFY(!editor.canUndo());

        changes.clear();
        lines.replace(IdList{});
        QCOMPARE(changes.count(), 1);
        QCOMPARE(editor.text(), QString());
    }

    // Large texts go into the editor a slice at a time: what arrives must still be the
    // list, whole, as one change and one undo step, or, loaded, with nothing to undo.
    void largeReplacementArrivesWhole()
    {
        IdList list;
        QByteArray expected;
        for (int i = 0; i < 150'000; ++i) {   // about 2.5 MB: several slices
            const std::string line = i % 1000 == 7 ? std::string() : std::to_string(1'000'000'000'000'000'000ULL + i * 7919ULL);
            list.append(line);
            expected += QByteArray::fromStdString(line) + '\n';
        }
        list.append("\xe4\xb8\xad\xe6\x96\x87");   // a multi-byte line last
        expected += "\xe4\xb8\xad\xe6\x96\x87\n";

        ListEditor editor;
        EditorLines lines(editor);
        editor.setText(QStringLiteral("old\ntext"));
        editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        QSignalSpy changes(&editor, &QsciScintilla::textChanged);
        lines.replace(list);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(editor.text().toUtf8(), expected);
        QCOMPARE(lines.count(), list.count());
        editor.undo();
        QCOMPARE(editor.text(), QStringLiteral("old\ntext"));
        QVERIFY(!editor.canUndo());

        changes.clear();
        lines.replace(list, EditorLines::History::Forgotten);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(editor.text().toUtf8(), expected);
        QVERIFY(!editor.canUndo());
        // The editor records again afterwards.
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        editor.insert(QStringLiteral("x"));
        QVERIFY(editor.canUndo());
    }

    void wrapGoesOffForLargeListsWithHysteresis()
    {
        ListEditor editor;
        EditorLines lines(editor);
        QVERIFY(editor.wrapsLines());
        IdList list;
        for (int i = 0; i < 20'000; ++i)
            list.append("12345678901234567890");
        QCOMPARE(editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(editor.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        lines.replace(list);
        QVERIFY(!editor.wrapsLines());
        QCOMPARE(editor.wrapMode(), QsciScintilla::WrapNone);
        QCOMPARE(editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(editor.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

        auto keepLines = [&](int n) {
            editor.setSelection(n, 0, editor.lines() - 1, 0);
            editor.removeSelectedText();
        };
        keepLines(9'000);   // between the marks: stays as it is
        QVERIFY(!editor.wrapsLines());
        keepLines(5'000);
        QVERIFY(editor.wrapsLines());
        QCOMPARE(editor.wrapMode(), QsciScintilla::WrapWord);

        // A large paste goes unwrapped as well.
        QApplication::clipboard()->setText(QString::fromUtf8(list.joined("\r\n")));
        editor.paste();
        QVERIFY(!editor.wrapsLines());
        QCOMPARE(lines.count(), std::size_t{25'000});
    }

    void wrapGoesOffForOneHugeLine()
    {
        ListEditor editor;
        editor.setText(QString(1'200'000, QLatin1Char('7')));
        QVERIFY(!editor.wrapsLines());
        editor.setText(QStringLiteral("12345678901234567890\n"));
        QVERIFY(editor.wrapsLines());
    }


    // After a bulk replacement the count it announced is the count: the next keystroke
    // on the same line announces the text, not the lines again.
    void linesChangedOnlyWhenTheCountMoves()
    {
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        QSignalSpy lineChanges(&editor, &QsciScintilla::linesChanged);
        QSignalSpy changes(&editor, &QsciScintilla::textChanged);
        IdList list;
        list.append("12");
        list.append("34");
        EditorLines(editor).replace(list);
        QCOMPARE(lineChanges.count(), 1);
        editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1UL);
        QTest::keyClick(&editor, Qt::Key_5);
        QCOMPARE(bytesOf(editor), QByteArray("152\n34\n"));
        QCOMPARE(changes.count(), 2);
        QCOMPARE(lineChanges.count(), 1);
        QTest::keyClick(&editor, Qt::Key_Return);
        QCOMPARE(lineChanges.count(), 2);
    }

    // With assistive technology listening Scintilla reports every edit as it happens;
    // the editor still announces each change once, after it is done.
    void editsAnnouncedOnceWithAssistiveTechnology()
    {
        QAccessible::setActive(true);
        struct Inactive {
            ~Inactive() { QAccessible::setActive(false); }
        } inactive;
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        QSignalSpy changes(&editor, &QsciScintilla::textChanged);
        QSignalSpy lineChanges(&editor, &QsciScintilla::linesChanged);
        QTest::keyClick(&editor, Qt::Key_1);
        QCOMPARE(changes.count(), 1);
        editor.setText(QStringLiteral("a\nb\n"));   // a deletion and an insertion
        QCOMPARE(changes.count(), 2);
        QCOMPARE(lineChanges.count(), 1);
        IdList list;
        list.appendText("x\ny\nz\n");
        EditorLines(editor).replace(list);
        QCOMPARE(bytesOf(editor), QByteArray("x\ny\nz\n"));
        QCOMPARE(changes.count(), 3);
        QCOMPARE(lineChanges.count(), 2);
        editor.undo();
        QCOMPARE(bytesOf(editor), QByteArray("a\nb\n"));
        QCOMPARE(changes.count(), 4);
        QCOMPARE(lineChanges.count(), 3);
        QTest::qWait(10);   // nothing more arrives from the event loop
        QCOMPARE(changes.count(), 4);
    }

    // Scintilla's bindings beyond an edit control's, each pressed over a caret inside
    // "cD" (after c) or over a selection made first: none of them may change a list.
    // Where typing follows (overtype, rectangular selection), the text is what plain
    // typing gives.
    void removedKeysLeaveTheText_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray same("ab\ncD\nEf\n");
        const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
        QTest::newRow("Ctrl+D duplicates") << QKeySequence(ctrl | Qt::Key_D) << QString() << same;
        QTest::newRow("Ctrl+L cuts the line") << QKeySequence(ctrl | Qt::Key_L) << QString() << same;
        QTest::newRow("Ctrl+Shift+L deletes the line") << QKeySequence(ctrl | shift | Qt::Key_L) << QString() << same;
        QTest::newRow("Ctrl+T transposes") << QKeySequence(ctrl | Qt::Key_T) << QString() << same;
        QTest::newRow("Ctrl+Shift+Backspace deletes to the line start")
            << QKeySequence(ctrl | shift | Qt::Key_Backspace) << QString() << same;
        QTest::newRow("Ctrl+Shift+Delete deletes to the line end")
            << QKeySequence(ctrl | shift | Qt::Key_Delete) << QString() << same;
        QTest::newRow("Ctrl+U lowers the case")
            << QKeySequence(QKeyCombination(shift, Qt::Key_Down), QKeyCombination(ctrl, Qt::Key_U)) << QString()
            << same;
        QTest::newRow("Ctrl+Shift+U raises the case")
            << QKeySequence(QKeyCombination(shift, Qt::Key_Up), QKeyCombination(ctrl | shift, Qt::Key_U))
            << QString() << same;
        QTest::newRow("Insert switches to overtype")
            << QKeySequence(Qt::Key_Insert) << QStringLiteral("x") << QByteArray("ab\ncxD\nEf\n");
        QTest::newRow("Alt+Shift+Down selects a rectangle")
            << QKeySequence(alt | shift | Qt::Key_Down) << QStringLiteral("x") << QByteArray("ab\ncxD\nEf\n");
        QTest::newRow("Ctrl+Plus zooms") << QKeySequence(ctrl | Qt::Key_Plus) << QString() << same;
    }

    void removedKeysLeaveTheText()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, typed);
        QFETCH(QByteArray, expected);
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        editor.setText(QStringLiteral("ab\ncD\nEf\n"));
        editor.setCursorPosition(1, 1);
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        QTest::keySequence(&editor, keys);
        QTest::keyClicks(&editor, typed);
        QCOMPARE(bytesOf(editor), expected);
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETZOOM), 0L);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
    }

    // Ctrl with the wheel neither zooms nor scrolls, as in an edit control; the wheel
    // alone still scrolls (so the event did reach the editor).
    void ctrlWheelDoesNotZoom()
    {
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        editor.setText(QString::fromLatin1(iccids(200)));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QWidget* view = editor.viewport();
        const auto turn = [&](Qt::KeyboardModifiers modifiers, int delta) {
            const QPointF at(view->rect().center());
            QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view, &wheel);
        };
        const auto firstLine = [&] { return editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE); };
        for (const int delta : {120, -120, -120}) {
            turn(Qt::ControlModifier, delta);
            QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETZOOM), 0L);
            QCOMPARE(firstLine(), 0L);
        }
        turn(Qt::NoModifier, -120);
        QVERIFY(firstLine() > 0);
    }

    // The keys an edit control has still do their work.
    void editControlKeysStillEdit_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QByteArray>("expected");
        const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
        QTest::newRow("Backspace") << QKeySequence(Qt::Key_Backspace) << QByteArray("12 45\n70 9\n");
        QTest::newRow("Shift+Backspace") << QKeySequence(shift | Qt::Key_Backspace) << QByteArray("12 45\n70 9\n");
        QTest::newRow("Ctrl+Backspace") << QKeySequence(ctrl | Qt::Key_Backspace) << QByteArray("12 45\n0 9\n");
        QTest::newRow("Delete") << QKeySequence(Qt::Key_Delete) << QByteArray("12 45\n78 9\n");
        QTest::newRow("Ctrl+Delete") << QKeySequence(ctrl | Qt::Key_Delete) << QByteArray("12 45\n789\n");
        QTest::newRow("Shift+Delete cuts")
            << QKeySequence(QKeyCombination(shift, Qt::Key_Home), QKeyCombination(shift, Qt::Key_Delete))
            << QByteArray("12 45\n0 9\n");
        QTest::newRow("Ctrl+X cuts")
            << QKeySequence(QKeyCombination(shift, Qt::Key_Left), QKeyCombination(ctrl, Qt::Key_X))
            << QByteArray("12 45\n70 9\n");
        QTest::newRow("Shift+Insert pastes") << QKeySequence(shift | Qt::Key_Insert) << QByteArray("12 45\n78p0 9\n");
        QTest::newRow("Ctrl+V pastes") << QKeySequence(ctrl | Qt::Key_V) << QByteArray("12 45\n78p0 9\n");
        QTest::newRow("Enter") << QKeySequence(Qt::Key_Return) << QByteArray("12 45\n78\n0 9\n");
        QTest::newRow("Alt+Backspace undoes")
            << QKeySequence(QKeyCombination(Qt::NoModifier, Qt::Key_Return), QKeyCombination(alt, Qt::Key_Backspace))
            << QByteArray("12 45\n780 9\n");
        QTest::newRow("Ctrl+Z undoes, Ctrl+Y redoes")
            << QKeySequence(QKeyCombination(Qt::NoModifier, Qt::Key_Return), QKeyCombination(ctrl, Qt::Key_Z),
                            QKeyCombination(ctrl, Qt::Key_Y))
            << QByteArray("12 45\n78\n0 9\n");
        QTest::newRow("Ctrl+A then Delete") << QKeySequence(QKeyCombination(ctrl, Qt::Key_A),
                                                            QKeyCombination(Qt::NoModifier, Qt::Key_Delete))
                                            << QByteArray();
        QTest::newRow("Ctrl+End then Backspace")
            << QKeySequence(QKeyCombination(ctrl, Qt::Key_End), QKeyCombination(Qt::NoModifier, Qt::Key_Backspace))
            << QByteArray("12 45\n780 9");
    }

    void editControlKeysStillEdit()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QByteArray, expected);
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        editor.setText(QStringLiteral("12 45\n780 9\n"));
        editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        editor.setCursorPosition(1, 2);
        QApplication::clipboard()->setText(QStringLiteral("p"));
        QTest::keySequence(&editor, keys);
        QCOMPARE(bytesOf(editor), expected);
    }

    // Pressing inside a selection and dragging, as one does to select again, selects
    // from the press point: the text is never dragged anywhere.
    void pressInsideTheSelectionSelectsAnew()
    {
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        editor.setText(QStringLiteral("12345678901234567890\n22345678901234567890\n"));
        editor.setSelection(0, 0, 0, 20);
        QWidget* view = editor.viewport();
        QTest::mousePress(view, Qt::LeftButton, {}, pointAt(editor, 5));
        for (const long position : {10L, 30L})
            QTest::mouseMove(view, pointAt(editor, position));
        QTest::mouseRelease(view, Qt::LeftButton, {}, pointAt(editor, 30));
        QCOMPARE(bytesOf(editor), QByteArray("12345678901234567890\n22345678901234567890\n"));
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETANCHOR), 5L);
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 30L);
    }

    // Text from another program drops in as a paste does, at the drop point: breaks
    // turned into LF, one change, one undo step; and always as a copy, so that the
    // program it came from keeps it.
    void dropsComeInAsCopies()
    {
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        editor.setText(QStringLiteral("ab\ncd\n"));
        editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        QSignalSpy changes(&editor, &QsciScintilla::textChanged);
        QVERIFY(dropText(editor, QStringLiteral("x\r\ny\r"), pointAt(editor, 4)));
        QCOMPARE(bytesOf(editor), QByteArray("ab\ncx\ny\nd\n"));
        QCOMPARE(changes.count(), 1);
        editor.undo();
        QCOMPARE(bytesOf(editor), QByteArray("ab\ncd\n"));
        QVERIFY(!editor.canUndo());
    }

    // A whole new text is a document of its own: undo and redo walk the documents and
    // the steps typed in each as one history, by call, by key and from the menu, and a
    // new edit after an undo leaves nothing to redo.
    void historyWalksDocumentsAndTypedSteps()
    {
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        EditorLines lines(editor);
        const auto type = [&](const char* text) {
            editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
            QTest::keyClicks(&editor, QString::fromLatin1(text));
        };
        const auto menuEntries = [&] {
            std::unique_ptr<QMenu> menu(editor.createContextMenu());
            return std::pair{menu->actions()[0]->isEnabled(), menu->actions()[1]->isEnabled()};
        };
        type("1");
        lines.replace(std::string_view("a\nb\n"));
        QCOMPARE(menuEntries(), std::pair(true, false));   // Scintilla alone would say no undo
        type("2");
        const QList<QByteArray> states = {"", "1", "a\nb\n", "a\nb\n2"};
        for (int at = int(states.size()) - 1; at > 0; --at) {
            QCOMPARE(bytesOf(editor), states[at]);
            QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(bytesOf(editor), states[0]);
        QVERIFY(!editor.canUndo());
        QCOMPARE(menuEntries(), std::pair(false, true));
        for (int at = 1; at < int(states.size()); ++at) {
            QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(bytesOf(editor), states[at]);
        }
        QVERIFY(!editor.canRedo());

        // An undone step, then a new document: the step is gone for good, so redo
        // after undoing the document shows the document again, not the step.
        editor.undo();   // "2"
        lines.replace(std::string_view("c\n"));
        editor.undo();
        QCOMPARE(bytesOf(editor), QByteArray("a\nb\n"));
        editor.redo();
        QCOMPARE(bytesOf(editor), QByteArray("c\n"));
        QVERIFY(!editor.canRedo());

        // Typing after undoing a document drops the document from redo.
        editor.undo();
        type("3");
        QVERIFY(!editor.canRedo());
        editor.redo();
        QCOMPARE(bytesOf(editor), QByteArray("a\nb\n3"));
        // Forgotten history: nothing to undo, in any document.
        lines.replace(std::string_view("d\n"), EditorLines::History::Forgotten);
        QVERIFY(!editor.canUndo() && !editor.canRedo());
        editor.undo();
        QCOMPARE(bytesOf(editor), QByteArray("d\n"));
    }

    // The documents kept for undo stay within their memory, the oldest going first,
    // the latest always kept.
    void undoKeepsDocumentsWithinItsMemory()
    {
        ListEditor editor;
        EditorLines lines(editor);
        const QByteArray first = iccids(1'000), second = iccids(2'000), third = iccids(3'000);
        lines.replace(std::string_view(first.constData(), std::size_t(first.size())));
        // Room for the second and third lists (text and eight bytes a line), not the first.
        editor.limitUndoMemory(std::size_t(second.size() + third.size()) + 8 * 6'002);
        for (const QByteArray* text : {&second, &third, &first})
            lines.replace(std::string_view(text->constData(), std::size_t(text->size())));
        editor.undo();
        QCOMPARE(bytesOf(editor), third);
        editor.undo();
        QCOMPARE(bytesOf(editor), second);
        QVERIFY(!editor.canUndo());   // the first list and the empty text are gone
        editor.redo();
        editor.redo();
        QCOMPARE(bytesOf(editor), first);

        editor.limitUndoMemory(0);
        lines.replace(std::string_view("x\n"));
        lines.replace(std::string_view("y\n"));
        editor.undo();
        QCOMPARE(bytesOf(editor), QByteArray("x\n"));
        QVERIFY(!editor.canUndo());
    }

    // 清除's clear: one change, and one undo step that brings the whole list back.
    void clearIsOneUndoStep()
    {
        ListEditor editor;
        const QByteArray list = iccids(20'000);
        editor.setText(QString::fromLatin1(list));
        editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        QSignalSpy changes(&editor, &QsciScintilla::textChanged);
        editor.clear();
        QCOMPARE(bytesOf(editor), QByteArray());
        QCOMPARE(changes.count(), 1);
        editor.undo();
        QCOMPARE(bytesOf(editor), list);
        QVERIFY(!editor.canUndo());
        changes.clear();
        editor.clear();
        editor.clear();   // already empty: no change
        QCOMPARE(changes.count(), 1);

        // A large list is cleared without a copy of it kept for undo: it takes next to
        // no memory, and undo and redo still walk it.
        const QByteArray large = iccids(100'000);   // 2.1 MB
        editor.setText(QString::fromLatin1(large));
        {
            MemoryBudget budget(1 << 20);
            editor.clear();
            QCOMPARE(budget.refusals(), std::size_t{0});
        }
        QCOMPARE(bytesOf(editor), QByteArray());
        editor.undo();
        QCOMPARE(bytesOf(editor), large);
        editor.redo();
        QCOMPARE(bytesOf(editor), QByteArray());
    }

    // An edit that runs out of memory shows "Out of memory." and leaves the text as it
    // was, whichever way Qt reached it; the editor goes on working.
    void outOfMemoryLeavesTheText_data()
    {
        QTest::addColumn<QString>("how");
        for (const char* how : {"paste", "Ctrl+V", "Shift+Insert", "drop", "cut", "Ctrl+X", "Shift+Delete"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }

    void outOfMemoryLeavesTheText()
    {
        QFETCH(QString, how);
        ShownEditor shown;
        ListEditor& editor = *shown.editor;
        const QByteArray list = iccids(100'000);   // 2.1 MB
        editor.setText(QString::fromLatin1(list));
        QApplication::clipboard()->setText(QString::fromLatin1(iccids(100'000)));
        const bool cutting = how.contains(u"cut") || how.contains(u"X") || how.contains(u"Delete");
        if (cutting)
            editor.selectAll();
        else
            editor.setSelection(0, 0, 1, 0);   // a pasted text replaces it
        CaughtBoxes caught;
        {
            MemoryBudget budget(1 << 20);
            if (how == u"paste")
                editor.paste();
            else if (how == u"cut")
                editor.cut();
            else if (how == u"drop")
                dropText(editor, QApplication::clipboard()->text(), pointAt(editor, 0));
            else
                QTest::keySequence(&editor, QKeySequence(how));
            QVERIFY(budget.refusals() > 0);
        }
        QCOMPARE(bytesOf(editor), list);
        QCOMPARE(caught.boxes.size(), std::size_t{1});
        QCOMPARE(caught.boxes[0].text, QStringLiteral("Out of memory."));
        QCOMPARE(caught.boxes[0].icon, BoxIcon::Stop);

        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QTest::keyClicks(&editor, QStringLiteral("42"));
        QCOMPARE(bytesOf(editor).right(4), QByteArray("9\n42"));
    }

    // A replacement that cannot have its room throws before it changes anything: with
    // any budget it either replaces the text whole or leaves it as it was, and the
    // editor goes on working either way.
    void failedReplacementLeavesTheText()
    {
        ListEditor editor;
        EditorLines lines(editor);
        const QByteArray before = iccids(50'000);
        const QByteArray after = iccids(60'000);
        IdList list;
        list.appendText(after.toStdString());
        std::size_t needed = 0;
        {
            ListEditor fresh;
            fresh.setText(QString::fromLatin1(before));
            MemoryBudget measure(testsupport::unlimited);
            EditorLines(fresh).replace(list);
            needed = measure.peak();
        }
        int refusals = 0;
        for (std::size_t parts = 1; parts <= 64; ++parts) {
            const QString budgetName = QStringLiteral("budget %1/64").arg(parts);
            editor.setText(QString::fromLatin1(before));
            QVERIFY2(bytesOf(editor) == before, qPrintable(budgetName));
            bool refused = false;
            {
                MemoryBudget budget(needed * parts / 64);
                try {
                    lines.replace(list);
                } catch (const std::bad_alloc&) {
                    refused = true;
                }
            }
            QVERIFY2(bytesOf(editor) == (refused ? before : after), qPrintable(budgetName));
            refusals += refused;
        }
        QVERIFY(refusals > 0);
        editor.setText(QStringLiteral("still\nworks\n"));
        QCOMPARE(bytesOf(editor), QByteArray("still\nworks\n"));
    }

    // A text written on another thread goes in whole, in blocks of any size, whatever
    // size was told: loaded, with nothing to undo; in place of a text, as one undo
    // step. A writer that fails leaves the text as it was.
    void writtenText_data()
    {
        QTest::addColumn<int>("blockLines");   // lines a block; 0: the writer fails part-way
        QTest::addColumn<int>("toldOff");      // bytes told beyond the size written
        QTest::addColumn<QByteArray>("before");   // empty: loaded, otherwise replaced
        for (const QByteArray& before : {QByteArray(), QByteArray("old\nlines\n")}) {
            const char* how = before.isEmpty() ? "loaded, " : "replaced, ";
            QTest::newRow(QByteArray(how).append("one block")) << 100'000 << 0 << before;
            QTest::newRow(QByteArray(how).append("many blocks")) << 7 << 0 << before;
            QTest::newRow(QByteArray(how).append("writer fails part-way")) << 0 << 0 << before;
            QTest::newRow(QByteArray(how).append("longer than told")) << 1'000 << -21 << before;
            QTest::newRow(QByteArray(how).append("shorter than told")) << 1'000 << 21'000 << before;
        }
    }

    void writtenText()
    {
        QFETCH(int, blockLines);
        QFETCH(int, toldOff);
        QFETCH(QByteArray, before);
        const QByteArray text = iccids(20'000);
        ListEditor editor;
        EditorLines lines(editor);
        if (!before.isEmpty()) {
            editor.setText(QString::fromLatin1(before));
            editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        }
        bool threw = false;
        try {
            lines.replace(
                [&](const auto& sink) {
                    const std::string_view all(text.constData(), std::size_t(text.size()));
                    for (std::size_t at = 0; at < all.size();) {
                        if (blockLines == 0 && at > all.size() / 2)
                            throw std::runtime_error("failed");
                        const std::size_t size = std::min<std::size_t>(
                            21 * std::size_t(blockLines == 0 ? 10 : blockLines), all.size() - at);
                        if (!sink(all.substr(at, size)))
                            return;
                        at += size;
                    }
                },
                std::size_t(text.size() + toldOff),
                before.isEmpty() ? EditorLines::History::Forgotten : EditorLines::History::Recorded);
        } catch (const std::exception&) {
            threw = true;
        }
        const bool whole = blockLines != 0;
        QCOMPARE(threw, !whole);
        QCOMPARE(bytesOf(editor), whole ? text : before);
        if (whole && !before.isEmpty()) {
            editor.undo();
            QCOMPARE(bytesOf(editor), before);
            editor.redo();
            QCOMPARE(bytesOf(editor), text);
            editor.undo();
        }
        QVERIFY(!editor.canUndo());
        // The editor records typing again afterwards, in whichever document it shows.
        editor.insert(QStringLiteral("x"));
        QVERIFY(editor.canUndo());
    }
};

QTEST_MAIN(ListEditorTest)
#include "tst_listeditor.moc"
