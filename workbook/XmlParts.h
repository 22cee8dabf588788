#pragma once
// A workbook's XML parts read through expat, as they are inflated: elements by their
// local names (without a namespace prefix), with their attributes and text.

#include <string_view>

namespace morvane::workbook {

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // `attributes`: name, value, name, value, ..., nullptr (as expat gives them).
    virtual void start(std::string_view name, const char** attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view text) = 0;
};

// `name` without its namespace prefix ("x:row" -> "row").
std::string_view LocalName(const char* name) noexcept;

// The value of attribute `name` (its local name), or nullptr.
const char* Attribute(const char** attributes, std::string_view name) noexcept;

class XmlReader {
public:
    explicit XmlReader(XmlHandler& handler);
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // The next piece of the part; `last` for its end. Throws Exception when the part is
    // no well-formed XML (a damaged workbook); rethrows what a handler threw.
    void feed(std::string_view piece, bool last = false);
    // The same without a copy: room for the next `size` bytes in the reader's own
    // buffer, then how many were put there (0 and `last` at the end).
    char* room(std::size_t size);
    void parse(std::size_t filled, bool last);

private:
    struct Parser;
    Parser* parser_;
};

} // namespace morvane::workbook
