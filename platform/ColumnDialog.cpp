#include "platform/ColumnDialog.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableWidgetItem>

namespace morvane::platform {

ColumnDialog::ColumnDialog(const ColumnRequest& request, QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    setWindowTitle(request.title);
    explanation->setText(request.text);

    const auto columns = static_cast<int>(request.columns.size());
    preview->setColumnCount(columns);
    preview->setRowCount(static_cast<int>(request.rows.size()));
    // The header's cells name the columns, so that it shows as what it is and not as a
    // row that would go in.
    QStringList labels;
    for (int c = 0; c < columns; ++c)
        labels << (c < request.headers.size() ? request.headers[c] : QStringLiteral("第%1列").arg(c + 1));
    preview->setHorizontalHeaderLabels(labels);
    for (int r = 0; r < request.rows.size(); ++r) {
        const QStringList& cells = request.rows[r];
        for (int c = 0; c < columns && c < cells.size(); ++c)
            preview->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    preview->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Rows as high as their text: the preview shows as many as it can.
    preview->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    column->addItems(request.columns);
    // A click in the table picks its column in the box as well.
    connect(preview->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    column->setCurrentIndex(current.column());
            });
    column->setCurrentIndex(request.defaultColumn);
    preview->selectColumn(request.defaultColumn);
    preview->setCurrentCell(0, request.defaultColumn);
    takeColumn->setFocus(Qt::OtherFocusReason);
}

void ColumnDialog::keepRows()
{
    done(kKeptRows);
}

ColumnAnswer ColumnDialog::answer() const
{
    switch (result()) {
    case Accepted:
        return {ColumnAnswerKind::Column, column->currentIndex()};
    case kKeptRows:
        return {ColumnAnswerKind::AsItIs};
    default:
        return {ColumnAnswerKind::Cancel};
    }
}

} // namespace morvane::platform
