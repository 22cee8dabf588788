#pragma once
// The question before a line far longer than any identifier goes into an editor.
// Scintilla lays a line out whole at every keystroke and paint, so such a line,
// taken in unasked, makes the window seconds slow a key; and what arrives as one line
// is nearly always a list with other separators than line breaks.

#include <cstddef>

namespace morvane::platform {

// Where a text comes from, for the question's words: pasted or dropped, read from a
// file, or already in the list.
enum class TextOrigin { Pasted, File, List };

enum class LongLineAnswer { Split, AsItIs, Cancel };

// Asks what to do with a text holding `longLines` lines over kLongLineBytes
// (LongLines.h): split them into lines (the default), take the text as it is, or
// cancel. In the program's Chinese, through askQuestion (MessageBox.h).
LongLineAnswer askAboutLongLines(std::size_t longLines, TextOrigin origin);

} // namespace morvane::platform
