#include "frmIdU/ListTools.h"

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "platform/EditorLines.h"
#include "platform/LongWork.h"
#include "engine/LineRewrite.h"
#include "engine/SetOperations.h"
#include "platform/StreamedTexts.h"
#include "engine/Threads.h"

using morvane::StreamedList;
using morvane::platform::EditorLines;
using morvane::platform::ListEditor;
using morvane::platform::WriteGivingBack;

namespace morvane::listwindow {

void RunLineTool(ListEditor& editor, morvane::LineRewrite rewrite)
{
    EditorLines lines(editor);
    const std::string_view text = lines.text();
    const std::size_t split = morvane::Halfway(text);
    const std::size_t firstLines = split == text.size() ? lines.count() : lines.lineAt(split);
    morvane::RewrittenLines first(text.substr(0, split), firstLines);
    morvane::RewrittenLines second(text.substr(split), lines.count() - firstLines);

    platform::ShowStep("转换");
    morvane::Failures failed;
    platform::RunOffUiThread([&] {
        failed = morvane::RunBesideCatching([&] { second.rewrite(rewrite); }, [&] { first.rewrite(rewrite); });
    });
    const std::exception_ptr firstFailed = failed.here, secondFailed = failed.beside;

    // The new text goes in from the two halves' buffers; the old one stays the
    // editor's (for undo) until the new one is shown, so the second half as it was may
    // be read from it.
    platform::ShowStep("写入结果");
    if (firstFailed) {
        if (first.written()) {
            const std::string_view head = first.finish(), rest = text.substr(split);
            lines.replace([&](const morvane::BlockSink& sink) { WriteGivingBack(head, sink) && sink(rest); },
                          head.size() + rest.size());
        }
        std::rethrow_exception(firstFailed);
    }
    if (first.written() || second.written()) {
        const std::string_view head = first.finish();
        const std::string_view tail = second.finish();
        lines.replace([&](const morvane::BlockSink& sink) { WriteGivingBack(head, sink) && WriteGivingBack(tail, sink); },
                      head.size() + tail.size());
    }
    if (secondFailed)
        std::rethrow_exception(secondFailed);
}

void DedupeList(ListEditor& editor)
{
    // Read straight from the editor's bytes, in two halves at once (split after a
    // line break): the union of the halves is the list sorted, each line once. Read,
    // sorted and written in one trip off the UI thread.
    EditorLines lines(editor);
    const std::string_view text = lines.text();
    const std::size_t split = morvane::Halfway(text);
    std::optional<morvane::OperationResult> result;
    lines.replace(lines.prepare([&] {
        {
            StreamedList first, second;
            platform::ShowStep("读取");
            morvane::platform::readTexts(text.substr(0, split), text.substr(split), first, second);
            platform::ShowStep("排序");
            result.emplace(morvane::PrepareOperation(morvane::SetOperation::Unite, first, second));
        }
        platform::ShowStep("写入结果");
        return platform::ResultText(*result);
    }));
}

} // namespace morvane::listwindow
