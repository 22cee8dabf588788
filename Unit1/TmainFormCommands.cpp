// The five set-operation commands: read A and B, run one engine operation, show the
// result in a new list window. A and B are only read.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "AuditStatus.h"
#include "EditorLines.h"
#include "Exception.h"
#include "ListText.h"
#include "StreamedList.h"
#include "StreamedTexts.h"
#include "TfrmId_a.h"
#include "TfrmId_b.h"
#include "TmainForm.h"
#include "WaitCursor.h"

using morvane::Repeats;
using morvane::SetOperation;
using morvane::StreamedList;
using morvane::platform::EditorLines;
using morvane::platform::ListText;
using morvane::platform::WaitCursor;

namespace {

// A or B; they exist from the first showing on, unless opening them failed.
TfrmId& input(TfrmId* window)
{
    if (!window)
        throw morvane::Exception("List windows A and B are not open");
    return *window;
}

// The result of `op` on x and y (Subtract: x minus y) as the text its window shows.
// The two lists are read straight from their editors' bytes, x on a second thread;
// this thread waits for it, so nothing edits the editors meanwhile.
ListText resultOf(SetOperation op, TfrmId* x, TfrmId* y)
{
    const std::string_view textX = EditorLines(*input(x).Memo1).text();
    const std::string_view textY = EditorLines(*input(y).Memo1).text();
    StreamedList listX, listY;
    morvane::platform::readTexts(textX, textY, listX, listY);

    // Each result line is a line of x or y, so the result is no longer than the lists
    // it comes from (with a break after a last line that had none).
    const std::size_t sizeX = textX.size() + 1, sizeY = textY.size() + 1;
    std::size_t atMost = sizeX + sizeY;
    if (op == SetOperation::Intersect)
        atMost = std::min(sizeX, sizeY);
    else if (op == SetOperation::Subtract)
        atMost = sizeX;
    ListText result(atMost);
    morvane::WriteOperation(op, listX, listY, result.sink());
    return result;
}

} // namespace

TfrmId& TmainForm::openResult(const QAction& command, std::string_view result, morvane::Repeats repeats)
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
    EditorLines(*window->Memo1).loadText(result);
    return *window;
}

void TmainForm::atJiaojiExecute()
{
    WaitCursor busy;
    openResult(*atJiaoji, resultOf(SetOperation::Intersect, frmId_a, frmId_b).text(), Repeats::Counted);
}

void TmainForm::atBingjiExecute()
{
    WaitCursor busy;
    openResult(*atBingji, resultOf(SetOperation::Unite, frmId_a, frmId_b).text(), Repeats::Once);
}

void TmainForm::atBuji_A_BExecute()
{
    WaitCursor busy;
    openResult(*atBuji_A_B, resultOf(SetOperation::Subtract, frmId_a, frmId_b).text(), Repeats::Counted);
}

void TmainForm::atBuji_B_AExecute()
{
    WaitCursor busy;
    openResult(*atBuji_B_A, resultOf(SetOperation::Subtract, frmId_b, frmId_a).text(), Repeats::Counted);
}

void TmainForm::atJiaoji_BujiExecute()
{
    WaitCursor busy;
    openResult(*atJiaoji_Buji, resultOf(SetOperation::ComplementIntersection, frmId_a, frmId_b).text(),
               Repeats::Once);
}
