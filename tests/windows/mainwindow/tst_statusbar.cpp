// The frame's status bar with the real windows: it follows the active list window and
// every change of its text (reading it where it lies), a trouble item goes to its
// lines (a search that can be cancelled), the blank-edge fix is one undo step, and a
// result window says where it came from. Offscreen.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <Qsci/qsciscintilla.h>

#include "statusbar/AuditStatus.h"
#include "statusbar/BackgroundAudit.h"
#include "tests/windows/support/WindowTestSupport.h"
#include "platform/Fonts.h"
#include "platform/LongWork.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "Unit1/TmainForm.h"

namespace {

// The ICCID with body 8986 + `n` (15 digits) and its Luhn check digit.
QString iccid(qulonglong n)
{
    const QString body = QStringLiteral("8986") + QString::number(n).rightJustified(15, u'0');
    int sum = 0;
    for (int i = 0; i < 19; ++i) {
        int d = body[i].digitValue();
        if (i % 2 == 0)
            d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    return body + QString::number((10 - sum % 10) % 10);
}

QString wrongCheck(const QString& id)
{
    return id.left(19) + QString::number((id.back().digitValue() + 1) % 10);
}

void setLines(TfrmId& window, const QStringList& lines)
{
    window.Memo1->setText(lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
}

long send(QsciScintilla& editor, unsigned int message, unsigned long w = 0)
{
    return editor.SendScintilla(message, w);
}

// The line the selection starts on, and whether exactly that line is selected.
int selectedLine(QsciScintilla& editor)
{
    const long start = send(editor, QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long line = send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    const bool whole = start == send(editor, QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)) &&
                       send(editor, QsciScintillaBase::SCI_GETSELECTIONEND) ==
                           send(editor, QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    return whole ? int(line) : -1;
}

bool lineOnScreen(QsciScintilla& editor, int line)
{
    const long first = send(editor, QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long shown = send(editor, QsciScintillaBase::SCI_LINESONSCREEN);
    return line >= first && line < first + shown;
}

} // namespace

class StatusBarTest : public QObject {
    Q_OBJECT

    testsupport::ProgramPerTest run;
    TmainForm* form = nullptr;

    QString summary() const { return form->auditStatus().summaryShown(); }
    QString warning() const { return form->auditStatus().warningShown(); }
    QToolButton* item(const char* name) const { return form->StatusBar1->findChild<QToolButton*>(QLatin1String(name)); }
    void activate(QMdiSubWindow* window) { form->mdiArea->setActiveSubWindow(window); }
    QStringList troubleShown() const
    {
        QStringList texts;
        for (QToolButton* button : form->StatusBar1->findChildren<QToolButton*>()) {
            if (button->isVisible())
                texts << button->text();
        }
        return texts;
    }

private slots:
    void initTestCase() { morvane::platform::installFontSubstitutions(); }

    void init()
    {
        QVERIFY(run.start());
        form = run.program->form.get();
    }

    void cleanup()
    {
        form = nullptr;
        QVERIFY(run.stop());
    }

    void followsTheActiveWindowAndItsText()
    {
        QTRY_COMPARE(summary(), QStringLiteral("0个"));
        setLines(*frmId_a, {iccid(1), iccid(2), iccid(3)});
        QTRY_COMPARE(summary(), QStringLiteral("3个 · 20位ICCID 3"));
        // A clean list: nothing that catches the eye.
        QVERIFY(troubleShown().isEmpty());
        QVERIFY(warning().isEmpty());

        // Typing: the bar counts as the count label does and says that the rest is being
        // counted, until the text has been still and its audit is known.
        frmId_a->Memo1->setCursorPosition(3, 0);
        QTest::keyClicks(frmId_a->Memo1, QStringLiteral("ICCID"));
        QTest::keyClick(frmId_a->Memo1, Qt::Key_Return);
        QCOMPARE(frmId_a->labNum->text(), QStringLiteral("4个"));
        QCOMPARE(summary(), QStringLiteral("4个 · 统计中…"));
        QTRY_COMPARE(summary(), QStringLiteral("4个 · 20位ICCID 3 · 非数字 1"));
        QCOMPARE(troubleShown(), QStringList{QStringLiteral("非数字 1")});

        // Another window: its own figures, never A's meanwhile.
        activate(frmId_b);
        QVERIFY(summary() != QStringLiteral("4个 · 20位ICCID 3 · 非数字 1"));
        QTRY_COMPARE(summary(), QStringLiteral("0个"));
        QVERIFY(!item("auditNotDigits"));

        // A changed while B was active: back on A, the new text counts.
        setLines(*frmId_a, {iccid(1), iccid(1)});
        activate(frmId_a);
        QTRY_COMPARE(summary(), QStringLiteral("2个 · 去重后 1 · 重复 1 · 20位ICCID 2"));
        // Known and unchanged: shown at once.
        activate(frmId_b);
        QTRY_COMPARE(summary(), QStringLiteral("0个"));
        activate(frmId_a);
        QCOMPARE(summary(), QStringLiteral("2个 · 去重后 1 · 重复 1 · 20位ICCID 2"));

        // The hints of the window commands do not take the bar's place.
        QStatusTipEvent tip(form->WindowTileVertical1->statusTip());
        QApplication::sendEvent(form->MainMenu1, &tip);
        QVERIFY(form->StatusBar1->currentMessage().isEmpty());
    }

    void troubleItemGoesToItsLines()
    {
        QStringList lines;
        for (int i = 0; i < 60; ++i)
            lines << iccid(qulonglong(100 + i));
        lines[2] = wrongCheck(lines[2]);
        lines[45] = wrongCheck(lines[45]);
        setLines(*frmId_a, lines);
        QsciScintilla& editor = *frmId_a->Memo1;
        QVERIFY(!lineOnScreen(editor, 45));

        QToolButton* badCheck = nullptr;
        QTRY_VERIFY((badCheck = item("auditIccid20BadCheck")) != nullptr);
        QCOMPARE(badCheck->text(), QStringLiteral("校验位错 2"));

        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 2);
        QCOMPARE(editor.selectedText(), lines[2]);
        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 45);
        QVERIFY(lineOnScreen(editor, 45));
        // Past the last one: round again from the first.
        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 2);

        // On from wherever the user has put the caret: the next one after it, past the
        // last one the first; a caret at a line's start counts that line.
        editor.setCursorPosition(10, 0);
        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 45);
        editor.setCursorPosition(50, 0);
        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 2);
        editor.setCursorPosition(45, 0);
        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 45);
        QCOMPARE(editor.text(), lines.join(u'\n') + u'\n');   // nothing changed

        // The search is long work: cancelled, the caret stays where it was.
        editor.setCursorPosition(10, 3);
        std::vector<std::string> steps;
        morvane::platform::SetStepObserver([&](std::string_view step) {
            steps.emplace_back(step);
            morvane::platform::CancelLongWork();
        });
        struct Unobserve {
            ~Unobserve() { morvane::platform::SetStepObserver({}); }
        } unobserve;
        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(steps, std::vector<std::string>{"查找"});
        int line = -1, index = -1;
        editor.getCursorPosition(&line, &index);
        QCOMPARE(line, 10);
        QCOMPARE(index, 3);
        QVERIFY(!editor.hasSelectedText());
        morvane::platform::SetStepObserver({});
        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 45);
    }

    void trimFixIsOneUndoStep()
    {
        const QStringList lines{QStringLiteral(" ") + iccid(1), iccid(2) + QStringLiteral("\t"),
                                QStringLiteral("\u00A0") + iccid(3) + QStringLiteral("\u3000"),
                                QStringLiteral("a b"), iccid(4)};
        setLines(*frmId_a, lines);
        const QString before = frmId_a->Memo1->text();
        QToolButton* trim = item("auditTrim");
        QVERIFY(trim);
        QTRY_VERIFY(trim->isVisible());
        QTRY_VERIFY(summary().contains(QStringLiteral("首尾空白 3")));

        QTest::mouseClick(trim, Qt::LeftButton);
        // Blanks inside a line stay.
        QCOMPARE(frmId_a->Memo1->text(),
                 QStringList({iccid(1), iccid(2), iccid(3), QStringLiteral("a b"), iccid(4)}).join(u'\n') + u'\n');
        QCOMPARE(frmId_a->labNum->text(), QStringLiteral("5个"));
        // The bar follows without waiting for the text to be still.
        QTRY_COMPARE(summary(), QStringLiteral("5个 · 20位ICCID 4 · 非数字 1"));
        QVERIFY(!trim->isVisible());

        QTest::keyClick(frmId_a->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(frmId_a->Memo1->text(), before);
        QTRY_VERIFY(trim->isVisible());

        // Nothing to trim: not offered.
        setLines(*frmId_b, {iccid(1)});
        activate(frmId_b);
        QTRY_COMPARE(summary(), QStringLiteral("1个 · 20位ICCID 1"));
        QVERIFY(!trim->isVisible());
    }

    void aChangeDuringAnAuditNeverShowsTheOldFigures()
    {
        setLines(*frmId_a, {iccid(1)});
        QTRY_COMPARE(summary(), QStringLiteral("1个 · 20位ICCID 1"));

        // Every summary the bar shows from here on.
        QStringList shown;
        struct Recorder : QObject {
            std::function<void()> record;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::ToolTipChange)
                    record();
                return false;
            }
        } recorder;
        recorder.record = [&] { shown << summary(); };
        QWidget* strip = form->StatusBar1->findChild<QWidget*>(QStringLiteral("auditSummary"));
        QVERIFY(strip);
        strip->installEventFilter(&recorder);

        // The text changes once its copy has gone to be audited.
        int handedOver = 0;
        morvane::BackgroundAudit::setHandOverHook([&] {
            if (++handedOver == 1)
                setLines(*frmId_a, {iccid(1), iccid(2), iccid(3)});
        });
        struct Unhook {
            ~Unhook() { morvane::BackgroundAudit::setHandOverHook({}); }
        } unhook;
        setLines(*frmId_a, {iccid(1), iccid(2)});
        QTRY_COMPARE(summary(), QStringLiteral("3个 · 20位ICCID 3"));
        QVERIFY(handedOver >= 2);
        // Until then only counts (each the label's at its time), saying the rest is being counted.
        for (const QString& summaryShown : shown.mid(0, shown.size() - 1))
            QVERIFY2(summaryShown.endsWith(QStringLiteral(" · 统计中…")), qPrintable(shown.join(u'|')));
    }

    // A change the audit takes a while to catch up with (clear, undo): the bar says at
    // once that it is counting, with the count the label shows, never the old figures.
    void aChangedListIsBeingCountedAtOnce()
    {
        QStringList lines;
        for (int i = 1; i <= 20'000; ++i)
            lines << iccid(qulonglong(i));
        setLines(*frmId_a, lines);
        const QString audited = QStringLiteral("20000个 · 20位ICCID 20000");
        QTRY_COMPARE(summary(), audited);

        QTest::mouseClick(testsupport::button(*frmId_a, "Button4"), Qt::LeftButton);   // 清除
        QCOMPARE(frmId_a->labNum->text(), QStringLiteral("0个"));
        QCOMPARE(summary(), QStringLiteral("0个 · 统计中…"));
        QTRY_COMPARE(summary(), QStringLiteral("0个"));

        QTest::keyClick(frmId_a->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(frmId_a->labNum->text(), QStringLiteral("20000个"));
        QCOMPARE(summary(), QStringLiteral("20000个 · 统计中…"));
        QTRY_COMPARE(summary(), audited);
    }

    // The audit reads the text where it lies: the next key typed where the last one
    // was moves nothing, however long the list (Scintilla's gap stays at the caret,
    // or before it, where a repaint may have read a line).
    void theAuditLeavesTheTextWhereTypingPutIt()
    {
        QStringList lines;
        for (int i = 1; i <= 2000; ++i)
            lines << iccid(qulonglong(i));
        setLines(*frmId_a, lines);
        QTRY_COMPARE(summary(), QStringLiteral("2000个 · 20位ICCID 2000"));
        QsciScintilla& editor = *frmId_a->Memo1;
        editor.setCursorPosition(1000, 0);
        QTest::keyClick(&editor, Qt::Key_7);
        const long caret = send(editor, QsciScintillaBase::SCI_GETCURRENTPOS);
        QCOMPARE(send(editor, QsciScintillaBase::SCI_GETGAPPOSITION), caret);
        QTRY_COMPARE(summary(), QStringLiteral("2000个 · 20位ICCID 1999 · 21位 1"));
        QVERIFY(send(editor, QsciScintillaBase::SCI_GETGAPPOSITION) <= caret);
    }

    void resultWindowSaysWhereItCameFrom()
    {
        const QRect toolBar = form->ToolBar->geometry();
        const QRect area = form->mdiArea->geometry();

        setLines(*frmId_a, {iccid(1).left(19), iccid(2).left(19), iccid(3).left(19)});
        setLines(*frmId_b, {iccid(1), iccid(2), iccid(2), iccid(5)});
        QTest::mouseClick(form->ToolBar->widgetForAction(form->atBuji_A_B), Qt::LeftButton);
        auto* result = qobject_cast<TfrmId*>(form->mdiArea->currentSubWindow());
        QVERIFY(result && result != frmId_a && result != frmId_b);

        QTRY_COMPARE(summary(), QStringLiteral("A 3 · B 4 → 3 · 19位 3"));
        // Nothing matched: said first, with why.
        QCOMPARE(warning(), QStringLiteral("一行也没对上：结果就是 A 原样。可能的原因：B 多为20位、A 多为19位：对 B 用19位才对得上（有首尾空白的先 [去除] 再截，次序不能反），或按前19位比较。注意：B 有 1 个重复，每一份都单独计数"));
        // However much it says, the bar moves nothing above it.
        QCOMPARE(form->ToolBar->geometry(), toolBar);
        QCOMPARE(form->mdiArea->geometry(), area);
        QCOMPARE(form->size(), QSize(689, 529));
        // The link beside it: the same operation matched on 19 characters, every line whole.
        QToolButton* first19 = item("auditMatchFirst19");
        QVERIFY(first19 && first19->isVisible());
        QTest::mouseClick(first19, Qt::LeftButton);
        auto* matched = qobject_cast<TfrmId*>(form->mdiArea->currentSubWindow());
        QVERIFY(matched && matched != result);
        QCOMPARE(matched->windowTitle(), form->atBuji_A_B->text() + QStringLiteral("（按前19位）"));
        QCOMPARE(matched->Memo1->text(), iccid(3).left(19) + u'\n');
        QTRY_COMPARE(summary(), QStringLiteral("A 3 · B 4 → 1 · 19位 1"));
        // Cards, not lines: B's repeated card counts once, and there is nothing to say.
        QVERIFY(warning().isEmpty());
        QVERIFY(!first19->isVisible());
        activate(result);
        QTRY_COMPARE(summary(), QStringLiteral("A 3 · B 4 → 3 · 19位 3"));

        // A list window of its own: no origin, no warning.
        activate(frmId_a);
        QTRY_COMPARE(summary(), QStringLiteral("3个 · 19位 3"));
        QVERIFY(warning().isEmpty());

        // A and B changed before the result is first shown: its origin stays, its warning
        // cannot be told any more.
        QTest::mouseClick(form->ToolBar->widgetForAction(form->atJiaoji), Qt::LeftButton);
        setLines(*frmId_b, {});
        QTRY_COMPARE(summary(), QStringLiteral("A 3 · B 4 → 0"));
        QVERIFY(warning().isEmpty());

        // The result closes: the bar follows the window that is current then.
        QPointer<TfrmId> closed(qobject_cast<TfrmId*>(form->mdiArea->currentSubWindow()));
        QVERIFY(closed && closed->close());
        QTRY_VERIFY(closed.isNull());
        QTRY_VERIFY(!summary().startsWith(QStringLiteral("A 3 · B 4 → 0")));
    }

    // Matched on 19 characters, a key is a card: held whole and as "…F", or twice, it
    // counts once, and comes out once, as its first line in the list.
    void firstNineteenCountsCards()
    {
        const QString c1 = iccid(1), c2 = iccid(2), c3 = iccid(3);
        setLines(*frmId_a, {c1.left(19) + u'F', c1, c2, c3, c3});
        setLines(*frmId_b, {c1.left(19), c2.left(19), c2.left(19)});
        QString matched;
        const auto first19 = [&](QAction* command) {
            matched = QStringLiteral("<none>");
            QTest::mouseClick(form->ToolBar->widgetForAction(command), Qt::LeftButton);
            QToolButton* link = nullptr;
            QTRY_VERIFY((link = item("auditMatchFirst19")) && link->isVisible());
            QTest::mouseClick(link, Qt::LeftButton);
            matched = qobject_cast<TfrmId*>(form->mdiArea->currentSubWindow())->Memo1->text();
        };
        first19(form->atBuji_A_B);
        QCOMPARE(matched, c3 + u'\n');
        first19(form->atJiaoji);
        QCOMPARE(matched, c1.left(19) + QStringLiteral("F\n") + c2 + u'\n');
        first19(form->atBuji_B_A);
        QCOMPARE(matched, QString());

        // Long work as the operations are: cancelled at any of its steps, no window opens.
        QTest::mouseClick(form->ToolBar->widgetForAction(form->atJiaoji), Qt::LeftButton);
        QToolButton* link = nullptr;
        QTRY_VERIFY((link = item("auditMatchFirst19")) && link->isVisible());
        const auto windows = form->mdiArea->subWindowList().size();
        struct Unobserve {
            ~Unobserve() { morvane::platform::SetStepObserver({}); }
        } unobserve;
        for (const std::string at : {"读取A和B", "按前19位配对", "写入结果"}) {
            std::vector<std::string> steps;
            morvane::platform::SetStepObserver([&](std::string_view step) {
                steps.emplace_back(step);
                if (step == at)
                    morvane::platform::CancelLongWork();
            });
            QTest::mouseClick(link, Qt::LeftButton);
            QVERIFY2(std::find(steps.begin(), steps.end(), at) != steps.end(), at.c_str());
            QCOMPARE(form->mdiArea->subWindowList().size(), windows);
        }
        morvane::platform::SetStepObserver({});
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(form->mdiArea->subWindowList().size(), windows + 1);
    }

    // Whole rows against bare numbers: the result says nothing matched and why, and
    // [取列] takes the rows' identifier column in the list that holds them, one undo step.
    void rowsAgainstNumbersOfferTheColumn()
    {
        QStringList rows, numbers;
        for (int i = 1; i <= 3; ++i) {
            rows << iccid(qulonglong(i)) + QStringLiteral(",已激活,2026-12-18");
            numbers << iccid(qulonglong(i));
        }
        setLines(*frmId_a, QStringList{QStringLiteral("ICCID,状态,日期")} + rows);
        setLines(*frmId_b, numbers);
        QTest::mouseClick(form->ToolBar->widgetForAction(form->atJiaoji), Qt::LeftButton);
        QTRY_VERIFY(warning().startsWith(QStringLiteral("一行也没对上：交集是空的。可能的原因：A 是整行的表格（逗号分隔，3 列）")));
        QToolButton* take = item("auditTakeColumn");
        QVERIFY(take && take->isVisible());
        QCOMPARE(take->text(), QStringLiteral("[取列]"));
        run.caught->column = {morvane::platform::ColumnAnswerKind::Column, 0};
        QTest::mouseClick(take, Qt::LeftButton);
        QCOMPARE(run.caught->columnQuestions.size(), std::size_t{1});
        QCOMPARE(run.caught->columnQuestions[0].defaultColumn, 0);
        run.caught->columnQuestions.clear();
        QCOMPARE(form->mdiArea->currentSubWindow(), frmId_a);
        QCOMPARE(frmId_a->Memo1->text(), numbers.join(u'\n') + u'\n');
        QTest::mouseClick(form->ToolBar->widgetForAction(form->atJiaoji), Qt::LeftButton);
        QTRY_COMPARE(summary(), QStringLiteral("A 3 · B 3 → 3 · 20位ICCID 3"));
        QVERIFY(warning().isEmpty());
        frmId_a->Memo1->undo();
        QCOMPARE(frmId_a->Memo1->text(), QStringLiteral("ICCID,状态,日期\n") + rows.join(u'\n') + u'\n');
    }

    // A's zero tail turns red once B holds the number it was cut from, and back again
    // once B no longer does.
    void aZeroTailIsRedWhereTheOtherListHoldsItsNumber()
    {
        const QString whole = iccid(123456789012);
        const QString cut = whole.left(15) + QStringLiteral("00000");
        setLines(*frmId_a, {iccid(1), iccid(2), cut});
        setLines(*frmId_b, {iccid(3)});
        activate(frmId_a);
        QTRY_VERIFY(summary().contains(QStringLiteral("15位后全零 1")));
        QVERIFY(!troubleShown().contains(QStringLiteral("15位后全零 1")));
        setLines(*frmId_b, {iccid(3), whole});
        activate(frmId_b);
        activate(frmId_a);
        QTRY_VERIFY(troubleShown().contains(QStringLiteral("15位后全零 1")));
    }

    // [拆分] and [合并]: each one step that undo takes back, offered beside the lines
    // they mend and gone once nothing is left to mend.
    void splitAndUngroupFixesAreOneUndoStepEach()
    {
        const QString grouped = QStringLiteral("8986 0012 3456 7890 1234");
        setLines(*frmId_a, {QStringLiteral("ICCID"), iccid(1) + QStringLiteral(", ") + iccid(2) + QStringLiteral("，") + iccid(3),
                            grouped});
        const QString before = frmId_a->Memo1->text();
        QTRY_COMPARE(summary(), QStringLiteral("3个 · 含多个号码 1（共 3 个号码） · 数字分组 1 · 非数字 1"));
        QToolButton* split = item("auditSplit");
        QToolButton* ungroup = item("auditUngroup");
        QVERIFY(split && split->isVisible() && ungroup && ungroup->isVisible());

        QTest::mouseClick(split, Qt::LeftButton);
        const QString splitText =
            QStringList({QStringLiteral("ICCID"), iccid(1), iccid(2), iccid(3), grouped}).join(u'\n') + u'\n';
        QCOMPARE(frmId_a->Memo1->text(), splitText);
        QTRY_COMPARE(summary(), QStringLiteral("5个 · 数字分组 1 · 20位ICCID 3 · 非数字 1"));
        QVERIFY(!split->isVisible());

        QTest::mouseClick(ungroup, Qt::LeftButton);
        QCOMPARE(frmId_a->Memo1->text(),
                 QStringList({QStringLiteral("ICCID"), iccid(1), iccid(2), iccid(3), QStringLiteral("89860012345678901234")})
                         .join(u'\n') + u'\n');
        QCOMPARE(frmId_a->labNum->text(), QStringLiteral("5个"));

        QTest::keyClick(frmId_a->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(frmId_a->Memo1->text(), splitText);
        QTest::keyClick(frmId_a->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(frmId_a->Memo1->text(), before);
        QTRY_VERIFY(split->isVisible());
    }

    // "20位 N" counts lines with a right and a wrong check digit: a click visits both.
    void anItemVisitsEveryLineItCounts()
    {
        const QString plain = wrongCheck(iccid(7));
        setLines(*frmId_a, {QStringLiteral("张三"), iccid(5), QStringLiteral("李四"), plain, QStringLiteral("王五"),
                            QStringLiteral("赵六")});
        QToolButton* twenty = nullptr;
        QTRY_VERIFY((twenty = item("auditIccid20BadCheck")) != nullptr);
        QCOMPARE(twenty->text(), QStringLiteral("20位 2"));
        QsciScintilla& editor = *frmId_a->Memo1;
        editor.setCursorPosition(0, 0);
        QTest::mouseClick(twenty, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 1);
        QTest::mouseClick(twenty, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 3);
        QTest::mouseClick(twenty, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 1);

        // Empty lines select nothing, and are visited one after another all the same.
        setLines(*frmId_b, {iccid(1), QString(), iccid(2), QString(), iccid(3)});
        activate(frmId_b);
        QToolButton* empty = nullptr;
        QTRY_VERIFY((empty = item("auditEmpty")) != nullptr);
        QsciScintilla& b = *frmId_b->Memo1;
        b.setCursorPosition(0, 0);
        QTest::mouseClick(empty, Qt::LeftButton);
        QCOMPARE(b.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                 static_cast<unsigned long>(b.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS))), 1L);
        QTest::mouseClick(empty, Qt::LeftButton);
        QCOMPARE(b.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                 static_cast<unsigned long>(b.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS))), 3L);
    }

    // 20位 on one list completes every number; where the other's 20th digit is not a
    // check digit those never match, and the result says so.
    void checkDigitsThatNeverMatchAreWarnedOf()
    {
        QStringList own, completed;
        for (int i = 0; i < 20; ++i) {
            own << (i % 4 == 0 ? wrongCheck(iccid(qulonglong(i + 1))) : iccid(qulonglong(i + 1)));
            completed << iccid(qulonglong(i + 1));
        }
        setLines(*frmId_a, own);
        setLines(*frmId_b, completed);
        QTest::mouseClick(form->ToolBar->widgetForAction(form->atBuji_A_B), Qt::LeftButton);
        QTRY_COMPARE(summary(), QStringLiteral("A 20 · B 20 → 5 · 20位 5"));
        QVERIFY(warning().startsWith(QStringLiteral("注意：A 有 5 个20位号码的末位不是校验位")));
        QVERIFY(item("auditMatchFirst19")->isVisible());
    }

    // However much it has to say, the bar ends where the frame does, in "…".
    void aSummaryCutAtTheEdgeEndsInAnEllipsis()
    {
        QStringList a;
        for (int i = 0; i < 5; ++i)
            a << QStringLiteral(" ") + iccid(qulonglong(i)) << iccid(qulonglong(i)) << QString();
        setLines(*frmId_a, a);
        setLines(*frmId_b, {iccid(1).left(19), iccid(1).left(19)});
        QTest::mouseClick(form->ToolBar->widgetForAction(form->atJiaoji), Qt::LeftButton);
        QTRY_VERIFY(!warning().isEmpty());
        auto* strip = form->StatusBar1->findChild<QWidget*>(QStringLiteral("auditSummary"));
        auto* warningLabel = form->StatusBar1->findChild<QLabel*>(QStringLiteral("auditWarning"));
        auto* ellipsis = form->StatusBar1->findChild<QLabel*>(QStringLiteral("auditEllipsis"));
        QVERIFY(strip && warningLabel && ellipsis);
        const bool cut = (warningLabel->isVisible() && warningLabel->text().endsWith(u'…')) || ellipsis->isVisible();
        QVERIFY(cut);
        for (QWidget* child : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                QVERIFY2(child->geometry().right() < strip->width(), qPrintable(child->objectName()));
        }
        // Wider, and the whole warning shows.
        form->resize(1360, form->height());
        QTRY_COMPARE(warningLabel->text(), warning());
        QVERIFY(!ellipsis->isVisible());
    }
};

QTEST_MAIN(StatusBarTest)
#include "tst_statusbar.moc"
