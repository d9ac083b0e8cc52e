#pragma once
// The window "Download Macros / Forms": the plain macro and form download: macros into the printer's memory, permanent or temporary, without login.
#include "ResourceDownloadWindow.h"

class frmDownloadMacro_nonNVRAM : public ResourceDownloadWindow {
    Q_OBJECT
public:
    frmDownloadMacro_nonNVRAM(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);

    QLineEdit *txtMacroID = nullptr;
    QLabel *lblMacroID = nullptr;
};
