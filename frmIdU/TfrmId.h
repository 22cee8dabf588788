#pragma once
// The list window: one editor holding a list, its count label and five line tools.
// Used for A, for B (through TfrmId_a, TfrmId_b) and for every result.

#include <string_view>

#include <QMdiSubWindow>

#include "ui_frmId.h"   // Memo1, labNum, Panel1, Panel6, Button1..Button5

class QMdiArea;
class QCloseEvent;

class TfrmId : public QMdiSubWindow, public Ui::frmId {
    Q_OBJECT
public:
    // Creates the window as a child of `frame`, visible at once, caption "ID".
    explicit TfrmId(QMdiArea* frame);
    ~TfrmId() override;

    // The close handler; unset, closing minimises the window and keeps its text.
    using CloseHandler = void (TfrmId::*)();
    CloseHandler OnClose = nullptr;

    // Destroys the window once its closing has completed.
    void FormClose();

public slots:   // bound in the form description
    void Memo1Change();
    void Memo1MouseUp();
    void Button1Click();   // 19位
    void Button2Click();   // 复制
    void Button3Click();   // 20位
    void Button4Click();   // 清除
    void Button5Click();   // 去重

protected:
    void closeEvent(QCloseEvent* event) override;
};

namespace morvane::listwindow {

// Leaves `text` (UTF-8) on the clipboard as plain text; an empty text too.
void CopyToClipboard(std::string_view text);

} // namespace morvane::listwindow
