#pragma once
// The text a user reads for an error, wherever it is shown: the windows' error box
// and the command line alike.

#include <exception>
#include <new>
#include <string>

#include "engine/Exception.h"

namespace morvane {

// The whole message of one of ours (NUL bytes included); "Out of memory" for a
// failed allocation, never a C++ type name; what() for anything else.
inline std::string errorText(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const Exception*>(&error))
        return std::string(ours->message());
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return "Out of memory";   // short enough to need no allocation of its own
    return error.what();
}

} // namespace morvane
