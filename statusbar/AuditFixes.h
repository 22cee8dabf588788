#pragma once
// The audit's quick fixes, offered in the status bar beside the lines they mend:
// [去除] takes the blank edges off every line, [拆分] puts every identifier of a line
// that holds several on a line of its own, [合并] joins numbers written in digit
// groups. Each is one editing step that undo takes back.

#include <optional>

#include <QString>

#include "engine/audit/ListAudit.h"

namespace morvane::platform {
class ListEditor;
}

namespace morvane {

enum class AuditFix { Trim, Split, Ungroup };

// The fix offered beside the lines of `category`, if any.
std::optional<AuditFix> fixFor(AuditCategory category) noexcept;

// The link's caption ("[去除]"), its one-sentence tool tip, and the name its button
// goes by for tests and accessibility tools.
QString fixCaption(AuditFix fix);
QString fixToolTip(AuditFix fix);
QString fixObjectName(AuditFix fix);

// Applies `fix` to every line of the editor in one editing step; false, the text
// left alone, when no line needed it.
bool applyFix(platform::ListEditor& editor, AuditFix fix);

} // namespace morvane
