#include "statusbar/AuditBar.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QStatusBar>
#include <QToolButton>

#include "statusbar/AuditStrip.h"

namespace morvane {

namespace {

const QColor kTroubleColour(0xC0, 0x00, 0x00);

// The name a trouble item's button goes by, for tests and accessibility tools.
QString objectNameOf(AuditCategory category)
{
    static constexpr std::array<const char*, kAuditCategories> names = {
        "Empty",      "Repeated", "BlankEdged",         "Iccid20",    "Iccid20BadCheck", "Digits19",
        "OtherDigits", "NotDigits", "Scientific", "ZeroTail", "SeveralIdentifiers", "DigitGroups"};
    return QStringLiteral("audit") + QLatin1String(names[static_cast<std::size_t>(category)]);
}

} // namespace

AuditBar::AuditBar(QStatusBar& bar) : QObject(&bar), items_(new AuditStrip(&bar)), warning_(new QLabel(items_))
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
        connect(button, &QToolButton::clicked, this, [this, fix] { emit fixClicked(fix); });
        fixes_[static_cast<std::size_t>(fix)] = button;
    }
    first19_ = link(QStringLiteral("[按前19位比较]"),
                    QStringLiteral("同样的运算再做一次，按每行的前19个字符配对，每行保留原样，结果放在新窗口。"),
                    QStringLiteral("auditMatchFirst19"));
    connect(first19_, &QToolButton::clicked, this, &AuditBar::matchFirst19Clicked);
    takeColumn_ = link(QStringLiteral("[取列]"),
                       QStringLiteral("整行的表格只留一列（问取哪一列，放号码的那一列已选中），表头不要（可撤消）；"
                                      "然后再做一次运算。"),
                       QStringLiteral("auditTakeColumn"));
    connect(takeColumn_, &QToolButton::clicked, this, &AuditBar::takeColumnClicked);

    bar.addWidget(items_, 1);
    // One line high, whatever it holds, so that the windows above never move.
    bar.setFixedHeight(first19_->sizeHint().height() + 2);
}

QToolButton* AuditBar::link(const QString& caption, const QString& toolTip, const QString& name)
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

void AuditBar::show(const std::vector<SummaryItem>& items, const InputsAdvice& advice)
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
            connect(button, &QToolButton::clicked, this,
                    [this, visits, passesBy] { emit troubleClicked(visits, passesBy); });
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

QString AuditBar::summaryShown() const
{
    return items_->toolTip().section(u'\n', 0, 0);
}

QString AuditBar::warningShown() const
{
    return warning_->isHidden() ? QString() : warning_->toolTip();
}

} // namespace morvane
