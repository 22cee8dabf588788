// The five set-operation commands: read A and B, run one engine operation, show the
// result in a new list window. A and B are only read.

#include <cstddef>
#include <utility>

#include <Qsci/qsciscintilla.h>

#include "AuditStatus.h"
#include "EditorLines.h"
#include "Exception.h"
#include "SetOperations.h"
#include "TfrmId_a.h"
#include "TfrmId_b.h"
#include "TmainForm.h"
#include "WaitCursor.h"

using morvane::IdList;
using morvane::Repeats;
using morvane::platform::EditorLines;
using morvane::platform::WaitCursor;

namespace {

// A or B; they exist from the first showing on, unless opening them failed.
TfrmId& input(TfrmId* window)
{
    if (!window)
        throw morvane::Exception("List windows A and B are not open");
    return *window;
}

IdList linesOf(TfrmId* window)
{
    IdList lines;
    EditorLines(*input(window).Memo1).fill(lines);
    return lines;
}

} // namespace

TfrmId& TmainForm::openResult(const QAction& command, const IdList& result, morvane::Repeats repeats)
{
    auto* window = new TfrmId(mdiArea);
    window->setWindowTitle(command.text());
    window->OnClose = &TfrmId::FormClose;
    auditStatus_->noteResult(*window, input(frmId_a), input(frmId_b), repeats);
    window->show();
    window->raise();
    mdiArea->setActiveSubWindow(window);
    ActionList1.execute(*WindowTileVertical1);
    // Filled only once tiled, so the lines are laid out once, at their final width.
    // The result is the text the window opens with: there is no earlier text to undo to.
    EditorLines(*window->Memo1).load(result);
    return *window;
}

void TmainForm::atJiaojiExecute()
{
    WaitCursor busy;
    openResult(*atJiaoji, morvane::Intersect(linesOf(frmId_a), linesOf(frmId_b)), Repeats::Counted);
}

void TmainForm::atBingjiExecute()
{
    WaitCursor busy;
    // One list from both editors, A's lines first, in room made for both at once (a
    // little over the line count, as the line split estimates its own room).
    auto& a = *input(frmId_a).Memo1;
    auto& b = *input(frmId_b).Memo1;
    const auto size = [](const QsciScintilla& editor, unsigned int message) {
        return static_cast<std::size_t>(editor.SendScintilla(message));
    };
    const std::size_t lines = size(a, QsciScintillaBase::SCI_GETLINECOUNT) + size(b, QsciScintillaBase::SCI_GETLINECOUNT);
    IdList both;
    both.reserve(lines + lines / 8, size(a, QsciScintillaBase::SCI_GETLENGTH) + size(b, QsciScintillaBase::SCI_GETLENGTH));
    EditorLines(a).fill(both);
    EditorLines(b).fill(both);
    openResult(*atBingji, morvane::Unite(std::move(both), IdList()), Repeats::Once);
}

void TmainForm::atBuji_A_BExecute()
{
    WaitCursor busy;
    openResult(*atBuji_A_B, morvane::Subtract(linesOf(frmId_a), linesOf(frmId_b)), Repeats::Counted);
}

void TmainForm::atBuji_B_AExecute()
{
    WaitCursor busy;
    openResult(*atBuji_B_A, morvane::Subtract(linesOf(frmId_b), linesOf(frmId_a)), Repeats::Counted);
}

void TmainForm::atJiaoji_BujiExecute()
{
    WaitCursor busy;
    openResult(*atJiaoji_Buji, morvane::ComplementIntersection(linesOf(frmId_a), linesOf(frmId_b)), Repeats::Once);
}
