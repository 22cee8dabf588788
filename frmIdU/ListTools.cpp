#include "ListTools.h"

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <thread>

#include "EditorLines.h"
#include "ListText.h"
#include "RewrittenLines.h"
#include "StreamedList.h"
#include "StreamedTexts.h"

using morvane::StreamedList;
using morvane::platform::EditorLines;
using morvane::platform::ListEditor;
using morvane::platform::ListText;

namespace morvane::listwindow {

namespace {

// Where a text splits in two halves for the two threads: after the first line break
// past its middle (the end when there is none), so that no line is cut.
std::size_t halfway(std::string_view text)
{
    const std::size_t breakAt = text.find('\n', text.size() / 2);
    return breakAt == std::string_view::npos ? text.size() : breakAt + 1;
}

} // namespace

void RunLineTool(ListEditor& editor, morvane::LineRewrite rewrite)
{
    EditorLines lines(editor);
    const std::string_view text = lines.text();
    const std::size_t split = halfway(text);
    const std::size_t firstLines = split == text.size() ? lines.count() : lines.lineAt(split);
    RewrittenLines first(text.substr(0, split), firstLines);
    RewrittenLines second(text.substr(split), lines.count() - firstLines);

    std::exception_ptr firstFailed, secondFailed;
    std::thread other([&] {
        try {
            second.rewrite(rewrite);
        } catch (...) {
            secondFailed = std::current_exception();
        }
    });
    try {
        first.rewrite(rewrite);
    } catch (...) {
        firstFailed = std::current_exception();
    }
    other.join();

    if (firstFailed) {
        if (first.written()) {
            // The second half as it was, copied: the editor's bytes go once it changes.
            const std::string rest(text.substr(split));
            lines.replaceText(first.finish(), rest);
        }
        std::rethrow_exception(firstFailed);
    }
    if (first.written() || second.written()) {
        const std::string_view head = first.finish();
        const std::string_view tail = second.finish();
        lines.replaceLfText(head, tail, first.lineFeeds() + second.lineFeeds());
    }
    if (secondFailed)
        std::rethrow_exception(secondFailed);
}

void DedupeList(ListEditor& editor)
{
    // Read straight from the editor's bytes, in two halves at once (split after a
    // line break): the union of the halves is the list sorted, each line once.
    EditorLines lines(editor);
    const std::string_view text = lines.text();
    const std::size_t split = halfway(text);
    StreamedList first, second;
    morvane::platform::readTexts(text.substr(0, split), text.substr(split), first, second);
    const auto write = [&](const morvane::BlockSink& sink) {
        morvane::WriteOperation(morvane::SetOperation::Unite, first, second, sink);
        first = StreamedList();   // the keys go as soon as the text is written
        second = StreamedList();
    };
    std::size_t bytes = 0, count = 0;
    if (morvane::OperationSize(morvane::SetOperation::Unite, first, second, bytes, count)) {
        // Its size known, the text goes in as it is written.
        lines.replaceWritten(bytes, count, write);
        return;
    }
    ListText result(text.size() + 1);
    write(result.sink());
    lines.replaceText(result.text());
}

} // namespace morvane::listwindow
