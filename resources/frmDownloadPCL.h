#pragma once
#include "downloadPCL.h"
#include "resourceWindow.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "Download File": one file of any kind, sent byte for byte with the framing pieces the boxes ask for.
class frmDownloadPCL : public ResourceWindow {
    Q_OBJECT
public:
    frmDownloadPCL(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);

    void mnuFileOpen_Click() override;
    void mnuFileExit_Click() override;
    void cmdDownload_Click();
    void txtPCLFile_LostFocus();

    QLabel *lblFileName = nullptr;
    QLineEdit *txtPCLFile = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QCheckBox *chkUEL = nullptr;
    QCheckBox *chkAdmin = nullptr;
    QFrame *fraDownload = nullptr;
    QCheckBox *chkDownload = nullptr;
    QPushButton *cmdDownload = nullptr;

protected:
    void Form_Load();
    void Focus_GotFocus() override;
};
