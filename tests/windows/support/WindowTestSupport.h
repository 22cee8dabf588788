#pragma once
// What the window tests share: a started program (the main window shown, A and B
// open), caught message boxes, child windows and buttons looked up, clicks on the
// commands, an editor's exact bytes and raw clipboard input.

#include <memory>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "tests/windows/support/PlatformTestSupport.h"
#include "frmIdU/TfrmId.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "Unit1/TmainForm.h"

namespace testsupport {

inline QByteArray bytesOf(const TfrmId& window)
{
    return bytesOf(*window.Memo1);
}

// Puts raw bytes into an editor, bypassing every conversion (as a document that
// somehow came to hold them would be).
inline void putBytes(TfrmId& window, const QByteArray& bytes)
{
    window.Memo1->SendScintilla(QsciScintillaBase::SCI_SETTEXT, std::uintptr_t{0}, "");
    window.Memo1->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<std::uintptr_t>(bytes.size()),
                                bytes.constData());
}

// Ctrl+V in a window's editor, as the user pastes.
inline void pasteWithKeys(TfrmId& window)
{
    window.Memo1->setFocus();
    QTest::keyClick(window.Memo1, Qt::Key_V, Qt::ControlModifier);
}

inline QPushButton* button(TfrmId& window, const char* name)
{
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The list windows of a frame, oldest first.
inline QList<TfrmId*> listWindows(const QMdiArea& frame)
{
    QList<TfrmId*> windows;
    for (QMdiSubWindow* w : frame.subWindowList(QMdiArea::CreationOrder))
        windows << qobject_cast<TfrmId*>(w);
    return windows;
}

// The program as the entry starts it: main window shown, B and A open.
class StartedProgram {
public:
    StartedProgram() : form(std::make_unique<TmainForm>())
    {
        form->show();
        ready = QTest::qWaitForWindowExposed(form.get()) && frmId_a && frmId_b;
    }

    QList<TfrmId*> children() const { return listWindows(*form->mdiArea); }

    // The newest list window, which a command has just opened.
    TfrmId* newest() const { return children().isEmpty() ? nullptr : children().back(); }

    // A click on the command's tool button.
    void click(QAction* command) const
    {
        QTest::mouseClick(form->ToolBar->widgetForAction(command), Qt::LeftButton);
    }

    // The five set-operation commands, in tool-bar order.
    QList<QAction*> commands() const
    {
        return {form->atJiaoji, form->atBingji, form->atBuji_A_B, form->atBuji_B_A, form->atJiaoji_Buji};
    }

    std::unique_ptr<TmainForm> form;
    bool ready = false;
};

// One started program for each test function, its message boxes caught.
class ProgramPerTest {
public:
    // Call from init(); false if the program did not come up.
    bool start()
    {
        failOnWarnings();
        caught = std::make_unique<CaughtBoxes>();
        program = std::make_unique<StartedProgram>();
        return program->ready;
    }

    // Call from cleanup(); false if a message box or question was shown that the test
    // did not take.
    bool stop()
    {
        program.reset();
        const bool noBoxes = caught->boxes.empty() && caught->questions.empty() && caught->columnQuestions.empty();
        caught.reset();
        return noBoxes;
    }

    std::unique_ptr<CaughtBoxes> caught;
    std::unique_ptr<StartedProgram> program;
};

} // namespace testsupport
