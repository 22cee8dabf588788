#pragma once
// What tests of the platform layer share: caught message boxes, an editor's exact
// bytes, raw clipboard input, and points within an editor for the mouse.

#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QMimeData>
#include <QPoint>
#include <QRegularExpression>
#include <QString>
#include <QTest>

#include "platform/ColumnChoice.h"
#include "platform/ListEditor.h"
#include "platform/MessageBox.h"

namespace testsupport {

// Fails the test on any Qt warning but the offscreen platform's notes on what it
// cannot do (raise a window, grab the mouse, pass size hints on). A binding that
// breaks in a .ui only warns; here it fails.
inline void failOnWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support ).*")));
}

// Every modal box the program would show, caught instead of shown; a question is
// answered with `answer` (by default as Esc would answer it), a table's column question
// with `column` (by default cancelled, as Esc would).
class CaughtBoxes {
public:
    CaughtBoxes()
    {
        morvane::platform::setMessageBoxHook(
            [this](const morvane::platform::BoxRequest& box) { boxes.push_back(box); });
        morvane::platform::setQuestionBoxHook([this](const morvane::platform::QuestionRequest& question) {
            questions.push_back(question);
            return answer < 0 ? question.escapeAnswer : answer;
        });
        morvane::platform::setColumnChoiceHook([this](const morvane::platform::ColumnRequest& request) {
            columnQuestions.push_back(request);
            return column;
        });
    }
    ~CaughtBoxes()
    {
        morvane::platform::setMessageBoxHook({});
        morvane::platform::setQuestionBoxHook({});
        morvane::platform::setColumnChoiceHook({});
    }
    CaughtBoxes(const CaughtBoxes&) = delete;
    CaughtBoxes& operator=(const CaughtBoxes&) = delete;

    std::vector<morvane::platform::BoxRequest> boxes;
    std::vector<morvane::platform::QuestionRequest> questions;
    int answer = -1;
    std::vector<morvane::platform::ColumnRequest> columnQuestions;
    morvane::platform::ColumnAnswer column{morvane::platform::ColumnAnswerKind::Cancel};
};

// The editor's document exactly as Scintilla holds it, NUL bytes included.
inline QByteArray bytesOf(const morvane::platform::ListEditor& editor)
{
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const auto* data = static_cast<const char*>(
        editor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QByteArray(data, length);
}

// The clipboard as another program would leave it: `data` under `format`, unconverted.
inline void offerOnClipboard(const QByteArray& data, const QString& format = QStringLiteral("text/plain"))
{
    auto* mime = new QMimeData;
    mime->setData(format, data);
    QApplication::clipboard()->setMimeData(mime);
}

// The editor's point (in its viewport) for a byte position, for driving the mouse.
inline QPoint pointAt(const morvane::platform::ListEditor& editor, long position)
{
    const int x = static_cast<int>(
        editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = static_cast<int>(
        editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    return {x + 1, y + 3};
}

} // namespace testsupport
