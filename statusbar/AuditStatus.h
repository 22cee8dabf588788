#pragma once
// What the frame's status bar says, and what its clicks do: what the active list
// window holds (its audit, summed up in a line), where a result window came from and
// what about its inputs may have made it match less (with the same operation matched
// on 19 characters offered where that helps), a click on a trouble item going to its
// lines, and the quick fixes. The audit runs once a text has been still for a moment,
// so typing and pasting never wait for it. AuditBar shows it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "statusbar/AuditFixes.h"
#include "statusbar/AuditSummary.h"
#include "engine/audit/ListAudit.h"
#include "engine/audit/ZeroTailJudgement.h"

class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class TfrmId;

namespace morvane {

class AuditBar;
class BackgroundAudit;

class AuditStatus : public QObject {
    Q_OBJECT
public:
    // How long a text must have been still before it is audited.
    static constexpr int quietMs = 300;

    // Puts its items into `bar` and follows the active list window of `area`.
    AuditStatus(QStatusBar& bar, QMdiArea& area);
    ~AuditStatus() override;

    // A set operation `op` (its first list B where `xIsB`) is opening `result` from `a`
    // and `b`, as they are now, matching as `matching` says. `matchFirst19`, if given,
    // runs the same operation again matched on 19 characters: offered where the
    // warning says that would help.
    void noteResult(TfrmId& result, TfrmId& a, TfrmId& b, SetOperation op, bool xIsB, Repeats repeats,
                    Matching matching = Matching::WholeLines, std::function<void()> matchFirst19 = {});

    // Selects the next line of `category` (or of any of `categories`) after the caret
    // (and of none of `passingBy`) in the active window and scrolls to it; past the
    // last one, the first one.
    void goToNext(AuditCategory category);
    void goToNext(AuditCategories categories, AuditCategories passingBy = 0);
    // Applies a quick fix to every line of the active window, in one step that undo
    // takes back; trimActive is the blank-edge fix.
    void fixActive(AuditFix fix);
    void trimActive() { fixActive(AuditFix::Trim); }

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
        SetOperation op;
        bool xIsB;
        Repeats repeats;
        Matching matching;
        std::function<void()> matchFirst19;
        std::optional<InputsAdvice> advice;   // worked out the first time it is shown
    };
    // The line a trouble item selected last: an empty one leaves nothing selected.
    struct Jump {
        QPointer<TfrmId> window;
        std::size_t line;
    };
    // Of A's zero tails, those B holds with another tail (or B's in A), as of the two
    // generations it was told at.
    struct ZeroTailsCut {
        std::uint64_t generation, otherGeneration;
        std::size_t cut;
        bool of(std::uint64_t g, std::uint64_t otherG) const noexcept { return generation == g && otherGeneration == otherG; }
    };
    struct Watched {
        std::uint64_t generation = 0;   // one more for every change of the text
        std::optional<ListAudit> audit;
        // The audited text's zero tails, kept to be told from the other list's lines
        // whenever that one changes, without reading this one again.
        std::shared_ptr<const ZeroTailHeads> zeroTails;
        std::uint64_t auditedGeneration = 0;
        std::optional<Origin> origin;
        std::optional<ZeroTailsCut> zeroTailsCut;
    };
    void follow(QMdiSubWindow* window);
    Watched& watch(TfrmId& window);
    const ListAudit& auditOf(TfrmId& window);
    // The windows whose audits the active window's figures need and are not current.
    std::vector<TfrmId*> unaudited();
    InputsAdvice adviceFor(Origin& origin, const ListAudit& result);
    // What zeroTailsCut knows (none until judged); judgeZeroTails reads the other list
    // off the UI thread when the active window's judgement is not current, and
    // returns whether it started.
    std::size_t zeroTailsCut(TfrmId& window);
    bool judgeZeroTails();
    // [取列]: the column of the rows in A or B that the active result's advice names.
    void takeColumnOfInput();
    void showNothing();
    // While the active window's text is being audited: its count, as its count label
    // has it, and that the rest is being counted (`counting`) or could not be.
    void showCountOnly(bool counting);

    QMdiArea& area_;
    AuditBar* bar_;   // what the bar shows
    QPointer<TfrmId> active_;
    std::unordered_map<const TfrmId*, Watched> watched_;
    std::optional<Jump> lastJump_;
    QTimer quiet_;
    BackgroundAudit* background_;
};

} // namespace morvane
