#include "platform/LongWorkProgress.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "platform/LongWork.h"

namespace morvane::platform {

LongWorkProgress::LongWorkProgress(QWidget* parent)
    : QWidget(parent), step_(new QLabel(this)), bar_(new QProgressBar(this)), cancel_(new QLabel(this))
{
    setObjectName(QStringLiteral("longWorkProgress"));
    step_->setObjectName(QStringLiteral("longWorkStep"));
    bar_->setObjectName(QStringLiteral("longWorkBar"));
    cancel_->setObjectName(QStringLiteral("longWorkCancel"));

    bar_->setTextVisible(false);
    bar_->setFixedWidth(160);
    // As high as the bar's text, so that the status bar keeps its one line.
    bar_->setMaximumHeight(fontMetrics().height());
    cancel_->setText(QStringLiteral("<a href=\"cancel\">取消</a>"));
    cancel_->setToolTip(QStringLiteral("停止这项工作，各列表保持原样（Esc）"));
    cancel_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    cancel_->setCursor(Qt::PointingHandCursor);
    cancel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(cancel_, &QLabel::linkActivated, this, [] { CancelLongWork(); });
    // The link is the one thing the work lets the mouse reach.
    LetThroughDuringLongWork(*cancel_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(step_);
    row->addWidget(bar_);
    row->addWidget(cancel_);
    row->addStretch();
    hide();
    SetLongWorkView(this);
}

LongWorkProgress::~LongWorkProgress()
{
    if (CurrentLongWorkView() == this)
        SetLongWorkView(nullptr);
}

void LongWorkProgress::showWork(const QString& step, double done)
{
    step_->setText(step);
    if (done < 0 || std::isnan(done)) {
        bar_->setRange(0, 0);   // busy: how much is done is not known
    } else {
        bar_->setRange(0, 1000);
        bar_->setValue(static_cast<int>(std::lround(std::min(done, 1.0) * 1000)));
    }
    show();
}

void LongWorkProgress::hideWork()
{
    hide();
}

} // namespace morvane::platform
