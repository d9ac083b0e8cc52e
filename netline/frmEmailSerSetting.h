#pragma once
// The "Email Account Configuration" window: the POP account from which a networked-line printer
// fetches e-mail, written into the printer's file system by one job, kept in ".eac" files and
// printed as a report page. Also the wizard's second page.
#include "SettingsWindow.h"
#include "emailAccount.h"
#include "wizardPages.h"

class QCloseEvent;
class QGroupBox;
class QLabel;
struct NetlineRunState;

class frmEmailSerSetting : public SettingsWindow, public IWizardPage, public IProfilePart<EmailAccount> {
    Q_OBJECT
public:
    static constexpr WizardPage ThisPage = WizardPage::Email;

    frmEmailSerSetting(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);

    QLabel *lblEmailServer = nullptr, *lblAccountUser = nullptr, *lblAccountPassword = nullptr,
           *lblPortNumber = nullptr, *lblNormally = nullptr, *lblNote = nullptr;
    QLineEdit *edtEmailServer = nullptr, *edtAccountUser = nullptr, *edtAccountPassword = nullptr,
              *edtPortNumber = nullptr;
    QGroupBox *fraNote = nullptr;
    QPushButton *btnBack = nullptr, *btnCancel = nullptr, *btnNext = nullptr;

    // The account job into CommandBuffer (empty unless all four values are set); sends nothing.
    void UpdatePrinter() override;
    void DownloadValidate() override;
    void cmdDownload_Click() override;

    // The wizard page's buttons: the step rule back to the sequential page and on to the network
    // page; Cancel ends the wizard.
    void btnBack_Click();
    void btnNext_Click();
    void btnCancel_Click();
    // Unloaded by another page: the close handler.
    void WizardUnload() override;

    // The wizard page's set-up: menus and "Update Printer" hidden, "<< Back", "Cancel" and
    // "Next >>" shown; off: the stand-alone layout.
    void SetWizardLayout(bool on) override;
    // Sets a box's text from code as typing would (its change handler runs once).
    void setBoxTextAsTyped(QLineEdit *box, const QString &text);

    EmailAccount values() const;
    // Its part of a client profile: the four boxes.
    EmailAccount profilePart() const override { return values(); }
    // Each value as typed into its box while that box is enabled; then nothing is left to save.
    void applyProfile(const EmailAccount &part) override;

protected:
    void UpdatePrinterProperties() override { UpdatePrinter(); }
    void LoadControls() override;
    void ResetOptions() override;
    QString WriteFile(const QString &path) override;
    ReadStatus ReadFile(const QString &path, QString *error) override;
    bool BuildReport(ReportForm &form) override;
    QString ReportInfoText() const override;
    void closeEvent(QCloseEvent *event) override;
    void done(int r) override;
    void showEvent(QShowEvent *event) override;

private:
    NetlineRunState &run() const;
    // The close handler (close box, Exit, Esc, an unload by another page), once per showing: no
    // question while the wizard runs, else the save question; then the wizard ends. False when
    // the window stays open (Yes, and the file could not be written).
    bool closeHandler();
    bool m_closeHandlerRan = false;
};
