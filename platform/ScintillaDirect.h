#pragma once
// Messages whose answer is a pointer. QScintilla hands a message's result back as a
// long, which on 64-bit Windows is half a pointer; sent through Scintilla's direct
// function, the answer is pointer-wide on every system.

#include <cstddef>
#include <cstdint>

class QsciScintillaBase;

namespace morvane::platform {

// `message` with its two arguments, through the direct function.
std::intptr_t SendDirect(const QsciScintillaBase& editor, unsigned int message, std::uintptr_t w = 0,
                         std::intptr_t l = 0);

// The `length` bytes from `from`, in place: valid until the text or its gap changes.
// A range that spans the gap moves the gap out of it first.
const char* RangePointer(const QsciScintillaBase& editor, std::size_t from, std::size_t length);

} // namespace morvane::platform
