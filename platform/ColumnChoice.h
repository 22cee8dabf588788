#pragma once
// The question before a table goes into a list: which of its columns to take. A
// spreadsheet's export, or rows copied out of one, hold statuses, dates and header
// words beside the identifiers; taken whole, every row is one line that matches no
// bare number. The identifier column is offered first; "原样" keeps the rows.
// Tests install a hook in place of the modal dialog, so that no test blocks on it.

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/LongLineQuestion.h"
#include "engine/TableText.h"

namespace morvane::platform {

// The question as the dialog (or a test's hook) gets it.
struct ColumnRequest {
    QString title;             // the application title
    QString text;              // what was found, and what is asked
    QStringList columns;       // each column's name: "第1列：ICCID", "第2列", ...
    QStringList headers;       // the header's cells; empty without a header
    QList<QStringList> rows;   // the first rows after the header, cell by cell
    int defaultColumn;         // the identifier column, chosen at first
};

enum class ColumnAnswerKind { Column, AsItIs, Cancel };

struct ColumnAnswer {
    ColumnAnswerKind kind;
    int column = -1;   // from 0, for Column
};

// Asks which column of the table to take: the identifier column (Enter), another
// one, the rows as they are, or nothing (Esc). Modal; in the program's Chinese.
ColumnAnswer askForColumn(const TableShape& table, TextOrigin origin);

// The question's words and figures, without asking (the dialog and the hook get these).
ColumnRequest columnRequest(const TableShape& table, TextOrigin origin);

// Tests only: answers in place of the dialog; an empty hook restores it.
using ColumnChoiceHook = std::function<ColumnAnswer(const ColumnRequest&)>;
void setColumnChoiceHook(ColumnChoiceHook hook);

} // namespace morvane::platform
