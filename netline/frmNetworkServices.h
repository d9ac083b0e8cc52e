#pragma once
// The "Network Service Configuration" window: reaches a networked-line printer's network card by
// its address, logs in, gives it a new password and switches its network services on or off,
// over its own NetworkCardSession. Its settings go to ".nsf" files and a report page.
#include "NetworkCardSession.h"
#include "SettingsWindow.h"
#include "networkServices.h"

#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QRadioButton;
struct NetlineRunState;

class frmNetworkServices : public SettingsWindow {
    Q_OBJECT
public:
    frmNetworkServices(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmNetworkServices() override;

    QLabel *lblIPAddress = nullptr, *lblUserName = nullptr, *lblDevicePassword = nullptr, *lblPassword = nullptr;
    QLineEdit *edtIPAddress = nullptr, *edtUserName = nullptr, *edtDevicePassword = nullptr, *edtPassword = nullptr;
    QPushButton *btnConnect = nullptr, *btnDisconnect = nullptr, *btnOK = nullptr, *btnNetworkSet = nullptr;
    QGroupBox *fraNetworkServices = nullptr;
    QRadioButton *optEnable = nullptr, *optDisable = nullptr;

    bool isFromFile = false;
    NetworkCardSession &session() { return *m_session; }

    // The connect action ("Connect", File > Open).
    void Connect();
    void btnConnect_Click() { Connect(); }
    void btnOK_Click();
    void btnNetworkSet_Click();
    void btnDisconnect_Click();
    void mnuFileNew_Click() override;
    void DownloadValidate() override;

    void InitialDisplay();
    void ShowLogin();
    void HideLogin();
    void ConnectedDisplay();
    void Disconnect();

    void edtIPAddress_Change();
    void edtUserName_Change();
    void edtDevicePassword_Change();
    void edtPassword_Change();
    void edtPassword_Click();
    void optEnable_Click() { DownloadValidate(); }
    void optDisable_Click() { DownloadValidate(); }

protected:
    QString WriteFile(const QString &path) override;
    ReadStatus ReadFile(const QString &path, QString *error) override;
    bool BuildReport(ReportForm &form) override;
    QString ReportInfoText() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NetlineRunState &run() const;
    // After a card operation: true when the window was asked to close during its pause; it has
    // then been closed by its normal path and the caller stops.
    bool closedDuringPause();
    // Steps 12 and 13 of Open: the stored option values.
    void applyFileOptions(const QString &enable, const QString &disable);
    void setBoxColour(QLineEdit *box, bool windowColour);
    static void clearOption(QRadioButton *option);

    std::unique_ptr<NetworkCardSession> m_session;
    // The service choice of a file opened without a stored password, applied when the login the
    // user then makes reaches the connected display.
    struct PendingChoice {
        QString enable, disable;
    };
    std::optional<PendingChoice> m_pendingChoice;
    bool m_closing = false;
};
