#pragma once
// What assistive technology and input methods ask of a list editor, answered
// without walking the whole list: QScintilla's own answers count or convert the
// text from the start of the document, tens of megabytes on a large list.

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

} // namespace morvane::platform
