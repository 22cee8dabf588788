#pragma once
// The list window's own tools over its editor, each one editing step: 去重, and the
// line tools 19位 and 20位. Each reads the editor's bytes in two halves at once, as
// part of its caller's long work (LongWork.h: one scope a command, the caller's).

#include "engine/IccidConversion.h"

namespace morvane::platform {
class ListEditor;
}

namespace morvane::listwindow {

// Runs a line tool over the editor's lines as one editing step: the walk reads the
// editor's bytes and writes the new text as it goes, and the new text goes in in one
// replacement (one undo step, one repaint, one change notification); a tool that
// rewrites no line leaves the editor as it was. The two halves of the text (split
// after a line break) are walked at once, the second on another thread; the result
// is that of one walk from the first line: if the tool fails part-way, the lines
// before the failure are written back converted, the rest as they were, before the
// error goes on.
void RunLineTool(platform::ListEditor& editor, LineRewrite rewrite);

// Sorts the editor's list and removes its repeats (RemoveRepeats), as one editing step.
void DedupeList(platform::ListEditor& editor);

} // namespace morvane::listwindow
