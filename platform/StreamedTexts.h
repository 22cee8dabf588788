#pragma once
// Texts read whole into streamed lists (StreamedList.h): keyed as they are read, and
// sorted, with no copy of keyed lines. Reading stops with Cancelled when the user
// cancels the long work it belongs to (LongWork.h).

#include <string_view>

#include "engine/PrefixMatch.h"
#include "engine/StreamedList.h"

namespace morvane::platform {

void readText(std::string_view text, StreamedList& list);

// Reads x and y at once, x on a second thread, and returns once both are read; a
// failure of either is thrown here, x's first.
void readTexts(std::string_view x, std::string_view y, StreamedList& listX, StreamedList& listY);

// The same into lists keyed on a prefix, whose lines stay where they lie in x and y:
// the texts must outlive the lists' match.
void readTexts(std::string_view x, std::string_view y, PrefixKeyedList& listX, PrefixKeyedList& listY);

} // namespace morvane::platform
