#pragma once
// Helpers shared by the engine tests.

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/IdList.h"
#include "engine/LineRewrite.h"
#include "engine/LineRules.h"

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

// A fix over a whole text as the windows walk it (RewrittenLines), or nullopt when
// the fix touches no line.
inline std::optional<std::string> FixedText(std::string_view text, LineRewrite fix)
{
    RewrittenLines walk(text, CountLines(text));
    walk.rewrite(fix);
    if (!walk.written()) return std::nullopt;
    return std::string(walk.finish());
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
