#include "platform/EditorQueries.h"

#include <algorithm>
#include <string>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLatin1String>
#include <QString>
#include <Qsci/qsciscintillabase.h>

#include "platform/ListEditor.h"

namespace morvane::platform {

namespace {

// The most characters an input method is told of on either side of the caret.
constexpr long caretContext = 1024;

// QScintilla's accessible interface recounts the characters from the start of
// the document on every caret move and repaint (70 ms a paint at the end of a
// 1,000,000-line list), whether or not any assistive technology listens.
QAccessibleInterface* plainAccessibleEditor(const QString& className, QObject* object)
{
    if (QAccessible::isActive() || className != QLatin1String(ListEditor::staticMetaObject.className()))
        return nullptr;
    try {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    } catch (...) {
        return nullptr;   // out of memory: Qt falls back to QScintilla's own interface
    }
}

} // namespace

void presentListEditorsPlainly()
{
    static const bool installed = (QAccessible::installFactory(plainAccessibleEditor), true);
    Q_UNUSED(installed);
}

QVariant caretLineQuery(const QsciScintillaBase& editor, Qt::InputMethodQuery query)
{
    // QScintilla answers these from the caret's paragraph, which in a list with
    // no empty line is the whole document: every repaint then counted and
    // converted tens of megabytes. The caret's line, or the part of it around the
    // caret, is all an input method needs.
    switch (query) {
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
    case Qt::ImCurrentSelection:
        break;
    default:
        return {};
    }

    const long caret = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long anchor = editor.SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long line = editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    long start = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    long end = editor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // Of a line of megabytes (a comma-separated list pasted as it is), the characters
    // around the caret. SCI_POSITIONRELATIVE answers 0 past either end of the document.
    const auto around = [&](long characters) {
        return editor.SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, static_cast<unsigned long>(caret),
                                    characters);
    };
    if (caret - start > caretContext * 4)
        start = std::max(start, around(-caretContext));
    if (end - caret > caretContext * 4) {
        const long after = around(caretContext);
        end = after > caret ? std::min(end, after) : end;
    }
    std::string bytes(static_cast<std::size_t>(end - start) + 1, '\0');
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.pop_back();
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const auto offset = [&](long position) {
        position = std::clamp(position, start, end);
        return static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS,
                                                     static_cast<unsigned long>(start), position));
    };

    switch (query) {
    case Qt::ImSurroundingText:
        return text;
    case Qt::ImCursorPosition:
        return offset(caret);
    case Qt::ImAnchorPosition:
        return offset(anchor);
    case Qt::ImTextBeforeCursor:
        return text.left(offset(caret));
    case Qt::ImTextAfterCursor:
        return text.mid(offset(caret));
    default: {   // Qt::ImCurrentSelection, within the caret's line
        const int from = offset(std::min(caret, anchor));
        const int to = offset(std::max(caret, anchor));
        return text.mid(from, to - from);
    }
    }
}

void copyTextRange(const QsciScintillaBase& editor, std::size_t from, std::size_t length, char* to)
{
    // A text range is copied around the gap, in at most two pieces; the gap stays put.
    // (The character pointer would move it to the end first: up to the whole text
    // moved, or the buffer grown and copied, on the UI thread.)
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, static_cast<long>(from),
                         static_cast<long>(from + length), to);
}

} // namespace morvane::platform
