#include "workbook/XmlParts.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>

#include <expat.h>

#include "engine/Exception.h"

namespace morvane::workbook {

// One pass over the name: called for every element and attribute of a sheet, millions
// of times, where a strlen and then a search back cost a tenth of the parse.
std::string_view LocalName(const char* name) noexcept
{
    const char* local = name;
    const char* p = name;
    for (; *p != '\0'; ++p)
        if (*p == ':') local = p + 1;
    return std::string_view(local, static_cast<std::size_t>(p - local));
}

const char* Attribute(const char** attributes, std::string_view name) noexcept
{
    for (const char** a = attributes; a != nullptr && *a != nullptr; a += 2)
        if (LocalName(a[0]) == name) return a[1];
    return nullptr;
}

struct XmlReader::Parser {
    XML_Parser xml;
    XmlHandler& handler;
    // A handler's exception must not unwind through expat's C frames: held here, the
    // parse stopped, and thrown again once expat has returned.
    std::exception_ptr failure;

    static void stop(Parser& p)
    {
        p.failure = std::current_exception();
        XML_StopParser(p.xml, XML_FALSE);
    }
    static void XMLCALL onStart(void* data, const char* name, const char** attributes)
    {
        auto& p = *static_cast<Parser*>(data);
        try {
            p.handler.start(LocalName(name), attributes);
        } catch (...) {
            stop(p);
        }
    }
    static void XMLCALL onEnd(void* data, const char* name)
    {
        auto& p = *static_cast<Parser*>(data);
        try {
            p.handler.end(LocalName(name));
        } catch (...) {
            stop(p);
        }
    }
    static void XMLCALL onText(void* data, const char* text, int length)
    {
        auto& p = *static_cast<Parser*>(data);
        try {
            p.handler.text(std::string_view(text, static_cast<std::size_t>(length)));
        } catch (...) {
            stop(p);
        }
    }
};

XmlReader::XmlReader(XmlHandler& handler)
{
    // Prefixes are kept in the names (no namespace processing: parts use the usual ones),
    // and cut off by LocalName.
    XML_Parser xml = XML_ParserCreate("UTF-8");
    if (xml == nullptr) throw std::bad_alloc();
    parser_ = new Parser{xml, handler, nullptr};
    XML_SetUserData(xml, parser_);
    XML_SetElementHandler(xml, Parser::onStart, Parser::onEnd);
    XML_SetCharacterDataHandler(xml, Parser::onText);
}

XmlReader::~XmlReader()
{
    XML_ParserFree(parser_->xml);
    delete parser_;
}

namespace {

[[noreturn]] void failed(XML_Parser xml)
{
    if (XML_GetErrorCode(xml) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
    throw Exception("The workbook is damaged: " + std::string(XML_ErrorString(XML_GetErrorCode(xml))) + " at line " +
                    std::to_string(XML_GetCurrentLineNumber(xml)) + " of a part");
}

} // namespace

char* XmlReader::room(std::size_t size)
{
    void* buffer = XML_GetBuffer(parser_->xml, static_cast<int>(size));
    if (buffer == nullptr) failed(parser_->xml);
    return static_cast<char*>(buffer);
}

void XmlReader::parse(std::size_t filled, bool last)
{
    const XML_Status status = XML_ParseBuffer(parser_->xml, static_cast<int>(filled), last ? XML_TRUE : XML_FALSE);
    if (parser_->failure) std::rethrow_exception(parser_->failure);
    if (status != XML_STATUS_OK) failed(parser_->xml);
}

void XmlReader::feed(std::string_view piece, bool last)
{
    while (true) {
        const int size = static_cast<int>(std::min<std::size_t>(piece.size(), 1 << 30));
        const bool end = last && static_cast<std::size_t>(size) == piece.size();
        const XML_Status status = XML_Parse(parser_->xml, piece.data(), size, end ? XML_TRUE : XML_FALSE);
        if (parser_->failure) std::rethrow_exception(parser_->failure);
        if (status != XML_STATUS_OK) failed(parser_->xml);
        piece.remove_prefix(static_cast<std::size_t>(size));
        if (piece.empty()) return;
    }
}

} // namespace morvane::workbook
