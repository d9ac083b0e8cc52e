#pragma once
#include "firmwareUpdate.h"
#include "resourceWindow.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "Firmware Update": loads an image file and sends it in the firmware job, then holds the user
// while the printer flashes it.
class frmFirmwareUpdate final : public ResourceWindow {
    Q_OBJECT
public:
    explicit frmFirmwareUpdate(AppContext &ctx, QWidget *parent = nullptr);

    void Form_Load();
    // Loads the file named in the box; true when an image is loaded and "Update Printer" enabled.
    bool FileOpen();
    void mnuFileOpen_Click() override;
    void mnuFileExit_Click() override;
    void cmdDownload_Click();
    void txtFirmwareFile_GotFocus();
    const QByteArray &image() const { return m_image; }

    QLabel *lblFileName = nullptr;
    QLineEdit *txtFirmwareFile = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QFrame *fraWarning = nullptr;
    QLabel *lblWarning = nullptr;
    QLabel *lblCaution = nullptr;
    QPushButton *cmdDownload = nullptr;
    QFrame *fraWait = nullptr;
    QLabel *lblWait = nullptr;

private:
    QByteArray m_image;
};
