#include "EditorLines.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <Qsci/qsciscintilla.h>

#include "LineRules.h"
#include "ListEditor.h"
#include "LongWork.h"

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

// Hands the whole pages of [from, to) back to the system, which gives zeros if they
// are read again: a text the editor has copied need not stay resident beside it.
void givePagesBack(const char* from, const char* to) noexcept
{
#ifdef __linux__
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) / page * page;
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
#else
    (void)from;
    (void)to;
#endif
}

// The slices a given-back text goes in: few undo records, little of it resident.
constexpr std::size_t givenBackSlice = std::size_t{16} << 20;

std::string_view documentBytes(const ListEditor& editor)
{
    // Moves Scintilla's gap to the end once and hands out the buffer itself:
    // no copy of a text that may be tens of megabytes.
    const auto* bytes = static_cast<const char*>(
        editor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return {bytes, static_cast<std::size_t>(documentLength(editor))};
}

} // namespace

std::size_t EditorLines::count() const
{
    const long lines = editor_.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    const long lastStart = editor_.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                 static_cast<unsigned long>(lines - 1));
    const bool lastEmpty = lastStart == documentLength(editor_);
    return static_cast<std::size_t>(lastEmpty ? lines - 1 : lines);
}

std::string_view EditorLines::line(std::size_t i) const
{
    lineBuffer_.clear();
    if (i >= count())
        return lineBuffer_;
    const long start = editor_.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                             static_cast<unsigned long>(i));
    const long end = editor_.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                           static_cast<unsigned long>(i));
    // SCI_GETTEXTRANGE writes a terminating NUL after the range.
    lineBuffer_.resize(static_cast<std::size_t>(end - start) + 1);
    editor_.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, lineBuffer_.data());
    lineBuffer_.pop_back();
    return lineBuffer_;
}

void EditorLines::replaceLine(std::size_t i, std::string_view text)
{
    if (i >= count())
        return;
    // The text may come from line(); take it before the editor moves anything.
    std::string replacement(text);
    if (std::string normalised; normaliseBreaks(replacement, normalised))
        replacement = std::move(normalised);
    const long start = editor_.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                             static_cast<unsigned long>(i));
    const long end = editor_.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                           static_cast<unsigned long>(i));
    ListEditor::BulkEdit edit(editor_);
    edit.changed();
    editor_.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                          end);
    editor_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                          static_cast<uintptr_t>(replacement.size()), replacement.c_str());
}

std::string EditorLines::wholeText() const
{
    return withPlatformBreaks(documentBytes(editor_));
}

void EditorLines::useWholeText(const std::function<void(std::string_view)>& use) const
{
    if constexpr (platformBreak == "\n")
        use(documentBytes(editor_));
    else
        use(withPlatformBreaks(documentBytes(editor_)));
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

void EditorLines::fill(IdList& list) const
{
    list.appendText(documentBytes(editor_));
}

void EditorLines::replaceAll(const IdList& list)
{
    replaceWith(list, true, History::Recorded);
}

void EditorLines::load(const IdList& list)
{
    replaceWith(list, true, History::Forgotten);
}

void EditorLines::replaceLines(const IdList& list)
{
    const std::string_view old = documentBytes(editor_);
    const bool finalBreak = !old.empty() && old.back() == '\n';
    replaceWith(list, finalBreak, History::Recorded);
}

void EditorLines::replaceText(std::string_view text, std::string_view more)
{
    replaceWithText(text, more, History::Recorded);
}

void EditorLines::loadText(std::string_view text)
{
    replaceWithText(text, {}, History::Forgotten);
}

std::size_t EditorLines::lineAt(std::size_t position) const
{
    return static_cast<std::size_t>(
        editor_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
}

std::string_view EditorLines::text() const
{
    return documentBytes(editor_);
}

void EditorLines::replaceWith(std::size_t length, std::size_t lines, std::size_t alsoNeeded, History history,
                              const std::function<void()>& put)
{
    const auto oldLength = static_cast<std::size_t>(documentLength(editor_));
    if (oldLength == 0 && length == 0)
        return;
    // Room for the new text, for the undo record of both texts, the line table and the
    // caller's buffers, before anything changes: a replacement that cannot have it
    // leaves the text as it was.
    const std::size_t spare = (history == History::Recorded ? oldLength + length : 0) + alsoNeeded +
                              ListEditor::lineTableBytes(lines);
    if (oldLength == 0)
        editor_.makeRoom(length, spare);
    else
        ListEditor::makeSpare(length + 2 + spare);   // the buffer itself is made once the old text is out

    // Undo is recorded, or not, for the whole replacement, however it ends. (The
    // history is emptied only once the edit's undo step has ended: Scintilla asserts so.)
    struct Recording {
        ListEditor& editor;
        bool forget;
        Recording(ListEditor& e, bool f) : editor(e), forget(f)
        {
            if (forget)
                editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
        }
        ~Recording()
        {
            if (forget) {
                editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
                editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
            }
        }
    } recording(editor_, history == History::Forgotten);
    ListEditor::BulkEdit edit(editor_, lines, length);
    edit.changed();

    if (oldLength != 0) {
        editor_.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        // Emptying the document frees its buffer. Made beforehand, it would be copied
        // as it grew and then freed; not made again, a text going in in pieces grows
        // it a sixth at a time, copied and zeroed each time.
        if (length != 0)
            editor_.SendScintilla(QsciScintillaBase::SCI_ALLOCATE, static_cast<unsigned long>(length + 2));
    }
    if (length != 0)
        put();
}

void EditorLines::replaceWith(const IdList& list, bool finalBreak, History history)
{
    const std::size_t lines = list.count();
    std::size_t length = 0;
    for (std::size_t i = 0; i < lines; ++i)
        length += list.line(i).size() + 1;
    if (length > 0 && !finalBreak)
        --length;
    // The lines go in a slice at a time while the edit is not reported as it goes
    // (see ListEditor::BulkEdit); otherwise at once.
    const std::size_t sliceBytes = ListEditor::BulkEdit::slicesQuietly(editor_) ? std::size_t{1} << 20 : length;
    const std::size_t sliceRoom = std::min(sliceBytes, length) + 64;
    replaceWith(length, lines, sliceRoom, history, [&] {
        // The lines go in straight from the list, a slice at a time: no copy of the whole
        // text is made. Slices end after a break, so no CR LF pair is ever split.
        std::string slice;
        slice.reserve(sliceRoom);
        std::string normalised;
        for (std::size_t i = 0; i < lines; ++i) {
            slice += list.line(i);
            if (i + 1 < lines || finalBreak)
                slice += '\n';
            if (slice.size() >= sliceBytes || i + 1 == lines) {
                std::string_view text = slice;
                if (normaliseBreaks(text, normalised))
                    text = normalised;
                editor_.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()),
                                      text.data());
                slice.clear();
            }
        }
    });
}

void EditorLines::replaceLfText(std::string_view text, std::string_view more, std::size_t lineFeeds)
{
    replaceWithLfText(text, more, lineFeeds, History::Recorded, true);
}

void EditorLines::replaceWithText(std::string_view text, std::string_view more, History history)
{
    // Lines the engine writes hold no break, but any other text gets the editor's.
    std::string normalised, normalisedMore;
    if (!text.empty() && normaliseBreaks(text, normalised))
        text = normalised;
    if (!more.empty() && normaliseBreaks(more, normalisedMore))
        more = normalisedMore;
    replaceWithLfText(text, more, CountLineFeeds(text) + CountLineFeeds(more), history, false);
}

void EditorLines::replaceWithLfText(std::string_view text, std::string_view more, std::size_t lines, History history,
                                    bool giveBack)
{
    replaceWith(text.size() + more.size(), lines, 0, history, [&] {
        for (const std::string_view piece : {text, more}) {
            // A piece given back goes in a slice at a time, each slice's pages handed
            // back once the editor has its copy.
            const std::size_t slice = giveBack ? givenBackSlice : piece.size();
            for (std::size_t at = 0, n = 0; at < piece.size(); at += n) {
                n = std::min(slice, piece.size() - at);
                if (at + n < piece.size()) {
                    // Slices end after a line break, as every text goes in here: never
                    // inside a character.
                    const std::size_t last = piece.rfind('\n', at + n - 1);
                    const std::size_t end = last != std::string_view::npos && last >= at ? last
                                                                                          : piece.find('\n', at + n);
                    n = end == std::string_view::npos ? piece.size() - at : end + 1 - at;
                }
                editor_.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(n),
                                      piece.data() + at);
                if (giveBack)
                    givePagesBack(piece.data() + at, piece.data() + at + n);
            }
        }
    });
}

void EditorLines::loadWritten(std::size_t bytes, std::size_t lines, const std::function<void(const BlockSink&)>& write)
{
    replaceWithWritten(bytes, lines, History::Forgotten, write);
}

void EditorLines::replaceWritten(std::size_t bytes, std::size_t lines,
                                 const std::function<void(const BlockSink&)>& write)
{
    replaceWithWritten(bytes, lines, History::Recorded, write);
}

void EditorLines::replaceWithWritten(std::size_t bytes, std::size_t lines, History history,
                                     const std::function<void(const BlockSink&)>& write)
{
    // The writer's blocks are handed over one at a time as they come: the writer waits
    // while this thread gives its block to the editor, so no copy of the text is made
    // and nothing the size of the result is held beside the editor's own.
    std::mutex mutex;
    std::condition_variable progress;
    std::string_view block;   // the block on offer, under `mutex`
    bool offered = false, done = false, stop = false;
    std::size_t told = 0;     // the writer's alone: bytes offered so far
    bool tooLong = false;     // the writer's alone
    std::exception_ptr failed;

    std::thread writer([&] {
        try {
            write([&](std::string_view piece) {
                if (piece.size() > bytes - told) {
                    tooLong = true;
                    return false;
                }
                told += piece.size();
                std::unique_lock<std::mutex> lock(mutex);
                block = piece;
                offered = true;
                progress.notify_all();
                progress.wait(lock, [&] { return !offered || stop; });
                return !stop;
            });
        } catch (...) {
            failed = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        progress.notify_all();
    });
    const auto finish = [&] {
        if (!writer.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stop = true;
            progress.notify_all();
        }
        writer.join();
    };
    // Waits for the next block or the end, letting the event loop turn meanwhile (a
    // cancel throws Cancelled from here); false at the end.
    const auto next = [&](std::string_view& piece) {
        std::unique_lock<std::mutex> lock(mutex);
        while (!offered && !done) {
            if (progress.wait_for(lock, std::chrono::milliseconds(50)) == std::cv_status::timeout) {
                lock.unlock();
                KeepAlive();
                lock.lock();
            }
        }
        if (!offered)
            return false;
        piece = block;
        return true;
    };
    const auto taken = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        offered = false;
        progress.notify_all();
    };

    std::size_t appended = 0;
    bool replaced = false;
    std::string_view piece;
    try {
        // A writer fails, if at all, before its first block: the text stays as it was.
        const bool any = next(piece);
        if (!any && failed)
            std::rethrow_exception(failed);
        replaceWith(bytes, lines, 0, history, [&] {
            replaced = true;
            try {
                for (bool more = any; more; more = next(piece)) {
                    editor_.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(piece.size()),
                                          piece.data());
                    appended += piece.size();
                    taken();
                    KeepAlive();
                }
            } catch (...) {
                finish();
                if (history == History::Forgotten)
                    editor_.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
                throw;
            }
            finish();
            // A text that did not come whole is taken back: within the edit where
            // nothing is recorded, by undoing the edit otherwise.
            if ((failed || tooLong || appended != bytes) && history == History::Forgotten)
                editor_.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        });
    } catch (...) {
        finish();
        // Whatever stopped it part-way (a cancel, a failed allocation), the text goes
        // back to what it was.
        if (replaced && history == History::Recorded)
            editor_.undo();
        throw;
    }
    finish();
    if (failed || tooLong || appended != bytes) {
        if (replaced && history == History::Recorded)
            editor_.undo();
        if (failed)
            std::rethrow_exception(failed);
        throw std::logic_error("the written text is not of the size told");
    }
}

} // namespace morvane::platform
