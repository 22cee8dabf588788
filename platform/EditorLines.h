#pragma once
// A list editor seen as text: one way out (the editor's own bytes, or the selection for
// the clipboard) and one way in (a whole new text written in pieces, built off the UI
// thread: ListEditor::replaceDocument). Lines are the text's own (word wrap is display
// only); the count leaves out one final empty line.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ListEditor.h"

namespace morvane {
class IdList;
class OperationResult;
}

namespace morvane::platform {

class EditorLines final {
public:
    using History = ListEditor::History;

    explicit EditorLines(ListEditor& editor) noexcept : editor_(editor) {}

    // The editor's own bytes, its breaks as they are (LF): valid until the editor next
    // changes. Scintilla's gap is moved out of the text first, so while nothing edits
    // the editor the bytes may be read from other threads.
    std::string_view text() const;
    // The selected part of the text, with the platform's line breaks.
    std::string selectedText() const;
    // The selected bytes as they are (LF breaks), handed to `use` in at most two
    // pieces (valid during the call only): read where they lie, never copied, and
    // Scintilla's gap left where it is.
    void readSelection(const std::function<void(std::string_view slice)>& use) const;
    std::size_t count() const;
    // The text's length in bytes.
    std::size_t bytes() const;
    // Copies bytes [from, from + length) of text() to `to`, which has room for a NUL
    // after them, reading around Scintilla's gap without moving it: a text read a slice
    // at a time between turns of the event loop moves nothing the next key would.
    void copyRange(std::size_t from, std::size_t length, char* to) const;
    // The line that holds byte `position` of text(): the number of lines before it
    // when a line starts there.
    std::size_t lineAt(std::size_t position) const;

    // The whole text replaced by what `write` gives (about `bytes` bytes), as one step
    // (ListEditor::replaceDocument).
    void replace(const ListEditor::TextWriter& write, std::size_t bytes, History history = History::Recorded);
    // The same for a text in hand, and for a list (every line followed by a break).
    void replace(std::string_view text, History history = History::Recorded);
    void replace(const IdList& list, History history = History::Recorded);

    // The same in two halves (ListEditor::prepareText): the text built, long work that
    // changes nothing; then shown in any editor as one step.
    using PreparedText = ListEditor::PreparedText;
    PreparedText prepare(const ListEditor::TextWriter& write, std::size_t bytes) const;
    PreparedText prepare(const IdList& list) const;
    // The same with the maker's own long work first, in one trip off the UI thread
    // (ListEditor::prepareText).
    using KnownText = ListEditor::KnownText;
    PreparedText prepare(const std::function<KnownText()>& make) const;
    void replace(PreparedText text, History history = History::Recorded);

private:
    ListEditor& editor_;
};

// A set operation's result as the editor takes it: the engine ends every line in one
// LF and knows how many there are, and no line of a list holds a CR. `result` must
// outlive the writing.
ListEditor::KnownText ResultText(OperationResult& result);

// Writes `text` to `sink` a slice at a time, handing each slice's whole pages back to the
// system once the sink has its copy (read again, they give zeros): a text built only to
// go into the editor need not stay resident beside the editor's copy. False if the
// sink stopped.
bool WriteGivingBack(std::string_view text, const std::function<bool(std::string_view)>& sink);

} // namespace morvane::platform
