/*
 * Turns each AuditFix into its line rewrite, caption, tool tip and object name, and picks the fix
 * for a trouble category. applyFix runs the rewrite over the whole editor through the line tools
 * and tells from the editor's change count whether anything happened. A new fix needs a case in
 * every switch over AuditFix here, and one in fixFor to be offered at all.
 */
#include "statusbar/AuditFixes.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/IdentifierSplit.h"
#include "engine/audit/LineFilters.h"
#include "platform/ListEditor.h"
#include "frmIdU/ListTools.h"
#include "platform/LongWork.h"

namespace morvane {

namespace {

LineRewrite rewriteOf(AuditFix fix)
{
    switch (fix) {
    case AuditFix::Trim: return TrimLine;
    case AuditFix::Split: return SplitLine;
    case AuditFix::Ungroup: return UngroupLine;
    }
    // Reached only by a value outside the enumerators; having no default lets compilers that check
    // switches warn of a missing case.
    return TrimLine;
}

} // namespace

std::optional<AuditFix> fixFor(AuditCategory category) noexcept
{
    switch (category) {
    case AuditCategory::BlankEdged: return AuditFix::Trim;
    case AuditCategory::SeveralIdentifiers: return AuditFix::Split;
    case AuditCategory::DigitGroups: return AuditFix::Ungroup;
    // The other categories get no link, so a new one stays without a fix until it is listed here.
    default: return std::nullopt;
    }
}

QString fixCaption(AuditFix fix)
{
    switch (fix) {
    case AuditFix::Trim: return QStringLiteral("[去除]");
    case AuditFix::Split: return QStringLiteral("[拆分]");
    case AuditFix::Ungroup: return QStringLiteral("[合并]");
    }
    return {};
}

QString fixToolTip(AuditFix fix)
{
    switch (fix) {
    case AuditFix::Trim: return QStringLiteral("去掉每一行开头和结尾的空格、制表符和全角空格（可撤消）。");
    case AuditFix::Split: return QStringLiteral("把一行里用逗号、分号、顿号、竖线或制表符隔开的号码各放一行（可撤消）。");
    case AuditFix::Ungroup: return QStringLiteral("去掉分组书写的号码中各组之间的空格，连成一个号码（可撤消）。");
    }
    return {};
}

QString fixObjectName(AuditFix fix)
{
    switch (fix) {
    case AuditFix::Trim: return QStringLiteral("auditTrim");
    case AuditFix::Split: return QStringLiteral("auditSplit");
    case AuditFix::Ungroup: return QStringLiteral("auditUngroup");
    }
    return {};
}

bool applyFix(platform::ListEditor& editor, AuditFix fix)
{
    platform::LongWork work(fixCaption(fix).toStdString());
    // Line for line, as the line tools walk: both halves at once, straight into one
    // buffer, with no copy of the text.
    const std::uint64_t before = editor.changeCount();
    listwindow::RunLineTool(editor, rewriteOf(fix));
    // Compares counts, not texts: a run that changed nothing leaves the count as it was and gives
    // false.
    return editor.changeCount() != before;
}

} // namespace morvane
