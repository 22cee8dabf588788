#include "frmIdU/TfrmId.h"

#include <cstddef>
#include <string>

#include <QCloseEvent>
#include <QMdiArea>

#include "platform/ChildSystemMenu.h"
#include "platform/Clipboard.h"
#include "platform/EditorLines.h"
#include "platform/ErrorDisplay.h"
#include "engine/IccidConversion.h"
#include "frmIdU/ListTools.h"
#include "platform/LongWork.h"

namespace {

using morvane::platform::EditorLines;
using morvane::platform::guarded;
using morvane::platform::LongWork;
using namespace morvane::listwindow;

// The length of UTF-8 text as the Chinese 8-bit code page counts it: one for an
// ASCII character, two for any other character, two for a line break. Each byte
// counts on its own, so a text may be counted in slices; branch-free, so that the
// compiler counts many bytes at once (a selection may be 200 MB).
std::size_t codePageLength(std::string_view utf8)
{
    std::size_t length = 0;
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        length += std::size_t{byte < 0x80} + std::size_t{byte == '\n'} - std::size_t{byte == '\r'} +
                  2 * std::size_t{byte >= 0xC0};   // a CR is only ever the first half of a CR LF pair
    }
    return length;
}

} // namespace

TfrmId::TfrmId(QMdiArea* frame)
{
    setupUi(this);
    // The subwindow lays out its own title bar and content; Panel1 is the content.
    setWidget(Panel1);
    morvane::platform::useChildSystemMenu(*this);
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
        // Counted where the selection lies: run on every mouse release, a right click
        // included, and a whole list of 10,000,000 lines may be selected.
        std::size_t length = 0;
        EditorLines(*Memo1).readSelection([&](std::string_view slice) { length += codePageLength(slice); });
        if (length == 0)
            Memo1->setToolTip(QString());
        else
            Memo1->setToolTip(QStringLiteral("选中") + QString::number(length) + QStringLiteral("个字符"));
    });
}

void TfrmId::Button1Click()
{
    guarded([&] {
        const LongWork work("19位");
        RunLineTool(*Memo1, &morvane::CutLineTo19);
    });
}

void TfrmId::Button2Click()
{
    guarded([&] {
        const LongWork work("复制");
        CopyToClipboard(EditorLines(*Memo1).text());
    });
}

void TfrmId::Button3Click()
{
    guarded([&] {
        const LongWork work("20位");
        RunLineTool(*Memo1, &morvane::CompleteLineTo20);
    });
}

void TfrmId::Button4Click()
{
    guarded([&] {
        const LongWork work("清空");
        Memo1->clear();
        labNum->setText(QStringLiteral("0个"));
    });
}

void TfrmId::Button5Click()
{
    guarded([&] {
        const LongWork work("去重");
        DedupeList(*Memo1);
    });
}

void morvane::listwindow::CopyToClipboard(std::string_view text)
{
    platform::setClipboardText(text);
}
