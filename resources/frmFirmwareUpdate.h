#pragma once
#include "firmwareUpdate.h"
#include "resourceWindow.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "Firmware Update": loads an image file and sends it in the firmware job, then holds the user
// while the printer flashes it.
class frmFirmwareUpdate : public ResourceWindow {
    Q_OBJECT
public:
    frmFirmwareUpdate(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);

    // Loads the file named in the box; true when an image is loaded and "Update Printer" enabled.
    bool FileOpen();
    void mnuFileOpen_Click() override;
    void mnuFileExit_Click() override;
    void cmdDownload_Click();
    void txtFirmwareFile_GotFocus();
    QByteArray image() const { return loadedImage().toByteArray(); }

    QLabel *lblFileName = nullptr;
    QLineEdit *txtFirmwareFile = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QFrame *fraWarning = nullptr;
    QLabel *lblWarning = nullptr;
    QLabel *lblCaution = nullptr;
    QPushButton *cmdDownload = nullptr;
    QFrame *fraWait = nullptr;
    QLabel *lblWait = nullptr;

protected:
    void Form_Load();

private:
    QByteArrayView loadedImage() const
    {
        return QByteArrayView(m_job).sliced(m_frame.head.size(),
                                            m_job.size() - m_frame.head.size() - m_frame.tail.size());
    }
    // The loaded image read straight into its job, in the frame the state gave at loading.
    QByteArray m_job;
    JobFrame m_frame;
};
