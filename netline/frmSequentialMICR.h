#pragma once
// The "Sequential MICR Configuration" window: the five values with which a networked-line
// printer numbers checks in sequence, sent in one settings job, kept in ".sqm" files and the
// default file "SeqDefault.def", and printed as a report. It is also the wizard's first page.
#include "SettingsWindow.h"
#include "sequentialMicr.h"
#include "wizardPages.h"

class QGroupBox;
class QLabel;
struct NetlineRunState;

class frmSequentialMICR : public SettingsWindow, public IWizardPage, public IProfilePart<SequentialValues> {
    Q_OBJECT
public:
    static constexpr WizardPage ThisPage = WizardPage::Sequential;

    frmSequentialMICR(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmSequentialMICR() override;

    QLabel *lblField = nullptr, *lblPosition = nullptr, *lblLength = nullptr, *lblPrevCheckNum = nullptr,
           *lblSavePer = nullptr;
    QLineEdit *edtField = nullptr, *edtPosition = nullptr, *edtLength = nullptr, *edtPrevCheckNum = nullptr,
              *edtSavePer = nullptr;
    QPushButton *btnDefaults = nullptr, *btnBack = nullptr, *btnCancel = nullptr, *btnNext = nullptr;
    QGroupBox *fraNote = nullptr;
    QLabel *lblNote = nullptr;
    QAction *mnuFileSaveAsDef = nullptr;
    // The default file: UserData's "SeqDefault.def".
    QString DefaultFile;

    // The job from the five boxes into CommandBuffer; sends nothing.
    void UpdatePrinter() override;
    void DownloadValidate() override;
    // Sets a box from code as typing would: the value rule of stored texts, then the change
    // handler once.
    void setBoxTextAsTyped(QLineEdit *box, const QString &text);
    // The wizard set-up: the wizard buttons shown, the menus, "Update Printer" and "Defaults"
    // hidden (on), or the other way round.
    void SetWizardLayout(bool on) override;
    bool wizardLayout() const { return m_wizardLayout; }

    SequentialValues values() const;
    // Its part of a client profile: the five boxes.
    SequentialValues profilePart() const override { return values(); }
    // Each value as typed into its box while that box is enabled; then nothing is left to save.
    void applyProfile(const SequentialValues &part) override;

    void mnuFileSaveAsDef_Click();
    void btnDefaults_Click();
    void btnBack_Click();
    void btnNext_Click();
    void btnCancel_Click();
    // Unloaded as a wizard page: the close handler.
    void WizardUnload() override { closeHandler(); }

protected:
    void LoadControls() override;
    void ResetOptions() override;
    void UpdatePrinterProperties() override;
    QString WriteFile(const QString &path) override;
    ReadStatus ReadFile(const QString &path, QString *error) override;
    bool BuildReport(ReportForm &form) override;
    QString ReportInfoText() const override;
    void done(int r) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // The close handler: no question while the wizard runs, the save question otherwise, then
    // the end of the wizard. False when the window must stay open (a save that failed).
    bool closeHandler();

private:
    NetlineRunState &run() const;
    void setValues(const SequentialValues &v);

    bool m_wizardLayout = false;
    bool m_closeHandlerRan = false;
};
