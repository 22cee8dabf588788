#pragma once
// Reading a list from a file or from standard input ("-"), bounded: a list's text is
// at most kMaxListBytes, and it holds at most kMaxListLines lines (each line costs 8
// bytes of table besides its text). A regular file over the first limit is refused
// from its size before anything is read; a stream as soon as it passes a limit.

#include <cstdint>
#include <string>

#include "engine/AuditJudgement.h"
#include "engine/IdList.h"
#include "engine/StreamedList.h"

namespace morvane::cli {

inline constexpr std::uint64_t kMaxListBytes = 0xFFFFFFFFull;   // 4 GB - 1
inline constexpr std::uint64_t kMaxListLines = 250'000'000;

// The list's text fed to `list` piece by piece (and finished). On failure, says why
// on stderr and returns false.
bool ReadStreamed(const char* path, StreamedList& list);

// A streamed list with the check digits of its 20-digit lines counted on the way.
struct CheckedList {
    StreamedList list;
    CheckDigitTally tally;
};

// As ReadStreamed, counting check digits as the text goes by.
bool ReadStreamedChecked(const char* path, CheckedList& list);

// The whole text into `text`. On failure, says why on stderr and returns false.
bool ReadWholeText(const char* path, std::string& text);

// The whole text into `list`. On failure, says why on stderr and returns false.
bool ReadLines(const char* path, IdList& list);

} // namespace morvane::cli
