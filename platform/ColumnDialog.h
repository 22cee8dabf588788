#pragma once
// The dialog that asks which column of a table to take (ColumnChoice.h asks through it).

#include <QDialog>

#include "platform/ColumnChoice.h"
#include "ui_ColumnDialog.h"   // explanation, preview, column, takeColumn, keepRows, cancel

namespace morvane::platform {

class ColumnDialog : public QDialog, public Ui::ColumnDialog {
    Q_OBJECT
public:
    ColumnDialog(const ColumnRequest& request, QWidget* parent);

    // What the user chose; Cancel until the dialog has ended otherwise.
    ColumnAnswer answer() const;

public slots:   // bound in the form description
    void keepRows();

private:
    // done() code of 原样, beside Accepted (take the column) and Rejected (cancel).
    static constexpr int kKeptRows = 2;
};

} // namespace morvane::platform
