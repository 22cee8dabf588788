// Whole texts built off the UI thread into documents of their own, and the history
// that walks them: a list of 10,000,000 lines is 200 MB that Scintilla would otherwise
// take on the UI thread, line by line, and copy twice more for undo.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ErrorDisplay.h"
#include "platform/LargeBlocks.h"
#include "engine/LineRules.h"
#include "platform/ListEditor.h"
#include "platform/LongWork.h"
#include "platform/ScintillaDirect.h"
#include "engine/Threads.h"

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

// The loader's methods called through the interface above: Scintilla's object is not
// of this program's class, as the sanitizer's check of dynamic types would say.
#if defined(__GNUC__)
#define MORVANE_SCINTILLA_CALL __attribute__((no_sanitize("vptr")))
#else
#define MORVANE_SCINTILLA_CALL
#endif

MORVANE_SCINTILLA_CALL int addData(ScintillaLoader& loader, std::string_view piece)
{
    return loader.AddData(piece.data(), static_cast<std::ptrdiff_t>(piece.size()));
}

MORVANE_SCINTILLA_CALL void* convertToDocument(ScintillaLoader& loader)
{
    return loader.ConvertToDocument();
}

MORVANE_SCINTILLA_CALL void release(ScintillaLoader& loader)
{
    loader.Release();
}

constexpr int kLoaderOk = 0;   // SC_STATUS_OK; any other status is a failure to grow

// Pieces handed from the thread that writes them to the one that gives them to
// Scintilla, gathered in blocks of a few megabytes, a few blocks under way at most.
class PieceHandover {
public:
    explicit PieceHandover(std::size_t bytes) : block_(blockFor(bytes)) {}
    // What the blocks under way may hold at once.
    static std::size_t mostHeld(std::size_t bytes) { return (kUnderWay + 2) * blockFor(bytes); }

    // The writer's side: false once the taker has stopped (failed).
    bool give(std::string_view piece)
    {
        while (!piece.empty()) {
            if (filling_.capacity() < block_)
                filling_.reserve(block_);
            const std::size_t n = std::min(piece.size(), block_ - filling_.size());
            filling_.append(piece.data(), n);
            piece.remove_prefix(n);
            if (filling_.size() == block_ && !pass())
                return false;
        }
        return true;
    }
    // The writer is done (or failed): what it gave goes on, then the taker ends.
    void close()
    {
        if (!filling_.empty())
            pass();
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        moved_.notify_all();
    }
    // The taker's side: `use` gets every block in order, until the writer closes. If
    // `use` throws, the writer's next give() says so.
    void take(const std::function<void(std::string_view)>& use)
    {
        try {
            for (;;) {
                std::string block;
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    moved_.wait(lock, [&] { return !full_.empty() || closed_; });
                    if (full_.empty())
                        return;
                    block = std::move(full_.front());
                    full_.pop_front();
                    moved_.notify_all();
                }
                use(block);
                block.clear();
                const std::lock_guard<std::mutex> lock(mutex_);
                free_.push_back(std::move(block));
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
            full_.clear();
            moved_.notify_all();
            throw;
        }
    }

private:
    static constexpr std::size_t kSmallest = std::size_t{64} << 10, kLargest = std::size_t{4} << 20;
    static constexpr std::size_t kUnderWay = 3;

    // Blocks of about an eighth of a text of `bytes`, within bounds.
    static std::size_t blockFor(std::size_t bytes) { return std::clamp(bytes / 8, kSmallest, kLargest); }

    bool pass()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        moved_.wait(lock, [&] { return full_.size() < kUnderWay || stopped_; });
        if (stopped_)
            return false;
        full_.push_back(std::move(filling_));
        moved_.notify_all();
        filling_.clear();
        if (!free_.empty()) {
            filling_ = std::move(free_.back());
            free_.pop_back();
        }
        return true;
    }

    const std::size_t block_;
    std::string filling_;   // the writer's own
    std::mutex mutex_;
    std::condition_variable moved_;
    std::deque<std::string> full_;
    std::vector<std::string> free_;
    bool closed_ = false, stopped_ = false;
};

// The document settings that live in each document, not in the view.
struct DocumentSettings {
    long codePage, eolMode, tabWidth;
};

} // namespace

ListEditor::PreparedText::PreparedText(PreparedText&& other) noexcept
    : loader_(std::exchange(other.loader_, nullptr)), written_(other.written_), lineFeeds_(other.lineFeeds_)
{
}

ListEditor::PreparedText::~PreparedText()
{
    if (loader_ != nullptr)
        release(*loader_);
}

void ListEditor::replaceDocument(const TextWriter& write, std::size_t bytes, History history, std::size_t caret)
{
    showPrepared(prepareText(write, bytes), history, caret);
}

namespace {

// A little more than the text: a gap at its end, so that the first key typed there
// does not make Scintilla copy the whole text into a larger buffer.
std::size_t roomFor(std::size_t bytes)
{
    return bytes + bytes / 32 + (std::size_t{64} << 10);
}

// What building a text of `bytes` takes, tried before it begins: the new text, a
// line table for lines of about an ICCID's length, the blocks under way. A text that
// then needs more may still fail to grow, which leaves the shown text alone.
void trySpareFor(std::size_t bytes)
{
    ListEditor::makeSpare(roomFor(bytes) + ListEditor::lineTableBytes(bytes / 20) + PieceHandover::mostHeld(bytes));
}

} // namespace

ListEditor::PreparedText ListEditor::prepareText(const TextWriter& write, std::size_t bytes) const
{
    // The memory is tried before the event loop turns for the work (the window's own
    // handlers must not be the ones to run out).
    trySpareFor(bytes);
    PreparedText prepared;
    const KnownText text{write, bytes, std::nullopt};
    RunOffUiThread([&] { load(text, prepared); });
    if (CancelRequested())
        throw Cancelled();
    return prepared;
}

ListEditor::PreparedText ListEditor::prepareText(const std::function<KnownText()>& make) const
{
    PreparedText prepared;
    RunOffUiThread([&] {
        const KnownText text = make();
        // Tried as soon as the size is known, before anything is built.
        trySpareFor(text.bytes);
        load(text, prepared);
    });
    if (CancelRequested())
        throw Cancelled();
    return prepared;
}

void ListEditor::load(const KnownText& text, PreparedText& prepared) const
{
    ScintillaLoader*& loader = prepared.loader_;
    std::size_t& written = prepared.written_;
    // Made here, not on the UI thread: the loader reserves the text's room at once
    // (no copy as it grows), which zeroes it, a tenth of a second at 10,000,000 lines.
    // Making a loader reads and changes nothing of the editor. Its room's pages are
    // made resident on two threads, not one as Scintilla zeroes it.
    {
        const FilledWhole room;
        loader = reinterpret_cast<ScintillaLoader*>(
            SendDirect(*this, SCI_CREATELOADER, roomFor(text.bytes), SC_DOCUMENTOPTION_STYLES_NONE));
    }
    if (loader == nullptr)
        throw std::bad_alloc();
    if (text.lineFeeds) {
        // Its maker vouches for its breaks and counted its lines: each piece goes
        // straight in, in the writer's turn, while its other threads write the next.
        prepared.lineFeeds_ = *text.lineFeeds;
        text.write([&](std::string_view piece) {
            if (CancelRequested())
                return false;
            if (addData(*loader, piece) != kLoaderOk)
                throw std::bad_alloc();
            written += piece.size();
            return true;
        });
        return;
    }
    // Scintilla takes the pieces on a thread of its own while the writer makes the
    // next ones.
    PieceHandover handover(text.bytes);
    std::size_t& lineFeeds = prepared.lineFeeds_;
    const Failures failed = RunBesideCatching(
        [&] {
            // No line of the editor holds a CR (normaliseBreaks); a CR LF pair may
            // come split across two pieces.
            PieceBreaks breaks;
            std::string normalised;
            handover.take([&](std::string_view piece) {
                piece = breaks.join(piece);
                if (piece.empty())
                    return;
                if (normaliseBreaks(piece, normalised))
                    piece = normalised;
                if (addData(*loader, piece) != kLoaderOk)
                    throw std::bad_alloc();
                written += piece.size();
                lineFeeds += CountLineFeeds(piece);
            });
        },
        [&] {
            try {
                text.write([&](std::string_view piece) { return !CancelRequested() && handover.give(piece); });
            } catch (...) {
                handover.close();
                throw;
            }
            handover.close();
        });
    if (failed.beside)
        std::rethrow_exception(failed.beside);
    if (failed.here)
        std::rethrow_exception(failed.here);
}

void ListEditor::showPrepared(PreparedText text, History history, std::size_t caret)
{
    const std::size_t written = text.written_;
    if (text.loader_ == nullptr || (written == 0 && SendScintilla(SCI_GETLENGTH) == 0))
        return;
    void* document = convertToDocument(*std::exchange(text.loader_, nullptr));   // its reference is the document's now

    // A new text: what undo left is gone for good, and so are the shown document's
    // own redo steps (it is kept with none).
    if (history == History::Forgotten)
        forgetHistory();
    else
        forgetRedo();
    // Wrapping fitted first: a large text is never wrapped, nor given the room for it.
    fitWrapToText(text.lineFeeds_ + 1, written);
    showDocument(document, history == History::Recorded ? &undoDocuments_ : nullptr);
    keepWithinBounds();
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
        // Scintilla keeps a position of eight bytes for every line.
        const auto bytes = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH)) +
                           8 * static_cast<std::size_t>(SendScintilla(SCI_GETLINECOUNT));
        keep->push_back({shown, redoSteps_, SendScintilla(SCI_GETANCHOR), SendScintilla(SCI_GETCURRENTPOS),
                         SendScintilla(SCI_GETFIRSTVISIBLELINE), bytes});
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

void ListEditor::keepWithinBounds() noexcept
{
    std::size_t held = 0;
    for (const KeptDocument& kept : undoDocuments_)
        held += kept.bytes;
    std::size_t dropped = 0;
    while (undoDocuments_.size() - dropped > 1 && held > undoMemory_) {
        held -= undoDocuments_[dropped].bytes;
        SendScintilla(SCI_RELEASEDOCUMENT, 0UL, undoDocuments_[dropped].document);
        ++dropped;
    }
    undoDocuments_.erase(undoDocuments_.begin(), undoDocuments_.begin() + static_cast<std::ptrdiff_t>(dropped));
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
