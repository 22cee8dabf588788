#pragma once
// Helpers shared by the engine tests.

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/IdList.h"

namespace morvane::test {

using Lines = std::vector<std::string>;

inline IdList ListOf(const Lines& lines)
{
    IdList list;
    for (const std::string& s : lines) list.append(s);
    return list;
}

inline Lines LinesOf(const IdList& list)
{
    Lines lines;
    for (std::size_t i = 0; i < list.count(); ++i) lines.emplace_back(list.line(i));
    return lines;
}

inline Lines Sorted(const Lines& lines)
{
    IdList list = ListOf(lines);
    list.sort();
    return LinesOf(list);
}

// Sets (or, given nullptr, removes) an environment variable of this process; the C
// runtime's own call on Windows, where an empty value removes the variable too.
inline void SetEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    ::_putenv_s(name, value ? value : "");
#else
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
#endif
}

} // namespace morvane::test
