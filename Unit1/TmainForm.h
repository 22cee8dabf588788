#pragma once
// The frame window: list windows A, B and every result live in its MDI area; its
// tool bar runs the five set operations, its menu arranges windows, shows About
// and exits.

#include <functional>

#include <QMainWindow>

#include "platform/ActionList.h"
#include "platform/ListEditor.h"
#include "statusbar/AuditSummary.h"
#include "engine/IdList.h"
#include "engine/SetOperations.h"
#include "ui_mainForm.h"   // mdiArea, ToolBar, StatusBar1, MainMenu1, File1, Window1, Help1, the ten actions

class QEvent;
class QShowEvent;
class TfrmId;

namespace morvane {
class AuditStatus;
}

class TmainForm : public QMainWindow, public Ui::mainForm {
    Q_OBJECT
public:
    explicit TmainForm(QWidget* parent = nullptr);
    ~TmainForm() override;

    // Runs every action of the form: refresh its enabled state, then run it if enabled.
    morvane::platform::ActionList ActionList1;

    // First showing: opens B, then A, and tiles them side by side.
    void FormShow();

    void atJiaojiExecute();       // A与B的交集
    void atAboutExecute();
    void atBingjiExecute();       // A与B的并集
    void atBuji_A_BExecute();     // A-B补集
    void atBuji_B_AExecute();     // B-A补集
    void atJiaoji_BujiExecute();  // A与B交集的补集
    void atCloseExecute();

    // The status bar's audit of the active list window.
    morvane::AuditStatus& auditStatus() noexcept { return *auditStatus_; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs `op` on x and y (Subtract: x minus y) and shows the result in a new window.
    void showResult(const QAction& command, morvane::SetOperation op, TfrmId* x, TfrmId* y,
                    morvane::Repeats repeats);
    // Runs `op` again on A and B, matching lines on their first 19 characters while
    // each keeps its whole text, into a new result window; `swapped`: x is B.
    void showFirst19Result(const QAction& command, morvane::SetOperation op, bool swapped);
    // Opens an empty result window captioned like `command` for `op` (its first list B
    // where `swapped`), and tiles. `matchFirst19`, if given, is offered where the
    // result's warning says it would help.
    TfrmId& openResult(const QAction& command, morvane::SetOperation op, bool swapped, morvane::Repeats repeats,
                       morvane::Matching matching = morvane::Matching::WholeLines,
                       std::function<void()> matchFirst19 = {});
    // Puts a result's text into its window just opened. A result that cannot be had
    // whole is no result: its window goes with the error, rather than stay empty (or
    // part-filled) under the operation's name.
    static void fillResult(TfrmId& window, morvane::platform::ListEditor::PreparedText text);

    // The window manager's frame around this window; none until it is known.
    QMargins decoration() const;
    // Shrinks the frame to the screen's free area where it is larger; says where the
    // frame goes to stand centred in that area.
    QPoint fitIntoScreen();

    morvane::AuditStatus* auditStatus_;
    bool shown_ = false;
    bool fitPending_ = false;
    // Where the first showing put the frame, before its decoration was known.
    QPoint placedAt_;
};
