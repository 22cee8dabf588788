#pragma once
// What assistive technology, input methods and the status bar's audit ask of a list
// editor, answered without walking or moving the whole list: QScintilla's own answers
// count or convert the text from the start of the document, and a pointer to the whole
// text moves Scintilla's gap to its end, tens of megabytes on a large list.

#include <cstddef>

#include <QVariant>

class QsciScintillaBase;

namespace morvane::platform {

// Presents list editors to Qt's accessibility layer as plain editable-text widgets,
// unless assistive technology is already active when an editor is first looked at.
// Call before the first editor is made; further calls do nothing.
void presentListEditorsPlainly();

// The answer to an input-method query about the text around the caret, taken from
// the caret's line alone (at most about a thousand characters either side of the
// caret); an invalid QVariant for every other query.
QVariant caretLineQuery(const QsciScintillaBase& editor, Qt::InputMethodQuery query);

// Copies bytes [from, from + length) of the editor's text to `to`, which has room for
// length + 1 bytes (a NUL follows them), leaving Scintilla's gap where it is: the next
// key typed where the gap stands moves nothing. The range must lie within the text.
void copyTextRange(const QsciScintillaBase& editor, std::size_t from, std::size_t length, char* to);

} // namespace morvane::platform
