// The set operations matched on the first 19 characters: offered by a result's
// warning where A and B differ in shape, into a new result window of its own. Each
// key counts once there: the lines compared are cards.

#include <optional>
#include <utility>

#include <QAction>

#include "statusbar/AuditStatus.h"
#include "platform/EditorLines.h"
#include "engine/Exception.h"
#include "platform/LongWork.h"
#include "engine/PrefixMatch.h"
#include "platform/StreamedTexts.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "Unit1/TmainForm.h"

using morvane::platform::EditorLines;
using morvane::platform::ShowStep;

void TmainForm::showFirst19Result(const QAction& command, morvane::SetOperation op, bool swapped)
{
    if (!frmId_a || !frmId_b)
        throw morvane::Exception("List windows A and B are not open");
    const QString caption = command.text() + QStringLiteral("（按前19位）");
    morvane::platform::LongWork work(caption.toStdString());
    TfrmId& a = *frmId_a;
    TfrmId& b = *frmId_b;
    TfrmId& x = swapped ? b : a;
    TfrmId& y = swapped ? a : b;
    const std::string_view textX = EditorLines(*x.Memo1).text();
    const std::string_view textY = EditorLines(*y.Memo1).text();
    // One trip off the UI thread, as the operations take (showResult): the lines keyed
    // where they lie in the editors (nothing edits them meanwhile), matched, and the
    // result's text built before its window opens.
    std::optional<morvane::OperationResult> result;
    EditorLines::PreparedText text = EditorLines(*x.Memo1).prepare([&] {
        {
            // Cards, not lines: a card held whole and as "…F", or twice, is one card (its
            // first line), so that an activated card never "remains" through its other
            // line. As morvane-sets --match-first 19 --distinct counts.
            morvane::PrefixKeyedList listX(19, true), listY(19, true);
            ShowStep(swapped ? "读取B和A" : "读取A和B");
            morvane::platform::readTexts(textX, textY, listX, listY);
            ShowStep("按前19位配对");
            result.emplace(morvane::PrepareMatchOnPrefix(op, listX, listY));
        }
        ShowStep("写入结果");
        return morvane::platform::ResultText(*result);
    });

    // Each card once: repeated lines no longer count, whatever the operation.
    TfrmId& window = openResult(command, op, swapped, morvane::Repeats::Once, morvane::Matching::First19);
    window.setWindowTitle(caption);
    fillResult(window, std::move(text));
}
