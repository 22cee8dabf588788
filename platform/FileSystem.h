#pragma once
// What list files ask of the system, one file each: FileSystemPosix.cpp and
// FileSystemWindows.cpp. Both run on any thread and stop for CancelRequested
// (LongWork.h); both throw Exception with the message for the error box.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <QString>

#include "engine/Exception.h"

namespace morvane::platform::files {

// Reads and writes go in pieces of this size, so that a cancel is heard within one.
inline constexpr std::size_t kPiece = std::size_t{16} << 20;

Exception cannotOpen(const QString& path, const std::string& why);
Exception cannotCreate(const QString& path, const std::string& why);
// A file whose text would pass kMaxListFileBytes (ListFiles.h).
Exception listTooLarge(const QString& path);

// The bytes of the regular file at `path`, appended to `out`, which is kept within
// kMaxListFileBytes (ListFiles.h). A folder, a device or a pipe is refused. The
// reading shows as `step` in the progress (LongWork.h).
void appendFileBytes(const QString& path, std::string& out, std::string_view step);

// The bytes of the regular file at `path` from its start, a piece at a time (at most
// kStreamPiece bytes, valid during the call), for `take` to read as they come until the
// file ends or `take` returns false; `size` is the file's size when it was opened. What
// appendFileBytes refuses is refused alike; the reading shows as `step`.
inline constexpr std::size_t kStreamPiece = std::size_t{1} << 20;   // stays in the core's cache
using PieceTaker = std::function<bool(std::string_view piece, std::uint64_t size)>;
void readFilePieces(const QString& path, std::string_view step, const PieceTaker& take);

// Writes `text`, and a final LF if it has none and is not empty, into a new file
// beside the one at `path`, which then takes the old file's place (and its
// permissions) at once; through a symbolic link, the file it points to is replaced.
// An old file the user may not write is refused, as writing into it would be: the
// folder's permission alone would let the new file take its place. On any failure
// nothing is left behind and an old file is as it was.
void replaceFile(const QString& path, std::string_view text);

} // namespace morvane::platform::files
