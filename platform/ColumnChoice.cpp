#include "platform/ColumnChoice.h"

#include <utility>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>

#include "platform/ColumnDialog.h"

namespace morvane::platform {

namespace {

ColumnChoiceHook& hook()
{
    static ColumnChoiceHook installed;
    return installed;
}

QString separatorWord(char separator)
{
    switch (separator) {
    case '\t':
        return QStringLiteral("制表符");
    case ';':
        return QStringLiteral("分号");
    default:
        return QStringLiteral("逗号");
    }
}

QStringList cellsOf(const std::vector<std::string>& row)
{
    QStringList cells;
    for (const std::string& cell : row)
        cells << QString::fromStdString(cell);
    return cells;
}

} // namespace

void setColumnChoiceHook(ColumnChoiceHook newHook)
{
    hook() = std::move(newHook);
}

ColumnRequest columnRequest(const TableShape& table, TextOrigin origin)
{
    ColumnRequest request;
    request.title = QGuiApplication::applicationDisplayName();
    std::size_t first = 0;
    if (table.header && !table.preview.empty()) {
        request.headers = cellsOf(table.preview.front());
        first = 1;
    }
    for (std::size_t r = first; r < table.preview.size(); ++r)
        request.rows << cellsOf(table.preview[r]);
    for (std::size_t c = 0; c < table.columns; ++c) {
        QString name = QStringLiteral("第%1列").arg(c + 1);
        if (c < static_cast<std::size_t>(request.headers.size()) && !request.headers[int(c)].isEmpty())
            name += QStringLiteral("：") + request.headers[int(c)];
        request.columns << name;
    }
    // Without a column of identifiers, the first: where a list's number usually stands.
    request.defaultColumn =
        table.identifierColumn && *table.identifierColumn < table.columns ? static_cast<int>(*table.identifierColumn) : 0;

    const QString what = origin == TextOrigin::File   ? QStringLiteral("要读入的文件")
                         : origin == TextOrigin::List ? QStringLiteral("这个列表")
                                                      : QStringLiteral("要粘贴的文本");
    const QString chosen = table.identifierColumn
                               ? QStringLiteral("已选中放号码的第 %1 列").arg(request.defaultColumn + 1)
                               : QStringLiteral("没有哪一列多是号码，已选中第 1 列");
    request.text = QStringLiteral("%1是用%2分隔的表格，每行 %3 列%4。整行与只有号码的列表对不上。\n\n"
                                  "取哪一列？%5；“原样”保留整行。")
                       .arg(what, separatorWord(table.separator), QString::number(qulonglong(table.columns)),
                            table.header ? QStringLiteral("，第一行是表头（取列时不要）") : QString(), chosen);
    return request;
}

ColumnAnswer askForColumn(const TableShape& table, TextOrigin origin)
{
    const ColumnRequest request = columnRequest(table, origin);
    if (hook())
        return hook()(request);

    QWidget* const previousWindow = QApplication::activeWindow();
    QPointer<QWidget> window = previousWindow;
    QPointer<QWidget> previousFocus = QApplication::focusWidget();
    ColumnDialog dialog(request, previousWindow);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
    // The window and the focus come back, as after a message box.
    if (window) {
        window->activateWindow();
        if (previousFocus && previousFocus->window() == window)
            previousFocus->setFocus(Qt::OtherFocusReason);
    }
    return dialog.answer();
}

} // namespace morvane::platform
