#pragma once
// List window A, one of the two inputs of the set operations. It differs from
// TfrmId only in its caption and icon.

#include "frmIdU/TfrmId.h"

class TfrmId_a : public TfrmId {
    Q_OBJECT
public:
    explicit TfrmId_a(QMdiArea* frame);
};

// Window A; null until the main window opens it.
extern TfrmId_a* frmId_a;
