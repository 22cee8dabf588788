#pragma once
// What the engine and the command line ask of the operating system, in one place:
// SystemPosix.cpp and SystemWindows.cpp give the same answers each on its own system,
// and nothing else in the engine or in morvane-sets names a system call.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvane::system {

// --- Memory ---

// Room for bytes that grows without its old and new sizes being held at once where the
// system can (pages remapped on Linux; reserved up to `limit` and committed as it
// grows on Windows). Grows `data` (null for new room) from `old` to `size` bytes, at
// most `limit`, keeping its bytes; may move it. Throws std::bad_alloc.
char* GrowRoom(char* data, std::size_t old, std::size_t size, std::size_t limit);
// Gives back room from GrowRoom, all `size` bytes of it; null does nothing.
void FreeRoom(char* data, std::size_t size) noexcept;

// `bytes` aligned to `alignment` (a power of two), freed by FreeAligned; null if the
// system has no room.
void* AllocateAligned(std::size_t alignment, std::size_t bytes) noexcept;
void FreeAligned(void* p) noexcept;

// Hints, which do nothing where the system takes none: back the whole pages inside
// [p, p + bytes) with huge pages; map the pages of a large buffer about to be written
// in one call rather than one fault a page; hand the whole pages inside [from, to)
// back, their bytes no longer needed.
void AdviseHugePages(void* p, std::size_t bytes) noexcept;
void Prefault(void* p, std::size_t bytes) noexcept;
void GivePagesBack(const char* from, const char* to) noexcept;

// A short-lived process that allocates and frees a few large buffers keeps freed
// memory for the next one, in one pool for all its threads.
void KeepFreedMemory() noexcept;

// --- Files and standard streams, by descriptor: 0, 1 and 2 are the standard ones ---

// The program's arguments as UTF-8, whatever the system hands main.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Standard input, output and error carry bytes as they are: no CR added before a
// line feed, no ^Z taken for the end.
void UseBinaryStandardStreams() noexcept;

// Opens the file at a UTF-8 path for reading, not inherited by programs this one
// starts; -1 with errno set on failure.
int OpenForReading(const std::string& path) noexcept;
void Close(int fd) noexcept;

// The size of a regular file, 0 for anything else or when not known.
std::uint64_t RegularFileSize(int fd) noexcept;

// Up to n bytes read (0 at the end) or written; -1 with errno set. Interrupted
// calls are retried.
long ReadSome(int fd, char* p, std::size_t n) noexcept;
long WriteSome(int fd, const char* p, std::size_t n) noexcept;
// Up to n bytes of a file from `offset` on, leaving where the next read starts as it
// was; -1 with errno set.
long ReadAt(int fd, char* p, std::size_t n, std::uint64_t offset) noexcept;

// Whether two inputs ("-" for standard input) are one stream that can be read only
// once (a pipe or FIFO named twice); a regular file named twice is not.
bool SameStream(const std::string& x, const std::string& y);

// --- Locale ---

// The locale the user collates in, in POSIX form ("zh_CN.UTF-8") or BCP 47 form
// ("zh-CN"): LC_ALL, LC_COLLATE or LANG where set, else the system's own setting;
// empty for none.
std::string CollationLocaleName();

} // namespace morvane::system
