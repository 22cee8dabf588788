#pragma once
// List window B, one of the two inputs of the set operations. It differs from
// TfrmId only in its caption and icon.

#include "frmIdU/TfrmId.h"

class TfrmId_b : public TfrmId {
    Q_OBJECT
public:
    explicit TfrmId_b(QMdiArea* frame);
};

// Window B; null until the main window opens it.
extern TfrmId_b* frmId_b;
