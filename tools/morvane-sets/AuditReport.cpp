/*
 * Audits lists of identifiers and reports the outcome as a table, as JSON or as the numbered lines
 * of one category. RunAudit drives it: each file is read, narrowed to a column, reshaped if the
 * options ask for it, audited and kept as a FileAudit. AuditTable or AuditJson then builds the
 * whole report as one string, written once at the end. Both of them and the lookup of category
 * names walk kRows, so they agree on names and order. A FileAudit without an audit stands for a
 * file that could not be read. Lines and columns are counted from 0 inside and shown from 1.
 */
#include "tools/morvane-sets/AuditReport.h"

#include <algorithm>
#include <cstdio>

#include "engine/ErrorText.h"
#include "engine/audit/AuditJudgement.h"
#include "engine/IdList.h"
#include "engine/audit/LineFilters.h"
#include "tools/morvane-sets/Output.h"

namespace morvane::cli {

namespace {

// Ties a category to its two spellings. The label is only shown, while the key is both the JSON
// member name and the word CategoryNamed accepts, so changing a key changes the output format and
// the option's value together.
struct Row {
    AuditCategory category;
    const char* label;   // the table's
    const char* key;     // the JSON's
    bool showsFirst;     // may keep lines from matching: the table shows where the first is
};

// The order here is the order of the table's rows, of the JSON members and of the JSON's trouble
// array. A category without a row is neither reported nor found by name.
constexpr Row kRows[] = {
    {AuditCategory::Repeated, "repeated", "repeated", true},
    {AuditCategory::Empty, "empty", "empty", true},
    {AuditCategory::BlankEdged, "leading/trailing blank", "blank_edged", true},
    {AuditCategory::Iccid20, "ICCID, 20 digits", "iccid20", false},
    {AuditCategory::Iccid20BadCheck, "20 digits, wrong check digit", "iccid20_bad_check", true},
    {AuditCategory::Digits19, "19 digits", "digits19", true},
    {AuditCategory::OtherDigits, "other digits", "other_digits", true},
    {AuditCategory::NotDigits, "not digits", "not_digits", true},
    {AuditCategory::Scientific, "scientific notation", "scientific", true},
    {AuditCategory::ZeroTail, "zeros after 15th digit", "zero_tail", true},
    {AuditCategory::SeveralIdentifiers, "several identifiers a line", "several_identifiers", true},
    {AuditCategory::DigitGroups, "digits in groups", "digit_groups", true},
};

// Written out by hand beside kRows: a key added, renamed or moved there has to be changed here
// too.
constexpr std::string_view kNames =
    "repeated, empty, blank_edged, iccid20, iccid20_bad_check, digits19, other_digits, not_digits, "
    "scientific, zero_tail, several_identifiers, digit_groups";

// TroubleCategories gives a bit mask for the whole audit; the category's own bit is picked out of
// it.
bool isTrouble(const ListAudit& a, AuditCategory c) { return (TroubleCategories(a) & CategoryBit(c)) != 0; }

// The lengths behind the "other digits" count, such as "(18 digits: 3, 21 digits: 1)". With no
// lengths the result is empty, without brackets, so that the row gets no note.
std::string lengthsText(const ListAudit& a)
{
    std::string s;
    for (const auto& [length, count] : a.otherDigitLengths) {
        s += s.empty() ? "(" : ", ";
        s += std::to_string(length) + " digits: " + std::to_string(count);
    }
    return s.empty() ? s : s + ")";
}

// Appends the blanks that bring a text of `used` bytes up to `width`. The test also keeps the
// unsigned subtraction from wrapping round when the text is already wider.
void pad(std::string& out, std::size_t width, std::size_t used)
{
    if (used < width) out.append(width - used, ' ');
}

// Length of a well-formed UTF-8 character at s[i], 0 if none starts there.
std::size_t utf8Length(std::string_view s, std::size_t i)
{
    // Past the end this gives 0, which lies in none of the ranges cont() is asked for, so a
    // character cut off by the end of the string counts as malformed.
    const auto b = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    const auto cont = [&](std::size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return b(k) >= lo && b(k) <= hi; };
    const unsigned c = b(0);
    if (c < 0x80) return 1;
    // C0 and C1 could only start an overlong form of an ASCII character; they fall through to 0,
    // as does a continuation byte with no lead.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    // After E0 the second byte starts at A0, which rules out overlong forms; after ED it stops at
    // 9F, which rules out surrogates. E2 82 AC gives 3, ED A0 80 gives 0.
    if (c >= 0xE0 && c <= 0xEF) return cont(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) && cont(2) ? 3 : 0;
    // The same for four bytes: F0 80 would be overlong, and F4 90 would lie past U+10FFFF.
    if (c >= 0xF0 && c <= 0xF4) return cont(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

// A JSON string; a byte that is not part of UTF-8 becomes U+FFFD (a file name is bytes).
std::string jsonString(std::string_view s)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = utf8Length(s, i);
        // Only one byte is skipped, so reading resumes at the very next one. A string ending in E4
        // BD, a character short of its third byte, yields two replacement characters.
        if (n == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        // Testing the first byte is enough: a quote, a backslash or a control character is a whole
        // character of one byte, and the bytes of longer ones are all 0x80 or above.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out.append(s.substr(i, n));
        }
        i += n;
    }
    return out + '"';
}

// The remark at the end of a table row; empty for a category that has nothing to add to its count.
std::string noteOf(const ListAudit& a, AuditCategory c)
{
    if (c == AuditCategory::OtherDigits) return lengthsText(a);
    if (c == AuditCategory::SeveralIdentifiers && a.separatedIdentifiers)
        return "(" + std::to_string(a.separatedIdentifiers) + " identifiers)";
    return {};
}

// Whether an option changes the lines before they are audited.
bool reshapes(const Options& options) { return options.split || options.ungroup || options.trim; }

// The lines that say how the file was read, when there is more to say than "UTF-8":
// the encoding, and the table with the column audited.
std::string readingLines(const FileAudit& f)
{
    std::string out;
    const TextFound& found = f.found;
    // For a workbook the encoding is not mentioned at all, whatever `found` holds for it. Plain
    // UTF-8 without a byte-order mark matches none of the branches and prints nothing.
    if (found.workbook) {
        out += "  workbook: Excel (.xlsx), cells as stored\n";
    } else if (found.encoding == TextEncoding::Neither) {
        out += "! encoding: could not tell (not UTF-8, UTF-16 or GB18030); " + std::to_string(found.replaced) +
               " bytes read as U+FFFD\n";
    } else if (found.encoding != TextEncoding::Utf8 || found.byteOrderMark) {
        out += "  encoding: ";
        out += EncodingName(found.encoding);
        if (found.byteOrderMark) out += " (byte-order mark)";
        if (found.replaced) out += ", " + std::to_string(found.replaced) + " code units read as U+FFFD";
        out += '\n';
    }
    if (!found.table) return out;
    const TableShape& t = *found.table;
    out += "  table: " + std::to_string(t.columns) + " columns separated by " + std::string(SeparatorName(t.separator));
    if (t.header) {
        out += ", header row (";
        for (std::size_t c = 0; c < t.names.size(); ++c) out += (c ? ", " : "") + t.names[c];
        out += ")";
    }
    // The index counts from 0 and --column from 1: index 1 is shown as "column 2". With a header,
    // the same index must also be valid in names.
    if (t.identifierColumn) {
        out += "; identifiers in column " + std::to_string(*t.identifierColumn + 1);
        if (t.header) out += " (" + t.names[*t.identifierColumn] + ")";
    }
    out += '\n';
    if (f.auditedColumn) {
        out += "  audited: column " + std::to_string(*f.auditedColumn + 1) + (t.header ? ", header left out" : "");
        // The hint is for a column chosen by chooseColumn; with found.column set, the user has no
        // need of it.
        if (!found.column) out += "; compare it with --column " + std::to_string(*f.auditedColumn + 1);
        out += '\n';
    } else {
        out += "  audited: whole rows; take one column with --column N\n";
    }
    return out;
}

// Continues the object AuditJson has opened, hence the leading comma, and leaves that object open
// for the members that follow. The audited column is part of the table's object, so without a
// table there is only "table": null.
std::string readingJson(const FileAudit& f)
{
    const TextFound& found = f.found;
    std::string out = ",\n   \"encoding\": \"";
    out += EncodingName(found.encoding);
    out += "\", \"byte_order_mark\": ";
    out += found.byteOrderMark ? "true" : "false";
    out += ", \"replaced\": " + std::to_string(found.replaced);
    out += ",\n   \"table\": ";
    if (!found.table) return out + "null";
    const TableShape& t = *found.table;
    out += "{\"columns\": " + std::to_string(t.columns) + ", \"separator\": \"" + std::string(SeparatorName(t.separator)) + "\"";
    out += ", \"header\": ";
    if (t.header) {
        out += "[";
        for (std::size_t c = 0; c < t.names.size(); ++c) out += (c ? ", " : "") + jsonString(t.names[c]);
        out += "]";
    } else {
        out += "null";
    }
    out += ", \"identifier_column\": " + (t.identifierColumn ? std::to_string(*t.identifierColumn + 1) : std::string("null"));
    out += ", \"audited_column\": " + (f.auditedColumn ? std::to_string(*f.auditedColumn + 1) : std::string("null"));
    return out + "}";
}

// The text to audit: a table without --column by its column of identifiers.
void chooseColumn(FileAudit& f, std::string& text)
{
    // With found.column set, the text stays as the reader gave it and the column is only noted for
    // the report; TakeColumn is not applied a second time. A table with no column of identifiers
    // matches neither branch: its rows are audited whole and auditedColumn stays empty.
    if (f.found.column) {
        f.auditedColumn = f.found.column;
    } else if (f.found.table && f.found.table->identifierColumn) {
        f.auditedColumn = f.found.table->identifierColumn;
        text = TakeColumn(text, *f.found.table, *f.auditedColumn);
    }
}

// For the JSON: a bare null when the category has no first line, otherwise the number counted from
// 1.
std::string lineNumber(std::size_t index)
{
    return index == ListAudit::npos ? "null" : std::to_string(index + 1);
}

} // namespace

// Compares with the JSON keys exactly, case included: "zero_tail" is found, the table's label for
// it is not.
std::optional<AuditCategory> CategoryNamed(std::string_view name) noexcept
{
    for (const Row& r : kRows)
        if (name == r.key) return r.category;
    return std::nullopt;
}

std::string_view CategoryNames() noexcept { return kNames; }

// One output line for each line of the category, in the form "12:text". The numbers count the
// lines of the text passed in, so after a split they need not be those of the file.
std::string CategoryLines(std::string_view text, AuditCategory category)
{
    std::string out;
    ForEachInCategory(text, category, [&](std::size_t index, std::string_view line) {
        out += std::to_string(index + 1);
        out += ':';
        out += line;
        out += '\n';
    });
    return out;
}

std::string AuditTable(const std::vector<FileAudit>& files)
{
    // The widths are settled over all the files before anything is written, so that the blocks
    // line up with each other. The count column is as wide as the largest number of lines.
    std::size_t labelWidth = std::string_view("distinct").size(), countWidth = 1;
    for (const Row& r : kRows) labelWidth = std::max(labelWidth, std::string_view(r.label).size());
    for (const FileAudit& f : files)
        if (f.audit) countWidth = std::max(countWidth, std::to_string(f.audit->lines).size());

    std::string out;
    bool marked = false;
    // Writes one row and remembers in `marked`, across all files, whether any was flagged. The
    // longest label has 28 characters, so "lines" is followed by 25 blanks up to the count column;
    // the count itself is padded on its left.
    auto row = [&](std::string_view label, std::size_t count, std::size_t first, const std::string& note,
                   bool trouble = false) {
        out += trouble ? "! " : "  ";
        marked = marked || trouble;
        out += label;
        pad(out, labelWidth + 2, label.size());
        const std::string number = std::to_string(count);
        pad(out, countWidth, number.size());
        out += number;
        if (first != ListAudit::npos) out += "  first at line " + std::to_string(first + 1);
        if (!note.empty()) out += "  " + note;
        out += '\n';
    };
    bool firstBlock = true;
    for (const FileAudit& f : files) {
        // An unread file gets no block and no blank line here; the JSON lists it with an error
        // instead.
        if (!f.audit) continue;
        if (!firstBlock) out += '\n';
        firstBlock = false;
        out += f.name == "-" ? "standard input" : f.name;
        out += '\n';
        out += readingLines(f);
        const ListAudit& a = *f.audit;
        row("lines", a.lines, ListAudit::npos, {});
        row("distinct", a.distinct, ListAudit::npos, {});
        for (const Row& r : kRows) {
            const std::size_t count = a.count(r.category);
            // The place of the first line is given only for a category that can spoil a match and
            // has lines. The JSON gives it for every category.
            row(r.label, count, r.showsFirst && count ? a.firstOf(r.category) : ListAudit::npos,
                noteOf(a, r.category), isTrouble(a, r.category));
        }
    }
    if (marked) out += "\n! lines that keep a set operation from matching what it should\n";
    return out;
}

std::string AuditJson(const std::vector<FileAudit>& files)
{
    std::string out = "{\"files\": [";
    for (std::size_t k = 0; k < files.size(); ++k) {
        const FileAudit& f = files[k];
        out += k ? ",\n  {" : "\n  {";
        out += "\"file\": " + jsonString(f.name);
        // Closes the file's object at once, since none of the members below can be given without
        // an audit.
        if (!f.audit) {
            out += ", \"error\": \"could not be read\"}";
            continue;
        }
        const ListAudit& a = *f.audit;
        out += readingJson(f);
        out += ",\n   \"lines\": " + std::to_string(a.lines) + ", \"distinct\": " + std::to_string(a.distinct);
        for (const Row& r : kRows) {
            out += ",\n   \"";
            out += r.key;
            out += "\": {\"count\": " + std::to_string(a.count(r.category)) +
                   ", \"first_line\": " + lineNumber(a.firstOf(r.category)) + "}";
        }
        out += ",\n   \"separated_identifiers\": " + std::to_string(a.separatedIdentifiers);
        out += ",\n   \"trouble\": [";
        bool firstTrouble = true;
        for (const Row& r : kRows) {
            if (!isTrouble(a, r.category)) continue;
            out += firstTrouble ? "\"" : ", \"";
            out += r.key;
            out += '"';
            firstTrouble = false;
        }
        out += "]";
        out += ",\n   \"other_digit_lengths\": {";
        bool first = true;
        for (const auto& [length, count] : a.otherDigitLengths) {
            out += first ? "\"" : ", \"";
            out += std::to_string(length) + "\": " + std::to_string(count);
            first = false;
        }
        // Closes both the lengths and the file's object.
        out += "}}";
    }
    out += files.empty() ? "]}\n" : "\n]}\n";
    return out;
}

// Returns 0 when every file was read and the output written, otherwise 2. Trouble found in a list
// does not change the result.
int RunAudit(const Options& options, ReadText read)
{
    // Listing one category works on the first file alone. It needs at least one file and a known
    // key in options.list, and an exception goes on to the caller, unlike in the report below.
    if (options.list) {
        std::string text;
        FileAudit f{options.files[0], std::nullopt, {}, std::nullopt};
        if (!read(options.files[0].c_str(), options, text, f.found)) return 2;
        chooseColumn(f, text);
        // The detour through IdList is made only when an option changes the lines; joined() then
        // puts them back into the text that was moved out.
        if (reshapes(options)) {
            IdList list;
            list.takeText(std::move(text));
            ApplyInputOptions(options, list);
            text = list.joined();
        }
        return WriteStdout(CategoryLines(text, *CategoryNamed(*options.list))) ? 0 : 2;
    }
    std::vector<FileAudit> files;
    bool allRead = true;
    for (const std::string& name : options.files) {
        FileAudit f{name, std::nullopt, {}, std::nullopt};
        // A file that cannot be had whole (out of memory) is named, and the others are
        // still reported: its text goes before the next one is read.
        try {
            std::string text;
            if (!read(name.c_str(), options, text, f.found)) {
                allRead = false;
                // The entry is kept without an audit, so the report follows the order of
                // options.files. The `continue` keeps the moved-from entry from being added again
                // at the end of the loop.
                files.push_back(std::move(f));
                continue;
            }
            chooseColumn(f, text);
            if (reshapes(options)) {
                IdList list;
                list.takeText(std::move(text));
                ApplyInputOptions(options, list);
                f.audit = AuditList(list);
            } else {
                f.audit = AuditText(text);
            }
        } catch (const std::exception& e) {
            const std::string why = errorText(e);
            const std::string shown = name == "-" ? "standard input" : name;
            // A column the file lacks is told with the file's name already.
            if (why.starts_with(shown + ": "))
                std::fprintf(stderr, "morvane-sets: %s\n", why.c_str());
            else
                std::fprintf(stderr, "morvane-sets: %s: %s\n", shown.c_str(), why.c_str());
            // Whatever was thrown, and wherever, the entry ends up marked as unread, and allRead
            // makes the exit code 2.
            f.audit.reset();
            allRead = false;
        }
        files.push_back(std::move(f));
    }
    // The report is written even when some files failed, so the others' results are not lost.
    if (!WriteStdout(options.json ? AuditJson(files) : AuditTable(files))) return 2;
    return allRead ? 0 : 2;
}

} // namespace morvane::cli
