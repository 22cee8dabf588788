#include "Unit1/AuditStatus.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolButton>

#include "Unit1/BackgroundAudit.h"
#include "platform/EditorLines.h"
#include "platform/ErrorDisplay.h"
#include "platform/LongWork.h"
#include "platform/TableColumn.h"
#include "engine/TableText.h"
#include "frmIdU/TfrmId.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"
#include "engine/ZeroTailJudgement.h"

namespace morvane {

namespace {

using platform::EditorLines;

const QColor kTroubleColour(0xC0, 0x00, 0x00);

// The name a trouble item's button goes by, for tests and accessibility tools.
QString objectNameOf(AuditCategory category)
{
    static constexpr std::array<const char*, kAuditCategories> names = {
        "Empty",      "Repeated", "BlankEdged",         "Iccid20",    "Iccid20BadCheck", "Digits19",
        "OtherDigits", "NotDigits", "Scientific", "ZeroTail", "SeveralIdentifiers", "DigitGroups"};
    return QStringLiteral("audit") + QLatin1String(names[static_cast<std::size_t>(category)]);
}

// Whether a list's lines are the rows of a table, told from its first rows.
std::optional<RowsOfTable> rowsOf(TfrmId& window)
{
    const std::optional<TableShape> table = RecogniseTable(EditorLines(*window.Memo1).text(), 0);
    if (!table)
        return std::nullopt;
    return RowsOfTable{table->separator, table->columns};
}

// The whole text as the audit and the searches see it: the editor's own bytes, valid
// during `use` only.
template <class Use>
auto withText(TfrmId& window, Use use)
{
    return use(EditorLines(*window.Memo1).text());
}

} // namespace

// The bar's items side by side, each at its own width. They never widen the frame:
// what does not fit is cut off at the right, where "…" says so (the whole text is
// the tool tip). A text marked elidable (the warning) is cut within itself; any
// other item is shown whole or not at all.
class AuditStrip : public QWidget {
public:
    explicit AuditStrip(QWidget* parent) : QWidget(parent), ellipsis_(new QLabel(QStringLiteral("…"), this))
    {
        ellipsis_->setObjectName(QStringLiteral("auditEllipsis"));
        ellipsis_->hide();
    }

    // Marks a label to be cut within its text when it reaches the edge.
    static void setElidable(QLabel& label, const QString& text)
    {
        label.setText(text);
        label.setProperty(kFullText, text);
    }
    // Marks a widget that only separates others: never the last one shown.
    static void setSeparator(QWidget& widget) { widget.setProperty(kSeparator, true); }

    void setItems(std::vector<QWidget*> items)
    {
        items_ = std::move(items);
        arrange();
    }
    QSize sizeHint() const override { return {0, fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { arrange(); }

private:
    static constexpr const char* kFullText = "auditFullText";
    static constexpr const char* kSeparator = "auditSeparator";

    void place(QWidget* item, int x, int width)
    {
        const int height = item->sizeHint().height();
        item->setGeometry(x, (this->height() - height) / 2, width, height);
        item->show();
    }

    void arrange()
    {
        std::vector<int> widths;
        int total = 0;
        for (QWidget* item : items_) {
            if (auto* label = qobject_cast<QLabel*>(item); label && label->property(kFullText).isValid())
                label->setText(label->property(kFullText).toString());
            widths.push_back(item->sizeHint().width());
            total += widths.back();
        }
        std::size_t shown = items_.size();
        QLabel* elided = nullptr;
        const bool cutOff = total > width();
        if (cutOff) {
            // Up to the last item that leaves room for the ellipsis after it.
            const int room = width() - ellipsis_->sizeHint().width();
            int x = 0;
            shown = 0;
            while (shown < items_.size() && x + widths[shown] <= room)
                x += widths[shown++];
            auto* cut = shown < items_.size() ? qobject_cast<QLabel*>(items_[shown]) : nullptr;
            if (cut && cut->property(kFullText).isValid() && x < room) {
                elided = cut;   // the warning keeps as much of itself as fits, ending in "…"
                ++shown;
            } else {
                while (shown > 0 && items_[shown - 1]->property(kSeparator).toBool())
                    --shown;
            }
        }
        int x = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            QWidget* item = items_[i];
            if (i >= shown) {
                item->hide();
            } else if (item == elided) {
                const QMargins margins = elided->contentsMargins();
                const int textRoom = std::max(0, width() - x - margins.left() - margins.right());
                elided->setText(elided->fontMetrics().elidedText(elided->property(kFullText).toString(),
                                                                 Qt::ElideRight, textRoom));
                place(item, x, width() - x);
                x = width();
            } else {
                place(item, x, widths[i]);
                x += widths[i];
            }
        }
        if (cutOff && !elided) {
            const QSize size = ellipsis_->sizeHint();
            ellipsis_->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
            ellipsis_->show();
        } else {
            ellipsis_->hide();
        }
    }

    QLabel* ellipsis_;
    std::vector<QWidget*> items_;
};

AuditStatus::AuditStatus(QStatusBar& bar, QMdiArea& area)
    : QObject(&bar), bar_(bar), area_(area), items_(new AuditStrip(&bar)), warning_(new QLabel(items_)),
      background_(new BackgroundAudit(this))
{
    items_->setObjectName(QStringLiteral("auditSummary"));

    warning_->setObjectName(QStringLiteral("auditWarning"));
    QPalette warningColours = warning_->palette();
    warningColours.setColor(QPalette::WindowText, kTroubleColour);
    warning_->setPalette(warningColours);
    warning_->hide();

    // Each offered beside the count of the lines it mends, where it applies.
    for (const AuditFix fix : {AuditFix::Trim, AuditFix::Split, AuditFix::Ungroup}) {
        QToolButton* button = link(fixCaption(fix), fixToolTip(fix), fixObjectName(fix));
        connect(button, &QToolButton::clicked, this, [this, fix] { platform::guarded([this, fix] { fixActive(fix); }); });
        fixes_[static_cast<std::size_t>(fix)] = button;
    }
    first19_ = link(QStringLiteral("[按前19位比较]"),
                    QStringLiteral("同样的运算再做一次，按每行的前19个字符配对，每行保留原样，结果放在新窗口。"),
                    QStringLiteral("auditMatchFirst19"));
    connect(first19_, &QToolButton::clicked, this, [this] {
        platform::guarded([this] {
            if (!active_)
                return;
            const Watched& watched = watch(*active_);
            if (watched.origin && watched.origin->matchFirst19)
                std::function<void()>(watched.origin->matchFirst19)();   // a copy: the call may close this window
        });
    });

    takeColumn_ = link(QStringLiteral("[取列]"),
                       QStringLiteral("整行的表格只留一列（问取哪一列，放号码的那一列已选中），表头不要（可撤消）；"
                                      "然后再做一次运算。"),
                       QStringLiteral("auditTakeColumn"));
    connect(takeColumn_, &QToolButton::clicked, this,
            [this] { platform::guarded([this] { takeColumnOfInput(); }); });

    bar_.addWidget(items_, 1);
    // One line high, whatever it holds, so that the windows above never move.
    bar_.setFixedHeight(first19_->sizeHint().height() + 2);

    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    connect(&quiet_, &QTimer::timeout, this, [this] { platform::guarded([this] { auditActiveNow(); }); });
    connect(&area_, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* window) { platform::guarded([this, window] { follow(window); }); });
}

AuditStatus::~AuditStatus() = default;

QToolButton* AuditStatus::link(const QString& caption, const QString& toolTip, const QString& name)
{
    auto* button = new QToolButton(items_);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);   // Tab keeps to the list windows
    QPalette colours = button->palette();
    colours.setColor(QPalette::ButtonText, colours.color(QPalette::Link));
    button->setPalette(colours);
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
    return button;
}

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
        watched.audit = withText(window, [](std::string_view text) { return AuditText(text); });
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
        background_->stop();
        refresh();
        return;
    }
    TfrmId& window = *windows.front();
    const QPointer<TfrmId> audited(&window);
    const std::uint64_t generation = watch(window).generation;
    background_->start(*window.Memo1, [this, audited, generation](const ListAudit* audit) {
        platform::guarded([&] {
            if (!audited)
                return;
            Watched& watched = watch(*audited);
            if (watched.generation != generation)
                return;   // changed since: the quiet timer audits it again
            if (!audit) {
                // No audit to be had (out of memory): the count alone, and no promise of more.
                if (active_)
                    showCountOnly(false);
                return;
            }
            watched.audit = *audit;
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
    std::vector<SummaryItem> items = auditSummary(audit, zeroTailsCut(*window, audit));
    InputsAdvice advice;
    if (std::optional<Origin>& origin = watch(*window).origin) {
        // The origin gives the count, and the warning comes before the result's own
        // figures: at a narrow width it is they that are cut off.
        items.front() = originItem(origin->aLines, origin->bLines, audit.lines);
        advice = adviceFor(*origin, audit);
    }
    setItems(items, advice);
}

std::size_t AuditStatus::zeroTailsCut(TfrmId& window, const ListAudit& audit)
{
    // A's zero tails are told from B, B's from A; a result has no other list.
    TfrmId* const a = frmId_a;
    TfrmId* const b = frmId_b;
    TfrmId* const other = &window == a ? b : &window == b ? a : nullptr;
    if (!other || audit.count(AuditCategory::ZeroTail) == 0)
        return 0;
    Watched& watched = watch(window);
    const std::uint64_t otherGeneration = watch(*other).generation;
    if (!watched.zeroTailsCut || watched.zeroTailsCut->generation != watched.generation ||
        watched.zeroTailsCut->otherGeneration != otherGeneration) {
        // Walks the other list only where this one holds zero tails, and once for each
        // change of either.
        const std::size_t cut =
            ZeroTailsContradicted(EditorLines(*window.Memo1).text(), EditorLines(*other->Memo1).text());
        watched.zeroTailsCut = ZeroTailsCut{watched.generation, otherGeneration, cut};
    }
    return watched.zeroTailsCut->cut;
}

void AuditStatus::showNothing()
{
    setItems({}, InputsAdvice());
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
    setItems(items, InputsAdvice());
}

void AuditStatus::setItems(const std::vector<SummaryItem>& items, const InputsAdvice& advice)
{
    const auto kept = [&](QWidget* widget) {
        return widget == warning_ || widget == first19_ || widget == takeColumn_ ||
               std::find(fixes_.begin(), fixes_.end(), widget) != fixes_.end();
    };
    for (QWidget* old : shown_) {
        if (kept(old)) {
            old->hide();
            continue;
        }
        // Not deleted here: this may run while one of them is still handling its click
        // (an error box's loop lets the quiet timer fire).
        old->hide();
        old->setObjectName(QString());
        old->deleteLater();
    }
    shown_.clear();

    // Texts get the room a tool button's frame gives its caption, so that the gaps
    // around every separator look alike.
    const auto label = [&](const QString& text, int margin) {
        auto* widget = new QLabel(text, items_);
        widget->setContentsMargins(margin, 0, margin, 0);
        shown_.push_back(widget);
        return widget;
    };
    const int margin = first19_->sizeHint().width() - first19_->fontMetrics().horizontalAdvance(first19_->text());
    const auto separator = [&] { AuditStrip::setSeparator(*label(QStringLiteral("·"), 0)); };
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            separator();
        const SummaryItem& item = items[i];
        if (!item.trouble) {
            label(item.text, margin / 2)->setToolTip(item.toolTip);
        } else {
            auto* button = new QToolButton(items_);
            button->setObjectName(objectNameOf(*item.trouble));
            button->setText(item.text);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);   // Tab keeps to the list windows
            button->setCursor(Qt::PointingHandCursor);
            button->setToolTip(item.toolTip);
            QPalette colours = button->palette();
            colours.setColor(QPalette::ButtonText, kTroubleColour);
            button->setPalette(colours);
            QFont bold = button->font();
            bold.setBold(true);
            button->setFont(bold);
            const AuditCategories visits = item.visits, passesBy = item.passesBy;
            connect(button, &QToolButton::clicked, this, [this, visits, passesBy] {
                platform::guarded([this, visits, passesBy] { goToNext(visits, passesBy); });
            });
            shown_.push_back(button);
            if (const std::optional<AuditFix> fix = fixFor(*item.trouble))
                shown_.push_back(fixes_[static_cast<std::size_t>(*fix)]);
        }
        if (i == 0 && !advice.text.isEmpty()) {
            separator();
            AuditStrip::setElidable(*warning_, advice.text);
            warning_->setContentsMargins(margin / 2, 0, margin / 2, 0);
            warning_->setToolTip(advice.text);
            if (advice.takeColumnOf)
                shown_.push_back(takeColumn_);   // before the warning: it must not be cut off with it
            if (advice.offerFirst19)
                shown_.push_back(first19_);
            shown_.push_back(warning_);
        }
    }
    items_->setItems(shown_);

    QString all = joinedSummary(items);
    if (!advice.text.isEmpty())
        all += QStringLiteral("\n") + advice.text;
    items_->setToolTip(all);
}

QString AuditStatus::summaryShown() const
{
    return items_->toolTip().section(u'\n', 0, 0);
}

QString AuditStatus::warningShown() const
{
    return warning_->isHidden() ? QString() : warning_->toolTip();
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
