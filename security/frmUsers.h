#pragma once
// The "Names & Passwords" window: the list of user names and passwords a secure printer holds,
// entry 0 being the administrator. Editing is driven by the focus, as the handlers' names say.
#include "SettingsWindow.h"
#include "usersList.h"

class QGroupBox;
class QLabel;
class QListWidget;

class frmUsers : public SettingsWindow {
    Q_OBJECT
public:
    frmUsers(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmUsers() override;

    // "*" while nothing is verified; the verification dialog's OK writes the re-typed password.
    QString VerifyPassword = users::NotVerified;

    // Controls, named as the window names them. The passwords are no widget: lstPasswords is a
    // plain list beside lstUsers, entry k belonging to row k.
    QListWidget *lstUsers = nullptr;
    QStringList lstPasswords;
    QLineEdit *txtUser = nullptr, *txtPassword = nullptr;
    QGroupBox *fraUser = nullptr;
    QLabel *LblUser = nullptr, *lblPassword = nullptr;
    QPushButton *cmdAddUser = nullptr, *cmdDeleteUser = nullptr, *cmdClear = nullptr;
    QAction *mnuFilePrinter = nullptr;  // the printer's own list: the skeleton's second print item

    int MaxEntries() const { return m_maxEntries; }
    bool EntryPending() const { return m_pending; }
    // Both lists as they stand.
    UserList Entries() const;

    // Key filters: set KeyAscii to 0 to drop the key (13 is Enter).
    void txtUser_KeyPress(int &KeyAscii);
    void txtPassword_KeyPress(int &KeyAscii);
    void txtUser_Change();
    void txtUser_GotFocus();
    void txtUser_LostFocus();
    void txtPassword_Change();
    void txtPassword_GotFocus();
    void cmdAddUser_Click();
    void cmdAddUser_LostFocus();
    void cmdClear_Click();
    void cmdDeleteUser_Click();
    void lstUsers_Click();
    void lstUsers_GotFocus();
    void cmdDownload_Click() override;
    void mnuFilePrinter_Click();
    void mnuFileSecondPrint_Click() override { mnuFilePrinter_Click(); }
    void mnuFileSave_Click() override;
    void mnuFileSaveAs_Click() override;

protected:
    void LoadControls() override;
    void ResetOptions() override;
    QString WriteFile(const QString &path) override;
    ReadStatus ReadFile(const QString &path, QString *error) override;
    // A list that gives a name twice: the wrong-file text, then the file and the name.
    QString WrongFileText(const QString &error) const override;
    void AfterOpen() override;
    bool BuildReport(ReportForm &form) override;
    QString ReportInfoText() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setList(const UserList &list);
    void selectEntry(int row);
    int findName(const QString &name) const;
    bool nameBlank() const;

    int m_maxEntries = 1;
    bool m_pending = false;
    bool m_listRefused = false;   // the list's pending-entry question was answered No
    bool m_swallowMouse = false;  // the press that met that answer, until its release
    QString m_lastUser, m_lastPassword;  // the boxes' last accepted texts
};
