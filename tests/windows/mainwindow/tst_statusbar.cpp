// The frame's status bar with the real windows: it follows the active list window and
// every change of its text, a trouble item goes to its lines, the blank-edge fix is
// one undo step, and a result window says where it came from. Offscreen.

#include <functional>
#include <memory>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <Qsci/qsciscintilla.h>

#include "AuditStatus.h"
#include "BackgroundAudit.h"
#include "WindowTestSupport.h"
#include "Fonts.h"
#include "TfrmId_a.h"
#include "TfrmId_b.h"
#include "TmainForm.h"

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
        QTRY_COMPARE(summary(), QStringLiteral("0行"));
        setLines(*frmId_a, {iccid(1), iccid(2), iccid(3)});
        QTRY_COMPARE(summary(), QStringLiteral("3行 · 20位ICCID 3"));
        // A clean list: nothing that catches the eye.
        QVERIFY(troubleShown().isEmpty());
        QVERIFY(warning().isEmpty());

        // Typing: the bar waits until the text is still, then follows.
        frmId_a->Memo1->setCursorPosition(3, 0);
        QTest::keyClicks(frmId_a->Memo1, QStringLiteral("ICCID"));
        QTest::keyClick(frmId_a->Memo1, Qt::Key_Return);
        QCOMPARE(summary(), QStringLiteral("3行 · 20位ICCID 3"));
        QTRY_COMPARE(summary(), QStringLiteral("4行 · 20位ICCID 3 · 非数字1"));
        QCOMPARE(troubleShown(), QStringList{QStringLiteral("非数字1")});

        // Another window: its own figures, never A's meanwhile.
        activate(frmId_b);
        QVERIFY(summary() != QStringLiteral("4行 · 20位ICCID 3 · 非数字1"));
        QTRY_COMPARE(summary(), QStringLiteral("0行"));
        QVERIFY(!item("auditNotDigits"));

        // A changed while B was active: back on A, the new text counts.
        setLines(*frmId_a, {iccid(1), iccid(1)});
        activate(frmId_a);
        QTRY_COMPARE(summary(), QStringLiteral("2行 · 不同1 · 重复1 · 20位ICCID 2"));
        // Known and unchanged: shown at once.
        activate(frmId_b);
        QTRY_COMPARE(summary(), QStringLiteral("0行"));
        activate(frmId_a);
        QCOMPARE(summary(), QStringLiteral("2行 · 不同1 · 重复1 · 20位ICCID 2"));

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
        QCOMPARE(badCheck->text(), QStringLiteral("校验位错2"));

        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 2);
        QCOMPARE(editor.selectedText(), lines[2]);
        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 45);
        QVERIFY(lineOnScreen(editor, 45));
        // Past the last one: round again from the first.
        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 2);

        // Once the user has put the caret elsewhere, the first one again.
        QTest::mouseClick(badCheck, Qt::LeftButton);
        editor.setCursorPosition(50, 0);
        QTest::mouseClick(badCheck, Qt::LeftButton);
        QCOMPARE(selectedLine(editor), 2);
        QCOMPARE(editor.text(), lines.join(u'\n') + u'\n');   // nothing changed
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
        QTRY_VERIFY(summary().contains(QStringLiteral("首尾空白3")));

        QTest::mouseClick(trim, Qt::LeftButton);
        // Blanks inside a line stay.
        QCOMPARE(frmId_a->Memo1->text(),
                 QStringList({iccid(1), iccid(2), iccid(3), QStringLiteral("a b"), iccid(4)}).join(u'\n') + u'\n');
        QCOMPARE(frmId_a->labNum->text(), QStringLiteral("5个"));
        // The bar follows without waiting for the text to be still.
        QTRY_COMPARE(summary(), QStringLiteral("5行 · 20位ICCID 4 · 非数字1"));
        QVERIFY(!trim->isVisible());

        QTest::keyClick(frmId_a->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(frmId_a->Memo1->text(), before);
        QTRY_VERIFY(trim->isVisible());

        // Nothing to trim: not offered.
        setLines(*frmId_b, {iccid(1)});
        activate(frmId_b);
        QTRY_COMPARE(summary(), QStringLiteral("1行 · 20位ICCID 1"));
        QVERIFY(!trim->isVisible());
    }

    void aChangeDuringAnAuditNeverShowsTheOldFigures()
    {
        setLines(*frmId_a, {iccid(1)});
        QTRY_COMPARE(summary(), QStringLiteral("1行 · 20位ICCID 1"));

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
        QTRY_COMPARE(summary(), QStringLiteral("3行 · 20位ICCID 3"));
        QVERIFY(handedOver >= 2);
        QVERIFY2(!shown.join(u'|').contains(QStringLiteral("2行")), qPrintable(shown.join(u'|')));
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

        QTRY_COMPARE(summary(), QStringLiteral("A 3 · B 4 → 3 · 19位3"));
        QCOMPARE(warning(), QStringLiteral("注意：B多为20位、A多为19位：先对B用19位才对得上；B有1行重复，逐份计算"));
        // However much it says, the bar moves nothing above it.
        QCOMPARE(form->ToolBar->geometry(), toolBar);
        QCOMPARE(form->mdiArea->geometry(), area);
        QCOMPARE(form->size(), QSize(689, 529));

        // A list window of its own: no origin, no warning.
        activate(frmId_a);
        QTRY_COMPARE(summary(), QStringLiteral("3行 · 19位3"));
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
};

QTEST_MAIN(StatusBarTest)
#include "tst_statusbar.moc"
