// Faults from outside, at the clipboard: what another program leaves there, or
// does to it while we copy, never costs an editor its text and never shows more
// than the written behaviour.

#include <QDropEvent>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include "tests/windows/support/WindowTestSupport.h"

using namespace testsupport;

namespace {

struct EditorState {
    QByteArray bytes;
    QString label;
    bool undo;
    bool operator==(const EditorState&) const = default;
};

EditorState stateOf(const TfrmId& window)
{
    return {bytesOf(window), window.labNum->text(), window.Memo1->canUndo()};
}

char* toString(const EditorState& s)
{
    return QTest::toString(QByteArray(s.bytes.toHex(' ') + " / " + s.label.toUtf8() +
                                      (s.undo ? " / undo" : " / no undo")));
}

// Drags `data` over the editor and drops it, as another program's drag would.
void dropOnto(TfrmId& window, const QMimeData& data)
{
    QWidget* view = window.Memo1->viewport();
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &drop);
}

} // namespace

class ClipboardTest : public QObject {
    Q_OBJECT

    ProgramPerTest run_;

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Morvane")); }

    void init() { QVERIFY(run_.start()); }

    void cleanup() { QVERIFY2(run_.stop(), "an unexpected message box was shown"); }

    // What another program leaves on the clipboard or drags over: none of it is
    // plain text, so pasting or dropping it changes nothing, even with the whole
    // list selected. File names alone are offered as text too, and paste as that
    // text, like any text: one step that undo takes back.
    void whatIsNoTextChangesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("pasted");   // empty: nothing changes
        QTest::newRow("nothing at all") << 0 << QByteArray();
        QTest::newRow("an image only") << 1 << QByteArray();
        QTest::newRow("bytes of another kind") << 2 << QByteArray();
        QTest::newRow("HTML only") << 3 << QByteArray();
        QTest::newRow("file names only") << 4 << QByteArray("file:///tmp/list.txt");
    }

    void whatIsNoTextChangesNothing()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, pasted);
        const auto make = [kind] {
            auto* data = new QMimeData;
            switch (kind) {
            case 1: {
                QImage image(4, 4, QImage::Format_RGB32);
                image.fill(Qt::red);
                data->setImageData(image);
                break;
            }
            case 2:
                data->setData(QStringLiteral("application/octet-stream"), QByteArray("1\n2\n", 4));
                break;
            case 3:
                data->setHtml(QStringLiteral("<b>8986</b>"));
                break;
            case 4:
                data->setUrls({QUrl(QStringLiteral("file:///tmp/list.txt"))});
                break;
            default:
                break;
            }
            return data;
        };
        TfrmId& a = *frmId_a;
        a.Memo1->setText(QStringLiteral("8986\n中文\n"));
        a.Memo1->selectAll();
        const EditorState before = stateOf(a);

        QApplication::clipboard()->setMimeData(make());
        pasteWithKeys(a);
        if (!pasted.isEmpty()) {
            QCOMPARE(bytesOf(a), pasted);
            a.Memo1->undo();
            QCOMPARE(bytesOf(a), before.bytes);
            return;
        }
        QCOMPARE(stateOf(a), before);
        QVERIFY(a.Memo1->hasSelectedText());

        const std::unique_ptr<QMimeData> dragged(make());
        dropOnto(a, *dragged);
        QCOMPARE(stateOf(a), before);

        // A cleared clipboard holds nothing to paste either.
        QApplication::clipboard()->clear();
        pasteWithKeys(a);
        QCOMPARE(stateOf(a), before);
    }

    // An empty plain text, with the caret in the list, pastes nothing.
    void emptyTextPastesNothing()
    {
        TfrmId& a = *frmId_a;
        a.Memo1->setText(QStringLiteral("1\n2\n"));
        a.Memo1->setCursorPosition(1, 0);
        const EditorState before = stateOf(a);
        offerOnClipboard(QByteArray());
        pasteWithKeys(a);
        QCOMPARE(stateOf(a), before);
    }

    // 复制 hands the list over and leaves the editor exactly as it was, whatever
    // bytes it holds: the caret, the selection, the text, the count, the undo.
    void copyLeavesTheEditor_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("copied");
        QTest::newRow("digits and Chinese") << QByteArray("8986\n中文\n") << QStringLiteral("8986\n中文\n");
        QTest::newRow("NUL inside a line") << QByteArray("1\0" "2\n3", 5) << QString::fromUtf8("1\0" "2\n3", 5);
        QTest::newRow("bytes that are no UTF-8") << QByteArray("12\xFF\n") << QStringLiteral("12\uFFFD\n");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void copyLeavesTheEditor()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, copied);
        TfrmId& a = *frmId_a;
        putBytes(a, text);
        a.Memo1->SendScintilla(QsciScintillaBase::SCI_SETSEL, 1UL, 0L);
        QCoreApplication::processEvents();   // the count follows the text; copying turns the event loop
        const EditorState before = stateOf(a);
        const long anchor = a.Memo1->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
        const long caret = a.Memo1->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        offerOnClipboard("another program's text");

        button(a, "Button2")->click();
        QCOMPARE(stateOf(a), before);
        QCOMPARE(a.Memo1->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), anchor);
        QCOMPARE(a.Memo1->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), caret);
        const QMimeData* onClipboard = QApplication::clipboard()->mimeData();
        QVERIFY(onClipboard && onClipboard->hasText());
        QCOMPARE(onClipboard->text(), copied);
    }

    // Another program takes the clipboard the moment our copy lands, or empties
    // it, or several do in turn: the editor keeps its text, nothing is shown, and
    // the clipboard holds what the last owner left.
    void ownerChangesDuringTheCopy_data()
    {
        QTest::addColumn<int>("takeovers");
        QTest::addColumn<bool>("clears");
        QTest::newRow("taken over once") << 1 << false;
        QTest::newRow("taken over in turn") << 3 << false;
        QTest::newRow("emptied") << 1 << true;
    }

    void ownerChangesDuringTheCopy()
    {
        QFETCH(int, takeovers);
        QFETCH(bool, clears);
        TfrmId& a = *frmId_a;
        a.Memo1->setText(QStringLiteral("8986\n1\n"));
        const EditorState before = stateOf(a);
        QClipboard* clipboard = QApplication::clipboard();
        int taken = 0;
        const QMetaObject::Connection taking = connect(clipboard, &QClipboard::dataChanged, this, [&] {
            if (taken >= takeovers)
                return;
            ++taken;
            if (clears)
                clipboard->clear();
            else
                offerOnClipboard("program " + QByteArray::number(taken));
        });

        button(a, "Button2")->click();
        disconnect(taking);
        QCOMPARE(taken, takeovers);
        QCOMPARE(stateOf(a), before);
        QCOMPARE(clipboard->text(), clears ? QString() : QStringLiteral("program %1").arg(takeovers));

        // The next copy works as ever.
        button(a, "Button2")->click();
        QCOMPARE(clipboard->text(), QStringLiteral("8986\n1\n"));
    }

    // The clipboard keeps its own copy: a result window copied and then closed
    // (destroyed) still pastes whole into A.
    void copyOutlivesItsWindow()
    {
        frmId_a->Memo1->setText(QStringLiteral("3\n1\n2\n"));
        frmId_b->Memo1->setText(QStringLiteral("2\n4\n"));
        run_.program->click(run_.program->form->atBingji);
        QPointer<TfrmId> result = run_.program->newest();
        button(*result, "Button2")->click();
        QVERIFY(result->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(result.isNull());

        frmId_a->Memo1->selectAll();
        pasteWithKeys(*frmId_a);
        QCOMPARE(bytesOf(*frmId_a), QByteArray("1\n2\n3\n4\n"));
        QCOMPARE(frmId_a->labNum->text(), QStringLiteral("4个"));
    }
};

QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
