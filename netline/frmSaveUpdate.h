#pragma once
// The wizard's last page, "Save & Update Printer": saves the client's profile from the three
// settings pages, updates the selected printer (the sequential and e-mail jobs through the
// spooler, then the network card over its own NetworkCardSession), or both.
#include "NetworkCardSession.h"
#include "WindowShell.h"
#include "wizardPages.h"

#include <memory>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct AppContext;

namespace saveupdate {
inline const QString Caption = QStringLiteral("Save & Update Printer");
inline const QString Question = QStringLiteral(
    "Do you really want to save or update the printer with the changes you have entered? If yes, check the "
    "appropriate checkbox and click OK. Otherwise, click Cancel");
inline const QString ProfileTitle = QStringLiteral("Bank Profile");
inline const QString EnterClientName = QStringLiteral("Please enter the client name.");
inline const QString SavedOnly = QStringLiteral("The client's settings have been saved to the profile.");
inline const QString SavedToBankProfile = QStringLiteral("The client's settings have been saved to a bank profile.");
inline const QString Updated =
    QStringLiteral(" The selected printer has been updated with new settings.\r Reboot the printer now!");
inline const QString PasswordIncorrect = QStringLiteral("The password is incorrect. Please try it again!");
// %1 the profile's path, %2 the reason.
inline const QString SaveFailed = QStringLiteral("The client's settings could not be saved to the profile \"%1\": %2.");
inline const QString CardUpdateFailed = QStringLiteral(
    "The network card of the selected printer could not be updated. The connection was lost.\rPlease try it "
    "again!");
}  // namespace saveupdate

class frmSaveUpdate : public WindowShell, public IWizardPage, public IProfilePart<ClientNamePart> {
    Q_OBJECT
public:
    static constexpr WizardPage ThisPage = WizardPage::SaveUpdate;

    // A page without owner, made as Loaded<frmSaveUpdate>.
    frmSaveUpdate(const LoadKey &, AppContext &ctx);
    ~frmSaveUpdate() override;

    QLabel *lblQuestion = nullptr, *lblBankName = nullptr;
    QCheckBox *cboxSave = nullptr, *cboxUpdate = nullptr;
    QLineEdit *edtBankName = nullptr;
    QPushButton *btnBack = nullptr, *btnOK = nullptr, *btnPrint = nullptr, *btnCancel = nullptr;

    void Form_Load();
    void cboxSave_Click();
    void btnOK_Click();
    void btnBack_Click();
    void btnPrint_Click();
    void btnCancel_Click();
    // Close, the close box and Esc: ends the wizard.
    void Form_Unload();
    // Unloaded (by the end of the wizard or another page's handler): the connection is closed
    // and the page's state discarded.
    void WizardUnload() override;

    // The client name the last save took from the box.
    const QString &clientName() const { return m_clientName; }
    // Its part of a client profile: the name in the client-name box.
    ClientNamePart profilePart() const override;
    // A loaded profile is to be saved: "Save" ticked (as a click), the name box enabled, the name put in.
    void applyProfile(const ClientNamePart &part) override;
    NetworkCardSession &session() { return *m_session; }
    // "OK" is between its first pause and the end of the login.
    bool busy() const { return m_busy; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    WizardPages &pages() const;

    enum class Reached { Card, Failed, Closing };
    // Steps 3 to 6 of "OK": the connection and the login, with the message of a failure.
    Reached connectToCard();
    void returnToNetworkPage();
    // The end of the wizard asked for during a pause: no message, the connection closed.
    void endAfterPause();

    // The three actions.
    void SaveProfile();
    void UpdateSelectedPrinter();
    void SaveAndUpdatePrinter();
    // Empty when the profile was written, else the message that says where and why not. A
    // profile written with a list that was not rewritten leaves what to add to the confirmation
    // in *listNote.
    QString WriteProfile(QString *listNote);
    // The confirmation of a save: saved, the note of its list when there is one, then after, each
    // on a line of its own. With a note, an information becomes a warning titled ProfileTitle.
    void tellSaved(const QString &saved, const QString &listNote, const QString &after = QString(),
                   const QString &title = QStringLiteral("Notification"), MsgIcon icon = MsgIcon::Information);
    // Steps 1 to 4 of the update; false when one did not go through (told already, or to tell).
    // Ending: the program is ending, and the steps not yet begun were not (nothing to tell).
    enum class Sent { All, JobFailed, CardFailed, Ending };
    Sent sendUpdate();

    std::unique_ptr<NetworkCardSession> m_session;
    QString m_clientName;
    bool m_busy = false;
    bool m_unloading = false;
};
