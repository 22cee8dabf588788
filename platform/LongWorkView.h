#pragma once
// Where long work shows its progress: the frame's status bar registers one view; the
// platform, which knows nothing of the frame, tells it what to show.

#include <QString>

class QWidget;

namespace morvane::platform {

class LongWorkView {
public:
    // Shows (or updates) the step under way; `done` from 0 to 1, negative when unknown.
    virtual void showWork(const QString& step, double done) = 0;
    virtual void hideWork() = 0;

protected:
    ~LongWorkView() = default;
};

// The view long work shows itself in; nullptr for none. One at a time.
void SetLongWorkView(LongWorkView* view) noexcept;
LongWorkView* CurrentLongWorkView() noexcept;

// Lets mouse input through to `control` (and its children) while long work holds
// back every other input: the control that cancels the work.
void LetThroughDuringLongWork(QWidget& control);

} // namespace morvane::platform
