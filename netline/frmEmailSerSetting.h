#pragma once
// The "Email Account Configuration" window: the POP account from which a networked-line printer
// fetches e-mail, written into the printer's file system by one job, kept in ".eac" files and
// printed as a report page. Also the wizard's second page.
#include "SettingsWindow.h"
#include "emailAccount.h"

class QCloseEvent;
class QGroupBox;
class QLabel;
struct NetlineRunState;

class frmEmailSerSetting : public SettingsWindow {
    Q_OBJECT
public:
    frmEmailSerSetting(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);

    QLabel *lblEmailServer = nullptr, *lblAccountUser = nullptr, *lblAccountPassword = nullptr,
           *lblPortNumber = nullptr, *lblNormally = nullptr, *lblNote = nullptr;
    QLineEdit *edtEmailServer = nullptr, *edtAccountUser = nullptr, *edtAccountPassword = nullptr,
              *edtPortNumber = nullptr;
    QGroupBox *fraNote = nullptr;
    QPushButton *btnBack = nullptr, *btnCancel = nullptr, *btnNext = nullptr;

    // The account job into CommandBuffer (empty unless all four values are set); sends nothing.
    void UpdatePrinter();
    void DownloadValidate() override;
    void cmdDownload_Click() override;

    // The wizard page's set-up: menus and "Update Printer" hidden, "<< Back", "Cancel" and
    // "Next >>" shown; off: the stand-alone layout.
    void SetWizardLayout(bool on);
    // Sets a box's text from code as typing would (its change handler runs once).
    void setBoxTextAsTyped(QLineEdit *box, const QString &text);

    EmailAccount values() const;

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

private:
    NetlineRunState &run() const;
    // Unload steps 1 and 3 around the skeleton's save question.
    void beforeUnload();
    void afterUnload();
};
