/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once, storing options, the operation and the files, and only then checks that they fit
 * together, since an option may stand before the operation it depends on. Its failures come back
 * as nullopt with a message in error. ApplyInputOptions later carries out the line options on a
 * loaded list, in a fixed order; the column and the sheet are not its business, as they are
 * settled while the file is read.
 */
#include "tools/morvane-sets/Options.h"

#include <algorithm>
#include <utility>

#include "tools/morvane-sets/AuditReport.h"
#include "engine/IdentifierSplit.h"
#include "engine/audit/LineFilters.h"

namespace morvane::cli {

namespace {

// Plain text that nothing ties to the parser, so a change to an option or operation has to be made
// here too. The usage lines must stay first and be followed by the first blank line, because
// UsageText cuts there.
constexpr std::string_view kHelp =
    "Usage: morvane-sets [OPTION]... SET_OPERATION FILE_A FILE_B\n"
    "       morvane-sets [OPTION]... dedupe|cut19|complete20 FILE\n"
    "       morvane-sets [OPTION]... audit FILE...\n"
    "\n"
    "Set operations on lists of lines (multisets), the ICCID line tools, and an\n"
    "audit of what a list holds. SET_OPERATION is one of:\n"
    "  intersect    lines in both lists, min(a, b) copies of each\n"
    "  union        every line of either list, once\n"
    "  a-minus-b    lines of A that B does not match, max(a - b, 0) copies of each\n"
    "  b-minus-a    lines of B that A does not match, max(b - a, 0) copies of each\n"
    "  complement   every line that does not occur equally often in both, once\n"
    "Other operations:\n"
    "  dedupe       sort, then remove repeated lines\n"
    "  cut19        cut every line to its first 19 characters\n"
    "  complete20   cut every non-empty line to 19 characters and append its Luhn\n"
    "               check digit\n"
    "  audit        count each file's lines: distinct and repeated, empty, with a\n"
    "               leading or trailing blank, 20-digit ICCIDs with a right or a\n"
    "               wrong check digit, 19 digits, other runs of digits (by length),\n"
    "               not digits, and numbers a spreadsheet has damaged (scientific\n"
    "               notation such as 8.98601E+19, 16-20 digits all 0 after the\n"
    "               15th), lines holding several identifiers (8986..., 8986...),\n"
    "               numbers written in digit groups (8986 0012 3456 ...); with the\n"
    "               number of the first line of each kind, the kinds that keep\n"
    "               lines from matching marked\n"
    "\n"
    "Options (anywhere on the line; none changes a result unless given):\n"
    "  --column N|NAME\n"
    "               first of all, of each file that is a table (comma, tab or\n"
    "               semicolon separated, quoted cells as spreadsheets write them),\n"
    "               take column N (from 1) or the one whose header cell is NAME,\n"
    "               the header left out; a file that is no table is one column\n"
    "  --sheet NAME the sheet of an Excel workbook (.xlsx) to read (else the first)\n"
    "  --split      next, put every identifier of a line that holds several\n"
    "               on a line of its own; they are separated by , ; | TAB or the\n"
    "               fullwidth ， ； 、 with any blanks next to them (a plain blank\n"
    "               never separates)\n"
    "  --ungroup    next, join numbers written in groups of digits (8986 0012\n"
    "               3456 7890 1234 becomes 89860012345678901234)\n"
    "  --trim       next, remove the leading and trailing blanks (space, tab,\n"
    "               U+00A0 no-break space, U+3000 ideographic space) of every line\n"
    "  --distinct   set operations: take each list as a set, every line once (with\n"
    "               --match-first, every key once: cards, not lines)\n"
    "  --match-first N\n"
    "               set operations: match lines on their first N characters\n"
    "               (N >= 1) while every line keeps its whole text; the lines out\n"
    "               are whole lines of the inputs (of A where both hold a key, else\n"
    "               of the list that does; a-minus-b of A, b-minus-a of B), among\n"
    "               a key's lines the first ones in order\n"
    "  --json       audit: print JSON instead of a table\n"
    "  --list KIND  audit of one file: print each line of KIND with its line\n"
    "               number (KIND as the JSON names it: repeated, blank_edged, ...)\n"
    "  -h, --help   print this help\n"
    "  --           end of options\n"
    "\n"
    "Files are read as UTF-8 (a byte-order mark dropped), UTF-16 (by its byte-order\n"
    "mark, or its ASCII's zero bytes), or GB18030 when they decode cleanly as it;\n"
    "else as UTF-8 with each malformed byte made U+FFFD, which audit reports. Output\n"
    "is always UTF-8. An Excel workbook (.xlsx) is read by its sheet, cells as\n"
    "stored. audit says when a file is a table, and which --column holds the\n"
    "identifiers.\n"
    "Lines are compared exactly as they stand: a line with a trailing blank differs\n"
    "from one without, and each repeated line counts on its own, unless --trim or\n"
    "--distinct says otherwise. A FILE of \"-\" is standard input, which can be read\n"
    "once. Lines end in LF, CR LF or CR; a final line break adds no line. Results\n"
    "go to standard output, each line followed by LF; the set operations and dedupe\n"
    "give them in ascending order: the locale's collation (LC_ALL, LC_COLLATE,\n"
    "LANG), case ignored, ties broken by bytes.\n"
    "A set operation on lists whose 20-digit lines can never match (one list's\n"
    "nearly all carry a right Luhn check digit, as complete20 leaves them, and a\n"
    "real share of the other's do not) says so on standard error; the result and\n"
    "the exit status stay as they are.\n"
    "Exit status: 0 done, 1 a line complete20 cannot convert, 2 usage or input\n"
    "error (audit: 2 when a file could not be read).\n";

// Pairs an operation with its word on the command line. The table is searched both ways: by name
// in ParseOptions and by value in OperationName.
struct Named {
    std::string_view name;
    Operation operation;
};

constexpr Named kOperations[] = {
    {"intersect", Operation::Intersect}, {"union", Operation::Union},
    {"a-minus-b", Operation::AMinusB},   {"b-minus-a", Operation::BMinusA},
    {"complement", Operation::Complement}, {"dedupe", Operation::Dedupe},
    {"cut19", Operation::Cut19},         {"complete20", Operation::Complete20},
    {"audit", Operation::Audit},
};

// The value of an option given as "--name=value" or as "--name value" (the next
// argument, taken); nullopt when there is none.
std::optional<std::string_view> valueOf(std::string_view arg, std::string_view name, int argc,
                                        const char* const* argv, int& i)
{
    // Callers have matched either the bare name or the name with "=", so a longer argument has its
    // value one past the "=": for "--column=3" the name is 8 characters and substr(9) gives "3".
    // "--column=" gives an empty value, not nullopt, and callers that need text check for that
    // themselves.
    if (arg.size() > name.size()) return arg.substr(name.size() + 1);
    if (i + 1 >= argc) return std::nullopt;
    // Moving the caller's index keeps the value from being parsed again as an option or a file.
    // The next argument is taken whatever it looks like, so "--sheet --trim" names a sheet
    // "--trim".
    return std::string_view(argv[++i]);
}

} // namespace

// Decides in ParseOptions whether two files are needed and whether --distinct and --match-first
// are allowed, so a new set operation has to be added here as well as to kOperations.
bool IsSetOperation(Operation op) noexcept
{
    return op == Operation::Intersect || op == Operation::Union || op == Operation::AMinusB ||
           op == Operation::BMinusA || op == Operation::Complement;
}

std::string_view OperationName(Operation op) noexcept
{
    for (const Named& n : kOperations)
        if (n.operation == op) return n.name;
    // An operation without an entry in kOperations gives an empty name.
    return {};
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error)
{
    Options o;
    std::optional<std::string_view> operation;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" is one character long and so falls through to the files as standard input.
        // After "--" even arguments that begin with a dash are taken as the operation or as files.
        if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") optionsEnd = true;
            else if (arg == "--help" || arg == "-h") o.help = true;
            else if (arg == "--trim") o.trim = true;
            else if (arg == "--distinct") o.distinct = true;
            else if (arg == "--json") o.json = true;
            else if (arg == "--split") o.split = true;
            else if (arg == "--ungroup") o.ungroup = true;
            else if (arg == "--match-first" || arg.starts_with("--match-first=")) {
                const std::optional<std::string_view> value = valueOf(arg, "--match-first", argc, argv, i);
                if (!value) {
                    error = "--match-first needs a number of characters";
                    return std::nullopt;
                }
                // Zero stands both for "not given" and for "not valid", so an empty value, "0" and
                // "12x" all end in the error below. Starting from zero also lets a repeated option
                // replace the earlier one.
                o.matchFirst = 0;
                for (const char c : *value) {
                    // The size is checked before the next digit is added: a value of at most
                    // 1,000,000,000 may still grow, to 10,000,000,009 at the largest, which a
                    // 64-bit size_t holds with ease. One more digit after that is refused.
                    if (c < '0' || c > '9' || o.matchFirst > 1'000'000'000) {
                        o.matchFirst = 0;
                        break;
                    }
                    o.matchFirst = o.matchFirst * 10 + static_cast<std::size_t>(c - '0');
                }
                if (o.matchFirst == 0) {
                    error = "--match-first takes a whole number of 1 or more, not '" + std::string(*value) + "'";
                    return std::nullopt;
                }
            } else if (arg == "--column" || arg.starts_with("--column=")) {
                const std::optional<std::string_view> value = valueOf(arg, "--column", argc, argv, i);
                if (!value || value->empty()) {
                    error = "--column needs a column: its number (from 1) or its header's name";
                    return std::nullopt;
                }
                // Catches "00" as well as "0". ColumnOf relies on this when it subtracts 1 from
                // the number.
                if (*value == "0" || (value->find_first_not_of('0') == std::string_view::npos)) {
                    error = "--column counts from 1";
                    return std::nullopt;
                }
                // Kept as text, because whether it is a number or a header name, and whether the
                // file has such a column, is settled by ColumnOf once the file's table is known.
                o.column = std::string(*value);
            } else if (arg == "--sheet" || arg.starts_with("--sheet=")) {
                const std::optional<std::string_view> value = valueOf(arg, "--sheet", argc, argv, i);
                if (!value || value->empty()) {
                    error = "--sheet needs the name of a workbook's sheet";
                    return std::nullopt;
                }
                o.sheet = std::string(*value);
            } else if (arg == "--list" || arg.starts_with("--list=")) {
                const std::optional<std::string_view> value = valueOf(arg, "--list", argc, argv, i);
                if (!value) {
                    error = "--list needs a kind of line";
                    return std::nullopt;
                }
                // Checked while parsing, so a mistyped kind is reported with the list of valid
                // names before a file is opened.
                if (!CategoryNamed(*value)) {
                    error = "--list: unknown kind '" + std::string(*value) + "' (" + std::string(CategoryNames()) + ")";
                    return std::nullopt;
                }
                o.list = std::string(*value);
            } else {
                // Flags match as whole words, so "--trim=1" ends up here too.
                error = "unknown option '" + std::string(arg) + "'";
                return std::nullopt;
            }
        } else if (!operation) {
            // The first argument that is no option is the operation, whatever it says; it is
            // looked up only after the loop.
            operation = arg;
        } else {
            o.files.emplace_back(arg);
        }
    }
    // Returning before the checks below lets -h stand alone, without an operation or files.
    if (o.help) return o;   // --help wins over anything else on the line

    if (!operation) {
        error = "no operation given";
        return std::nullopt;
    }
    const auto known = std::find_if(std::begin(kOperations), std::end(kOperations),
                                    [&](const Named& n) { return n.name == *operation; });
    if (known == std::end(kOperations)) {
        error = "unknown operation '" + std::string(*operation) + "'";
        return std::nullopt;
    }
    o.operation = known->operation;

    const bool set = IsSetOperation(o.operation), audit = o.operation == Operation::Audit;
    const std::size_t n = o.files.size();
    // Set operations take exactly two files, audit at least one, the others exactly one: "union a"
    // fails with "union takes two files".
    if (set ? n != 2 : audit ? n == 0 : n != 1) {
        error = std::string(known->name) + (set ? " takes two files" : audit ? " takes one file or more" : " takes one file");
        return std::nullopt;
    }
    // A second read of standard input would find it already used up, so "intersect - -" is refused
    // here.
    if (std::count(o.files.begin(), o.files.end(), "-") > 1) {
        error = "standard input (\"-\") can be read only once";
        return std::nullopt;
    }
    if (o.distinct && !set) {
        error = "--distinct applies to the set operations only";
        return std::nullopt;
    }
    if (o.json && !audit) {
        error = "--json applies to audit only";
        return std::nullopt;
    }
    // Nonzero means the option was given, as the loop lets no zero through.
    if (o.matchFirst && !set) {
        error = "--match-first applies to the set operations only";
        return std::nullopt;
    }
    // The lines of a kind are printed as bare "NUMBER:LINE", with no file name to tell several
    // files apart and no JSON form.
    if (o.list && (!audit || n != 1 || o.json)) {
        error = "--list applies to audit of one file, without --json";
        return std::nullopt;
    }
    return o;
}

// Carries the three options that rewrite lines. --distinct is not among them, as it drops whole
// lines instead; the values are given by position and must keep the order of Reshaping's members.
Reshaping ReshapingOf(const Options& options) noexcept
{
    return {options.split, options.ungroup, options.trim};
}

void ApplyInputOptions(const Options& options, IdList& list)
{
    // The order matters. Splitting comes first so that each identifier is ungrouped on a line of
    // its own, and trimming then clears blanks left at the edges.
    if (options.split) RewriteLines(list, SplitLine);
    if (options.ungroup) RewriteLines(list, UngroupLine);
    if (options.trim) RewriteLines(list, TrimLine);
    // Last, so that lines are compared in their final form: with --trim, "A " and "A" become one
    // line, while removing repeats earlier would have kept both. With --match-first 3, "ABC1" and
    // "ABC2" share the key "ABC" and only the first stays.
    if (options.distinct) list = options.matchFirst ? FirstOfEachKey(list, options.matchFirst) : FirstOfEachLine(list);
}

std::string_view HelpText() noexcept
{
    return kHelp;
}

std::string_view UsageText() noexcept
{
    // find gives the first of the two line feeds, and adding 1 keeps it, so the text ends with its
    // own line break but without the blank line. If the blank line were ever removed, npos + 1
    // would wrap to 0 and the usage text would be empty.
    return kHelp.substr(0, kHelp.find("\n\n") + 1);   // the lines that begin "Usage:"
}

} // namespace morvane::cli
