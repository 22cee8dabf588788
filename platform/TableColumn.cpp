#include "platform/TableColumn.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/ColumnChoice.h"
#include "platform/EditorLines.h"
#include "platform/ListEditor.h"
#include "platform/LongWork.h"
#include "engine/TableText.h"

namespace morvane::platform {

bool takeTableColumn(ListEditor& editor)
{
    if (editor.isReadOnly())
        return false;
    EditorLines lines(editor);
    const std::optional<TableShape> table = RecogniseTable(lines.text());
    if (!table)
        return false;
    const ColumnAnswer answer = askForColumn(*table, TextOrigin::List);
    if (answer.kind != ColumnAnswerKind::Column)
        return false;
    const LongWork work("取列");
    ShowStep("取列");
    // The editor is not edited while another thread reads its bytes.
    const std::string_view text = lines.text();
    std::string column;
    RunOffUiThread([&] { column = TakeColumn(text, *table, static_cast<std::size_t>(answer.column)); });
    lines.replace(column);
    return true;
}

} // namespace morvane::platform
