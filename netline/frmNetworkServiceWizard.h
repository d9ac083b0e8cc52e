#pragma once
// The wizard's "Network Service Configuration" page: the network card's address, the login to
// it, the new password and the service choice. It talks to nothing: the save page logs in with
// its values, the profile writer stores them, the report prints them.
#include "WindowShell.h"
#include "wizardPages.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct AppContext;

class frmNetworkServiceWizard : public WindowShell, public IWizardPage, public IProfilePart<NetworkProfilePart> {
    Q_OBJECT
public:
    static constexpr WizardPage ThisPage = WizardPage::Network;

    explicit frmNetworkServiceWizard(AppContext &ctx, QWidget *parent = nullptr);
    ~frmNetworkServiceWizard() override;

    QLabel *lblIPAddress = nullptr, *lblUserName = nullptr, *lblDevicePassword = nullptr, *lblPassword = nullptr;
    QLineEdit *edtIPAddress = nullptr, *edtUserName = nullptr, *edtDevicePassword = nullptr, *edtPassword = nullptr;
    QGroupBox *fraNetworkServices = nullptr;
    QRadioButton *optEnable = nullptr, *optDisable = nullptr;
    QPushButton *btnBack = nullptr, *btnCancel = nullptr, *btnNext = nullptr;

    // Sets a box from code as typing would: its change handler runs (the password is copied).
    void setBoxTextAsTyped(QLineEdit *box, const QString &text);
    // Its part of a client profile: the four boxes and the options.
    NetworkProfilePart profilePart() const override;
    // Each value as typed into its box while that box is enabled, in the order of the part (the
    // password's copy into New Password comes before New Password itself); an option true is
    // selected while it is enabled, Enable after Disable, so that Enable wins when both are.
    void applyProfile(const NetworkProfilePart &part) override;

    void btnNext_Click();
    void btnBack_Click();
    void btnCancel_Click();
    // The password box's change handler: the new-password box takes its whole text.
    void edtDevicePassword_Change();

    // Unloaded by another page's handler: the page has nothing of its own to end.
    void WizardUnload() override {}

protected:
    // Esc and the close box end the wizard, as Cancel does.
    void done(int r) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_ending = false;
    bool m_placed = false;
};
