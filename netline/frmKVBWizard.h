#pragma once
// "KVB Feature Configurations", the settings wizard's start page: the client list of
// "ProfileList.lst" in UserData, loading a client's profile into the wizard's pages, Default,
// Delete, Print (the wizard report), Next to the sequential page, and Cancel, which ends the
// wizard. The main window's command makes a new one for every run and deletes it afterwards.
#include "WindowShell.h"
#include "wizardPages.h"

#include <initializer_list>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
struct AppContext;
struct NetlineRunState;

namespace kvbwizard {
inline const QString Caption = QStringLiteral("KVB Feature Configurations");
inline const QString DeleteQuestion = QStringLiteral("Do you want to remove this bank profile?");
// %1 the path, %2 the reason.
inline const QString DeleteFailed = QStringLiteral("The client profile \"%1\" could not be deleted: %2.");
inline const QString ReportFailed = QStringLiteral("The report could not be printed on \"%1\": %2.");
}  // namespace kvbwizard

class frmKVBWizard : public WindowShell, public IWizardPage, public IWizardStart {
    Q_OBJECT
public:
    static constexpr WizardPage ThisPage = WizardPage::Start;

    // Made as Loaded<frmKVBWizard>, which runs its load.
    frmKVBWizard(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);
    ~frmKVBWizard() override;

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QFrame *Frame1 = nullptr;
    QComboBox *cboBank = nullptr;
    QPushButton *btnDefault = nullptr, *btnPrint = nullptr, *btnDelete = nullptr, *btnNext = nullptr,
                *btnCancel = nullptr;

    // The wizard report on a printer chosen in "Page Setup".
    void PrintSettings() override;
    void btnCancel_Click();

    // Whether "ProfileList.lst" was read to its end at load; only then may it be rewritten.
    bool listReadWhole() const { return m_listReadWhole; }
    // For the save page: cboBank's entries, and a new client added at its end.
    ClientList clientList() const override;
    void addClient(const QString &name) override;

    void cboBank_Click(int index);
    void btnDefault_Click();
    void btnDelete_Click();
    void btnNext_Click();
    void btnPrint_Click() { PrintSettings(); }
    // Ends the wizard, then hides the page (Cancel, the close box, Esc).
    void Form_Unload();
    // The registry's unload of the start page: ends the wizard.
    void WizardUnload() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    template <class>
    friend class Loaded;
    void Form_Load();
    void LoadProfile();
    // Unloads the pages in this order, discarding what they hold; the wizard goes on.
    void discardPages(std::initializer_list<WizardPage> order);
    void DeleteProfile();
    // Rewrites the list from cboBank, or says why it was not.
    void rewriteList();
    NetlineRunState &run() const;
    // The page's messages carry the exclamation icon.
    void tell(const QString &text, const QString &title) { WindowShell::tell(text, title, MsgIcon::Exclamation); }

    QString m_userData;  // UserDataDir and "/"
    int m_picked = -1;   // the entry picked and not edited since, else -1
    bool m_listReadWhole = false;
};
