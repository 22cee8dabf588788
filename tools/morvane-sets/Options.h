#pragma once
// The command line of morvane-sets: which operation, on which files, with which options.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IdList.h"
#include "ReshapedFeed.h"

namespace morvane::cli {

enum class Operation { Intersect, Union, AMinusB, BMinusA, Complement, Dedupe, Cut19, Complete20, Audit };

bool IsSetOperation(Operation op) noexcept;

// The operation's name on the command line.
std::string_view OperationName(Operation op) noexcept;

struct Options {
    bool help = false;       // --help, -h: print the help and nothing else
    Operation operation = Operation::Audit;
    std::vector<std::string> files;   // "-" is standard input
    bool split = false;      // --split: lines holding several identifiers taken apart, first of all
    bool ungroup = false;    // --ungroup: numbers written in digit groups joined, after --split
    bool trim = false;       // --trim: every line without its blank edges, after those
    bool distinct = false;   // --distinct: each input of a set operation as a set
    bool json = false;       // --json: the audit as JSON
    std::size_t matchFirst = 0;        // --match-first N: set operations match on N characters; 0: whole lines
    std::optional<std::string> column; // --column N|NAME: a table's column is the list, before --split
    std::optional<std::string> sheet;  // --sheet NAME: a workbook's sheet to read; the first when not given
    std::optional<std::string> list;   // --list CATEGORY: audit prints that category's lines
};

// The options of argv, or nullopt with the reason in `error` for a usage error.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);

// The clean-ups --split, --ungroup and --trim ask for, as a streamed list takes them.
Reshaping ReshapingOf(const Options& options) noexcept;

// --split, --ungroup, --trim, then --distinct, as the options ask: the form in which a
// list enters an operation (--column was taken as it was read). With --match-first,
// --distinct keeps each key once (its first line): one card, however its lines differ.
void ApplyInputOptions(const Options& options, IdList& list);

// The full help, for --help.
std::string_view HelpText() noexcept;

// What a usage error prints after its reason.
std::string_view UsageText() noexcept;

} // namespace morvane::cli
