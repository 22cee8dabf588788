// The list window in a small host frame: its form, count label, selection hint,
// line tools, clipboard copy, closing, and the platform pieces beneath it.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFontInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "platform/EditorLines.h"
#include "platform/Fonts.h"
#include "engine/Exception.h"
#include "engine/IccidConversion.h"
#include "engine/IdList.h"
#include "platform/ListEditor.h"
#include "tests/windows/support/MemoryBudget.h"
#include "engine/LineRewrite.h"
#include "frmIdU/TfrmId.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "tests/windows/support/WindowTestSupport.h"

using morvane::IdList;
using morvane::platform::BoxIcon;
using morvane::platform::BoxRequest;
using morvane::platform::EditorLines;
using morvane::platform::ListEditor;
using morvane::RewrittenLines;
using testsupport::button;
using testsupport::bytesOf;
using testsupport::MemoryBudget;
using testsupport::pointAt;

namespace {

// The text passes through a QString on its way out, so this suits comparisons of valid UTF-8. The
// cases that compare large or budget-limited texts use bytesOf instead.
QByteArray textOf(const TfrmId& window)
{
    return window.Memo1->text().toUtf8();
}

// Replaces the whole text through the editor's own setText. That is an edit like any other: it
// updates the count label and can be undone, so a test that counts undo steps empties the undo
// buffer after this call.
void putText(TfrmId& window, const QByteArray& text)
{
    window.Memo1->setText(QString::fromUtf8(text));
}

// The bytes of `lines` lines of `digits` digits, each followed by LF; line i holds
// the number `i % distinct`, so that lines repeat when `distinct` is below `lines`.
QByteArray digitLines(int lines, int digits, int distinct)
{
    QByteArray text;
    text.reserve(qsizetype(lines) * (digits + 1));
    for (int i = 0; i < lines; ++i)
        text += "8986" + QByteArray::number((i * 7919) % distinct).rightJustified(digits - 4, '0') + '\n';
    return text;
}

} // namespace

// Qt Test runs each private slot as a test, once per data row where a _data slot exists, with init
// before and cleanup after each run. The host window, its MDI frame and the box catcher last for
// the whole run, while list windows live for one run and are destroyed in cleanup. A test must
// therefore not rely on a window, a caught box or a global form pointer left by an earlier one.
class ListWindowTest : public QObject {
    Q_OBJECT

    QMainWindow host_;
    // Created in initTestCase and owned by host_ once it is the central widget, so nothing here
    // deletes it.
    QMdiArea* frame_ = nullptr;
    // Exists from the end of initTestCase until cleanupTestCase. boxes() dereferences it unchecked
    // and may be called only in between.
    std::unique_ptr<testsupport::CaughtBoxes> caught_;
    std::vector<BoxRequest>& boxes() { return caught_->boxes; }

    // Opens a list window that is destroyed when closed, which is what the FormClose handler
    // brings about. The window belongs to the frame, so the caller need not delete it; cleanup
    // removes whatever is still open.
    TfrmId* openResult()
    {
        auto* window = new TfrmId(frame_);
        window->OnClose = &TfrmId::FormClose;
        return window;
    }

private slots:
    // The order matters: the font substitutions are installed before the first window asks for its
    // fonts, and the frame is exposed before a test measures geometry or sends mouse events. The
    // display name set here is the title the error boxes are later expected to carry.
    void initTestCase()
    {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Morvane"));
        morvane::platform::installFontSubstitutions();
        frame_ = new QMdiArea;
        host_.setCentralWidget(frame_);
        host_.resize(900, 700);
        host_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host_));
        caught_ = std::make_unique<testsupport::CaughtBoxes>();
    }

    // Qt Test applies failOnWarning to the current test function, so it has to be set again for
    // each one. Emptying the boxes lets a test read boxes()[0] as the first box it caused itself.
    void init()
    {
        // A broken binding in a .ui (a renamed slot, say) only warns; here it fails.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        boxes().clear();
    }

    // subWindowList returns a list by value, so the loop goes on undisturbed while each deleted
    // window leaves the frame. The two global form pointers are cleared because they may refer to
    // windows just deleted here.
    void cleanup()
    {
        for (QMdiSubWindow* window : frame_->subWindowList())
            delete window;
        frmId_a = nullptr;
        frmId_b = nullptr;
    }

    void cleanupTestCase() { caught_.reset(); }

    void formAsDesigned()
    {
        TfrmId* window = openResult();
        QVERIFY(window->isVisible());
        QCOMPARE(window->mdiArea(), frame_);
        QCOMPARE(window->windowTitle(), QStringLiteral("ID"));
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->widget(), window->Panel1);
        QCOMPARE(window->labNum->text(), QString());
        QCOMPARE(window->labNum->geometry(), QRect(11, 14, 77, 13));
        QCOMPARE(window->Memo1->toolTip(), QString());
        QCOMPARE(window->Memo1->text(), QString());

        // The table runs from left to right, which is also the order in which Tab visits the
        // buttons in tabWalksTheButtonsThenTheEditor. Moving a button in the form means changing
        // both tests.
        const struct {
            const char* name;
            const char* caption;
            int left;
        } buttons[] = {{"Button2", "复制", 96}, {"Button1", "19位", 140}, {"Button3", "20位", 185},
                       {"Button5", "去重", 230}, {"Button4", "清除", 275}};
        for (const auto& expected : buttons) {
            QPushButton* b = button(*window, expected.name);
            QVERIFY2(b, expected.name);
            QCOMPARE(b->parentWidget(), window->Panel6);
            QCOMPARE(b->text(), QString::fromUtf8(expected.caption));
            QCOMPARE(b->geometry(), QRect(expected.left, 8, 40, 25));
        }

        // The bar stays at the bottom across the full width; the editor takes the rest.
        window->resize(500, 600);
        // The layout reacts to the new size through events, so the geometry is read after these
        // have run.
        QCoreApplication::processEvents();
        const QRect inside = window->Panel1->contentsRect();
        QCOMPARE(window->Panel6->height(), 41);
        QCOMPARE(window->Panel6->geometry().bottom(), inside.bottom());
        QCOMPARE(window->Panel6->width(), inside.width());
        QCOMPARE(window->Memo1->geometry().top(), inside.top());
        // QRect::bottom() is top + height - 1: a rectangle at 0 with height 100 has bottom 99.
        // Adding 1 gives the row where the bar must start, so the check allows neither gap nor
        // overlap.
        QCOMPARE(window->Memo1->geometry().bottom() + 1, window->Panel6->geometry().top());
        QCOMPARE(window->Memo1->width(), inside.width());
        QCOMPARE(button(*window, "Button4")->geometry(), QRect(275, 8, 40, 25));
    }

    void inputWindowsDifferOnlyInCaptionAndIcon()
    {
        auto* b = new TfrmId_b(frame_);
        auto* a = new TfrmId_a(frame_);
        TfrmId* result = openResult();
        QCOMPARE(a->windowTitle(), QStringLiteral("frmId_a"));
        QCOMPARE(b->windowTitle(), QStringLiteral("frmId_b"));
        QCOMPARE(a->objectName(), QStringLiteral("frmId_a"));
        // Copies of one QIcon share a cache key, so three different keys show that no two windows
        // were given the same icon. The pixmap checks below add that the icons of the input
        // windows really hold an image.
        const qint64 icons[] = {a->windowIcon().cacheKey(), b->windowIcon().cacheKey(),
                                result->windowIcon().cacheKey()};
        QVERIFY(icons[0] != icons[1] && icons[1] != icons[2] && icons[0] != icons[2]);
        QVERIFY(!a->windowIcon().pixmap(32).isNull());
        QVERIFY(!b->windowIcon().pixmap(32).isNull());
        // Same controls and bindings as any list window.
        putText(*a, "x\ny\n");
        QCOMPARE(a->labNum->text(), QStringLiteral("2个"));
        QCOMPARE(frame_->subWindowList().size(), 3);
    }

    void tabWalksTheButtonsThenTheEditor()
    {
        TfrmId* window = openResult();
        // Keyboard focus exists only inside the active window. Without activating both the
        // subwindow and the host, focusWidget() could be null and the key clicks would have no
        // target.
        frame_->setActiveSubWindow(window);
        QApplication::setActiveWindow(&host_);
        QVERIFY(QTest::qWaitForWindowActive(&host_));
        button(*window, "Button2")->setFocus();
        const char* order[] = {"Button1", "Button3", "Button5", "Button4"};
        for (const char* next : order) {
            // The key goes to whichever widget has the focus now, so each round starts where the
            // last one ended and a single wrong stop fails the rest of the walk.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), button(*window, next));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->Memo1);

        // Enter breaks the line; Tab moves on instead of inserting a tab.
        QTest::keyClicks(window->Memo1, QStringLiteral("12"));
        QTest::keyClick(window->Memo1, Qt::Key_Return);
        QTest::keyClicks(window->Memo1, QStringLiteral("3"));
        QTest::keyClick(window->Memo1, Qt::Key_Tab);
        QCOMPARE(textOf(*window), QByteArray("12\n3"));
        QCOMPARE(window->labNum->text(), QStringLiteral("2个"));
        QVERIFY(QApplication::focusWidget() != window->Memo1);
    }

    // The rule behind the rows: the count is the number of breaks, plus one if any text follows
    // the last break. So "a\n\nb" has two breaks and a tail and counts 3, while "1\n\n" has two
    // breaks and no tail and counts 2. CR LF is one break, and so is a lone CR.
    void countLabel_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("one character") << QByteArray("1") << "1个";
        QTest::newRow("final break adds no line") << QByteArray("1\n") << "1个";
        QTest::newRow("two breaks") << QByteArray("1\n\n") << "2个";
        QTest::newRow("only a break") << QByteArray("\n") << "1个";
        QTest::newRow("empty line inside") << QByteArray("a\n\nb") << "3个";
        QTest::newRow("Windows breaks") << QByteArray("a\r\nb\r\n") << "2个";
        QTest::newRow("old Mac breaks") << QByteArray("a\rb\r") << "2个";
        QTest::newRow("wide CJK line") << QByteArray("中文") << "1个";
    }

    void countLabel()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, label);
        TfrmId* window = openResult();
        QCOMPARE(window->labNum->text(), QString());   // no count until the text changes
        putText(*window, text);
        QCOMPARE(window->labNum->text(), label);
        // The editor holds LF breaks only, whatever kind was put in. The line tools and the
        // comparisons in this class rely on that.
        QVERIFY(!textOf(*window).contains('\r'));
    }

    void countFollowsDeletionAndUndo()
    {
        TfrmId* window = openResult();
        putText(*window, "1\n2\n3\n");
        // Without this the insertion made by putText would stay in the history. Emptying it leaves
        // the deletion as the one step that undo can take back.
        window->Memo1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        window->Memo1->selectAll();
        window->Memo1->removeSelectedText();
        QCOMPARE(window->labNum->text(), QStringLiteral("0个"));
        window->Memo1->undo();
        QCOMPARE(window->labNum->text(), QStringLiteral("3个"));
    }

    void wrappedLineStaysOneLine()
    {
        TfrmId* window = openResult();
        // At this width 300 digits cannot fit on one display row, so the editor has to wrap them.
        // The count, EditorLines and the tools must all go by the breaks in the text and not by
        // the rows on screen.
        window->resize(200, 400);
        QCoreApplication::processEvents();
        const QByteArray longLine(300, '7');
        putText(*window, longLine + "\n12345678901234567890\n");
        QVERIFY(window->Memo1->wrapsLines());
        QCOMPARE(window->labNum->text(), QStringLiteral("2个"));
        EditorLines lines(*window->Memo1);
        QCOMPARE(lines.count(), std::size_t{2});
        QCOMPARE(QByteArray(lines.text().data(), qsizetype(lines.text().find('\n'))), longLine);
        window->resize(120, 400);
        QCoreApplication::processEvents();
        QCOMPARE(window->labNum->text(), QStringLiteral("2个"));
        // Tools see the text lines too: 19位 cuts the long line once, not each piece.
        button(*window, "Button1")->click();
        QCOMPARE(textOf(*window), QByteArray("7777777777777777777\n1234567890123456789\n"));
    }

    // Each edit is announced once, after it is done, whichever way it was made: the
    // label must show the count of the new text, never of the old.
    void everyEditIsAnnouncedOnceAfterwards()
    {
        TfrmId* window = openResult();
        ListEditor& editor = *window->Memo1;
        QSignalSpy changes(&editor, &QsciScintilla::textChanged);
        QStringList labels;
        // Qt calls slots in the order they were connected. This one comes after the handlers the
        // window connected while it was built, so it records the label as they left it for the
        // same change.
        connect(&editor, &QsciScintilla::textChanged, this, [&] { labels << window->labNum->text(); });
        editor.setFocus();

        QTest::keyClicks(&editor, QStringLiteral("12"));
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClick(&editor, Qt::Key_3);
        // Four keys give four changes. The texts are "1", "12", "12\n" and "12\n3", hence the
        // labels 1, 1, 1 and 2: the break alone starts no new line, the digit after it does.
        QCOMPARE(changes.count(), 4);
        QCOMPARE(labels, QStringList({QStringLiteral("1个"), QStringLiteral("1个"), QStringLiteral("1个"),
                                      QStringLiteral("2个")}));

        editor.undo();   // the typing, taken back as one step
        QCOMPARE(changes.count(), 5);
        QCOMPARE(window->labNum->text(), QStringLiteral("0个"));

        editor.setText(QStringLiteral("a\nb\nc"));   // a deletion and an insertion
        QCOMPARE(changes.count(), 6);
        QCOMPARE(window->labNum->text(), QStringLiteral("3个"));

        // An edit made past every overridden call is still announced, once, from the
        // event loop.
        editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, std::uintptr_t{2}, "\nd");
        QCOMPARE(changes.count(), 6);
        QTRY_COMPARE(changes.count(), 7);
        QCOMPARE(window->labNum->text(), QStringLiteral("4个"));
        // Gives a second, unwanted announcement time to arrive before the count is checked again.
        QTest::qWait(10);
        QCOMPARE(changes.count(), 7);
    }

    void pastedBreaksBecomeLineFeeds()
    {
        TfrmId* window = openResult();
        QApplication::clipboard()->setText(QStringLiteral("a\r\nb\rc\r\n"));
        window->Memo1->paste();
        // The three breaks in the clipboard, CR LF, CR and CR LF, each become one LF. The caret is
        // left at the end, which is why the next paste is expected after "c\n".
        QCOMPARE(textOf(*window), QByteArray("a\nb\nc\n"));
        QCOMPARE(window->labNum->text(), QStringLiteral("3个"));

        // The key press goes its own way through Scintilla.
        window->Memo1->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("d\r\ne"));
        QTest::keyClick(window->Memo1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(textOf(*window), QByteArray("a\nb\nc\nd\ne"));
        QCOMPARE(window->labNum->text(), QStringLiteral("5个"));

        // Dropped text.
        QWidget* view = window->Memo1->viewport();
        QMimeData dragged;
        dragged.setText(QStringLiteral("f\r\ng\r"));
        const QPointF at(5, 5);
        // A drop needs the enter and move events before it, as in a real drag. They are sent to
        // the viewport, the widget that receives mouse and drag input in a scroll area.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &move);
        QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &drop);
        // The check leaves open where in the text the drop lands. The label still fixes the
        // result: the five lines from before and two more breaks make seven.
        QVERIFY(textOf(*window).contains("f\ng\n"));
        QVERIFY(!textOf(*window).contains('\r'));
        QCOMPARE(window->labNum->text(), QStringLiteral("7个"));
    }

    // Every way of pasting takes the selection's place, normalises the breaks, and is one
    // change and one undo step; an empty clipboard changes nothing.
    void pasteReplacesTheSelection_data()
    {
        QTest::addColumn<QKeySequence>("keys");   // empty: the paste slot, as the context menu calls it
        QTest::newRow("slot") << QKeySequence();
        QTest::newRow("Ctrl+V") << QKeySequence(Qt::ControlModifier | Qt::Key_V);
        QTest::newRow("Shift+Insert") << QKeySequence(Qt::ShiftModifier | Qt::Key_Insert);
    }

    void pasteReplacesTheSelection()
    {
        QFETCH(QKeySequence, keys);
        TfrmId* window = openResult();
        ListEditor& editor = *window->Memo1;
        // An empty key sequence stands for calling the slot directly. The other rows go through
        // the key press, which needs the focus and takes another path into the editor.
        const auto paste = [&] {
            if (keys.isEmpty()) {
                editor.paste();
            } else {
                editor.setFocus();
                QTest::keySequence(&editor, keys);
            }
        };
        putText(*window, "a\nb\nc\n");
        editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        editor.setSelection(1, 0, 1, 1);   // "b"
        QApplication::clipboard()->setText(QStringLiteral("x\r\ny\rz"));
        // The spies are set up after the text, the undo buffer and the selection are in place, so
        // they count the paste alone.
        QSignalSpy changes(&editor, &QsciScintilla::textChanged);
        QSignalSpy lineChanges(&editor, &QsciScintilla::linesChanged);
        paste();
        QCOMPARE(textOf(*window), QByteArray("a\nx\ny\nz\nc\n"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(lineChanges.count(), 1);
        QCOMPARE(window->labNum->text(), QStringLiteral("5个"));
        // The caret ends after the pasted text.
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 7L);
        editor.undo();
        QCOMPARE(textOf(*window), QByteArray("a\nb\nc\n"));
        // Nothing left to undo proves that removing the selection and inserting the text were one
        // step, since the buffer was emptied beforehand.
        QVERIFY(!editor.canUndo());

        QApplication::clipboard()->clear();
        // The undo was itself a change, so the spies are reset before the paste from the empty
        // clipboard.
        changes.clear();
        lineChanges.clear();
        paste();
        QCOMPARE(textOf(*window), QByteArray("a\nb\nc\n"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(lineChanges.count(), 0);
    }

    // The walk the line tools take over the editor's bytes gives what the same tool
    // gives over the text's lines as a list, breaks of every kind included, and a
    // tool that fails part-way leaves the lines after the failure as they were. The
    // walk writes into a buffer sized from the text ahead: these cases fill it most.
    void rewrittenLinesAsAList_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("LF") << QByteArray("12345678901234567894\n12\n\n");
        QTest::newRow("no final break") << QByteArray("123456789012345678901\n1234567890123456789");
        QTest::newRow("CR LF and lone CR") << QByteArray("12345678901234567894\r\n12\r34\r\n\r");
        QTest::newRow("empty lines only") << QByteArray("\n\r\n\r");
        QTest::newRow("fails part-way") << QByteArray("1234567890123456789\nab\r\n12345678901234567891\n");
        QTest::newRow("fails on the last line, no final break") << QByteArray("1\n2\n3\nx23456789012345678");
        QTest::newRow("short lines, each grows by its digit") << QByteArray("1\n2\n\n3\r\n4\r5");
        QTest::newRow("long UTF-8 lines") << QByteArray("一二三四五六七八九十一二三四五六七八九十\n"
                                                        "١٢٣٤٥٦٧٨٩٠١٢٣٤٥٦٧٨٩٠١\n\xff\xfe");
        QTest::newRow("empty") << QByteArray();
    }

    void rewrittenLinesAsAList()
    {
        QFETCH(QByteArray, text);
        const std::string_view bytes(text.constData(), std::size_t(text.size()));
        const struct {
            morvane::LineRewrite rewrite;
        } tools[] = {{&morvane::CutLineTo19}, {&morvane::CompleteLineTo20}};
        // For each tool the list version gives the reference: appendText splits the text into
        // lines and RewriteLines changes them one by one. If a line fails, the lines before it
        // stay rewritten and the rest stay as they were, and the walk below must match that too.
        for (const auto& tool : tools) {
            morvane::IdList list;
            list.appendText(bytes);
            bool listFailed = false;
            try {
                morvane::RewriteLines(list, tool.rewrite);
            } catch (const morvane::EConvertError&) {
                listFailed = true;
            }
            std::string expected = list.joined("\n");
            // joined() puts a break after each line, the last one included. It is taken off again
            // unless the text ended in LF, so "12\n34" gives "12\n34\n" first and then loses its
            // last byte. An empty text gives an empty string, on which pop_back must not be
            // called.
            if (!text.endsWith('\n') && !expected.empty())
                expected.pop_back();

            // Also split in two at every line, as the window walks the halves.
            for (std::size_t split = 0; split <= bytes.size(); ++split) {
                // A split is tried at both ends of the text and right after each LF, so it never
                // falls inside a line or between CR and LF. For "ab\n12" these are 0, 3 and 5; at
                // 0 and 5 one of the halves is empty.
                if (split != 0 && split != bytes.size() && bytes[split - 1] != '\n')
                    continue;
                morvane::IdList head;
                head.appendText(bytes.substr(0, split));
                // Each walk is told how many lines its part holds. The two counts must add up to
                // the count of the whole list, so the second is found by subtraction.
                RewrittenLines first(bytes.substr(0, split), head.count());
                RewrittenLines second(bytes.substr(split), list.count() - head.count());
                bool walkFailed = false;
                try {
                    // If the first half throws, the second is not rewritten at all. finish() must
                    // then hand back its lines unchanged, just as the list keeps the lines after a
                    // failure.
                    first.rewrite(tool.rewrite);
                    second.rewrite(tool.rewrite);
                } catch (const morvane::EConvertError&) {
                    walkFailed = true;
                }
                QCOMPARE(walkFailed, listFailed);
                // The first result is copied into a string of its own, so the second half can be
                // appended to it.
                std::string walked(first.finish());
                walked += second.finish();
                QCOMPARE(walked, expected);
                // The editor is told the new text's line count rather than counting it.
                QCOMPARE(first.lineFeeds() + second.lineFeeds(),
                         std::size_t(std::count(walked.begin(), walked.end(), '\n')));
                QCOMPARE(first.finish(), first.finish());   // finishing twice changes nothing
            }
        }
    }

    void lineTools_data()
    {
        QTest::addColumn<QByteArray>("tool");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("label");   // empty: the text never changed

        // The result is sorted by byte value, without repeats and with a break after each line. An
        // empty line sorts first, "A" (65) comes before "a" (97), and "a" before "a " with its
        // blank. A list of nothing but empty lines comes out as an empty text and counts 0.
        QTest::newRow("去重 repeats and an empty line")
            << QByteArray("Button5") << QByteArray("b\na\nb\n\n") << QByteArray("\na\nb\n") << "3个";
        QTest::newRow("去重 keeps case and blanks") << QByteArray("Button5") << QByteArray("a\nA\na \na")
                                                   << QByteArray("A\na\na \n") << "3个";
        QTest::newRow("去重 only empty lines")
            << QByteArray("Button5") << QByteArray("\n\n\n") << QByteArray() << "0个";
        QTest::newRow("去重 empty editor") << QByteArray("Button5") << QByteArray() << QByteArray() << "";

        QTest::newRow("19位 cuts, keeps short and empty lines")
            << QByteArray("Button1") << QByteArray("12345678901234567894\nabc\n\n")
            << QByteArray("1234567890123456789\nabc\n\n") << "3个";
        QTest::newRow("19位 keeps a missing final break")
            << QByteArray("Button1") << QByteArray("123456789012345678901") << QByteArray("1234567890123456789")
            << "1个";
        // The text comes out the same, yet the tool still writes it: the label is set again and
        // there is one change to undo. An empty label in a row means that the tool wrote nothing.
        QTest::newRow("19位 rewrites unchanged lines")
            << QByteArray("Button1") << QByteArray("12\n") << QByteArray("12\n") << "1个";
        QTest::newRow("19位 empty editor") << QByteArray("Button1") << QByteArray() << QByteArray() << "";

        // The added digits agree with a Luhn sum that doubles the first, third, fifth digit and so
        // on, less 9 when above 9. For 1234567890123456789 that is 46 + 40 = 86, and 4 brings it
        // to 90. For 12 it is 2 + 2 = 4, and 6 brings it to 10. A short line grows by this one
        // digit and is not filled up to 20.
        QTest::newRow("20位 completes and pads")
            << QByteArray("Button3") << QByteArray("1234567890123456789\n12\n\n0000000000000000000")
            << QByteArray("12345678901234567894\n126\n\n00000000000000000000") << "4个";
        // The digit is worked out from the first 19 characters, and whatever follows them is
        // dropped: the old 0 as well as " note".
        QTest::newRow("20位 replaces a wrong check digit, drops a tail")
            << QByteArray("Button3") << QByteArray("12345678901234567890 note\n")
            << QByteArray("12345678901234567894\n") << "1个";
        QTest::newRow("20位 only empty lines writes nothing")
            << QByteArray("Button3") << QByteArray("\n\n") << QByteArray("\n\n") << "";
    }

    // Each tool is one editing step: one change notification, one undo step.
    void lineTools()
    {
        QFETCH(QByteArray, tool);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, label);
        TfrmId* window = openResult();
        if (!before.isEmpty())
            putText(*window, before);
        // Clears the count left by putText, so any label found after the click comes from the tool
        // itself.
        window->labNum->clear();
        window->Memo1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        QSignalSpy changes(window->Memo1, &QsciScintilla::textChanged);

        button(*window, tool.constData())->click();
        QCOMPARE(textOf(*window), after);
        QCOMPARE(window->labNum->text(), label);
        QCOMPARE(changes.count(), label.isEmpty() ? 0 : 1);
        QVERIFY(boxes().empty());

        if (!label.isEmpty()) {
            window->Memo1->undo();
            QCOMPARE(textOf(*window), before);
            QVERIFY(!window->Memo1->canUndo());
        }
    }

    // A list larger than the slices a line tool's text goes in, its pages handed back
    // as they go in: the text the engine's tools give, each tool one undo step.
    void lineToolsOnAListOfManySlices()
    {
        TfrmId* window = openResult();
        QByteArray before;   // 44 MB
        // Each line is 4 + 17 = 21 digits and a break, 22 bytes, so two million lines make the 44
        // MB. Lines of 21 digits give both tools work: the first cuts them to 19, the second
        // completes those to 20.
        for (int i = 0; i < 2'000'000; ++i)
            before += "8986" + QByteArray::number(i * 3).rightJustified(17, '0') + '\n';
        // Loaded without an undo step. Otherwise the final canUndo check would find this load
        // below the two tools in the history.
        EditorLines(*window->Memo1).replace(std::string_view(before.constData(), std::size_t(before.size())), EditorLines::History::Forgotten);
        // steps[0] is the loaded text, steps[1] the text after Button1 and steps[2] the text after
        // Button3. Each tool starts from the last entry, so the loop below, going from 1 down to
        // 0, names the text each undo must bring back.
        std::vector<QByteArray> steps{before};
        for (const auto& [name, tool] : {std::pair<const char*, morvane::LineRewrite>{"Button1", &morvane::CutLineTo19},
                                         std::pair<const char*, morvane::LineRewrite>{"Button3", &morvane::CompleteLineTo20}}) {
            morvane::IdList list;
            list.appendText(std::string_view(steps.back().constData(), std::size_t(steps.back().size())));
            morvane::RewriteLines(list, tool);
            const std::string expected = list.joined("\n");
            button(*window, name)->click();
            QVERIFY(bytesOf(*window->Memo1) == QByteArray::fromStdString(expected));
            steps.push_back(bytesOf(*window->Memo1));
        }
        QVERIFY(boxes().empty());
        for (int step = 1; step >= 0; --step) {
            window->Memo1->undo();
            QVERIFY(bytesOf(*window->Memo1) == steps[std::size_t(step)]);
        }
        QVERIFY(!window->Memo1->canUndo());
    }

    void twentyFailsPartWayKeepingConvertedLines()
    {
        TfrmId* window = openResult();
        putText(*window, "1234567890123456789\n12\n12345678x0123456789\n1234567890123456789\n");
        QSignalSpy changes(window->Memo1, &QsciScintilla::textChanged);
        button(*window, "Button3")->click();

        QCOMPARE(textOf(*window),
                 QByteArray("12345678901234567894\n126\n12345678x0123456789\n1234567890123456789\n"));
        // The converted lines go in as one edit even though the tool failed, so a single change is
        // announced.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(boxes().size(), std::size_t{1});
        QCOMPARE(boxes()[0].title, QStringLiteral("Morvane"));
        QCOMPARE(boxes()[0].icon, BoxIcon::Stop);
        QCOMPARE(boxes()[0].text, QStringLiteral("'x' is not a valid integer value."));

        // The window goes on working.
        button(*window, "Button1")->click();
        // Cutting goes by length and does not look at the digits. The line with the x is exactly
        // 19 long and stays as it is, 126 is shorter and stays too, and the completed first line
        // loses its last digit again.
        QCOMPARE(textOf(*window),
                 QByteArray("1234567890123456789\n126\n12345678x0123456789\n1234567890123456789\n"));
    }

    // The same with the failure late in the list and empty lines before it: the lines
    // before it converted, the line and the rest as they were, one undo step.
    void twentyFailingLateKeepsTheLinesAfterIt()
    {
        TfrmId* window = openResult();
        const QByteArray before = "\n\n\n\n\n\n\n\n1234567890123456789\n1234567890123456789\n"
                                  "12345678x0123456789\n1234567890123456789\n12\n";
        putText(*window, before);
        window->Memo1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        button(*window, "Button3")->click();
        QCOMPARE(textOf(*window), QByteArray("\n\n\n\n\n\n\n\n12345678901234567894\n12345678901234567894\n"
                                             "12345678x0123456789\n1234567890123456789\n12\n"));
        QCOMPARE(boxes().size(), std::size_t{1});
        QCOMPARE(boxes()[0].text, QStringLiteral("'x' is not a valid integer value."));
        window->Memo1->undo();
        QCOMPARE(textOf(*window), before);
        QVERIFY(!window->Memo1->canUndo());
    }

    void twentyFailingOnTheFirstLineChangesNothing()
    {
        TfrmId* window = openResult();
        putText(*window, " 234567890123456789\n1234567890123456789");
        window->labNum->clear();
        QSignalSpy changes(window->Memo1, &QsciScintilla::textChanged);
        button(*window, "Button3")->click();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(textOf(*window), QByteArray(" 234567890123456789\n1234567890123456789"));
        QCOMPARE(boxes().size(), std::size_t{1});
        QCOMPARE(boxes()[0].text, QStringLiteral("' ' is not a valid integer value."));
    }

    // 清除 asks nothing and counts 0个; one Ctrl+Z brings the whole list back.
    void clearEmptiesAndCountsZero()
    {
        TfrmId* window = openResult();
        // The label is blank in a new window and clearing an empty editor alters no text, so the
        // count of zero has to come from the button and not from a text change.
        button(*window, "Button4")->click();   // already empty: still 0个
        QCOMPARE(window->labNum->text(), QStringLiteral("0个"));
        putText(*window, "1\n2\n");
        window->Memo1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        button(*window, "Button4")->click();
        QCOMPARE(textOf(*window), QByteArray());
        QCOMPARE(window->labNum->text(), QStringLiteral("0个"));
        window->Memo1->setFocus();
        QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(textOf(*window), QByteArray("1\n2\n"));
        QCOMPARE(window->labNum->text(), QStringLiteral("2个"));
        QVERIFY(!window->Memo1->canUndo());
    }

    // A line tool that runs out of memory shows "Out of memory." and leaves the list as
    // it was: with any budget short of what the tool takes, the list is either the
    // tool's result or untouched, never emptied or cut short.
    void toolOutOfMemoryLeavesTheList_data()
    {
        QTest::addColumn<QByteArray>("tool");
        QTest::addColumn<QByteArray>("before");
        // The budgets can only tell success from refusal if the tool alters its text. Here 20,000
        // of the 60,000 lines are repeats; in the next rows every line is one digit too long for
        // 19, or one short of 20.
        QTest::newRow("去重") << QByteArray("Button5") << digitLines(60'000, 20, 40'000);
        QTest::newRow("19位") << QByteArray("Button1") << digitLines(60'000, 20, 60'000);
        QTest::newRow("20位") << QByteArray("Button3") << digitLines(60'000, 19, 60'000);
    }

    void toolOutOfMemoryLeavesTheList()
    {
        QFETCH(QByteArray, tool);
        QFETCH(QByteArray, before);
        TfrmId* window = openResult();
        QByteArray after;
        std::size_t needed = 0;
        {
            TfrmId* measured = openResult();
            putText(*measured, before);
            // The window's repaints are Qt's to allocate, done before the budget:
            // the tool turns the event loop while it works.
            QCoreApplication::processEvents();
            // A first run without a limit finds the peak memory the tool takes. The peak is read
            // before textOf, whose own copy would otherwise count towards it.
            MemoryBudget measure(testsupport::unlimited);
            button(*measured, tool.constData())->click();
            needed = measure.peak();
            after = textOf(*measured);
        }
        QVERIFY(after != before);
        int refusals = 0;
        // Tries 1/64 to 63/64 of the measured peak. With a peak of 6.4 MB that is 100 KB up to 6.3
        // MB in steps of 100 KB, so the allocation that fails moves through the stages of the
        // tool.
        for (std::size_t parts = 1; parts < 64; ++parts) {
            const QString budgetName = QStringLiteral("budget %1/64").arg(parts);
            putText(*window, before);
            QVERIFY2(textOf(*window) == before, qPrintable(budgetName));
            boxes().clear();
            QCoreApplication::processEvents();
            {
                // The budget ends with this block, before the comparisons, because those allocate
                // memory too.
                MemoryBudget budget(needed * parts / 64);
                button(*window, tool.constData())->click();
            }
            // A caught box is the sign that the tool gave up, and it decides which of the two
            // texts is expected. A smaller budget may still suffice, so the test demands a refusal
            // somewhere and not at each step.
            const bool refused = !boxes().empty();
            QVERIFY2(bytesOf(*window) == (refused ? before : after), qPrintable(budgetName));
            if (refused)
                QCOMPARE(boxes()[0].text, QStringLiteral("Out of memory."));
            refusals += refused;
        }
        QVERIFY(refusals > 0);
        boxes().clear();
    }

    void copy_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("two lines with final break") << QByteArray("a\nb\n");
        QTest::newRow("no final break, CJK") << QByteArray("中\n12");
        QTest::newRow("empty editor") << QByteArray();
    }

    void copy()
    {
        QFETCH(QByteArray, text);
        TfrmId* window = openResult();
        putText(*window, text);
        window->Memo1->setSelection(0, 0, 0, 1);   // whatever is selected, all goes
        // Old text on the clipboard makes the empty editor a real case: the copy must replace it
        // with an empty text, and the clipboard must still offer a text format.
        QApplication::clipboard()->setText(QStringLiteral("left over"));
        button(*window, "Button2")->click();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasText());
        QCOMPARE(data->text().toUtf8(), text);
        QVERIFY(boxes().empty());
    }

    void selectionHint()
    {
        TfrmId* window = openResult();
        window->resize(400, 300);
        frame_->setActiveSubWindow(window);
        QCoreApplication::processEvents();
        ListEditor& editor = *window->Memo1;
        putText(*window, "12345678901234567890\n12345678901234567890\n中文x\n");
        QWidget* view = editor.viewport();

        // Dragging over the first line.
        QTest::mousePress(view, Qt::LeftButton, {}, pointAt(editor, 0));
        QTest::mouseMove(view, pointAt(editor, 20));
        QTest::mouseRelease(view, Qt::LeftButton, {}, pointAt(editor, 20));
        QCOMPARE(editor.toolTip(), QStringLiteral("选中20个字符"));

        // Two whole lines and the break between them; then CJK counts two a character.
        editor.setSelection(0, 0, 1, 20);
        QCOMPARE(editor.toolTip(), QStringLiteral("选中20个字符"));   // keyboard or code: untouched
        // The hint is worked out when a mouse button is released. The right button is used because
        // it leaves the selection set by code in place.
        QTest::mouseRelease(view, Qt::RightButton, {}, pointAt(editor, 0));
        // A break counts as two characters: 20 + 2 + 20 = 42. The selection further down gives 2
        // for the break, 2 for each of the two CJK characters and 1 for the x, so 7.
        QCOMPARE(editor.toolTip(), QStringLiteral("选中42个字符"));
        editor.setSelection(1, 20, 2, 3);   // break, 中, 文, x
        QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(editor.toolTip(), QStringLiteral("选中42个字符"));
        // Shift+Right has moved the end of the selection, so it is set again before it is counted.
        editor.setSelection(1, 20, 2, 3);
        QTest::mouseRelease(view, Qt::RightButton, {}, pointAt(editor, 0));
        QCOMPARE(editor.toolTip(), QStringLiteral("选中7个字符"));

        // A click that leaves no selection clears the hint.
        QTest::mouseClick(view, Qt::LeftButton, {}, pointAt(editor, 5));
        QVERIFY(!editor.hasSelectedText());
        QCOMPARE(editor.toolTip(), QString());
    }

    void closingPutsAsideInputsAndDestroysResults()
    {
        frmId_a = new TfrmId_a(frame_);
        putText(*frmId_a, "kept\n");
        QPointer<TfrmId> a = frmId_a;
        QVERIFY(!a->close());
        // deleteLater takes effect through a posted event, which a plain test function would not
        // reach. Sending these events now makes the check on the QPointer mean something: a window
        // marked for deletion would be gone by the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(a);
        QVERIFY(a->isMinimized());
        QCOMPARE(textOf(*a), QByteArray("kept\n"));
        QVERIFY(frame_->subWindowList().contains(a.data()));

        QPointer<TfrmId> result = openResult();
        putText(*result, "gone\n");
        // For a result window close() is accepted, where the input window above refused it and was
        // minimised instead. The QPointer turns null once the object is destroyed.
        QVERIFY(result->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!result);
        QCOMPARE(frame_->subWindowList().size(), 1);
        QVERIFY(a && !a->isHidden());
    }

    void windowsFontsFallBackToInstalledOnes()
    {
        TfrmId* window = openResult();
        QVERIFY(QFontInfo(QFont(QStringLiteral("Consolas"))).fixedPitch());
        // QFont keeps the family that was asked for, while QFontInfo tells which font was found
        // for it. The two checks together show that the form's font name is unchanged and that
        // another font is drawn in its place.
        QCOMPARE(window->font().family(), QStringLiteral("MS Sans Serif"));
        QVERIFY(QFontInfo(window->labNum->font()).family() != QStringLiteral("MS Sans Serif"));
        // What Scintilla draws with: 10.5 points, 14 pixels at 96 dpi.
        QCOMPARE(window->Memo1->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL,
                                              static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT)),
                 1050L);
    }
};

// The test class is declared in a .cpp file, so the code moc generates for it must be included
// after it.
QTEST_MAIN(ListWindowTest)
#include "tst_listwindow.moc"
