#pragma once
// The window "Install Fonts": the stored soft-font download: fonts into the printer's secure or public storage, or its memory.
#include "ResourceDownloadWindow.h"

class frmDownloadSoftfont : public ResourceDownloadWindow {
    Q_OBJECT
public:
    frmDownloadSoftfont(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);

    QLineEdit *txtFontID = nullptr;
    QLabel *lblFontID = nullptr;
};
