// The engine's system calls on Linux and other POSIX systems (see System.h).
#include "engine/System.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace morvane::system {

// On the mremap path `old` must be the size this mapping was last given, since the kernel finds
// the pages by address and length; for null `data` it is not used. After a move the old address is
// dead, so the caller keeps only the returned pointer.
char* GrowRoom(char* data, std::size_t old, std::size_t size, std::size_t /*limit*/)
{
#ifdef MREMAP_MAYMOVE
    void* p = data ? ::mremap(data, old, size, MREMAP_MAYMOVE)
                   : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Both calls report failure as MAP_FAILED, not null. A failed mremap leaves the old mapping as
    // it was, so the owner still holds its bytes and frees them at the old size.
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<char*>(p);
#else
    (void)old;
    void* p = std::realloc(data, size);
    if (!p) throw std::bad_alloc();
    return static_cast<char*>(p);
#endif
}

void FreeRoom(char* data, std::size_t size) noexcept
{
    if (!data) return;
#ifdef MREMAP_MAYMOVE
    ::munmap(data, size);
#else
    (void)size;
    std::free(data);
#endif
}

void* AllocateAligned(std::size_t alignment, std::size_t bytes) noexcept
{
    // C11 asks for a size that is a multiple of the alignment: 100 bytes at alignment 64 become
    // 163 / 64 * 64 = 128.
    return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}

void FreeAligned(void* p) noexcept { std::free(p); }

namespace {

constexpr std::uintptr_t kPage = 4096;

// The whole pages inside [from, from + bytes).
bool wholePages(const void* from, std::size_t bytes, std::uintptr_t& start, std::uintptr_t& end) noexcept
{
    // The start rounds up and the end down, so no page shared with a neighbour is touched. From
    // 5000 for 10000 bytes gives 8192 to 12288, one page; for 100 bytes the end, 4096, falls below
    // the start and the answer is false.
    start = (reinterpret_cast<std::uintptr_t>(from) + kPage - 1) & ~(kPage - 1);
    end = (reinterpret_cast<std::uintptr_t>(from) + bytes) & ~(kPage - 1);
    return end > start;
}

} // namespace

void AdviseHugePages([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) noexcept
{
#ifdef MADV_HUGEPAGE
    // A block from malloc starts a little past its page; the advice takes whole pages.
    std::uintptr_t start = 0, end = 0;
    if (wholePages(p, bytes, start, end)) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

void Prefault([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) noexcept
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::size_t kWorthIt = std::size_t(1) << 20;
    std::uintptr_t start = 0, end = 0;
    // The result is ignored: where the kernel refuses, the pages fault in one by one at the first
    // write.
    if (bytes >= kWorthIt && wholePages(p, bytes, start, end)) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
}

void GivePagesBack(const char* from, const char* to) noexcept
{
    std::uintptr_t start = 0, end = 0;
    // `to > from` comes first because a reversed range would wrap to a huge size_t.
    if (to > from && wholePages(from, static_cast<std::size_t>(to - from), start, end))
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

void KeepFreedMemory() noexcept
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // With more arenas, memory freed in one would not serve threads allocating from another.
    mallopt(M_ARENA_MAX, 1);
#endif
}

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void UseBinaryStandardStreams() noexcept {}

int OpenForReading(const std::string& path) noexcept { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

void Close(int fd) noexcept { ::close(fd); }

std::uint64_t RegularFileSize(int fd) noexcept
{
    struct stat st {};
    // An empty file, a pipe and a failed fstat all give 0, so 0 cannot be read as "empty".
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) return static_cast<std::uint64_t>(st.st_size);
    return 0;
}

long ReadSome(int fd, char* p, std::size_t n) noexcept
{
    for (;;) {
        const ssize_t got = ::read(fd, p, n);
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

long WriteSome(int fd, const char* p, std::size_t n) noexcept
{
    for (;;) {
        const ssize_t put = ::write(fd, p, n);
        // A short count is returned as it is, so the caller must go on with the rest.
        if (put >= 0 || errno != EINTR) return static_cast<long>(put);
    }
}

long ReadAt(int fd, char* p, std::size_t n, std::uint64_t offset) noexcept
{
    for (;;) {
        const ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

bool SameStream(const std::string& x, const std::string& y)
{
    struct stat sx {}, sy {};
    const auto statOf = [](const std::string& path, struct stat& st) {
        return path == "-" ? ::fstat(STDIN_FILENO, &st) == 0 : ::stat(path.c_str(), &st) == 0;
    };
    if (!statOf(x, sx) || !statOf(y, sy)) return false;   // the reading says why
    // Device and inode identify the stream, so "-" and /dev/stdin match though the names differ.
    return sx.st_dev == sy.st_dev && sx.st_ino == sy.st_ino && !S_ISREG(sx.st_mode);
}

std::string CollationLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set but empty counts as unset: an empty LC_ALL lets LANG decide.
        if (value && *value) return value;
    }
    return {};
}

} // namespace morvane::system
