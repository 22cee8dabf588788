/*
 * Applies a second form over the list window its base has built.
 */
#include "frmId_a_U/TfrmId_a.h"

#include "ui_frmId_a.h"

TfrmId_a* frmId_a = nullptr;

TfrmId_a::TfrmId_a(QMdiArea* frame)
    : TfrmId(frame)
{
    setObjectName(QStringLiteral("frmId_a"));
    Ui::frmId_a form;
    form.setupUi(this);
}
