#pragma once
// The window "Install Macros / Forms": the stored macro and form download: macros into the printer's secure or public storage, or its memory.
#include "ResourceDownloadWindow.h"

class frmDownloadMacro : public ResourceDownloadWindow {
    Q_OBJECT
public:
    frmDownloadMacro(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);

    QLineEdit *txtMacroID = nullptr;
    QLabel *lblMacroID = nullptr;
};
