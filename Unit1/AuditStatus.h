#pragma once
// The frame's status bar: what the active list window holds (its audit, summed up
// in a line), where a result window came from and what about its inputs may have
// made it match less, a click on a trouble item going to its lines, and one quick
// fix. The audit runs once a text has been still for a moment, so typing and
// pasting never wait for it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "AuditSummary.h"
#include "ListAudit.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QToolButton;
class QWidget;
class TfrmId;

namespace morvane {

class AuditStrip;
class BackgroundAudit;

class AuditStatus : public QObject {
    Q_OBJECT
public:
    // How long a text must have been still before it is audited.
    static constexpr int quietMs = 300;

    // Puts its items into `bar` and follows the active list window of `area`.
    AuditStatus(QStatusBar& bar, QMdiArea& area);
    ~AuditStatus() override;

    // A set operation is opening `result` from `a` and `b`, as they are now.
    void noteResult(TfrmId& result, TfrmId& a, TfrmId& b, Repeats repeats);

    // Selects the next line of `category` in the active window and scrolls to it:
    // the first one, or the one after the line this selected last time.
    void goToNext(AuditCategory category);
    // Removes the leading and trailing blanks of every line of the active window, in
    // one step that undo takes back.
    void trimActive();

    // Shows the active window's audit now, auditing its text first if it has changed,
    // rather than once the text has been still (the benchmark).
    void refresh();
    // Audits what the active window's figures need off the UI thread, then shows them.
    void auditActiveNow();

    // What the bar shows now: the summary as one line, and the warning.
    QString summaryShown() const;
    QString warningShown() const;

private:
    struct Origin {
        QPointer<TfrmId> a, b;
        std::uint64_t aGeneration, bGeneration;
        std::size_t aLines, bLines;
        Repeats repeats;
        std::optional<QString> warning;   // worked out the first time it is shown
    };
    struct Watched {
        std::uint64_t generation = 0;   // one more for every change of the text
        std::optional<ListAudit> audit;
        std::uint64_t auditedGeneration = 0;
        std::optional<Origin> origin;
    };
    struct Jump {
        QPointer<TfrmId> window;
        AuditCategory category;
        std::size_t line;
    };

    void follow(QMdiSubWindow* window);
    Watched& watch(TfrmId& window);
    const ListAudit& auditOf(TfrmId& window);
    // The windows whose audits the active window's figures need and are not current.
    std::vector<TfrmId*> unaudited();
    QString warningFor(Origin& origin);
    void showNothing();
    void setItems(const std::vector<SummaryItem>& items, const QString& warning, bool trimmable);

    QStatusBar& bar_;
    QMdiArea& area_;
    QPointer<TfrmId> active_;
    std::unordered_map<const TfrmId*, Watched> watched_;
    std::optional<Jump> lastJump_;
    QTimer quiet_;

    AuditStrip* items_;
    QLabel* warning_;
    QToolButton* trim_;
    std::vector<QWidget*> shown_;   // the items_ widgets, in their order
    BackgroundAudit* background_;
};

} // namespace morvane
