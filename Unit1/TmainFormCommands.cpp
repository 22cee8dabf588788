// The five set-operation commands: read A and B, run one engine operation, show the
// result in a new list window. A and B are only read.

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include <QMdiArea>
#include <QTimer>

#include "statusbar/AuditStatus.h"
#include "platform/EditorLines.h"
#include "platform/ErrorDisplay.h"
#include "engine/Exception.h"
#include "platform/LongWork.h"
#include "platform/MdiArrangement.h"
#include "engine/SetOperations.h"
#include "platform/StreamedTexts.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "Unit1/TmainForm.h"

using morvane::Repeats;
using morvane::SetOperation;
using morvane::StreamedList;
using morvane::platform::EditorLines;
using morvane::platform::ShowStep;

namespace {

// A or B; they exist from the first showing on, unless opening them failed.
TfrmId& input(TfrmId* window)
{
    if (!window)
        throw morvane::Exception("List windows A and B are not open");
    return *window;
}

} // namespace

void TmainForm::fillResult(TfrmId& window, morvane::platform::ListEditor::PreparedText text)
{
    try {
        EditorLines(*window.Memo1).replace(std::move(text), EditorLines::History::Forgotten);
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

TfrmId& TmainForm::openResult(const QAction& command, SetOperation op, bool swapped, Repeats repeats,
                              morvane::Matching matching, std::function<void()> matchFirst19)
{
    auto* window = new TfrmId(mdiArea);
    window->setWindowTitle(command.text());
    window->OnClose = &TfrmId::FormClose;
    auditStatus_->noteResult(*window, input(frmId_a), input(frmId_b), op, swapped, repeats, matching,
                             std::move(matchFirst19));
    window->show();
    window->raise();
    mdiArea->setActiveSubWindow(window);
    ActionList1.execute(*WindowTileVertical1);
    return *window;
}

void TmainForm::showResult(const QAction& command, SetOperation op, TfrmId* x, TfrmId* y, Repeats repeats)
{
    // One trip off the UI thread, inside the command's own long work: the lists read
    // straight from the editors' bytes (x on a second thread; no input reaches the
    // editors meanwhile), the result prepared and its text built. It is built before
    // its window opens: a cancel or a failure meanwhile leaves every window where it
    // stood. It goes in only once the windows are tiled, so that its lines are laid out
    // once, at their final width; it is the text the window opens with: there is
    // nothing to undo to.
    const std::string_view textX = EditorLines(*input(x).Memo1).text();
    const std::string_view textY = EditorLines(*input(y).Memo1).text();
    const bool swapped = x == frmId_b;
    std::optional<morvane::OperationResult> result;
    EditorLines::PreparedText text = EditorLines(*input(x).Memo1).prepare([&] {
        {
            StreamedList listX, listY;
            ShowStep(swapped ? "读取B和A" : "读取A和B");
            morvane::platform::readTexts(textX, textY, listX, listY);
            ShowStep("排序");
            result.emplace(morvane::PrepareOperation(op, listX, listY));
        }
        ShowStep("写入结果");
        return morvane::platform::ResultText(*result);
    });
    const auto matchFirst19 = [this, &command, op, swapped] {
        showFirst19Result(command, op, swapped);
    };
    TfrmId& window = openResult(command, op, swapped, repeats, morvane::Matching::WholeLines, matchFirst19);
    fillResult(window, std::move(text));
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
