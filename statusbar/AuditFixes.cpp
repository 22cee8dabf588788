#include "statusbar/AuditFixes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/EditorLines.h"
#include "engine/IdentifierSplit.h"
#include "platform/ListEditor.h"
#include "frmIdU/ListTools.h"
#include "platform/LongWork.h"

namespace morvane {

namespace {

std::size_t trimLine(std::string_view line, char* out) noexcept
{
    const std::string_view kept = TrimBlanks(line);
    if (kept.size() == line.size())
        return kLineKept;
    if (!kept.empty())
        std::memcpy(out, kept.data(), kept.size());
    return kept.size();
}

LineRewrite rewriteOf(AuditFix fix)
{
    switch (fix) {
    case AuditFix::Trim: return trimLine;
    case AuditFix::Split: return SplitLine;
    case AuditFix::Ungroup: return UngroupLine;
    }
    return trimLine;
}

} // namespace

std::optional<AuditFix> fixFor(AuditCategory category) noexcept
{
    switch (category) {
    case AuditCategory::BlankEdged: return AuditFix::Trim;
    case AuditCategory::SeveralIdentifiers: return AuditFix::Split;
    case AuditCategory::DigitGroups: return AuditFix::Ungroup;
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
    if (fix == AuditFix::Trim) {
        // Line for line, as the line tools walk: both halves at once, straight into one
        // buffer, with no copy of the text.
        const std::uint64_t before = editor.changeCount();
        listwindow::RunLineTool(editor, trimLine);
        return editor.changeCount() != before;
    }
    platform::EditorLines lines(editor);
    const std::string_view text = lines.text();
    std::optional<std::string> fixed;
    // The editor is not edited while the fix reads its bytes on another thread.
    platform::RunOffUiThread([&] { fixed = FixedText(text, rewriteOf(fix)); });
    if (!fixed)
        return false;
    lines.replace(*fixed);
    return true;
}

} // namespace morvane
