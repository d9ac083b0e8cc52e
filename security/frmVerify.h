#pragma once
// "Verification": the administrator types the changed administrator password a second time
// before the names and passwords list goes out.
#include "WindowShell.h"

class QLabel;
class QLineEdit;
class QPushButton;
class frmUsers;

// A plain dialog on the shell, without menu bar or load.
class frmVerify : public WindowShell {
    Q_OBJECT
public:
    // OK writes the typed text into owner's VerifyPassword.
    explicit frmVerify(frmUsers *owner);
    ~frmVerify() override;

    QLabel *imgIcon = nullptr, *lblMessage = nullptr, *lblEnter = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr;

    // Set KeyAscii to 0 to drop the key (13 is Enter).
    void txtPassword_KeyPress(int &KeyAscii);
    void OKButton_Click();
    void CancelButton_Click();

    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmUsers *m_owner;
    QString m_last;
};
