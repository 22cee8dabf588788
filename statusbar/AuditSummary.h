#pragma once
// The status bar's words for an audit: a short Chinese summary of what a list
// holds, the items that signal trouble marked, and the warning about the two inputs
// of a set operation. Pure functions, no windows.
//
// Words: a list's lines are counted in 个, as the list window counts them; a count
// stands one space apart from the words beside it, except that the shapes of a
// number ("19位", "20位") are written as one word with their digits.

#include <cstddef>
#include <optional>
#include <vector>

#include <QString>

#include "engine/audit/ListAudit.h"
#include "engine/SetOperations.h"

namespace morvane {

struct SummaryItem {
    QString text;
    // Trouble: shown so it catches the eye, a click going to the lines of `visits`;
    // the category names the item.
    std::optional<AuditCategory> trouble;
    AuditCategories visits = 0;
    // One sentence: what the item counts, and why it matters.
    QString toolTip;
    // Lines of `visits` also in these are counted by another item, and not visited.
    AuditCategories passesBy = 0;

    bool operator==(const SummaryItem&) const = default;
};

// "200000个", "去重后 196089", "重复 3911", ...: the counts that matter for this list,
// trouble as TroubleCategories (AuditJudgement.h) judges it. A list of one clean
// shape (all ICCIDs, all 19 digits, all text) gets no trouble item. `zeroTailsCut`:
// of its zero tails, those whose first 15 digits the other list holds with another
// tail (ZeroTailJudgement.h), which make them trouble too.
std::vector<SummaryItem> auditSummary(const ListAudit& audit, std::size_t zeroTailsCut = 0);

// The items as one line, " · " between them.
QString joinedSummary(const std::vector<SummaryItem>& items);

// Where a result came from: "A 200000 · B 200000 → 13000".
QString originText(std::size_t aLines, std::size_t bLines, std::size_t resultLines);

// A summary's first item: the list's count ("200000个", as its count label has it),
// or for a result, where it came from (originText).
SummaryItem countItem(std::size_t lines);
SummaryItem originItem(std::size_t aLines, std::size_t bLines, std::size_t resultLines);

// Whether an operation counts every copy of a repeated line (intersection and the
// differences) or keeps each line once (union, complement of the intersection).
enum class Repeats { Counted, Once };

// How a result's lines were matched: whole lines, or on their first 19 characters.
enum class Matching { WholeLines, First19 };

// A list whose lines are the rows of a table: how they are separated, how many cells.
struct RowsOfTable {
    char separator;   // ',', '\t' or ';'
    std::size_t columns;
};

enum class InputList { A, B };

// What a result came to, and what its inputs held beyond their audits: enough to tell
// whether it matched nothing, or far less than the inputs' lines allow.
struct ResultFacts {
    SetOperation op;
    bool xIsB = false;          // the operation's first list is B (B-A补集)
    std::size_t lines = 0;      // the result's own lines
    std::optional<RowsOfTable> aRows = std::nullopt, bRows = std::nullopt;
};

struct InputsAdvice {
    // What about A and B makes the operation match less than it seems it should, in
    // one line, steps in a safe order (blanks off before any cut); empty when there
    // is nothing to say.
    QString text;
    // Matching on the first 19 characters would help: mostly 20 digits against mostly
    // 19, or check digits that can never match.
    bool offerFirst19 = false;
    // A result that matched too little because this list holds whole rows where the
    // other holds bare numbers: taking its identifier column ([取列]) would help.
    std::optional<InputList> takeColumnOf;
};

// The advice about A and B: blank-edged lines, shapes that differ (mostly 19 digits
// against mostly 20), 20-digit lines whose check digits can never match, repeated
// lines where they count. A result matched on 19 characters hears nothing of shapes
// or check digits: that is what it was for. Given what the result came to, a result
// that matched nothing, or far less than the inputs allow, says so first and names
// the likely reasons: whole rows against bare numbers, blanks, shapes, scientific
// notation and zero tails, each with its count.
InputsAdvice inputsAdvice(const ListAudit& a, const ListAudit& b, Repeats repeats,
                          Matching matching = Matching::WholeLines, const ResultFacts* result = nullptr);
inline QString inputsWarning(const ListAudit& a, const ListAudit& b, Repeats repeats)
{
    return inputsAdvice(a, b, repeats).text;
}

} // namespace morvane
