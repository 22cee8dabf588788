// Whole texts built off the UI thread into documents of their own, and the history
// that walks them: a list of 10,000,000 lines is 200 MB that Scintilla would otherwise
// take on the UI thread, line by line, and copy twice more for undo.

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "ErrorDisplay.h"
#include "LineRules.h"
#include "ListEditor.h"
#include "LongWork.h"

namespace morvane::platform {

// Scintilla's loader (ILoader in its ILexer.h, which QScintilla does not install): a
// document not yet shown, which may be filled on another thread. The layout is
// Scintilla's ABI; its methods take no calling convention of their own on this platform.
// Outside an unnamed namespace: the compiler would know that no class of this program
// implements it, and compile every call into a pure virtual call.
class ScintillaLoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;

protected:
    ~ScintillaLoader() = default;
};

namespace {

constexpr int kLoaderOk = 0;   // SC_STATUS_OK; any other status is a failure to grow

struct HeldLoader {
    ScintillaLoader* loader;
    ~HeldLoader()
    {
        if (loader != nullptr)
            loader->Release();
    }
};

// The document settings that live in each document, not in the view.
struct DocumentSettings {
    long codePage, eolMode, tabWidth;
};

} // namespace

void ListEditor::replaceDocument(const TextWriter& write, std::size_t bytes, History history, std::size_t caret)
{
    const auto oldLength = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    // The memory is tried before the event loop turns for the work: the new text and a
    // line table for lines of about an ICCID's length. A text that then needs more may
    // still fail to grow, which leaves the shown text alone.
    makeSpare(bytes + lineTableBytes(bytes / 20));
    // The loader reserves the text's room at once: no copy as it grows.
    HeldLoader held{reinterpret_cast<ScintillaLoader*>(SendScintilla(SCI_CREATELOADER, static_cast<unsigned long>(bytes),
                                                            static_cast<long>(SC_DOCUMENTOPTION_STYLES_NONE)))};
    if (held.loader == nullptr)
        throw std::bad_alloc();
    std::size_t written = 0, lineFeeds = 0;
    RunOffUiThread([&] {
        // No line of the editor holds a CR (normaliseBreaks); a CR LF pair may come
        // split across two pieces.
        bool afterCr = false;
        std::string normalised;
        write([&](std::string_view piece) {
            if (CancelRequested())
                return false;
            if (afterCr && !piece.empty() && piece.front() == '\n')
                piece.remove_prefix(1);
            if (!piece.empty()) {
                afterCr = piece.back() == '\r';
                if (normaliseBreaks(piece, normalised))
                    piece = normalised;
            }
            if (held.loader->AddData(piece.data(), static_cast<std::ptrdiff_t>(piece.size())) != kLoaderOk)
                throw std::bad_alloc();
            written += piece.size();
            lineFeeds += CountLineFeeds(piece);
            return true;
        });
    });
    if (CancelRequested())
        throw Cancelled();
    if (written == 0 && oldLength == 0)
        return;
    void* document = held.loader->ConvertToDocument();
    held.loader = nullptr;   // its reference is the document's now

    if (history == History::Forgotten)
        forgetHistory();
    else
        undoDocuments_.reserve(undoDocuments_.size() + 1);
    // Wrapping fitted first: a large text is never wrapped, nor given the room for it.
    fitWrapToText(lineFeeds + 1, written);
    showDocument(document, history == History::Recorded ? &undoDocuments_ : nullptr);
    forgetRedo();
    const auto at = static_cast<unsigned long>(caret < written ? caret : written);
    SendScintilla(SCI_SETSEL, at, static_cast<long>(at));
    SendScintilla(SCI_SCROLLCARET);
}

void ListEditor::showDocument(void* document, std::vector<KeptDocument>* keep)
{
    const DocumentSettings settings{SendScintilla(SCI_GETCODEPAGE), SendScintilla(SCI_GETEOLMODE),
                                    SendScintilla(SCI_GETTABWIDTH)};
    void* shown = SendScintillaPtrResult(SCI_GETDOCPOINTER);
    if (keep != nullptr) {
        // Room first: nothing below may fail with the reference taken.
        keep->reserve(keep->size() + 1);
        SendScintilla(SCI_ADDREFDOCUMENT, 0UL, shown);
        keep->push_back({shown, redoSteps_, SendScintilla(SCI_GETANCHOR), SendScintilla(SCI_GETCURRENTPOS),
                         SendScintilla(SCI_GETFIRSTVISIBLELINE)});
    }
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);   // the editor holds it now
    SendScintilla(SCI_SETCODEPAGE, static_cast<unsigned long>(settings.codePage));
    SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(settings.eolMode));
    SendScintilla(SCI_SETTABWIDTH, static_cast<unsigned long>(settings.tabWidth));
    // A loader's document collects no undo while it is filled.
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    redoSteps_ = 0;
    ++changeCount_;
    changePending_ = true;
    announceChange();
}

void ListEditor::showKept(std::vector<KeptDocument>& from, std::vector<KeptDocument>& to)
{
    to.reserve(to.size() + 1);   // showDocument cannot fail once `to` has room
    const KeptDocument kept = from.back();
    from.pop_back();
    showDocument(kept.document, &to);
    redoSteps_ = kept.redoSteps;
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(kept.anchor), kept.caret);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(kept.firstLine));
}

void ListEditor::forgetRedo() noexcept
{
    for (const KeptDocument& kept : redoDocuments_)
        SendScintilla(SCI_RELEASEDOCUMENT, 0UL, kept.document);
    redoDocuments_.clear();
    redoSteps_ = 0;
}

void ListEditor::forgetHistory()
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    forgetRedo();
    for (const KeptDocument& kept : undoDocuments_)
        SendScintilla(SCI_RELEASEDOCUMENT, 0UL, kept.document);
    undoDocuments_.clear();
}

bool ListEditor::canUndo() const
{
    return SendScintilla(SCI_CANUNDO) != 0 || !undoDocuments_.empty();
}

bool ListEditor::canRedo() const
{
    return (redoSteps_ > 0 && SendScintilla(SCI_CANREDO) != 0) || !redoDocuments_.empty();
}

void ListEditor::undo()
{
    guarded([this] {
        if (SendScintilla(SCI_CANUNDO) != 0) {
            QsciScintilla::undo();
            ++redoSteps_;
        } else if (!undoDocuments_.empty()) {
            showKept(undoDocuments_, redoDocuments_);
        }
    });
    announceChange();
}

void ListEditor::redo()
{
    guarded([this] {
        if (redoSteps_ > 0 && SendScintilla(SCI_CANREDO) != 0) {
            QsciScintilla::redo();
            --redoSteps_;
        } else if (!redoDocuments_.empty()) {
            showKept(redoDocuments_, undoDocuments_);
        }
    });
    announceChange();
}

} // namespace morvane::platform
