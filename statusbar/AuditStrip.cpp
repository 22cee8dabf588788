/*
 * Lays widgets out in one row at their preferred widths and, when they don't fit, cuts the row off
 * at the right with an ellipsis. setElidable and setSeparator mark widgets with dynamic properties
 * that arrange reads, so a mark set after setItems shows only at the next arrange.
 */
#include "statusbar/AuditStrip.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include <QLabel>
#include <QString>
#include <QVariant>

namespace morvane {

namespace {

const char* const kFullText = "auditFullText";
const char* const kSeparator = "auditSeparator";

} // namespace

AuditStrip::AuditStrip(QWidget* parent) : QWidget(parent), ellipsis_(new QLabel(QStringLiteral("…"), this))
{
    ellipsis_->setObjectName(QStringLiteral("auditEllipsis"));
    ellipsis_->hide();
}

void AuditStrip::setElidable(QLabel& label, const QString& text)
{
    label.setText(text);
    label.setProperty(kFullText, text);
}

void AuditStrip::setSeparator(QWidget& widget)
{
    widget.setProperty(kSeparator, true);
}

void AuditStrip::setItems(std::vector<QWidget*> items)
{
    // Widgets left out of the new list are neither hidden nor deleted here.
    items_ = std::move(items);
    arrange();
}

void AuditStrip::place(QWidget* item, int x, int width)
{
    const int height = item->sizeHint().height();
    item->setGeometry(x, (this->height() - height) / 2, width, height);
    item->show();
}

void AuditStrip::arrange()
{
    std::vector<int> widths;
    int total = 0;
    for (QWidget* item : items_) {
        // Back to the full text before measuring: a label shortened last time would otherwise keep
        // its cut width when the strip grows.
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
        // With widths 100, 80 and 120 in a strip of 250 and an ellipsis of 10, room is 240: two
        // items fit and x ends at 180. An elidable third then gets the remaining 70; otherwise the
        // ellipsis goes at 180.
        while (shown < items_.size() && x + widths[shown] <= room)
            x += widths[shown++];
        auto* cut = shown < items_.size() ? qobject_cast<QLabel*>(items_[shown]) : nullptr;
        if (cut && cut->property(kFullText).isValid() && x < room) {
            elided = cut;   // the warning keeps as much of itself as fits, ending in "…"
            ++shown;
        } else {
            // No separator is left dangling before the ellipsis; x is counted afresh below, so its
            // width is freed too.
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
            // Never negative, even where the margins alone exceed what is left.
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
    // An elided label carries its own "…", so the separate one would be a second.
    if (cutOff && !elided) {
        const QSize size = ellipsis_->sizeHint();
        ellipsis_->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
        ellipsis_->show();
    } else {
        ellipsis_->hide();
    }
}

} // namespace morvane
