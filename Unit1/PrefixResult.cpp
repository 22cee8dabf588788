// The set operations matched on the first 19 characters: offered by a result's
// warning where A and B differ in shape, into a new result window of its own.

#include <utility>

#include <QAction>

#include "Unit1/AuditStatus.h"
#include "platform/EditorLines.h"
#include "engine/Exception.h"
#include "engine/IdList.h"
#include "platform/LongWork.h"
#include "engine/PrefixMatch.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "Unit1/TmainForm.h"

using morvane::platform::EditorLines;

void TmainForm::showFirst19Result(const QAction& command, morvane::SetOperation op, bool swapped,
                                  morvane::Repeats repeats)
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
        result = morvane::MatchOnPrefix(op, listX, listY, 19);
    });

    // Built before the window opens, as a result always is (showResult).
    EditorLines::PreparedText text = EditorLines(*x.Memo1).prepare(result);
    TfrmId& window = openResult(command, repeats, morvane::Matching::First19);
    window.setWindowTitle(caption);
    try {
        EditorLines(*window.Memo1).replace(std::move(text), EditorLines::History::Forgotten);
    } catch (...) {
        window.close();   // no result is better than part of one under the operation's name
        throw;
    }
}
