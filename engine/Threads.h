#pragma once
// Work on a second thread beside this one, joined before the caller goes on, with its
// failure carried back: written once for the engine, the windows and the command line.

#include <exception>
#include <functional>

namespace morvane {

struct Failures {
    std::exception_ptr beside, here;
};

// Runs `beside` on a second thread and `here` on this one and returns once both are
// done, with what each threw. A thread the system cannot start is memory it cannot
// give: std::bad_alloc ("Out of memory"), thrown before either runs.
Failures RunBesideCatching(const std::function<void()>& beside, const std::function<void()>& here);

// The same, throwing the first failure, beside's first.
void RunBeside(const std::function<void()>& beside, const std::function<void()>& here);

} // namespace morvane
