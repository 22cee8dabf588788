#include "workbook/Workbook.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "engine/Exception.h"
#include "engine/Threads.h"
#include "workbook/PieceHandover.h"
#include "workbook/XmlParts.h"
#include "workbook/ZipParts.h"

namespace morvane::workbook {

namespace {

// The relationships of a part: id -> (type, target), targets made paths in the zip.
struct Relationship {
    std::string type, target;
};

// `target` as a path in the zip: from the zip's root when it begins with '/', else
// from `folder` (with its "../" resolved).
std::string partPath(const std::string& folder, std::string_view target)
{
    if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
    std::string path = folder;
    while (target.starts_with("../")) {
        target.remove_prefix(3);
        const std::size_t slash = path.find_last_of('/', path.size() >= 2 ? path.size() - 2 : 0);
        path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    return path + std::string(target);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::map<std::string, Relationship> relationshipsOf(const ZipParts& zip, const std::string& part)
{
    const std::string folder = folderOf(part);
    const std::string rels = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    std::map<std::string, Relationship> found;
    if (!zip.has(rels)) return found;
    struct Handler : XmlHandler {
        std::map<std::string, Relationship>& found;
        const std::string& folder;
        Handler(std::map<std::string, Relationship>& f, const std::string& d) : found(f), folder(d) {}
        void start(std::string_view name, const char** a) override
        {
            if (name != "Relationship") return;
            const char *id = Attribute(a, "Id"), *type = Attribute(a, "Type"), *target = Attribute(a, "Target");
            if (id && type && target) found[id] = {type, partPath(folder, target)};
        }
        void end(std::string_view) override {}
        void text(std::string_view) override {}
    } handler(found, folder);
    XmlReader xml(handler);
    zip.read(rels, [&](std::string_view piece) { xml.feed(piece); });
    xml.feed({}, true);
    return found;
}

std::optional<std::string> targetOfType(const std::map<std::string, Relationship>& rels, std::string_view type)
{
    for (const auto& [id, r] : rels)
        if (r.type.ends_with(type)) return r.target;
    return std::nullopt;
}

struct Sheet {
    std::string name, id;
};

struct Book {
    std::string path;
    std::vector<Sheet> sheets;
    std::map<std::string, Relationship> rels;
};

Book bookOf(const ZipParts& zip)
{
    Book book;
    book.path = targetOfType(relationshipsOf(zip, "_rels/.rels"), "/officeDocument").value_or("xl/workbook.xml");
    if (!zip.has(book.path)) throw Exception("The file is a zip, but no Excel workbook (.xlsx)");
    struct Handler : XmlHandler {
        std::vector<Sheet>& sheets;
        explicit Handler(std::vector<Sheet>& s) : sheets(s) {}
        void start(std::string_view name, const char** a) override
        {
            if (name != "sheet") return;
            const char *sheetName = Attribute(a, "name"), *id = Attribute(a, "id");
            if (sheetName && id) sheets.push_back({sheetName, id});
        }
        void end(std::string_view) override {}
        void text(std::string_view) override {}
    } handler(book.sheets);
    XmlReader xml(handler);
    zip.read(book.path, [&](std::string_view piece) { xml.feed(piece); });
    xml.feed({}, true);
    book.rels = relationshipsOf(zip, book.path);
    return book;
}

// The shared strings, one after another in one buffer: a sheet of a million ICCIDs
// stored as text holds a million of them.
class SharedStrings : public XmlHandler {
public:
    // The part's text is never longer than its XML: room made once, where growing by
    // doubling copied the strings again and again (a twentieth of a workbook's read).
    explicit SharedStrings(std::size_t partSize) { pool_.reserve(partSize); }

    std::string_view at(std::size_t i) const
    {
        if (i >= ends_.size()) throw Exception("The workbook is damaged: a cell names a string it does not hold");
        const std::size_t from = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(pool_).substr(from, ends_[i] - from);
    }
    void start(std::string_view name, const char** a) override
    {
        if (name == "rPh") ++phonetic_;   // a reading guide above the text, not the text
        if (name == "t" && phonetic_ == 0) inText_ = true;
        if (name == "sst")
            if (const char* count = Attribute(a, "uniqueCount")) ends_.reserve(std::min<std::size_t>(std::strtoull(count, nullptr, 10), 1u << 26));
    }
    void end(std::string_view name) override
    {
        if (name == "rPh") --phonetic_;
        if (name == "t") inText_ = false;
        if (name == "si") ends_.push_back(pool_.size());
    }
    void text(std::string_view text) override
    {
        if (inText_) pool_.append(text);
    }

private:
    std::string pool_;
    std::vector<std::size_t> ends_;
    int phonetic_ = 0;
    bool inText_ = false;
};

// The column of a cell reference ("AB12" -> 27).
std::optional<std::size_t> columnOf(const char* reference)
{
    if (reference == nullptr) return std::nullopt;
    std::size_t column = 0;
    const char* p = reference;
    for (; *p >= 'A' && *p <= 'Z'; ++p) column = column * 26 + static_cast<std::size_t>(*p - 'A' + 1);
    if (p == reference || column > (1u << 20)) return std::nullopt;
    return column - 1;
}

// Rows read whole before the wanted column is asked for: more than RecogniseTable
// looks at (200 rows, 64 KB), since a quoted cell may hold line breaks.
constexpr std::size_t kWholeRows = 256, kWholeBytes = 128 * 1024;

// The sheet's rows as tab-separated lines, straight into `out`. Called for each of a
// sheet's millions of elements: names are told apart by their first letters, and a
// cell's value is looked up and written only when its column is wanted.
class SheetRows : public XmlHandler {
public:
    SheetRows(const SharedStrings& strings, std::string& out, const WantedColumn& wanted)
        : strings_(strings), out_(out), wanted_(wanted), asked_(!wanted)
    {
    }

    void start(std::string_view name, const char** a) override
    {
        if (name == "c") {
            const char *reference = nullptr, *type = nullptr;
            for (; *a != nullptr; a += 2) {
                const std::string_view attribute = LocalName(a[0]);
                if (attribute == "r")
                    reference = a[1];
                else if (attribute == "t")
                    type = a[1];
            }
            const std::optional<std::size_t> column = columnOf(reference);
            column_ = column ? *column : next_;
            type_ = type == nullptr ? 'n' : std::string_view(type) == "inlineStr" ? 'i' : std::string_view(type) == "s" ? 's' : 'n';
            value_.clear();
        } else if (name == "v" || (name == "t" && type_ == 'i' && phonetic_ == 0)) {
            inValue_ = true;
        } else if (name == "rPh") {
            ++phonetic_;
        } else if (name == "row") {
            rowStart_ = out_.size();
            written_ = 0;
            next_ = 0;
            any_ = false;
        } else if (name == "dimension") {
            // "A1:C1000000": every row padded to the width, so that a table is seen as one.
            if (const char* ref = Attribute(a, "ref"))
                if (const char* colon = std::strchr(ref, ':'))
                    if (const std::optional<std::size_t> last = columnOf(colon + 1); last && *last < 1024) width_ = *last + 1;
        }
    }
    void end(std::string_view name) override
    {
        if (name == "c") {
            cell();
            next_ = column_ + 1;
        } else if (name == "v" || name == "t") {
            inValue_ = false;
        } else if (name == "row") {
            endRow();
        } else if (name == "rPh") {
            --phonetic_;
        }
    }
    void text(std::string_view text) override
    {
        if (inValue_) value_.append(text);
    }

    // The sheet's end: the wanted column asked for, if no row asked yet.
    void finish()
    {
        if (!asked_) ask();
    }

private:
    std::string_view valueOf() const
    {
        if (type_ == 's' && !value_.empty()) return strings_.at(std::strtoull(value_.c_str(), nullptr, 10));
        return value_;
    }
    void cell()
    {
        if (only_ && column_ != *only_) {
            // Another column's cell still makes its row a line.
            if (!any_ && !valueOf().empty()) any_ = true;
            return;
        }
        const std::string_view value = valueOf();
        if (value.empty() || column_ < written_) return;
        out_.append(column_ - written_, '\t');
        written_ = column_;
        any_ = true;
        if (value.find_first_of("\t\r\n") == std::string_view::npos && value.front() != '"') {
            out_.append(value);
            return;
        }
        out_ += '"';
        for (const char c : value) {
            if (c == '"') out_ += '"';
            out_ += c;
        }
        out_ += '"';
    }
    void endRow()
    {
        if (!any_) {
            out_.resize(rowStart_);   // a row of empty cells gives no line
            return;
        }
        if (!only_)
            for (; written_ + 1 < width_; ++written_) out_ += '\t';
        out_ += '\n';
        if (!asked_ && (++rows_ >= kWholeRows || out_.size() >= kWholeBytes)) ask();
    }
    void ask()
    {
        asked_ = true;
        only_ = wanted_(out_);
    }

    const SharedStrings& strings_;
    std::string& out_;
    const WantedColumn& wanted_;
    std::optional<std::size_t> only_;   // the one column written, once asked
    bool asked_;
    std::string value_;
    std::size_t column_ = 0, next_ = 0, written_ = 0, width_ = 0, rowStart_ = 0, rows_ = 0;
    char type_ = 'n';
    int phonetic_ = 0;
    bool inValue_ = false, any_ = false;
};

// Thrown on the inflating side when the parsing side stopped: not a failure of its own.
struct Stopped {};

// A part parsed as it is inflated, zlib on a second thread and expat on this one.
void readPart(const ZipParts& zip, const std::string& part, XmlHandler& handler)
{
    XmlReader xml(handler);
    PieceHandover pieces(ZipParts::kPiece, 4);
    RunBeside(
        [&] {
            try {
                zip.readInto(
                    part,
                    [&](std::size_t) {
                        char* room = pieces.room();
                        if (room == nullptr) throw Stopped{};
                        return room;
                    },
                    [&](std::size_t filled) { pieces.filled(filled); });
            } catch (const Stopped&) {
            } catch (...) {
                pieces.stop();
                throw;
            }
        },
        [&] {
            try {
                for (;;) {
                    const std::optional<std::string_view> piece = pieces.next();
                    if (!piece) return;   // the inflating side failed, and says why
                    xml.feed(*piece, piece->empty());
                    pieces.done();
                    if (piece->empty()) return;
                }
            } catch (...) {
                pieces.stop();
                throw;
            }
        });
}

} // namespace

bool LooksLikeWorkbook(std::string_view name, std::string_view firstBytes) noexcept
{
    if (firstBytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) return true;
    if (name.size() < 5) return false;
    std::string end(name.substr(name.size() - 5));
    for (char& c : end)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return end == ".xlsx";
}

std::vector<std::string> SheetNames(std::string_view bytes)
{
    const ZipParts zip(bytes);
    std::vector<std::string> names;
    for (const Sheet& s : bookOf(zip).sheets) names.push_back(s.name);
    return names;
}

std::string SheetText(std::string_view bytes, std::string_view sheet, const WantedColumn& wanted)
{
    const ZipParts zip(bytes);
    const Book book = bookOf(zip);
    if (book.sheets.empty()) throw Exception("The workbook holds no sheet");
    const Sheet* chosen = &book.sheets.front();
    if (!sheet.empty()) {
        chosen = nullptr;
        std::string names;
        for (const Sheet& s : book.sheets) {
            if (s.name == sheet) chosen = &s;
            names += (names.empty() ? "" : ", ") + s.name;
        }
        if (chosen == nullptr) throw Exception("The workbook has no sheet named \"" + std::string(sheet) + "\" (its sheets: " + names + ")");
    }
    const auto rel = book.rels.find(chosen->id);
    if (rel == book.rels.end() || !zip.has(rel->second.target))
        throw Exception("The workbook is damaged: its sheet \"" + chosen->name + "\" is missing");

    const std::optional<std::string> shared = targetOfType(book.rels, "/sharedStrings");
    const bool hasShared = shared && zip.has(*shared);
    SharedStrings strings(hasShared ? zip.size(*shared) : 0);
    if (hasShared) readPart(zip, *shared, strings);
    std::string text;
    // A row's XML takes three to four times its text: room made once.
    text.reserve(zip.size(rel->second.target) / 3);
    SheetRows rows(strings, text, wanted);
    readPart(zip, rel->second.target, rows);
    rows.finish();
    return text;
}

} // namespace morvane::workbook
