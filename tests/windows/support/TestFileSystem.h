#pragma once
// What the file tests ask of the system beyond Qt, in one place: file modes, named
// pipes in a folder and the file-size limit are POSIX's; on Windows there are none,
// and the tests that need them skip with kNoPosixFiles as the reason.

#include <functional>

#include <QFile>
#include <QString>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testsupport {

#ifdef _WIN32

inline constexpr bool kPosixFiles = false;
inline constexpr const char* kNoPosixFiles =
    "POSIX: Windows has no file modes, named pipes in folders or file-size limit";
inline bool makeNamedPipe(const QString&) { return false; }
inline bool setMode(const QString&, unsigned) { return false; }
inline unsigned modeOf(const QString&) { return 0; }
inline unsigned newFileMode() { return 0; }
inline bool isAdministrator() { return false; }
inline std::function<void()> limitFileSize(long) { return {}; }

#else

inline constexpr bool kPosixFiles = true;
inline constexpr const char* kNoPosixFiles = "";

inline bool makeNamedPipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool setMode(const QString& path, unsigned mode)
{
    return ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0;
}

// The permission bits of a file, ~0u if it cannot be read.
inline unsigned modeOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return ~0u;
    return status.st_mode & 07777;
}

// The permissions every new file of this process gets.
inline unsigned newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

inline bool isAdministrator() { return ::geteuid() == 0; }

// Lets this process write no file past `bytes`: a disk that fills up part-way, for a
// process that may not make a full file system of its own. Gives back what undoes it.
// The signal a write past it raises is the program's own start-up settings' to
// ignore (platform/StartUp.h), as the tests apply them.
inline std::function<void()> limitFileSize(long bytes)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return {};
    const rlimit small{static_cast<rlim_t>(bytes), limit.rlim_max};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return {};
    return [limit] { ::setrlimit(RLIMIT_FSIZE, &limit); };
}

#endif

} // namespace testsupport
