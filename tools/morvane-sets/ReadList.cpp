#include "tools/morvane-sets/ReadList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane::cli {

namespace {

// An open input: a file, or standard input for "-".
class Input {
public:
    explicit Input(const char* path)
        : stdinput_(std::strcmp(path, "-") == 0), name_(stdinput_ ? "standard input" : path)
    {
        fd_ = stdinput_ ? STDIN_FILENO : ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            fail();
            return;
        }
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) size_ = static_cast<std::uint64_t>(st.st_size);
        if (size_ > kMaxListBytes) tooLarge();
    }
    ~Input()
    {
        if (fd_ >= 0 && !stdinput_) ::close(fd_);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    bool ok() const noexcept { return ok_; }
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
        for (;;) {
            const ssize_t got = ::read(fd_, p, n);
            if (got >= 0) {
                total_ += static_cast<std::uint64_t>(got);
                if (total_ > kMaxListBytes) {
                    tooLarge();
                    return -1;
                }
                if (countLines_)
                    for (ssize_t k = 0; k < got; ++k)
                        breaks_ += p[k] == '\n' || (p[k] == '\r' && (k + 1 == got || p[k + 1] != '\n'));
                if (breaks_ > kMaxListLines) {
                    tooManyLines();
                    return -1;
                }
                return static_cast<long>(got);
            }
            if (errno != EINTR) {
                fail();
                return -1;
            }
        }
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
};

// Pieces that stay in the core's own cache between the copy from the kernel and the keying.
constexpr std::size_t kPiece = std::size_t(1) << 20;

} // namespace

// The text of `path` fed to `list`, each piece shown to `see` first.
template <class See>
bool readStreamed(const char* path, StreamedList& list, See see)
{
    Input in(path);
    if (!in.ok()) return false;
    list.expect(static_cast<std::size_t>(in.size()));
    std::unique_ptr<char[]> buffer(new char[kPiece]);
    for (;;) {
        const long got = in.read(buffer.get(), kPiece);
        if (got < 0) return false;
        if (got == 0) break;
        const std::string_view piece(buffer.get(), static_cast<std::size_t>(got));
        see(piece);
        list.feed(piece);
        if (!in.linesWithin(list.lines())) return false;
    }
    list.finish();
    return true;
}

bool ReadStreamed(const char* path, StreamedList& list)
{
    return readStreamed(path, list, [](std::string_view) {});
}

bool ReadStreamedChecked(const char* path, CheckedList& list)
{
    if (!readStreamed(path, list.list, [&](std::string_view piece) { list.tally.feed(piece); })) return false;
    list.tally.finish();
    return true;
}

bool ReadWholeText(const char* path, std::string& text)
{
    Input in(path);
    if (!in.ok()) return false;
    in.countLines();
    // Read straight into the text the caller keeps; a stream in growing room.
    text.clear();
    text.resize(in.size() ? static_cast<std::size_t>(in.size()) + 1 : kPiece);
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) text.resize(text.size() * 2);
        const long n = in.read(text.data() + got, text.size() - got);
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return true;
}

bool ReadLines(const char* path, IdList& list)
{
    std::string text;
    if (!ReadWholeText(path, text)) return false;
    list.takeText(std::move(text));
    return true;
}

} // namespace morvane::cli
