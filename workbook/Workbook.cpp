#include "Workbook.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "Exception.h"
#include "XmlParts.h"
#include "ZipParts.h"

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

// The sheet's rows as tab-separated lines, straight into `out`.
class SheetRows : public XmlHandler {
public:
    SheetRows(const SharedStrings& strings, std::string& out) : strings_(strings), out_(out) {}

    void start(std::string_view name, const char** a) override
    {
        if (name == "c") {
            const std::optional<std::size_t> column = columnOf(Attribute(a, "r"));
            column_ = column ? *column : next_;
            const char* type = Attribute(a, "t");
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
        if (name == "v" || name == "t") {
            inValue_ = false;
        } else if (name == "rPh") {
            --phonetic_;
        } else if (name == "c") {
            cell();
            next_ = column_ + 1;
        } else if (name == "row") {
            if (!any_) {
                out_.resize(rowStart_);   // a row of empty cells gives no line
                return;
            }
            for (; written_ + 1 < width_; ++written_) out_ += '\t';
            out_ += '\n';
        }
    }
    void text(std::string_view text) override
    {
        if (inValue_) value_.append(text);
    }

private:
    void cell()
    {
        std::string_view value = value_;
        if (type_ == 's' && !value.empty()) value = strings_.at(std::strtoull(value_.c_str(), nullptr, 10));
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

    const SharedStrings& strings_;
    std::string& out_;
    std::string value_;
    std::size_t column_ = 0, next_ = 0, written_ = 0, width_ = 0, rowStart_ = 0;
    char type_ = 'n';
    int phonetic_ = 0;
    bool inValue_ = false, any_ = false;
};

void readPart(const ZipParts& zip, const std::string& part, XmlHandler& handler)
{
    XmlReader xml(handler);
    zip.readInto(
        part, [&](std::size_t size) { return xml.room(size); }, [&](std::size_t filled) { xml.parse(filled, filled == 0); });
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

std::string SheetText(std::string_view bytes, std::string_view sheet)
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

    SharedStrings strings;
    if (const std::optional<std::string> shared = targetOfType(book.rels, "/sharedStrings"); shared && zip.has(*shared))
        readPart(zip, *shared, strings);
    std::string text;
    // A row's XML takes three to four times its text: room made once.
    text.reserve(zip.size(rel->second.target) / 3);
    SheetRows rows(strings, text);
    readPart(zip, rel->second.target, rows);
    return text;
}

} // namespace morvane::workbook
