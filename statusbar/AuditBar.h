#pragma once
// What the status bar shows of a list's audit: its items (counts, trouble in red as
// links), a result's warning, and the links beside them ([去除], [拆分], [合并],
// [按前19位比较], [取列]). It only shows, and says what was clicked; what to show and
// what a click does is AuditStatus's.

#include <array>
#include <vector>

#include <QObject>
#include <QString>

#include "statusbar/AuditFixes.h"
#include "statusbar/AuditSummary.h"

class QLabel;
class QStatusBar;
class QToolButton;
class QWidget;

namespace morvane {

class AuditStrip;

class AuditBar : public QObject {
    Q_OBJECT
public:
    // Puts its items into `bar`, one line high whatever they hold.
    explicit AuditBar(QStatusBar& bar);

    // Shows `items` in their order, with `advice`'s warning and links after the first.
    void show(const std::vector<SummaryItem>& items, const InputsAdvice& advice);

    // What it shows now: the summary as one line, and the warning.
    QString summaryShown() const;
    QString warningShown() const;

signals:
    // A trouble item: go to the next line of `visits` (and of none of `passingBy`).
    void troubleClicked(AuditCategories visits, AuditCategories passingBy);
    void fixClicked(AuditFix fix);
    void matchFirst19Clicked();
    void takeColumnClicked();

private:
    QToolButton* link(const QString& caption, const QString& toolTip, const QString& name);

    AuditStrip* items_;
    QLabel* warning_;
    std::array<QToolButton*, 3> fixes_;   // by AuditFix
    QToolButton* first19_;                // [按前19位比较]
    QToolButton* takeColumn_;             // [取列]
    std::vector<QWidget*> shown_;         // the items_ widgets, in their order
};

} // namespace morvane
