#pragma once
// The status bar's words for an audit: a short Chinese summary of what a list
// holds, the items that signal trouble marked, and the one-line warning about the
// two inputs of a set operation. Pure functions, no windows.

#include <cstddef>
#include <optional>
#include <vector>

#include <QString>

#include "ListAudit.h"

namespace morvane {

struct SummaryItem {
    QString text;
    // Trouble: shown so it catches the eye; a click goes to the lines of `category`.
    std::optional<AuditCategory> trouble;

    bool operator==(const SummaryItem&) const = default;
};

// "200000行", "不同196089", "重复3911", ...: the counts that matter for this list. A
// list of one clean shape (all ICCIDs, all 19 digits, all text) gets no trouble item.
std::vector<SummaryItem> auditSummary(const ListAudit& audit);

// The items as one line, " · " between them.
QString joinedSummary(const std::vector<SummaryItem>& items);

// Where a result came from: "A 200000 · B 200000 → 13000".
QString originText(std::size_t aLines, std::size_t bLines, std::size_t resultLines);

// Whether an operation counts every copy of a repeated line (intersection and the
// differences) or keeps each line once (union, complement of the intersection).
enum class Repeats { Counted, Once };

// What about A and B makes a set operation match less than it seems should, in one
// line: shapes that differ (mostly 19 digits against mostly 20), blank-edged lines,
// repeated lines where they count. Empty when there is nothing to say.
QString inputsWarning(const ListAudit& a, const ListAudit& b, Repeats repeats);

} // namespace morvane
