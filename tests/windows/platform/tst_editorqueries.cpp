// Reading a list editor's text in ranges, as the status bar's audit copies it: the
// bytes exactly, and Scintilla's gap left where typing put it.

#include <string>

#include <QTest>

#include "platform/EditorQueries.h"
#include "platform/ListEditor.h"

using morvane::platform::copyTextRange;
using morvane::platform::ListEditor;

class EditorQueriesTest : public QObject {
    Q_OBJECT

private slots:
    void rangesAroundTheGapAreCopiedWithoutMovingIt()
    {
        // Bytes of every kind: a NUL, UTF-8, CR, and lines of digits.
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += "89860012345678901234\n";
        text += std::string("\0\xE4\xB8\xAD\r\nend", 8);
        ListEditor editor;
        editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<std::uintptr_t>(text.size()),
                             text.data());
        // Typing leaves the gap just after what was typed.
        const std::size_t typedAt = 1000;
        editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<std::uintptr_t>(typedAt), "X");
        text.insert(typedAt, "X");
        const auto gap = [&] { return std::size_t(editor.SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION)); };
        const std::size_t g = typedAt + 1;
        QCOMPARE(gap(), g);
        QCOMPARE(std::size_t(editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH)), text.size());

        const struct {
            std::size_t from, length;
        } ranges[] = {
            {0, text.size()},            // the whole text
            {0, g},                      // up to the gap
            {g, text.size() - g},        // from the gap to the end
            {g - 5, 10},                 // across it
            {g - 1, 1},                  // the byte before it
            {g, 1},                      // the byte after it
            {text.size() - 8, 8},        // the end: NUL, UTF-8, CR LF
            {g, 0},                      // nothing
        };
        for (const auto& range : ranges) {
            const std::string what = std::to_string(range.from) + "+" + std::to_string(range.length);
            // Room for the range and its NUL, and a mark after that must stay.
            std::string copy(range.length + 2, '\x55');
            copyTextRange(editor, range.from, range.length, copy.data());
            QVERIFY2(copy.compare(0, range.length, text, range.from, range.length) == 0, what.c_str());
            QVERIFY2(copy[range.length] == '\0' && copy[range.length + 1] == '\x55', what.c_str());
            QVERIFY2(gap() == g, what.c_str());
        }
    }
};

QTEST_MAIN(EditorQueriesTest)
#include "tst_editorqueries.moc"
