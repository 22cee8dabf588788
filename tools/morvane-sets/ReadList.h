#pragma once
// Reading a list from a file or from standard input ("-"), bounded: a list's text is
// at most kMaxListBytes, and it holds at most kMaxListLines lines (each line costs 8
// bytes of table besides its text). A regular file over the first limit is refused
// from its size before anything is read; a stream as soon as it passes a limit.

#include <cstdint>
#include <string>

#include "IdList.h"
#include "ListText.h"
#include "Options.h"
#include "StreamedList.h"

namespace morvane::cli {

inline constexpr std::uint64_t kMaxListBytes = 0xFFFFFFFFull;   // 4 GB - 1
inline constexpr std::uint64_t kMaxListLines = 250'000'000;

// Each reader decodes the file (ListText.h) and takes the column the options ask for.

// The list's text fed to `list` piece by piece (and finished). On failure, says why
// on stderr and returns false; throws Exception for a column the file does not have.
bool ReadStreamed(const char* path, const Options& options, StreamedList& list);

// As ReadStreamed, counting the check digits of the 20-digit lines as they are keyed.
bool ReadStreamedChecked(const char* path, const Options& options, StreamedList& list);

// The whole text into `text`, with what was found on the way (the table looked for
// even without --column). On failure, says why on stderr and returns false.
bool ReadWholeText(const char* path, const Options& options, std::string& text, TextFound& found);

// The whole text into `list`. On failure, says why on stderr and returns false.
bool ReadLines(const char* path, const Options& options, IdList& list);

} // namespace morvane::cli
