#pragma once
// A list editor seen as lines: the text's own lines (word wrap is display only).
// Count leaves out one final empty line.

#include <functional>
#include <string>
#include <string_view>

#include "IccidConversion.h"
#include "IdList.h"
#include "SetOperations.h"

namespace morvane::platform {

class ListEditor;

class EditorLines final : public LineContainer {
public:
    explicit EditorLines(ListEditor& editor) noexcept : editor_(editor) {}

    std::size_t count() const override;
    std::string_view line(std::size_t i) const override;
    void replaceLine(std::size_t i, std::string_view text) override;

    // The whole text, with the platform's line breaks.
    std::string wholeText() const;
    // Hands the whole text, with the platform's line breaks, to `use`: the editor's own
    // bytes where those breaks are the editor's, so no copy is made. The text is valid
    // during the call only, and `use` must not call into the editor.
    void useWholeText(const std::function<void(std::string_view)>& use) const;
    // The selected part of the whole text.
    std::string selectedText() const;
    // The editor's own bytes, its breaks as they are (LF): valid until the editor next
    // changes. Scintilla's gap is moved out of the text first, so while nothing edits
    // the editor the bytes may be read from other threads.
    std::string_view text() const;
    // The line that holds byte `position` of text(): the number of lines before it
    // when a line starts there.
    std::size_t lineAt(std::size_t position) const;

    // Appends lines 0 to count - 1 to `list`.
    void fill(IdList& list) const;
    // Empties the editor and puts in every line followed by a break, in one step.
    // The replacements below make room first: if the memory cannot be had they throw
    // std::bad_alloc and the text stays as it was.
    void replaceAll(const IdList& list);
    // As replaceAll, as the text the editor opens with: nothing to undo afterwards.
    void load(const IdList& list);
    // Puts `list` in place of the editor's lines in one step (one undo step, one
    // change notification), keeping whether the text ends in a line break: the
    // text a line-by-line rewrite of every line would leave.
    void replaceLines(const IdList& list);
    // As replaceAll and load, with `text` (followed by `more`) as it stands: its breaks
    // LF, any other break made LF. The pieces must not split a CR LF pair.
    void replaceText(std::string_view text, std::string_view more = {});
    void loadText(std::string_view text);
    // As replaceText, for a text whose only breaks are its `lineFeeds` LFs, given up by
    // the caller: as it goes in, its pages go back to the system (read again, they
    // give zeros), so that it does not stay resident beside the editor's copy.
    void replaceLfText(std::string_view text, std::string_view more, std::size_t lineFeeds);
    // As loadText and replaceText, for a text of `bytes` bytes in `lines` lines that
    // `write` gives to its sink in whole lines on another thread: the editor takes each
    // piece as it comes, the event loop turning between pieces (LongWork.h). If `write`
    // fails, gives another size, or the user cancels, the text is left as it was and
    // the failure thrown (std::logic_error for a text of another size).
    void loadWritten(std::size_t bytes, std::size_t lines, const std::function<void(const BlockSink&)>& write);
    void replaceWritten(std::size_t bytes, std::size_t lines, const std::function<void(const BlockSink&)>& write);

private:
    enum class History { Recorded, Forgotten };
    void replaceWith(const IdList& list, bool finalBreak, History history);
    void replaceWithText(std::string_view text, std::string_view more, History history);
    void replaceWithLfText(std::string_view text, std::string_view more, std::size_t lines, History history,
                           bool giveBack);
    void replaceWithWritten(std::size_t bytes, std::size_t lines, History history,
                            const std::function<void(const BlockSink&)>& write);
    // Makes room for a text of `length` bytes in `lines` lines (and `alsoNeeded` bytes
    // of the caller's), then empties the editor and has `put` append the new text, as
    // one edit whose undo is recorded or not.
    void replaceWith(std::size_t length, std::size_t lines, std::size_t alsoNeeded, History history,
                     const std::function<void()>& put);

    ListEditor& editor_;
    mutable std::string lineBuffer_;
};

} // namespace morvane::platform
