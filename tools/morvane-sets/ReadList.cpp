#include "tools/morvane-sets/ReadList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/LineRules.h"
#include "engine/ReshapedFeed.h"
#include "engine/System.h"

namespace morvane::cli {

namespace {

// An open input: a file, or standard input for "-".
class Input {
public:
    explicit Input(const char* path)
        : stdinput_(std::strcmp(path, "-") == 0), name_(stdinput_ ? "standard input" : path)
    {
        fd_ = stdinput_ ? 0 : system::OpenForReading(path);
        if (fd_ < 0) {
            fail();
            return;
        }
        size_ = system::RegularFileSize(fd_);
        if (size_ > kMaxListBytes) tooLarge();
    }
    ~Input()
    {
        if (fd_ >= 0 && !stdinput_) system::Close(fd_);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    bool ok() const noexcept { return ok_; }
    bool standardInput() const noexcept { return stdinput_; }
    // The first bytes of a regular file, read without moving on; empty for a stream.
    std::string firstBytes() const
    {
        char head[4];
        const long got = stdinput_ || size_ == 0 ? 0 : system::ReadAt(fd_, head, sizeof head, 0);
        return got > 0 ? std::string(head, static_cast<std::size_t>(got)) : std::string();
    }
    void countLines() noexcept { countLines_ = true; }
    // Says so when `lines` passes the limit.
    bool linesWithin(std::size_t lines)
    {
        if (lines <= kMaxListLines) return true;
        tooManyLines();
        return false;
    }
    std::uint64_t size() const noexcept { return size_; }   // 0 when not known

    // Reads up to n bytes; 0 at the end; -1 after saying why.
    long read(char* p, std::size_t n)
    {
        const long got = system::ReadSome(fd_, p, n);
        if (got < 0) {
            fail();
            return -1;
        }
        total_ += static_cast<std::uint64_t>(got);
        if (total_ > kMaxListBytes) {
            tooLarge();
            return -1;
        }
        if (countLines_) breaks_ += pieceBreaks_.count(std::string_view(p, static_cast<std::size_t>(got)));
        if (breaks_ > kMaxListLines) {
            tooManyLines();
            return -1;
        }
        return got;
    }

private:
    void fail()
    {
        std::fprintf(stderr, "morvane-sets: %s: %s\n", name_, std::strerror(errno));
        ok_ = false;
    }
    void tooLarge()
    {
        std::fprintf(stderr, "morvane-sets: %s: more than 4 GB of text; a list can hold at most 4 GB\n", name_);
        ok_ = false;
    }

    void tooManyLines()
    {
        std::fprintf(stderr, "morvane-sets: %s: more than 250,000,000 lines; a list can hold at most 250,000,000\n", name_);
        ok_ = false;
    }

    bool stdinput_;
    const char* name_;
    int fd_ = -1;
    std::uint64_t size_ = 0, total_ = 0, breaks_ = 0;
    bool ok_ = true;
    bool countLines_ = false;
    PieceBreaks pieceBreaks_;
};

// Pieces that stay in the core's own cache between the copy from the kernel and the keying.
constexpr std::size_t kPiece = std::size_t(1) << 20;

} // namespace

// The raw bytes of `in`, whole.
bool readBytes(Input& in, std::string& bytes)
{
    in.countLines();
    // Read straight into the text the caller keeps; a stream in growing room.
    bytes.clear();
    bytes.resize(in.size() ? static_cast<std::size_t>(in.size()) + 1 : kPiece);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) bytes.resize(bytes.size() * 2);
        const long n = in.read(bytes.data() + got, bytes.size() - got);
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

bool readWhole(const char* path, const Options& options, bool lookForTable, std::string& text, TextFound& found)
{
    Input in(path);
    if (!in.ok() || !readBytes(in, text)) return false;
    text = WholeListText(std::move(text), path, options, lookForTable, found);
    return true;
}

// The text of `path` fed to `list`; `restart` empties it when the file must be read
// again whole.
template <class Restart>
bool readStreamed(const char* path, const Options& options, StreamedList& list, Restart restart)
{
    ReshapedFeed feed(list, ReshapingOf(options));
    const auto take = [&](std::string_view text) { feed.feed(text); };
    const auto whole = [&](Input& in) {
        std::string text;
        TextFound found;
        if (!readBytes(in, text)) return false;
        text = WholeListText(std::move(text), path, options, false, found);
        list.expect(text.size());
        take(text);
        feed.finish();
        return true;
    };
    {
        Input in(path);
        if (!in.ok()) return false;
        // A stream is read once: whole, since what it is shows only at its end; a
        // workbook is a zip, read whole.
        if (in.standardInput() || IsWorkbook(path, in.firstBytes())) return whole(in);
        list.expect(static_cast<std::size_t>(in.size()));
        ListText text(path, static_cast<std::size_t>(in.size()), options.column, take);
        std::unique_ptr<char[]> buffer(new char[kPiece]);
        for (;;) {
            const long got = in.read(buffer.get(), kPiece);
            if (got < 0) return false;
            if (got == 0) break;
            text.feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
            if (!text.held()) break;
            if (!in.linesWithin(list.lines())) return false;
        }
        if (text.held()) text.finish();
        if (text.held()) {
            feed.finish();
            return true;
        }
    }
    // Not UTF-8 after all (GB18030, or bytes of no encoding): the whole file decides.
    restart();
    feed.reset();
    Input in(path);
    return in.ok() && whole(in);
}

bool ReadStreamed(const char* path, const Options& options, StreamedList& list)
{
    return readStreamed(path, options, list, [&] { list = StreamedList(); });
}

bool ReadStreamedChecked(const char* path, const Options& options, StreamedList& list)
{
    list.countCheckDigits();
    return readStreamed(path, options, list, [&] {
        list = StreamedList();
        list.countCheckDigits();
    });
}

bool ReadWholeText(const char* path, const Options& options, std::string& text, TextFound& found)
{
    return readWhole(path, options, true, text, found);
}

bool ReadLines(const char* path, const Options& options, IdList& list)
{
    std::string text;
    TextFound found;
    if (!readWhole(path, options, false, text, found)) return false;
    list.takeText(std::move(text));
    return true;
}

} // namespace morvane::cli
