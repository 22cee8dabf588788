#pragma once
// The status bar's items side by side, each at its own width. They never widen the
// frame: what does not fit is cut off at the right, where "…" says so (the whole text
// is the tool tip). A text marked elidable (the warning) is cut within itself; any
// other item is shown whole or not at all.

#include <vector>

#include <QWidget>

class QLabel;
class QString;

namespace morvane {

class AuditStrip : public QWidget {
public:
    explicit AuditStrip(QWidget* parent);

    // Marks a label to be cut within its text when it reaches the edge.
    static void setElidable(QLabel& label, const QString& text);
    // Marks a widget that only separates others: never the last one shown.
    static void setSeparator(QWidget& widget);

    void setItems(std::vector<QWidget*> items);
    QSize sizeHint() const override { return {0, fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { arrange(); }

private:
    void place(QWidget* item, int x, int width);
    void arrange();

    QLabel* ellipsis_;
    std::vector<QWidget*> items_;
};

} // namespace morvane
