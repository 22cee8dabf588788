// Real exports coming into a list: every encoding a clerk meets and every table form,
// through the menu (打开文件), a drop and the clipboard alike; workbooks, good and bad;
// the column question that a table brings, its answers, and the dialog that asks it.

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ColumnChoice.h"
#include "platform/ColumnDialog.h"
#include "platform/FileDialogs.h"
#include "platform/ListEditor.h"
#include "platform/LongWork.h"
#include "tests/windows/support/PlatformTestSupport.h"
#include "platform/TableColumn.h"

using morvane::platform::ColumnAnswer;
using morvane::platform::ColumnAnswerKind;
using morvane::platform::ColumnRequest;
using morvane::platform::ListEditor;
using testsupport::bytesOf;
using testsupport::CaughtBoxes;
using testsupport::offerOnClipboard;
using testsupport::pointAt;

Q_DECLARE_METATYPE(ColumnAnswerKind)

namespace {

const QByteArray kI1 = "89860112345678901237", kI2 = "89860000000000000050", kI3 = "89014103211118510720";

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

void putText(ListEditor& editor, const QByteArray& bytes)
{
    editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, std::uintptr_t{0}, "");
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<std::uintptr_t>(bytes.size()),
                         bytes.constData());
    editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    QCoreApplication::processEvents();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// `utf8` in the encoding named: as a spreadsheet or Windows writes it.
QByteArray encoded(const QByteArray& utf8, const QString& encoding)
{
    const QString text = QString::fromUtf8(utf8);
    if (encoding == u"UTF-8")
        return utf8;
    if (encoding == u"UTF-8 BOM")
        return "\xEF\xBB\xBF" + utf8;
    if (encoding.startsWith(u"UTF-16")) {
        const bool big = encoding.contains(u"BE");
        QByteArray out = encoding.contains(u"BOM") ? (big ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE"))
                                                   : QByteArray();
        for (const QChar c : text) {
            const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode() & 0xFF);
            out += big ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
        }
        return out;
    }
    // GB18030: the Chinese words these tables hold, by hand (Qt has no GB18030 codec).
    QByteArray out = utf8;
    out.replace("状态", "\xD7\xB4\xCC\xAC").replace("备注", "\xB1\xB8\xD7\xA2").replace("已激活", "\xD2\xD1\xBC\xA4\xBB\xEE")
        .replace("停用", "\xCD\xA3\xD3\xC3").replace("张三", "\xD5\xC5\xC8\xFD");
    return out;
}

// How a text comes in: through 打开文件, dropped as a file (at byte `at`), or pasted.
void bringIn(ListEditor& editor, const QString& how, const QByteArray& bytes, const QString& path, long at = 0)
{
    if (how == u"clipboard") {
        offerOnClipboard(bytes);
        editor.paste();
        return;
    }
    QVERIFY(writeFile(path, bytes));
    if (how == u"menu") {
        morvane::platform::setFileDialogHook([path](const auto&) { return path; });
        const std::unique_ptr<QMenu> menu(editor.createContextMenu());
        menu->findChild<QAction*>(QStringLiteral("openFile"))->trigger();
        QCoreApplication::processEvents();
        morvane::platform::setFileDialogHook({});
        return;
    }
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path)});
    const QPoint point = pointAt(editor, at);
    QDragEnterEvent enter(point, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.viewport(), &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.viewport(), &drop);
    QCoreApplication::processEvents();   // files are read once the drop has ended
}

// What the editor holds after a text came in `how`, over a list holding "old\n" with
// the caret at its start: a file opened replaces the list, the rest go in at the caret.
QByteArray after(const QString& how, const QByteArray& taken)
{
    return how == u"menu" ? taken : taken + "old\n";
}

// A table of `rows` rows, larger than a file read in a blink and than the first rows a
// table is told by: its CSV bytes, with `late` in the last row's status, and its
// identifier column as a list.
struct LargeTable {
    QByteArray bytes, identifiers;
};

LargeTable largeTable(int rows, const QByteArray& late = {})
{
    LargeTable table{"ICCID,状态,日期\r\n", {}};
    for (int i = 0; i < rows; ++i) {
        const QByteArray id = "8986" + QByteArray::number(i).rightJustified(16, '0');
        table.bytes += id + ",\"已激活" + (i + 1 == rows ? late : QByteArray()) + "\",2024-01-01\r\n";
        table.identifiers += id + '\n';
    }
    return table;
}

} // namespace

class TablesTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Morvane"));
        QVERIFY(folder_.isValid());
    }

    void init() { testsupport::failOnWarnings(); }

    // Each encoding, each way in: the text the engine decodes, a plain list as it is.
    void everyEncodingEveryWay_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("encoding");
        for (const char* how : {"menu", "drop", "clipboard"}) {
            for (const char* encoding : {"UTF-8", "UTF-8 BOM", "UTF-16LE BOM", "UTF-16BE BOM", "UTF-16LE", "GB18030"})
                QTest::newRow(QByteArray(how).append(", ").append(encoding).constData())
                    << QString::fromLatin1(how) << QString::fromLatin1(encoding);
        }
    }

    void everyEncodingEveryWay()
    {
        QFETCH(QString, how);
        QFETCH(QString, encoding);
        const QByteArray list = kI1 + "\r\n" + kI2 + "\r\n已激活\r\n";
        ShownEditor shown;
        putText(*shown.editor, "old\n");
        CaughtBoxes caught;
        bringIn(*shown.editor, how, encoded(list, encoding), folder_.filePath(QStringLiteral("list.txt")));
        QVERIFY(caught.boxes.empty() && caught.questions.empty() && caught.columnQuestions.empty());
        QCOMPARE(bytesOf(*shown.editor), after(how, kI1 + "\n" + kI2 + "\n已激活\n"));
    }

    // A table asks which column to take, offering the identifier column; taken, the
    // column comes in alone, unquoted, without the header.
    void tablesAskForTheirColumn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<int>("identifiers");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("firstRow");
        // Quoted cells as spreadsheets write them, the separator and a doubled quote
        // inside quotes; a header row.
        const QByteArray csv = "ICCID,状态,备注\r\n\"" + kI1 + "\",已激活,\"a, \"\"b\"\"\"\r\n" + kI2 + ",\"停用\",x\r\n" +
                               kI3 + ",已激活,\r\n";
        // Rows copied from a spreadsheet: tabs, no header, the identifiers second.
        const QByteArray tsv = "张三\t" + kI1 + "\t2024-01-01\n李四\t" + kI2 + "\t2024-01-02\n王五\t" + kI3 + "\t2024-01-03\n";
        // Semicolons, as spreadsheets in much of Europe separate.
        const QByteArray semicolons = "状态;备注;ICCID\n已激活;;" + kI1 + "\n停用;x;" + kI2 + "\n已激活;y;" + kI3 + "\n";
        for (const char* how : {"menu", "drop", "clipboard"}) {
            const QString way = QString::fromLatin1(how);
            for (const char* encoding : {"UTF-8", "UTF-16LE BOM", "GB18030"}) {
                QTest::newRow(QByteArray(how).append(", CSV with a header, ").append(encoding).constData())
                    << way << QString::fromLatin1(encoding) << csv << 0
                    << QStringList{"ICCID", "状态", "备注"}
                    << QStringList{QString::fromLatin1(kI1), "已激活", "a, \"b\""};
            }
            QTest::newRow(QByteArray(how).append(", tab-separated rows").constData())
                << way << QStringLiteral("UTF-8") << tsv << 1 << QStringList{}
                << QStringList{"张三", QString::fromLatin1(kI1), "2024-01-01"};
            QTest::newRow(QByteArray(how).append(", semicolons").constData())
                << way << QStringLiteral("UTF-8") << semicolons << 2 << QStringList{"状态", "备注", "ICCID"}
                << QStringList{"已激活", "", QString::fromLatin1(kI1)};
        }
    }

    void tablesAskForTheirColumn()
    {
        QFETCH(QString, how);
        QFETCH(QString, encoding);
        QFETCH(QByteArray, table);
        QFETCH(int, identifiers);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, firstRow);
        ShownEditor shown;
        putText(*shown.editor, "old\n");
        CaughtBoxes caught;
        caught.column = {ColumnAnswerKind::Column, identifiers};
        bringIn(*shown.editor, how, encoded(table, encoding), folder_.filePath(QStringLiteral("table.csv")));
        QVERIFY(caught.boxes.empty() && caught.questions.empty());
        QCOMPARE(caught.columnQuestions.size(), std::size_t{1});
        const ColumnRequest& asked = caught.columnQuestions[0];
        QCOMPARE(asked.title, QStringLiteral("Morvane"));
        QCOMPARE(asked.defaultColumn, identifiers);
        QCOMPARE(asked.columns.size(), 3);
        QCOMPARE(asked.headers, headers);
        QVERIFY(!asked.rows.isEmpty());
        QCOMPARE(asked.rows[0], firstRow);
        QCOMPARE(bytesOf(*shown.editor), after(how, kI1 + "\n" + kI2 + "\n" + kI3 + "\n"));
        // One step: undo brings back the list as it was.
        shown.editor->undo();
        QCOMPARE(bytesOf(*shown.editor), QByteArray("old\n"));
    }

    // The other answers: another column, the rows as they are (header and all), or
    // nothing at all.
    void theOtherAnswers_data()
    {
        QTest::addColumn<ColumnAnswerKind>("kind");
        QTest::addColumn<int>("column");
        QTest::addColumn<QByteArray>("text");
        const QByteArray table = "ICCID,状态\n" + kI1 + ",已激活\n" + kI2 + ",停用\n";
        QTest::newRow("another column") << ColumnAnswerKind::Column << 1 << QByteArray("已激活\n停用\nold\n");
        QTest::newRow("原样") << ColumnAnswerKind::AsItIs << -1 << table + "old\n";
        QTest::newRow("cancel") << ColumnAnswerKind::Cancel << -1 << QByteArray("old\n");
    }

    void theOtherAnswers()
    {
        QFETCH(ColumnAnswerKind, kind);
        QFETCH(int, column);
        QFETCH(QByteArray, text);
        ShownEditor shown;
        putText(*shown.editor, "old\n");
        CaughtBoxes caught;
        caught.column = {kind, column};
        QApplication::clipboard()->setText(QStringLiteral("ICCID,状态\n%1,已激活\n%2,停用\n")
                                               .arg(QString::fromLatin1(kI1), QString::fromLatin1(kI2)));
        shown.editor->paste();
        QCOMPARE(caught.columnQuestions.size(), std::size_t{1});
        QCOMPARE(bytesOf(*shown.editor), text);
        QCOMPARE(shown.editor->canUndo(), kind != ColumnAnswerKind::Cancel);
    }

    // A large table is read as it comes, its column asked for from its first rows.
    // Dropped, it goes in at the drop point (before the line dropped on) as one step.
    void largeTableDroppedGoesInAtTheDropPoint()
    {
        const LargeTable table = largeTable(3000);
        ShownEditor shown;
        putText(*shown.editor, "ab\ncd\n");
        CaughtBoxes caught;
        caught.column = {ColumnAnswerKind::Column, 0};
        bringIn(*shown.editor, QStringLiteral("drop"), table.bytes, folder_.filePath(QStringLiteral("large.csv")), 4);
        QVERIFY(caught.boxes.empty() && caught.questions.empty());
        QCOMPARE(caught.columnQuestions.size(), std::size_t{1});
        QCOMPARE(caught.columnQuestions[0].headers.value(1), QStringLiteral("状态"));
        QCOMPARE(bytesOf(*shown.editor), "ab\n" + table.identifiers + "cd\n");
        shown.editor->undo();
        QCOMPARE(bytesOf(*shown.editor), QByteArray("ab\ncd\n"));
    }

    // Bytes that prove no encoding only past the first rows (and the first piece
    // read): the file is read again whole, as the whole file decodes, the column taken
    // as answered (asked once), and what was not text is said.
    void undecodableLateInATable()
    {
        const LargeTable table = largeTable(40'000, "\xFF");
        QVERIFY(table.bytes.size() > 3 * (1 << 20) / 2);
        ShownEditor shown;
        putText(*shown.editor, "old\n");
        CaughtBoxes caught;
        caught.column = {ColumnAnswerKind::Column, 0};
        bringIn(*shown.editor, QStringLiteral("menu"), table.bytes, folder_.filePath(QStringLiteral("late.csv")));
        QCOMPARE(caught.columnQuestions.size(), std::size_t{1});
        QCOMPARE(bytesOf(*shown.editor), table.identifiers);
        QCOMPARE(caught.boxes.size(), std::size_t{1});
        QVERIFY2(caught.boxes[0].text.startsWith(QStringLiteral("文件中有1处不是文字")), qPrintable(caught.boxes[0].text));
        shown.editor->undo();
        QCOMPARE(bytesOf(*shown.editor), QByteArray("old\n"));
    }

    // Cancelled while the column is read, after the question: the list as it was,
    // nothing to undo, nothing said.
    void cancelledWhileTheColumnIsRead()
    {
        const QString path = folder_.filePath(QStringLiteral("cancelled.csv"));
        QVERIFY(writeFile(path, largeTable(3000).bytes));
        ShownEditor shown;
        putText(*shown.editor, "old\n");
        CaughtBoxes caught;
        int asked = 0;
        morvane::platform::setColumnChoiceHook([&](const ColumnRequest&) {
            ++asked;
            morvane::platform::SetStepObserver([](std::string_view) {
                if (QThread::currentThread() != QCoreApplication::instance()->thread())
                    morvane::platform::CancelLongWork();
            });
            return ColumnAnswer{ColumnAnswerKind::Column, 0};
        });
        morvane::platform::setFileDialogHook([path](const auto&) { return path; });
        shown.editor->openFile();
        morvane::platform::setFileDialogHook({});
        morvane::platform::SetStepObserver({});
        QCOMPARE(asked, 1);
        QVERIFY(caught.boxes.empty() && caught.questions.empty());
        QCOMPARE(bytesOf(*shown.editor), QByteArray("old\n"));
        QVERIFY(!shown.editor->canUndo());
    }

    // Lines that only hold several identifiers are a list to split, not a table; a
    // plain list is asked nothing.
    void listsAreNotTables()
    {
        ShownEditor shown;
        CaughtBoxes caught;
        const QByteArray several = kI1 + "," + kI2 + "\n" + kI3 + "," + kI1 + "\n";
        QApplication::clipboard()->setText(QString::fromLatin1(several));
        shown.editor->paste();
        QVERIFY(caught.columnQuestions.empty());
        QCOMPARE(bytesOf(*shown.editor), several);
    }

    // A workbook opens through the same column question, its first sheet's rows as a
    // table; one that cannot be read shows the error box and leaves the list alone.
    void workbooks()
    {
        ShownEditor shown;
        putText(*shown.editor, "old\n");
        CaughtBoxes caught;
        caught.column = {ColumnAnswerKind::Column, 0};
        const QString fixtures = QStringLiteral(MORVANE_WORKBOOK_FIXTURES);
        morvane::platform::setFileDialogHook([&](const auto&) { return fixtures + QStringLiteral("/cards.xlsx"); });
        shown.editor->openFile();
        QCOMPARE(caught.columnQuestions.size(), std::size_t{1});
        QCOMPARE(caught.columnQuestions[0].headers.value(0), QStringLiteral("ICCID"));
        const QByteArray first = bytesOf(*shown.editor);
        QVERIFY2(first.startsWith("89860012345678901234\n"), first.constData());
        QVERIFY(!first.contains("ICCID") && !first.contains("old"));
        QVERIFY(caught.boxes.empty());

        for (const char* bad : {"not-a-workbook.zip", "no-sheet.xlsx", "truncated.xlsx", "damaged-sheet.xlsx"}) {
            const QString path = fixtures + u'/' + QString::fromLatin1(bad);
            morvane::platform::setFileDialogHook([&](const auto&) { return path; });
            shown.editor->openFile();
            QCOMPARE(caught.boxes.size(), std::size_t{1});
            QVERIFY2(caught.boxes[0].text.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path)),
                     qPrintable(caught.boxes[0].text));
            QCOMPARE(caught.boxes[0].icon, morvane::platform::BoxIcon::Stop);
            QCOMPARE(bytesOf(*shown.editor), first);
            caught.boxes.clear();
        }
        morvane::platform::setFileDialogHook({});
        QCOMPARE(caught.columnQuestions.size(), std::size_t{1});
    }

    // [取列] on a list already in a window: one step, undone whole.
    void takeColumnOfAList()
    {
        ListEditor editor;
        const QByteArray rows = "ICCID,状态\n" + kI1 + ",已激活\n" + kI2 + ",停用\n";
        putText(editor, rows);
        CaughtBoxes caught;
        caught.column = {ColumnAnswerKind::Column, 0};
        QVERIFY(morvane::platform::takeTableColumn(editor));
        QCOMPARE(caught.columnQuestions.size(), std::size_t{1});
        QVERIFY(caught.columnQuestions[0].text.startsWith(QStringLiteral("这个列表")));
        QCOMPARE(bytesOf(editor), kI1 + "\n" + kI2 + "\n");
        editor.undo();
        QCOMPARE(bytesOf(editor), rows);

        caught.column = {ColumnAnswerKind::Cancel};
        QVERIFY(!morvane::platform::takeTableColumn(editor));
        QCOMPARE(bytesOf(editor), rows);
        putText(editor, kI1 + "\n");
        QVERIFY(!morvane::platform::takeTableColumn(editor));
        QCOMPARE(caught.columnQuestions.size(), std::size_t{2});
    }

    // The dialog itself, as its form declares it: the identifier column chosen at
    // first, the header naming the columns, each button its answer.
    void theDialog()
    {
        ColumnRequest request;
        request.title = QStringLiteral("Morvane");
        request.text = QStringLiteral("要读入的文件是用逗号分隔的表格");
        request.columns = QStringList{"第1列：状态", "第2列：ICCID", "第3列"};
        request.headers = QStringList{"状态", "ICCID", ""};
        request.rows = {QStringList{"已激活", QString::fromLatin1(kI1), "x"}, QStringList{"停用", QString::fromLatin1(kI2)}};
        request.defaultColumn = 1;

        const auto answered = [&](const char* button, int pick) {
            morvane::platform::ColumnDialog dialog(request, nullptr);
            if (pick >= 0)
                dialog.column->setCurrentIndex(pick);
            dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
            return dialog.answer();
        };
        {
            morvane::platform::ColumnDialog dialog(request, nullptr);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Morvane"));
            QCOMPARE(dialog.column->currentIndex(), 1);
            QCOMPARE(dialog.preview->columnCount(), 3);
            QCOMPARE(dialog.preview->rowCount(), 2);
            QCOMPARE(dialog.preview->horizontalHeaderItem(1)->text(), QStringLiteral("ICCID"));
            QCOMPARE(dialog.preview->item(0, 1)->text(), QString::fromLatin1(kI1));
            QVERIFY(dialog.preview->selectionModel()->isColumnSelected(1, {}));
            QVERIFY(dialog.takeColumn->isDefault());
            // A click in the table picks that column in the box.
            dialog.preview->setCurrentCell(0, 2);
            QCOMPARE(dialog.column->currentIndex(), 2);
        }
        const ColumnAnswer taken = answered("takeColumn", -1);
        QCOMPARE(taken.kind, ColumnAnswerKind::Column);
        QCOMPARE(taken.column, 1);
        QCOMPARE(answered("takeColumn", 0).column, 0);
        QCOMPARE(answered("keepRows", -1).kind, ColumnAnswerKind::AsItIs);
        QCOMPARE(answered("cancel", -1).kind, ColumnAnswerKind::Cancel);
    }
};

QTEST_MAIN(TablesTest)
#include "tst_tables.moc"
