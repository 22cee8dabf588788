#pragma once
// Standard output with every write checked.

#include <string_view>

namespace morvane::cli {

// Writes the text to standard output and flushes it; if that fails, says why on
// standard error and returns false.
bool WriteStdout(std::string_view text);

} // namespace morvane::cli
