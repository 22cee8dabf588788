#include "statusbar/AuditStatus.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

#include "statusbar/AuditBar.h"
#include "statusbar/BackgroundAudit.h"
#include "platform/EditorLines.h"
#include "platform/ErrorDisplay.h"
#include "platform/LongWork.h"
#include "platform/TableColumn.h"
#include "engine/TableText.h"
#include "frmIdU/TfrmId.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "engine/audit/ZeroTailJudgement.h"

namespace morvane {

namespace {

using platform::EditorLines;

// Whether a list's lines are the rows of a table, told from its first rows.
std::optional<RowsOfTable> rowsOf(TfrmId& window)
{
    const std::optional<TableShape> table = RecogniseTable(EditorLines(*window.Memo1).text(), 0);
    if (!table)
        return std::nullopt;
    return RowsOfTable{table->separator, table->columns};
}

// The list that A's zero tails are told from is B, and B's A; a result has none.
TfrmId* otherInput(const TfrmId& window)
{
    TfrmId* const a = frmId_a;
    TfrmId* const b = frmId_b;
    return &window == a ? b : &window == b ? a : nullptr;
}

// What the worker learns of a text in one copy: its audit, and the first digits of its
// zero tails for the judgement against the other list.
struct AuditedText {
    std::optional<ListAudit> audit;
    std::shared_ptr<const ZeroTailHeads> zeroTails;
};

void auditInto(AuditedText& into, std::string_view text, const std::atomic<bool>* stale)
{
    into.audit = AuditText(text, stale);
    if (into.audit->count(AuditCategory::ZeroTail) != 0)
        into.zeroTails = std::make_shared<const ZeroTailHeads>(ZeroTailsOf(text, stale));
    else
        into.zeroTails.reset();
}

// The whole text as the audit and the searches see it: the editor's own bytes, valid
// during `use` only.
template <class Use>
auto withText(TfrmId& window, Use use)
{
    return use(EditorLines(*window.Memo1).text());
}

} // namespace

AuditStatus::AuditStatus(QStatusBar& bar, QMdiArea& area)
    : QObject(&bar), area_(area), bar_(new AuditBar(bar)), background_(new BackgroundAudit(this))
{
    connect(bar_, &AuditBar::troubleClicked, this, [this](AuditCategories visits, AuditCategories passingBy) {
        platform::guarded([this, visits, passingBy] { goToNext(visits, passingBy); });
    });
    connect(bar_, &AuditBar::fixClicked, this, [this](AuditFix fix) { platform::guarded([this, fix] { fixActive(fix); }); });
    connect(bar_, &AuditBar::matchFirst19Clicked, this, [this] {
        platform::guarded([this] {
            if (!active_)
                return;
            const Watched& watched = watch(*active_);
            if (watched.origin && watched.origin->matchFirst19)
                std::function<void()>(watched.origin->matchFirst19)();   // a copy: the call may close this window
        });
    });
    connect(bar_, &AuditBar::takeColumnClicked, this, [this] { platform::guarded([this] { takeColumnOfInput(); }); });

    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    connect(&quiet_, &QTimer::timeout, this, [this] { platform::guarded([this] { auditActiveNow(); }); });
    connect(&area_, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* window) { platform::guarded([this, window] { follow(window); }); });
}

AuditStatus::~AuditStatus() = default;

AuditStatus::Watched& AuditStatus::watch(TfrmId& window)
{
    const auto [entry, added] = watched_.try_emplace(&window);
    if (added) {
        const TfrmId* key = &window;
        connect(window.Memo1, &platform::ListEditor::textChanged, this, [this, key] {
            const auto it = watched_.find(key);
            if (it != watched_.end())
                ++it->second.generation;
            if (active_ == key) {
                // The figures shown are of a text that is gone: until the new ones are
                // known, the bar says so, and counts the lines as the label does.
                platform::guarded([this] { showCountOnly(true); });
                quiet_.start();
            }
        });
        connect(&window, &QObject::destroyed, this, [this, key] { watched_.erase(key); });
    }
    return entry->second;
}

void AuditStatus::follow(QMdiSubWindow* window)
{
    // With the frame inactive there is no active child, but the current one is still
    // the one the user works in.
    if (!window)
        window = area_.currentSubWindow();
    auto* list = qobject_cast<TfrmId*>(window);
    if (!list) {
        active_ = nullptr;
        quiet_.stop();
        showNothing();
        return;
    }
    if (list == active_)
        return;
    active_ = list;
    const Watched& watched = watch(*list);
    if (watched.audit && watched.auditedGeneration == watched.generation) {
        auditActiveNow();
    } else {
        // Not known yet: no other window's figures meanwhile.
        showCountOnly(true);
        quiet_.start();
    }
}

const ListAudit& AuditStatus::auditOf(TfrmId& window)
{
    Watched& watched = watch(window);
    if (!watched.audit || watched.auditedGeneration != watched.generation) {
        AuditedText audited;
        withText(window, [&](std::string_view text) { auditInto(audited, text, nullptr); });
        watched.audit = std::move(audited.audit);
        watched.zeroTails = std::move(audited.zeroTails);
        watched.auditedGeneration = watched.generation;
    }
    return *watched.audit;
}

std::vector<TfrmId*> AuditStatus::unaudited()
{
    std::vector<TfrmId*> windows;
    TfrmId* window = active_;
    if (!window)
        return windows;
    const auto stale = [this](TfrmId& w) {
        const Watched& watched = watch(w);
        return !watched.audit || watched.auditedGeneration != watched.generation;
    };
    if (stale(*window))
        windows.push_back(window);
    // A result's advice, not yet worked out, needs its inputs' audits while they still
    // hold what the operation read.
    if (const std::optional<Origin>& origin = watch(*window).origin; origin && !origin->advice) {
        for (const auto& [input, generation] :
             {std::pair{origin->a, origin->aGeneration}, std::pair{origin->b, origin->bGeneration}}) {
            if (input && watch(*input).generation == generation && stale(*input))
                windows.push_back(input);
        }
    }
    return windows;
}

void AuditStatus::auditActiveNow()
{
    quiet_.stop();
    const std::vector<TfrmId*> windows = unaudited();
    if (windows.empty()) {
        refresh();
        // Zero tails show as "may be cut" until the other list has been read.
        if (!judgeZeroTails())
            background_->stop();
        return;
    }
    TfrmId& window = *windows.front();
    const QPointer<TfrmId> audited(&window);
    const std::uint64_t generation = watch(window).generation;
    const auto found = std::make_shared<AuditedText>();
    background_->start(
        *window.Memo1,
        [found](std::string_view text, const std::atomic<bool>& stale) { auditInto(*found, text, &stale); },
        [this, audited, generation, found](bool worked) {
            platform::guarded([&] {
                if (!audited)
                    return;
                Watched& watched = watch(*audited);
                if (watched.generation != generation)
                    return;   // changed since: the quiet timer audits it again
                if (!worked || !found->audit) {
                    // No audit to be had (out of memory): the count alone, and no promise of more.
                    if (active_)
                        showCountOnly(false);
                    return;
                }
                watched.audit = std::move(found->audit);
                watched.zeroTails = std::move(found->zeroTails);
                watched.auditedGeneration = generation;
                auditActiveNow();
            });
        });
}

void AuditStatus::noteResult(TfrmId& result, TfrmId& a, TfrmId& b, SetOperation op, bool xIsB, Repeats repeats,
                             Matching matching, std::function<void()> matchFirst19)
{
    Watched& watchedA = watch(a);
    Watched& watchedB = watch(b);
    // The inputs' audits wait until the result is shown; their generations tell then
    // whether A and B still hold what the operation read.
    watch(result).origin = Origin{&a,
                                  &b,
                                  watchedA.generation,
                                  watchedB.generation,
                                  EditorLines(*a.Memo1).count(),
                                  EditorLines(*b.Memo1).count(),
                                  op,
                                  xIsB,
                                  repeats,
                                  matching,
                                  std::move(matchFirst19),
                                  std::nullopt};
}

InputsAdvice AuditStatus::adviceFor(Origin& origin, const ListAudit& result)
{
    if (!origin.advice) {
        const auto unchanged = [this](TfrmId* input, std::uint64_t generation) {
            return input && watch(*input).generation == generation;
        };
        if (unchanged(origin.a, origin.aGeneration) && unchanged(origin.b, origin.bGeneration)) {
            ResultFacts facts{origin.op, origin.xIsB, result.lines, rowsOf(*origin.a), rowsOf(*origin.b)};
            origin.advice =
                inputsAdvice(auditOf(*origin.a), auditOf(*origin.b), origin.repeats, origin.matching, &facts);
        } else
            origin.advice = InputsAdvice();   // too late to tell what they held
        if (!origin.matchFirst19)
            origin.advice->offerFirst19 = false;
    }
    return *origin.advice;
}

void AuditStatus::refresh()
{
    TfrmId* window = active_;
    if (!window) {
        showNothing();
        return;
    }
    const ListAudit& audit = auditOf(*window);
    std::vector<SummaryItem> items = auditSummary(audit, zeroTailsCut(*window));
    InputsAdvice advice;
    if (std::optional<Origin>& origin = watch(*window).origin) {
        // The origin gives the count, and the warning comes before the result's own
        // figures: at a narrow width it is they that are cut off.
        items.front() = originItem(origin->aLines, origin->bLines, audit.lines);
        advice = adviceFor(*origin, audit);
    }
    bar_->show(items, advice);
}

std::size_t AuditStatus::zeroTailsCut(TfrmId& window)
{
    const Watched& watched = watch(window);
    TfrmId* const other = otherInput(window);
    if (!other || !watched.zeroTails || !watched.zeroTailsCut ||
        !watched.zeroTailsCut->of(watched.generation, watch(*other).generation))
        return 0;
    return watched.zeroTailsCut->cut;
}

bool AuditStatus::judgeZeroTails()
{
    TfrmId* const window = active_;
    TfrmId* const other = window ? otherInput(*window) : nullptr;
    if (!other)
        return false;
    Watched& watched = watch(*window);
    if (!watched.audit || watched.auditedGeneration != watched.generation || !watched.zeroTails)
        return false;
    const std::uint64_t generation = watched.generation;
    const std::uint64_t otherGeneration = watch(*other).generation;
    if (watched.zeroTailsCut && watched.zeroTailsCut->of(generation, otherGeneration))
        return false;
    // Read off the UI thread: at 10,000,000 lines the walk of the other list takes
    // about a second.
    const auto cut = std::make_shared<std::size_t>(0);
    background_->start(
        *other->Memo1,
        [cut, tails = watched.zeroTails](std::string_view text, const std::atomic<bool>& stale) {
            *cut = ZeroTailsContradicted(*tails, text, &stale);
        },
        [this, judged = QPointer<TfrmId>(window), generation, otherGeneration, cut](bool worked) {
            platform::guarded([&] {
                if (!judged || watch(*judged).generation != generation)
                    return;
                // Out of memory: none shown as surely cut, and not tried again until
                // either list changes.
                watch(*judged).zeroTailsCut = ZeroTailsCut{generation, otherGeneration, worked ? *cut : 0};
                auditActiveNow();
            });
        });
    return true;
}

void AuditStatus::showNothing()
{
    bar_->show({}, InputsAdvice());
}

void AuditStatus::showCountOnly(bool counting)
{
    TfrmId* window = active_;
    if (!window) {
        showNothing();
        return;
    }
    const std::size_t lines = EditorLines(*window->Memo1).count();
    std::vector<SummaryItem> items;
    if (const std::optional<Origin>& origin = watch(*window).origin)
        items.push_back(originItem(origin->aLines, origin->bLines, lines));
    else
        items.push_back(countItem(lines));
    if (counting)
        items.push_back({QStringLiteral("统计中…"), std::nullopt, 0,
                         QStringLiteral("列表改过了，正在重新统计各项；列表很大时要几秒。")});
    bar_->show(items, InputsAdvice());
}

QString AuditStatus::summaryShown() const
{
    return bar_->summaryShown();
}

QString AuditStatus::warningShown() const
{
    return bar_->warningShown();
}

void AuditStatus::goToNext(AuditCategory category)
{
    goToNext(CategoryBit(category));
}

void AuditStatus::goToNext(AuditCategories categories, AuditCategories passingBy)
{
    TfrmId* window = active_;
    if (!window)
        return;
    platform::ListEditor& editor = *window->Memo1;

    // On from the caret: its own line only while the caret stands at that line's start
    // with nothing selected, so that a line selected here is never found again.
    const std::size_t caretLine = editor.caretLine();
    const bool justSelected =
        lastJump_ && lastJump_->window == window && lastJump_->line == caretLine && editor.selectsLine(caretLine);
    const std::size_t from = editor.caretAtLineStart() && !justSelected ? caretLine : caretLine + 1;
    // A search walks up to the whole list (for repeats, every line before the one
    // found): at ten million lines a second of work, done off the UI thread while the
    // window answers and no input reaches the lists. Cancelled, nothing is selected.
    const QPointer<TfrmId> searched(window);
    const platform::LongWork work("查找");
    platform::ShowStep("查找");
    const std::string_view text = EditorLines(editor).text();
    std::size_t line = ListAudit::npos;
    platform::RunOffUiThread([&] {
        line = FindInCategories(text, categories, from, passingBy);
        if (line == ListAudit::npos && from > 0)
            line = FindInCategories(text, categories, 0, passingBy);   // past the last one: round again from the top
    });
    if (!searched || line == ListAudit::npos)
        return;
    editor.selectLineInView(line);
    lastJump_ = Jump{window, line};
}

void AuditStatus::takeColumnOfInput()
{
    if (!active_)
        return;
    const Watched& watched = watch(*active_);
    if (!watched.origin || !watched.origin->advice || !watched.origin->advice->takeColumnOf)
        return;
    TfrmId* input = *watched.origin->advice->takeColumnOf == InputList::A ? watched.origin->a : watched.origin->b;
    if (!input)
        return;
    // In the list itself, where the rows are: the user then runs the operation again.
    if (takeTableColumn(*input->Memo1))
        area_.setActiveSubWindow(input);
}

void AuditStatus::fixActive(AuditFix fix)
{
    TfrmId* window = active_;
    if (!window)
        return;
    if (!applyFix(*window->Memo1, fix))
        return;
    // The user asked for it: the bar shows the outcome as soon as it is known.
    auditActiveNow();
}

} // namespace morvane
