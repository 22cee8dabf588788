#include "AuditStatus.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolButton>

#include <Qsci/qsciscintilla.h>

#include "BackgroundAudit.h"
#include "EditorLines.h"
#include "ErrorDisplay.h"
#include "IdList.h"
#include "ListTools.h"
#include "LongWork.h"
#include "TfrmId.h"
#include "WaitCursor.h"

namespace morvane {

namespace {

using platform::EditorLines;

const QColor kTroubleColour(0xC0, 0x00, 0x00);

// The name a trouble item's button goes by, for tests and accessibility tools.
QString objectNameOf(AuditCategory category)
{
    static constexpr std::array<const char*, kAuditCategories> names = {
        "Empty",    "Repeated",    "BlankEdged", "Iccid20",    "Iccid20BadCheck",
        "Digits19", "OtherDigits", "NotDigits",  "Scientific", "ZeroTail"};
    return QStringLiteral("audit") + QLatin1String(names[static_cast<std::size_t>(category)]);
}

// The whole text as the audit and the searches see it: the editor's own bytes, valid
// during `use` only.
template <class Use>
auto withText(TfrmId& window, Use use)
{
    std::optional<std::invoke_result_t<Use, std::string_view>> result;
    EditorLines(*window.Memo1).useWholeText([&](std::string_view text) { result.emplace(use(text)); });
    return std::move(*result);
}

// A line tool that takes the blanks off both ends of a line.
std::size_t trimmedLine(std::string_view line, char* out) noexcept
{
    const std::string_view kept = TrimBlanks(line);
    if (kept.size() == line.size())
        return kLineKept;
    std::memcpy(out, kept.data(), kept.size());
    return kept.size();
}

} // namespace

// The bar's items side by side, each at its own width. They never widen the frame:
// what does not fit is cut off at the right (the whole text is the tool tip).
class AuditStrip : public QWidget {
public:
    using QWidget::QWidget;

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
    void arrange()
    {
        int x = 0;
        for (QWidget* item : items_) {
            const QSize size = item->sizeHint();
            item->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
            item->show();
            x += size.width();
        }
    }

    std::vector<QWidget*> items_;
};

AuditStatus::AuditStatus(QStatusBar& bar, QMdiArea& area)
    : QObject(&bar), bar_(bar), area_(area), items_(new AuditStrip(&bar)), warning_(new QLabel(items_)),
      trim_(new QToolButton(items_)), background_(new BackgroundAudit(this))
{
    items_->setObjectName(QStringLiteral("auditSummary"));

    warning_->setObjectName(QStringLiteral("auditWarning"));
    QPalette warningColours = warning_->palette();
    warningColours.setColor(QPalette::WindowText, kTroubleColour);
    warning_->setPalette(warningColours);
    warning_->hide();

    // Offered beside the count of blank-edged lines, where it applies.
    trim_->setObjectName(QStringLiteral("auditTrim"));
    trim_->setText(QStringLiteral("[去除]"));
    trim_->setToolTip(QStringLiteral("去掉每一行开头和结尾的空格、制表符和全角空格（可撤消）"));
    trim_->setAutoRaise(true);
    trim_->setFocusPolicy(Qt::NoFocus);
    QPalette link = trim_->palette();
    link.setColor(QPalette::ButtonText, link.color(QPalette::Link));
    trim_->setPalette(link);
    trim_->setCursor(Qt::PointingHandCursor);
    trim_->hide();
    connect(trim_, &QToolButton::clicked, this, [this] { platform::guarded([this] { trimActive(); }); });

    bar_.addWidget(items_, 1);
    // One line high, whatever it holds, so that the windows above never move.
    bar_.setFixedHeight(trim_->sizeHint().height() + 2);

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
        connect(window.Memo1, &QsciScintilla::textChanged, this, [this, key] {
            const auto it = watched_.find(key);
            if (it != watched_.end())
                ++it->second.generation;
            if (active_ == key)
                quiet_.start();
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
        showNothing();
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
    // A result's warning, not yet worked out, needs its inputs' audits while they
    // still hold what the operation read.
    if (const std::optional<Origin>& origin = watch(*window).origin; origin && !origin->warning) {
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
    background_->start(*window.Memo1, [this, audited, generation](const ListAudit& audit) {
        platform::guarded([&] {
            if (!audited)
                return;
            Watched& watched = watch(*audited);
            if (watched.generation != generation)
                return;   // changed since: the quiet timer audits it again
            watched.audit = audit;
            watched.auditedGeneration = generation;
            auditActiveNow();
        });
    });
}

void AuditStatus::noteResult(TfrmId& result, TfrmId& a, TfrmId& b, Repeats repeats)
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
                                  repeats,
                                  std::nullopt};
}

QString AuditStatus::warningFor(Origin& origin)
{
    if (!origin.warning) {
        const auto unchanged = [this](TfrmId* input, std::uint64_t generation) {
            return input && watch(*input).generation == generation;
        };
        if (unchanged(origin.a, origin.aGeneration) && unchanged(origin.b, origin.bGeneration))
            origin.warning = inputsWarning(auditOf(*origin.a), auditOf(*origin.b), origin.repeats);
        else
            origin.warning = QString();   // too late to tell what they held
    }
    return *origin.warning;
}

void AuditStatus::refresh()
{
    TfrmId* window = active_;
    if (!window) {
        showNothing();
        return;
    }
    const ListAudit& audit = auditOf(*window);
    std::vector<SummaryItem> items = auditSummary(audit);
    QString warning;
    if (std::optional<Origin>& origin = watch(*window).origin) {
        // The origin gives the count, and the warning comes before the result's own
        // figures: at a narrow width it is they that are cut off.
        items.front() = {originText(origin->aLines, origin->bLines, audit.lines), std::nullopt};
        warning = warningFor(*origin);
    }
    setItems(items, warning, audit.count(AuditCategory::BlankEdged) > 0);
}

void AuditStatus::showNothing()
{
    setItems({}, QString(), false);
}

void AuditStatus::setItems(const std::vector<SummaryItem>& items, const QString& warning, bool trimmable)
{
    for (QWidget* old : shown_) {
        if (old == warning_ || old == trim_)
            continue;
        // Not deleted here: this may run while one of them is still handling its click
        // (an error box's loop lets the quiet timer fire).
        old->hide();
        old->setObjectName(QString());
        old->deleteLater();
    }
    shown_.clear();
    warning_->hide();
    trim_->hide();

    // Texts get the room a tool button's frame gives its caption, so that the gaps
    // around every separator look alike.
    const auto label = [&](const QString& text, int margin) {
        auto* widget = new QLabel(text, items_);
        widget->setContentsMargins(margin, 0, margin, 0);
        shown_.push_back(widget);
    };
    const int margin = trim_->sizeHint().width() - trim_->fontMetrics().horizontalAdvance(trim_->text());
    const auto separator = [&] { label(QStringLiteral("·"), 0); };
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            separator();
        const SummaryItem& item = items[i];
        if (!item.trouble) {
            label(item.text, margin / 2);
        } else {
            auto* button = new QToolButton(items_);
            button->setObjectName(objectNameOf(*item.trouble));
            button->setText(item.text);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);   // Tab keeps to the list windows
            button->setCursor(Qt::PointingHandCursor);
            button->setToolTip(QStringLiteral("点击选中下一行"));
            QPalette colours = button->palette();
            colours.setColor(QPalette::ButtonText, kTroubleColour);
            button->setPalette(colours);
            QFont bold = button->font();
            bold.setBold(true);
            button->setFont(bold);
            const AuditCategory category = *item.trouble;
            connect(button, &QToolButton::clicked, this,
                    [this, category] { platform::guarded([this, category] { goToNext(category); }); });
            shown_.push_back(button);
            if (category == AuditCategory::BlankEdged && trimmable)
                shown_.push_back(trim_);
        }
        if (i == 0 && !warning.isEmpty()) {
            separator();
            warning_->setText(warning);
            warning_->setContentsMargins(margin / 2, 0, margin / 2, 0);
            shown_.push_back(warning_);
        }
    }
    items_->setItems(shown_);

    QString all = joinedSummary(items);
    if (!warning.isEmpty())
        all += QStringLiteral("\n") + warning;
    items_->setToolTip(all);
}

QString AuditStatus::summaryShown() const
{
    return items_->toolTip().section(u'\n', 0, 0);
}

QString AuditStatus::warningShown() const
{
    return warning_->isHidden() ? QString() : warning_->text();
}

void AuditStatus::goToNext(AuditCategory category)
{
    TfrmId* window = active_;
    if (!window)
        return;
    platform::ListEditor& editor = *window->Memo1;

    // On from the line this selected last, as long as it is still selected.
    std::size_t from = 0;
    if (lastJump_ && lastJump_->window == window && lastJump_->category == category &&
        editor.selectsLine(lastJump_->line))
        from = lastJump_->line + 1;
    const auto find = [&](std::size_t start) {
        return withText(*window, [&](std::string_view text) { return FindInCategory(text, category, start); });
    };
    std::size_t line = find(from);
    if (line == ListAudit::npos && from > 0)
        line = find(0);   // past the last one: round again from the top
    if (line == ListAudit::npos) {
        lastJump_.reset();
        return;
    }
    editor.selectLineInView(line);
    lastJump_ = Jump{window, category, line};
}

void AuditStatus::trimActive()
{
    TfrmId* window = active_;
    if (!window)
        return;
    {
        const platform::LongWork work("去除");
        // The same walk as the line tools: both halves at once, straight into one buffer.
        listwindow::RunLineTool(*window->Memo1, &trimmedLine);
    }
    // The user asked for it: the bar shows the outcome as soon as it is known.
    auditActiveNow();
}

} // namespace morvane
