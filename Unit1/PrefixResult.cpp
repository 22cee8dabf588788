// The set operations matched on the first 19 characters: offered by a result's
// warning where A and B differ in shape, into a new result window of its own. Each
// key counts once there: the lines compared are cards.

#include <utility>

#include <QAction>

#include "statusbar/AuditStatus.h"
#include "platform/EditorLines.h"
#include "engine/Exception.h"
#include "engine/IdList.h"
#include "engine/LineFilters.h"
#include "platform/LongWork.h"
#include "engine/PrefixMatch.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "Unit1/TmainForm.h"

using morvane::platform::EditorLines;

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
    morvane::IdList result;
    // Nothing edits the editors while this thread waits for the work.
    morvane::platform::RunOffUiThread([&] {
        morvane::IdList listX, listY;
        listX.appendText(textX);
        listY.appendText(textY);
        // Cards, not lines: a card held whole and as "…F", or twice, is one card (its
        // first line), so that an activated card never "remains" through its other line.
        // As morvane-sets --match-first 19 --distinct counts.
        result = morvane::MatchOnPrefix(op, morvane::FirstOfEachKey(listX, 19), morvane::FirstOfEachKey(listY, 19), 19);
    });

    // Built before the window opens, as a result always is (showResult).
    EditorLines::PreparedText text = EditorLines(*x.Memo1).prepare(result);
    // Each card once: repeated lines no longer count, whatever the operation.
    TfrmId& window = openResult(command, op, swapped, morvane::Repeats::Once, morvane::Matching::First19);
    window.setWindowTitle(caption);
    try {
        EditorLines(*window.Memo1).replace(std::move(text), EditorLines::History::Forgotten);
    } catch (...) {
        window.close();   // no result is better than part of one under the operation's name
        throw;
    }
}
