#pragma once
// The window "Download Soft Fonts": the plain soft-font download: fonts into the printer's memory, permanent or temporary, without login.
#include "ResourceDownloadWindow.h"

class frmDownloadSoftfont_nonNVRAM : public ResourceDownloadWindow {
    Q_OBJECT
public:
    frmDownloadSoftfont_nonNVRAM(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);

    QLineEdit *txtFontID = nullptr;
    QLabel *lblFontID = nullptr;
};
