#include "platform/MessageBox.h"

#include <utility>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QWidget>

namespace morvane::platform {

namespace {

MessageBoxHook& hook()
{
    static MessageBoxHook installed;
    return installed;
}

QuestionBoxHook& questionHook()
{
    static QuestionBoxHook installed;
    return installed;
}

// Shows `box` modal to the whole application. The active window and the focus come
// back once the box is closed, even where the window manager would hand activation
// elsewhere.
void execModal(QMessageBox& box, QWidget* previousWindow)
{
    QPointer<QWidget> window = previousWindow;
    QPointer<QWidget> previousFocus = QApplication::focusWidget();
    // Qt wraps the text at min(half the screen, 500 px) and centres the box over
    // its parent; application-modal keeps every other window from taking input.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (window) {
        window->activateWindow();
        if (previousFocus && previousFocus->window() == window)
            previousFocus->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace

void setMessageBoxHook(MessageBoxHook newHook)
{
    hook() = std::move(newHook);
}

void showMessageBox(const QString& text, BoxIcon icon)
{
    const BoxRequest request{QGuiApplication::applicationDisplayName(), text, icon};
    if (hook()) {
        hook()(request);
        return;
    }

    QWidget* const previousWindow = QApplication::activeWindow();
    QMessageBox box(previousWindow);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(icon == BoxIcon::Stop          ? QMessageBox::Critical
                : icon == BoxIcon::Information ? QMessageBox::Information
                                               : QMessageBox::NoIcon);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    execModal(box, previousWindow);
}

void setQuestionBoxHook(QuestionBoxHook newHook)
{
    questionHook() = std::move(newHook);
}

int askQuestion(const QString& text, const QStringList& answers, int defaultAnswer, int escapeAnswer)
{
    const QuestionRequest request{QGuiApplication::applicationDisplayName(), text, answers, defaultAnswer,
                                  escapeAnswer};
    if (questionHook())
        return questionHook()(request);

    QWidget* const previousWindow = QApplication::activeWindow();
    QMessageBox box(previousWindow);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Question);
    QList<QPushButton*> buttons;
    // The roles only place the buttons as the platform orders them; the answer is the
    // button itself.
    for (int i = 0; i < answers.size(); ++i)
        buttons << box.addButton(answers[i], i == escapeAnswer ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    box.setDefaultButton(buttons.value(defaultAnswer));
    box.setEscapeButton(buttons.value(escapeAnswer));
    execModal(box, previousWindow);
    const int pressed = static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    return pressed < 0 ? escapeAnswer : pressed;
}

} // namespace morvane::platform
