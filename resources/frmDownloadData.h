#pragma once
// The window "Download Data File": the data-file download: each file announced by its size and named in a descriptor.
#include "ResourceDownloadWindow.h"

class frmDownloadData : public ResourceDownloadWindow {
    Q_OBJECT
public:
    frmDownloadData(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);

    QLineEdit *txtDataID = nullptr;
    QLabel *lblDataID = nullptr;
};
