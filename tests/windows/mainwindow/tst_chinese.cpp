// What Qt and the editor library show of themselves speaks Chinese, whatever the
// system's locale: the editor's context menu, a list window's system menu (with the
// desktop's own words and keys), the buttons of a message box.

#include <memory>

#include <QAction>
#include <QKeySequence>
#include <QApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "Unit1/ChineseTexts.h"
#include "platform/Fonts.h"
#include "frmIdU/TfrmId.h"

namespace {

QStringList entries(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

// Chinese, with at most an accelerator such as "(&C)" in Latin letters (and "…").
bool isChinese(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\(&[A-Z]\\)…?$")));
    return !text.isEmpty() && !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

} // namespace

class ChineseTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // An English desktop: the texts must be Chinese all the same.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        morvane::platform::installFontSubstitutions();
        QVERIFY2(morvane::installChineseTexts(*qApp), "Qt's Chinese translations are not installed");
    }

    void listWindowMenus()
    {
        QMdiArea frame;
        auto* window = new TfrmId(&frame);

        const std::unique_ptr<QMenu> context(window->Memo1->createContextMenu());
        QVERIFY(context);
        const QStringList editorEntries = entries(*context);
        QVERIFY(editorEntries.contains(QStringLiteral("复制(&C)")));
        QVERIFY(editorEntries.contains(QStringLiteral("粘贴(&P)")));
        QVERIFY(editorEntries.contains(QStringLiteral("全选(&A)")));
        QVERIFY(editorEntries.contains(QStringLiteral("打开文件(&O)…")));
        for (const QString& text : editorEntries)
            QVERIFY2(isChinese(text), qPrintable(text));

    }

    // The words and keys of the desktop's own child windows: no "stay on top", Close
    // on Ctrl+F4 alone (never Ctrl+W), Next on Ctrl+F6, separators where it has them.
    void childSystemMenu()
    {
        QMdiArea frame;
        auto* window = new TfrmId(&frame);
        QStringList shown;
        for (const QAction* action : window->systemMenu()->actions()) {
            QVERIFY(!action->isCheckable());
            if (action->isSeparator()) {
                shown << QStringLiteral("-");
                continue;
            }
            const QKeySequence key = action->shortcut();
            shown << action->text() + (key.isEmpty() ? QString() : u'\t' + key.toString());
            QCOMPARE(action->shortcuts().size(), key.isEmpty() ? 0 : 1);
        }
        QCOMPARE(shown, (QStringList{"还原(&R)", "移动(&M)", "大小(&S)", "最小化(&N)", "最大化(&X)", "-",
                                     "关闭(&C)\tCtrl+F4", "-", "下一个(&T)\tCtrl+F6"}));
    }

    void messageBoxButton()
    {
        QMessageBox box;
        QCOMPARE(box.addButton(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    }
};

QTEST_MAIN(ChineseTextsTest)
#include "tst_chinese.moc"
