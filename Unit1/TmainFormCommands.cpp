// The five set-operation commands: read A and B, run one engine operation, show the
// result in a new list window. A and B are only read.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include <QMdiArea>
#include <QTimer>

#include "AuditStatus.h"
#include "EditorLines.h"
#include "ErrorDisplay.h"
#include "Exception.h"
#include "ListText.h"
#include "MdiArrangement.h"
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

// The most the result of `op` on texts x and y can take: each result line is a line of
// x or y (with a break after a last line that had none).
std::size_t resultBytesAtMost(SetOperation op, std::string_view x, std::string_view y)
{
    const std::size_t sizeX = x.size() + 1, sizeY = y.size() + 1;
    if (op == SetOperation::Intersect)
        return std::min(sizeX, sizeY);
    if (op == SetOperation::Subtract)
        return sizeX;
    return sizeX + sizeY;
}

// Fills a result window just opened. A result that cannot be had whole is no result:
// its window goes with the error, rather than stay empty (or part-filled) under the
// operation's name.
template <class Fill>
void fillResult(TfrmId& window, Fill fill)
{
    try {
        EditorLines lines(*window.Memo1);
        fill(lines);
    } catch (...) {
        QMdiArea* area = window.mdiArea();
        window.close();
        // The others close up over where it stood, as they were tiled for it: once the
        // failure has unwound, so that the tiling has the memory that freed.
        if (area)
            QTimer::singleShot(0, area, [area] {
                morvane::platform::guarded([area] { morvane::platform::tileVertically(*area); });
            });
        throw;
    }
}

} // namespace

TfrmId& TmainForm::openResult(const QAction& command, morvane::Repeats repeats, morvane::Matching matching,
                              std::function<void()> matchFirst19)
{
    auto* window = new TfrmId(mdiArea);
    window->setWindowTitle(command.text());
    window->OnClose = &TfrmId::FormClose;
    auditStatus_->noteResult(*window, input(frmId_a), input(frmId_b), repeats, matching, std::move(matchFirst19));
    window->show();
    window->raise();
    mdiArea->setActiveSubWindow(window);
    ActionList1.execute(*WindowTileVertical1);
    return *window;
}

void TmainForm::showResult(const QAction& command, SetOperation op, TfrmId* x, TfrmId* y, Repeats repeats)
{
    WaitCursor busy;
    // The lists are read straight from the editors' bytes, x on a second thread; this
    // thread waits for it, so nothing edits the editors meanwhile.
    const std::string_view textX = EditorLines(*input(x).Memo1).text();
    const std::string_view textY = EditorLines(*input(y).Memo1).text();
    StreamedList listX, listY;
    morvane::platform::readTexts(textX, textY, listX, listY);
    const bool swapped = x == frmId_b;
    const auto matchFirst19 = [this, &command, op, swapped, repeats] {
        showFirst19Result(command, op, swapped, repeats);
    };

    // The window is filled only once tiled, so the lines are laid out once, at their
    // final width. The result is the text it opens with: there is nothing to undo to.
    std::size_t bytes = 0, lines = 0;
    if (morvane::OperationSize(op, listX, listY, bytes, lines)) {
        // Its size known, the text goes in as it is written.
        TfrmId& window = openResult(command, repeats, morvane::Matching::WholeLines, matchFirst19);
        fillResult(window, [&](EditorLines& editor) {
            editor.loadWritten(bytes, lines, [&](const morvane::BlockSink& sink) {
                morvane::WriteOperation(op, listX, listY, sink);
                listX = StreamedList();
                listY = StreamedList();
            });
        });
        return;
    }
    ListText result(resultBytesAtMost(op, textX, textY));
    morvane::WriteOperation(op, listX, listY, result.sink());
    listX = StreamedList();   // the keys go before the text goes in
    listY = StreamedList();
    TfrmId& window = openResult(command, repeats, morvane::Matching::WholeLines, matchFirst19);
    fillResult(window, [&](EditorLines& editor) { editor.loadText(result.text()); });
}

void TmainForm::atJiaojiExecute()
{
    showResult(*atJiaoji, SetOperation::Intersect, frmId_a, frmId_b, Repeats::Counted);
}

void TmainForm::atBingjiExecute()
{
    showResult(*atBingji, SetOperation::Unite, frmId_a, frmId_b, Repeats::Once);
}

void TmainForm::atBuji_A_BExecute()
{
    showResult(*atBuji_A_B, SetOperation::Subtract, frmId_a, frmId_b, Repeats::Counted);
}

void TmainForm::atBuji_B_AExecute()
{
    showResult(*atBuji_B_A, SetOperation::Subtract, frmId_b, frmId_a, Repeats::Counted);
}

void TmainForm::atJiaoji_BujiExecute()
{
    showResult(*atJiaoji_Buji, SetOperation::ComplementIntersection, frmId_a, frmId_b, Repeats::Once);
}
