/*
 * A write counts as done only once its flush succeeds.
 */
#include "tools/morvane-sets/Output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace morvane::cli {

bool WriteStdout(std::string_view text)
{
    // Cleared so that an older error is not reported as this write's reason.
    errno = 0;
    if ((text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size()) && std::fflush(stdout) == 0)
        return true;
    const int err = errno;
    std::fprintf(stderr, "morvane-sets: standard output: %s\n", err ? std::strerror(err) : "write error");
    return false;
}

} // namespace morvane::cli
