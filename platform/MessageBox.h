#pragma once
// Every modal message box of the program goes through here: titled with the
// application title (QGuiApplication::applicationDisplayName, "Morvane"), one OK
// button that is both default and escape button; or, for a question, one button for
// each answer. Tests install hooks in place of the modal boxes so that no test
// blocks on one.

#include <functional>

#include <QString>
#include <QStringList>

namespace morvane::platform {

enum class BoxIcon { None, Information, Stop };

struct BoxRequest {
    QString title;
    QString text;
    BoxIcon icon;
};

// Shows the box and waits until it is closed (or hands it to the hook, if set).
// The text is word-wrapped within half the screen width; the box is centred.
void showMessageBox(const QString& text, BoxIcon icon);

// Tests only: replaces the modal box; an empty hook restores it.
using MessageBoxHook = std::function<void(const BoxRequest&)>;
void setMessageBoxHook(MessageBoxHook hook);

// A question: `text` above one button for each answer, in order.
struct QuestionRequest {
    QString title;
    QString text;
    QStringList answers;   // the buttons' texts, accelerators marked with &
    int defaultAnswer;     // what Enter presses
    int escapeAnswer;      // what Esc, or closing the box, presses
};

// Shows the question and waits for an answer (or hands it to the hook, if set): the
// index of the button pressed.
int askQuestion(const QString& text, const QStringList& answers, int defaultAnswer, int escapeAnswer);

// Tests only: answers in place of the modal box; an empty hook restores it.
using QuestionBoxHook = std::function<int(const QuestionRequest&)>;
void setQuestionBoxHook(QuestionBoxHook hook);

} // namespace morvane::platform
