#pragma once
// `morvane-sets audit`: what each file holds, as an aligned table for people or as
// JSON for scripts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audit/ListAudit.h"
#include "tools/morvane-sets/ListText.h"
#include "tools/morvane-sets/Options.h"

namespace morvane::cli {

struct FileAudit {
    std::string name;                // as given on the command line; "-" is standard input
    std::optional<ListAudit> audit;  // none: the file could not be read
    TextFound found;                 // its encoding, and the table it is, if it is one
    // The table's column audited (from 0): --column's, or failing that the column of
    // identifiers, so that what a cell holds (scientific notation, a zero tail) shows.
    std::optional<std::size_t> auditedColumn;
};

// The category a kind of line goes by on the command line (the JSON's names), and all
// of those names for a message.
std::optional<AuditCategory> CategoryNamed(std::string_view name) noexcept;
std::string_view CategoryNames() noexcept;

// One block a file: its name, then a row a count, with the line number (from 1) of
// the first line of each kind that may keep lines from matching; the rows of the
// kinds judged trouble in this list (AuditJudgement.h) marked "!".
std::string AuditTable(const std::vector<FileAudit>& files);

// {"files": [...]}: per file its name, lines, distinct, for each kind its count and
// first line (null where there is none), and "trouble": the kinds judged trouble; an
// unreadable file as its name and "error".
std::string AuditJson(const std::vector<FileAudit>& files);

// Each line of `text` in `category`, as "NUMBER:LINE" (numbers from 1), LF after each.
std::string CategoryLines(std::string_view text, AuditCategory category);

// Reads every file of the options with `read` (which says why on standard error when
// it cannot), audits it and prints the report; the exit status: 0 when every file
// was read and the report written, 2 otherwise. A table without --column is audited
// by its column of identifiers, and the report says so.
using ReadText = bool (*)(const char* path, const Options& options, std::string& text, TextFound& found);
int RunAudit(const Options& options, ReadText read);

} // namespace morvane::cli
