#include "platform/EditorLines.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <Qsci/qsciscintilla.h>

#include "engine/IdList.h"
#include "platform/EditorQueries.h"
#include "engine/SetOperations.h"
#include "engine/System.h"

namespace morvane::platform {

namespace {

// The editor keeps LF; the clipboard and the rest of the desktop get the
// platform's own breaks.
#ifdef Q_OS_WIN
constexpr std::string_view platformBreak = "\r\n";
#else
constexpr std::string_view platformBreak = "\n";
#endif

std::string withPlatformBreaks(std::string_view text)
{
    if constexpr (platformBreak == "\n") {
        return std::string(text);
    } else {
        std::string out;
        out.reserve(text.size());
        for (const char c : text) {
            if (c == '\n')
                out += platformBreak;
            else
                out += c;
        }
        return out;
    }
}

long documentLength(const ListEditor& editor)
{
    return editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
}

// The slices a text goes to the editor in: small enough that a cancel is heard soon.
constexpr std::size_t textSlice = std::size_t{16} << 20;

} // namespace

bool WriteGivingBack(std::string_view text, const std::function<bool(std::string_view)>& sink)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = std::min(textSlice, text.size() - at);
        if (!sink(text.substr(at, n)))
            return false;
        system::GivePagesBack(text.data() + at, text.data() + at + n);
        at += n;
    }
    return true;
}

std::string_view EditorLines::text() const
{
    return editor_.textBytes();
}

std::string EditorLines::selectedText() const
{
    // Only the selected range is copied: asked on every mouse release, this must
    // not move Scintilla's gap through a large document.
    const long start = editor_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = editor_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    std::string bytes(static_cast<std::size_t>(end - start) + 1, '\0');
    editor_.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.pop_back();
    return withPlatformBreaks(bytes);
}

void EditorLines::readSelection(const std::function<void(std::string_view)>& use) const
{
    const auto start = static_cast<std::size_t>(editor_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const auto end = static_cast<std::size_t>(editor_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    // In at most two pieces, one either side of Scintilla's gap: a range that does not
    // span the gap is read where it lies, without moving it.
    const auto gap = static_cast<std::size_t>(editor_.SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION));
    const std::size_t split = std::clamp(gap, start, end);
    for (const auto& [from, to] : {std::pair{start, split}, std::pair{split, end}}) {
        if (from == to)
            continue;
        const auto* bytes = reinterpret_cast<const char*>(editor_.SendScintilla(
            QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), static_cast<long>(to - from)));
        use(std::string_view(bytes, to - from));
    }
}

std::size_t EditorLines::count() const
{
    const long lines = editor_.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    const long lastStart = editor_.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                 static_cast<unsigned long>(lines - 1));
    const bool lastEmpty = lastStart == documentLength(editor_);
    return static_cast<std::size_t>(lastEmpty ? lines - 1 : lines);
}

std::size_t EditorLines::bytes() const
{
    return static_cast<std::size_t>(documentLength(editor_));
}

void EditorLines::copyRange(std::size_t from, std::size_t length, char* to) const
{
    copyTextRange(editor_, from, length, to);
}

std::size_t EditorLines::lineAt(std::size_t position) const
{
    return static_cast<std::size_t>(
        editor_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
}

void EditorLines::replace(const ListEditor::TextWriter& write, std::size_t bytes, History history)
{
    editor_.replaceDocument(write, bytes, history);
}

void EditorLines::replace(std::string_view text, History history)
{
    replace(
        [text](const auto& sink) {
            for (std::size_t at = 0; at < text.size(); at += textSlice)
                if (!sink(text.substr(at, textSlice)))
                    return;
        },
        text.size(), history);
}

void EditorLines::replace(const IdList& list, History history)
{
    replace(prepare(list), history);
}

EditorLines::PreparedText EditorLines::prepare(const ListEditor::TextWriter& write, std::size_t bytes) const
{
    return editor_.prepareText(write, bytes);
}

EditorLines::PreparedText EditorLines::prepare(const IdList& list) const
{
    std::size_t bytes = 0;
    for (std::size_t i = 0, n = list.count(); i < n; ++i)
        bytes += list.line(i).size() + 1;
    return prepare([&list](const auto& sink) { WriteLines(list, sink); }, bytes);
}

EditorLines::PreparedText EditorLines::prepare(const std::function<KnownText()>& make) const
{
    return editor_.prepareText(make);
}

ListEditor::KnownText ResultText(OperationResult& result)
{
    return {[&result](const auto& sink) { result.write(sink); }, result.bytes(), result.lines()};
}

void EditorLines::replace(PreparedText text, History history)
{
    editor_.showPrepared(std::move(text), history);
}

} // namespace morvane::platform
