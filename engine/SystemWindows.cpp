// The engine's system calls on Windows (see System.h).
#include "engine/System.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <io.h>
#include <malloc.h>
#include <sys/stat.h>
#include <windows.h>

namespace morvane::system {

namespace {

std::wstring wide(const std::string& utf8)
{
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(const wchar_t* text)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();   // the terminating NUL
    return out;
}

// One call reads or writes at most this much (the C runtime counts in unsigned int).
constexpr std::size_t kMostAtOnce = std::size_t(1) << 30;

} // namespace

char* GrowRoom(char* data, std::size_t old, std::size_t size, std::size_t limit)
{
    // The whole limit is reserved as address space at once (free on 64 bits); pages
    // are committed as the room grows, so it never moves and never copies.
    if (!data) {
        data = static_cast<char*>(::VirtualAlloc(nullptr, limit, MEM_RESERVE, PAGE_NOACCESS));
        if (!data) throw std::bad_alloc();
        old = 0;
    }
    if (size > old && !::VirtualAlloc(data + old, size - old, MEM_COMMIT, PAGE_READWRITE)) {
        if (old == 0) ::VirtualFree(data, 0, MEM_RELEASE);
        throw std::bad_alloc();
    }
    return data;
}

void FreeRoom(char* data, std::size_t /*size*/) noexcept
{
    if (data) ::VirtualFree(data, 0, MEM_RELEASE);
}

void* AllocateAligned(std::size_t alignment, std::size_t bytes) noexcept
{
    return ::_aligned_malloc(bytes, alignment);
}

void FreeAligned(void* p) noexcept { ::_aligned_free(p); }

// Large pages on Windows need a privilege a clerk's account does not hold.
void AdviseHugePages(void* /*p*/, std::size_t /*bytes*/) noexcept {}

void Prefault(void* /*p*/, std::size_t /*bytes*/) noexcept {}

void GivePagesBack(const char* from, const char* to) noexcept
{
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    const auto page = static_cast<std::uintptr_t>(info.dwPageSize);
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) / page * page;
    // MEM_RESET: the pages' contents are no longer wanted and are not written out.
    if (end > start) ::VirtualAlloc(reinterpret_cast<void*>(start), end - start, MEM_RESET, PAGE_READWRITE);
}

// The C runtime's heap keeps freed memory for reuse on its own.
void KeepFreedMemory() noexcept {}

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    // The arguments main gets are in the ANSI code page, which cannot name every file
    // (a Chinese name on a Western system): take the wide ones.
    int count = 0;
    wchar_t** wideArgs = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wideArgs) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    for (int k = 0; k < count; ++k) args.push_back(utf8(wideArgs[k]));
    ::LocalFree(wideArgs);
    return args;
}

void UseBinaryStandardStreams() noexcept
{
    for (int fd : {0, 1, 2}) ::_setmode(fd, _O_BINARY);
}

int OpenForReading(const std::string& path) noexcept
{
    try {
        const std::wstring name = wide(path);
        // A folder is refused as on Linux, not as a file without access.
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            errno = EISDIR;
            return -1;
        }
        return ::_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return -1;
    }
}

void Close(int fd) noexcept { ::_close(fd); }

std::uint64_t RegularFileSize(int fd) noexcept
{
    struct _stat64 st {};
    if (::_fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG && st.st_size > 0)
        return static_cast<std::uint64_t>(st.st_size);
    return 0;
}

long ReadSome(int fd, char* p, std::size_t n) noexcept
{
    const int got = ::_read(fd, p, static_cast<unsigned>(n < kMostAtOnce ? n : kMostAtOnce));
    // A pipe whose writer has gone is the end of the input, not an error.
    if (got < 0 && ::GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return got;
}

long WriteSome(int fd, const char* p, std::size_t n) noexcept
{
    return ::_write(fd, p, static_cast<unsigned>(n < kMostAtOnce ? n : kMostAtOnce));
}

long ReadAt(int fd, char* p, std::size_t n, std::uint64_t offset) noexcept
{
    const __int64 was = ::_lseeki64(fd, 0, SEEK_CUR);
    if (was < 0 || ::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
    const long got = ReadSome(fd, p, n);
    const int error = errno;
    ::_lseeki64(fd, was, SEEK_SET);
    errno = error;
    return got;
}

bool SameStream(const std::string& x, const std::string& y)
{
    // Only standard input can be named twice here (there is no /dev/stdin); it is one
    // stream unless it is a file on disk.
    if (x != "-" || y != "-") return false;
    return ::GetFileType(::GetStdHandle(STD_INPUT_HANDLE)) != FILE_TYPE_DISK;
}

std::string CollationLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) return utf8(name);
    return {};
}

} // namespace morvane::system
