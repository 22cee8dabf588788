/*
 * Lays its own form over a window the base constructor already shows.
 */
#include "frmId_b_U/TfrmId_b.h"

#include "ui_frmId_b.h"

TfrmId_b* frmId_b = nullptr;

TfrmId_b::TfrmId_b(QMdiArea* frame)
    : TfrmId(frame)
{
    setObjectName(QStringLiteral("frmId_b"));
    Ui::frmId_b form;
    form.setupUi(this);
}
