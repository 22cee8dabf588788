#include "Unit1/TmainForm.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>

#include "statusbar/AuditStatus.h"
#include "platform/ErrorDisplay.h"
#include "Unit1/FrameFit.h"
#include "platform/LongWork.h"
#include "platform/LongWorkProgress.h"
#include "platform/MdiArrangement.h"
#include "platform/MessageBox.h"
#include "frmId_a_U/TfrmId_a.h"
#include "frmId_b_U/TfrmId_b.h"

namespace {

constexpr QSize kToolButtonSize{91, 67};
constexpr int kToolBarHeight = 70;

const char* const kAboutText =
    "欢迎使用本软件。它能方便的对ID集合进行并集、交集、补集等处理。交集算法采用了QuickSort排序算法，"
    "及一次循环对比算法，时间复杂度是O(nlogn)。ICCID的位数转换支持联通、电信ICCID的19位转20位，"
    "采用Luhn算法。由于移动的ICCID编码规则暂无校验位算法，所以不能支持移动的位数转换。"
    "感谢Tesvani设计的图标，有什么改进的建议，请联系Oblant。谢谢！";

// Visible and in front of the other children, as the active one.
void showInFront(QMdiSubWindow& window)
{
    window.show();
    window.raise();
    if (QMdiArea* area = window.mdiArea())
        area->setActiveSubWindow(&window);
}

} // namespace

TmainForm::TmainForm(QWidget* parent) : QMainWindow(parent), ActionList1(this)
{
    setupUi(this);
    auditStatus_ = new morvane::AuditStatus(*StatusBar1, *mdiArea);
    StatusBar1->addPermanentWidget(new morvane::platform::LongWorkProgress(StatusBar1));

    namespace platform = morvane::platform;
    // A set operation may take seconds: the window stays alive and the user may cancel.
    const auto longCommand = [this](QAction& action, void (TmainForm::*execute)()) {
        ActionList1.bind(action, [this, &action, execute] {
            const platform::LongWork work(action.text().toStdString());
            (this->*execute)();
        });
    };
    ActionList1.bindWindowCommand(*WindowTileVertical1, *mdiArea, &platform::tileVertically);
    ActionList1.bindWindowCommand(*WindowTileHorizontal1, *mdiArea, &platform::tileHorizontally);
    ActionList1.bindWindowCommand(*WindowCascade1, *mdiArea, &platform::cascade);
    longCommand(*atJiaoji, &TmainForm::atJiaojiExecute);
    ActionList1.bind(*atAbout, [this] { atAboutExecute(); });
    longCommand(*atBingji, &TmainForm::atBingjiExecute);
    longCommand(*atBuji_A_B, &TmainForm::atBuji_A_BExecute);
    longCommand(*atBuji_B_A, &TmainForm::atBuji_B_AExecute);
    longCommand(*atJiaoji_Buji, &TmainForm::atJiaoji_BujiExecute);
    ActionList1.bind(*atClose, [this] { atCloseExecute(); });

    // The buttons start 9 px in from the frame's edge: this strip and the bar's 1 px
    // padding. A style sheet pads every side alike, so it cannot do this alone.
    auto* indent = new QWidget(ToolBar);
    indent->setFixedSize(8, 1);
    ToolBar->insertWidget(atJiaoji, indent);
    // Its own layout would make it the buttons' height and the padding: 69.
    ToolBar->setFixedHeight(kToolBarHeight);

    // The four named buttons keep one width whatever their caption; the last one
    // sizes itself to its caption. None of the five shows a tool tip: Qt would
    // otherwise fall back on the caption, which the button already shows.
    for (QAction* action : {atJiaoji, atBingji, atBuji_A_B, atBuji_B_A, atJiaoji_Buji}) {
        QWidget* button = ToolBar->widgetForAction(action);
        // The captions take the frame's font over. Qt passes no font on to the children
        // of a widget with a style sheet, so the bar hands its own on by hand.
        button->setFont(ToolBar->font());
        if (action == atJiaoji_Buji)
            button->setFixedHeight(kToolButtonSize.height());
        else
            button->setFixedSize(kToolButtonSize);
        button->installEventFilter(this);
    }
}

TmainForm::~TmainForm()
{
    // The bar stops following the windows before they go.
    delete auditStatus_;
    // A and B go with the frame; nothing may reach them through the globals after.
    if (frmId_a && frmId_a->mdiArea() == mdiArea)
        frmId_a = nullptr;
    if (frmId_b && frmId_b->mdiArea() == mdiArea)
        frmId_b = nullptr;
}

bool TmainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && qobject_cast<QToolButton*>(watched))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TmainForm::event(QEvent* event)
{
    // The status bar holds the audit; the actions' hints (English, and described as
    // hints only) do not take its place while a menu is open.
    if (event->type() == QEvent::StatusTip)
        return true;
    const bool handled = QMainWindow::event(event);
    // A window manager frames the window only once it is mapped: fitted without its
    // decoration at first, the frame is fitted again, and A and B tiled again, as soon
    // as the decoration is known. That can be no sooner than the first move: a title
    // bar drag, which must not end with the frame back in the middle. A frame no longer
    // where it was put has been placed by the user, and stays there.
    // (The event's type first: events come while the members are still being built.)
    const QEvent::Type type = event->type();
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint) && fitPending_ &&
        !decoration().isNull()) {
        fitPending_ = false;
        if (!morvane::standsWherePut(placedAt_, frameGeometry(), geometry()))
            return handled;
        const QSize before = size();
        const QPoint at = fitIntoScreen();
        move(at);
        if (size() != before)
            morvane::platform::guarded([this] { ActionList1.execute(*WindowTileVertical1); });
    }
    return handled;
}

QMargins TmainForm::decoration() const
{
    return morvane::decorationOf(frameGeometry(), geometry());
}

QPoint TmainForm::fitIntoScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return pos();
    const QMargins margins = decoration();
    const QRect frame = morvane::fitFrame(size(), margins, screen->availableGeometry());
    resize(frame.size().shrunkBy(margins));
    return frame.topLeft();
}

void TmainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    // Fitted into the screen before the windows are tiled, so that they are tiled in
    // the room the frame really has; centred once they are.
    const QPoint at = fitIntoScreen();
    fitPending_ = decoration().isNull();
    // A failure here leaves the frame showing with whatever windows were made.
    morvane::platform::guarded([this] { FormShow(); });
    move(at);
    placedAt_ = at;
}

void TmainForm::FormShow()
{
    frmId_b = new TfrmId_b(mdiArea);
    frmId_b->setWindowTitle(QString());
    showInFront(*frmId_b);

    frmId_a = new TfrmId_a(mdiArea);
    frmId_a->setWindowTitle(QString());
    showInFront(*frmId_a);

    ActionList1.execute(*WindowTileVertical1);
}

void TmainForm::atAboutExecute()
{
    morvane::platform::showMessageBox(QString::fromUtf8(kAboutText), morvane::platform::BoxIcon::None);
}

void TmainForm::atCloseExecute()
{
    // Closing the frame closes no child: A and B, which only minimise when closed,
    // cannot hold the program open, and nothing is asked.
    close();
}
