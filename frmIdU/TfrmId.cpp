#include "TfrmId.h"

#include <cstddef>
#include <exception>
#include <string>
#include <thread>

#include <QCloseEvent>
#include <QMdiArea>

#include "Clipboard.h"
#include "EditorLines.h"
#include "ErrorDisplay.h"
#include "IccidConversion.h"
#include "ListText.h"
#include "RewrittenLines.h"
#include "StreamedList.h"
#include "StreamedTexts.h"

namespace {

using morvane::LineContainer;
using morvane::StreamedList;
using morvane::platform::EditorLines;
using morvane::platform::guarded;
using morvane::platform::ListText;

// Remembers whether a tool wrote any line, so that a walk that wrote nothing
// leaves the editor (and its undo history) untouched, as it would in place.
class WriteTracking final : public LineContainer {
public:
    explicit WriteTracking(LineContainer& lines) noexcept : lines_(lines) {}
    std::size_t count() const override { return lines_.count(); }
    std::string_view line(std::size_t i) const override { return lines_.line(i); }
    void replaceLine(std::size_t i, std::string_view text) override
    {
        lines_.replaceLine(i, text);
        written_ = true;
    }
    bool written() const noexcept { return written_; }

private:
    LineContainer& lines_;
    bool written_ = false;
};

// Runs a line tool over the editor's lines as one editing step: the walk reads the
// editor's bytes and builds the new text as it goes, and the new text goes in in one
// replacement (one undo step, one repaint, one change notification). The two halves
// of the text (split after a line break) are walked at once, the second on another
// thread; the result is that of one walk from the first line: if the tool fails
// part-way, the lines before the failure are written back converted, the rest as
// they were, before the error goes on.
template <class Tool>
void runLineTool(morvane::platform::ListEditor& editor, Tool tool)
{
    EditorLines lines(editor);
    const std::string_view text = lines.text();
    const std::size_t breakAt = text.find('\n', text.size() / 2);
    const std::size_t split = breakAt == std::string_view::npos ? text.size() : breakAt + 1;
    const std::size_t firstLines = split == text.size() ? lines.count() : lines.lineAt(split);
    RewrittenLines first(text.substr(0, split), firstLines);
    RewrittenLines second(text.substr(split), lines.count() - firstLines);
    WriteTracking firstTracked(first), secondTracked(second);

    std::exception_ptr firstFailed, secondFailed;
    std::thread other([&] {
        try {
            tool(secondTracked);
        } catch (...) {
            secondFailed = std::current_exception();
        }
    });
    try {
        tool(firstTracked);
    } catch (...) {
        firstFailed = std::current_exception();
    }
    other.join();

    if (firstFailed) {
        if (firstTracked.written()) {
            // The second half as it was, copied: the editor's bytes go once it changes.
            const std::string rest(text.substr(split));
            lines.replaceText(first.finish(), rest);
        }
        std::rethrow_exception(firstFailed);
    }
    if (firstTracked.written() || secondTracked.written()) {
        const std::string head = first.finish();
        lines.replaceText(head, second.finish());
    }
    if (secondFailed)
        std::rethrow_exception(secondFailed);
}

// The selection's length as the Chinese 8-bit code page counts it: one for an
// ASCII character, two for any other character, two for a line break.
std::size_t codePageLength(std::string_view utf8)
{
    std::size_t length = 0;
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '\n')
            length += 2;
        else if (byte == '\r')
            continue;   // only ever the first half of a CR LF pair
        else if (byte < 0x80)
            length += 1;
        else if ((byte & 0xC0) != 0x80)
            length += 2;   // lead byte of a multi-byte character
    }
    return length;
}

} // namespace

TfrmId::TfrmId(QMdiArea* frame)
{
    setupUi(this);
    // The subwindow lays out its own title bar and content; Panel1 is the content.
    setWidget(Panel1);
    if (frame)
        frame->addSubWindow(this);
    show();
}

TfrmId::~TfrmId() = default;

void TfrmId::FormClose()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void TfrmId::closeEvent(QCloseEvent* event)
{
    if (!OnClose) {
        // A and B live as long as the program: closing only puts them aside.
        event->ignore();
        showMinimized();
        return;
    }
    guarded([&] { (this->*OnClose)(); });
    QMdiSubWindow::closeEvent(event);
}

void TfrmId::Memo1Change()
{
    guarded([&] {
        labNum->setText(QString::number(EditorLines(*Memo1).count()) + QStringLiteral("个"));
    });
}

void TfrmId::Memo1MouseUp()
{
    guarded([&] {
        const std::string selected = EditorLines(*Memo1).selectedText();
        if (selected.empty())
            Memo1->setToolTip(QString());
        else
            Memo1->setToolTip(QStringLiteral("选中") + QString::number(codePageLength(selected)) +
                              QStringLiteral("个字符"));
    });
}

void TfrmId::Button1Click()
{
    guarded([&] { runLineTool(*Memo1, [](LineContainer& lines) { morvane::CutLinesTo19(lines); }); });
}

void TfrmId::Button2Click()
{
    guarded([&] { EditorLines(*Memo1).useWholeText([](std::string_view text) { CopyToClipboard(text); }); });
}

void TfrmId::Button3Click()
{
    guarded([&] {
        runLineTool(*Memo1, [](LineContainer& lines) { morvane::CompleteLinesTo20(lines); });
    });
}

void TfrmId::Button4Click()
{
    guarded([&] {
        Memo1->clear();
        labNum->setText(QStringLiteral("0个"));
    });
}

void TfrmId::Button5Click()
{
    guarded([&] {
        // Read straight from the editor's bytes, in two halves at once (split after a
        // line break): the union of the halves is the list sorted, each line once.
        EditorLines lines(*Memo1);
        const std::string_view text = lines.text();
        const std::size_t breakAt = text.find('\n', text.size() / 2);
        const std::size_t split = breakAt == std::string_view::npos ? text.size() : breakAt + 1;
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
    });
}

void CopyToClipboard(std::string_view text)
{
    morvane::platform::setClipboardText(text);
}
