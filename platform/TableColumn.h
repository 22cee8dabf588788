#pragma once
// [取列] on a list already in a window: its rows of a table made one column of them,
// the column asked for as on a paste (ColumnChoice.h).

namespace morvane::platform {

class ListEditor;

// Asks which column of the editor's table to take and puts that column in place of the
// whole text, as one step that undo takes back. False, the text left alone, when the
// text is no table, or the user keeps the rows or cancels.
bool takeTableColumn(ListEditor& editor);

} // namespace morvane::platform
