#include "AuditStatus.h"

#include <algorithm>
#include <array>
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

#include "EditorLines.h"
#include "ErrorDisplay.h"
#include "IdList.h"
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
      trim_(new QToolButton(items_))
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
    connect(&quiet_, &QTimer::timeout, this, [this] { platform::guarded([this] { refresh(); }); });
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
        refresh();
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
    QsciScintilla& editor = *window->Memo1;
    const auto lineStart = [&](std::size_t line) {
        return editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    };
    const auto lineEnd = [&](std::size_t line) {
        return editor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    };

    // On from the line this selected last, as long as it is still selected.
    std::size_t from = 0;
    if (lastJump_ && lastJump_->window == window && lastJump_->category == category &&
        editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART) == lineStart(lastJump_->line) &&
        editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND) == lineEnd(lastJump_->line))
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

    // A line out of sight comes into view a third of the way down, with the lines
    // around it; the caret at its start, so that a long line shows its beginning.
    const long shown = editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    const long first = editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long display =
        editor.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(lineEnd(line)),
                         lineStart(line));
    if (display < first || display >= first + shown)
        editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                             static_cast<unsigned long>(std::max(0L, display - shown / 3)));
    editor.setFocus(Qt::OtherFocusReason);
    lastJump_ = Jump{window, category, line};
}

void AuditStatus::trimActive()
{
    TfrmId* window = active_;
    if (!window)
        return;
    platform::WaitCursor busy;
    EditorLines lines(*window->Memo1);
    IdList list;
    lines.fill(list);
    IdList trimmed;
    trimmed.reserve(list.count(), list.bufferBytes());
    bool changed = false;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const std::string_view line = list.line(i);
        const std::string_view kept = TrimBlanks(line);
        changed = changed || kept.size() != line.size();
        trimmed.append(kept);
    }
    if (!changed)
        return;
    lines.replaceLines(trimmed);
    // The user asked for it: the bar shows the outcome at once.
    refresh();
}

} // namespace morvane
