#pragma once
// The progress of long work as a status bar shows it: the step's name, a bar (busy
// when how much is done is unknown) and a 取消 link that stops the work. Hidden
// while no work runs; it is the view long work shows itself in while it lives.

#include <QWidget>

#include "platform/LongWorkView.h"

class QLabel;
class QProgressBar;

namespace morvane::platform {

class LongWorkProgress final : public QWidget, public LongWorkView {
    Q_OBJECT
public:
    explicit LongWorkProgress(QWidget* parent = nullptr);
    ~LongWorkProgress() override;

    void showWork(const QString& step, double done) override;
    void hideWork() override;

private:
    QLabel* step_;
    QProgressBar* bar_;
    QLabel* cancel_;
};

} // namespace morvane::platform
