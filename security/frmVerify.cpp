/*
 * A verification dialog, owned by a frmUsers window, in which the new administrator password is
 * typed a second time. Enter in the password box is caught by the event filter and turned into a
 * click on OK. OK copies the text into the owner's VerifyPassword and accepts, and Cancel rejects.
 * Every close passes through done(), which empties the box.
 */
#include "frmVerify.h"

#include "SettingsWindow.h"
#include "KeyFilter.h"
#include "frmUsers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

frmVerify::frmVerify(frmUsers *owner)
    : WindowShell(owner->context(),
                  {.caption = QStringLiteral("Verification"), .widthTwips = 5595, .heightTwips = 1800, .menuBar = false},
                  owner),
      m_owner(owner)
{
    setObjectName(QStringLiteral("frmVerify"));

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(TwipsRect(120, 240, 480, 480));
    imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(TwipsToPixels(480)));

    lblMessage = new QLabel(QStringLiteral("Administrator Password has been changed.  Please verify the NEW "
                                           "Administrator Password entered. "),
                            this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(TwipsRect(840, 240, 3135, 615));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblEnter = new QLabel(QStringLiteral("Enter New Password:"), this);
    lblEnter->setObjectName(QStringLiteral("lblEnter"));
    lblEnter->setGeometry(TwipsRect(840, 1270, 1755, 255));

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(TwipsRect(2640, 1200, 1215, 375));
    txtPassword->setFont(FaceFont(QStringLiteral("Courier New"), 9.75));
    MakePasswordBox(txtPassword);
    txtPassword->setContextMenuPolicy(Qt::NoContextMenu);
    txtPassword->installEventFilter(this);
    // Every edit runs the password rule with the context's PasswordChars. m_last is a member of
    // the dialog, so it carries over from one edit to the next.
    connect(txtPassword, &QLineEdit::textChanged, this, [this, owner] {
        ApplyPasswordRule(txtPassword, owner->context().state.PasswordChars, m_last);
    });

    auto button = [this](QPushButton *&member, const char *name, const QString &caption, int y) {
        member = new QPushButton(caption, this);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(TwipsRect(4200, y, 1215, 375));
        // A focused button does not become the dialog's default, so Enter in the box is left to
        // txtPassword_KeyPress.
        member->setAutoDefault(false);
    };
    button(OKButton, "OKButton", QStringLiteral("OK"), 240);
    button(CancelButton, "CancelButton", QStringLiteral("Cancel"), 720);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });

    setTabOrder(txtPassword, OKButton);
    setTabOrder(OKButton, CancelButton);
    txtPassword->setFocus(Qt::OtherFocusReason);
}

frmVerify::~frmVerify() = default;

void frmVerify::txtPassword_KeyPress(int &KeyAscii)
{
    // Only Enter (13) is handled. KeyAscii is zeroed so the caller swallows the key, then focus
    // moves to OK and the click runs OKButton_Click.
    if (KeyAscii == 13) {
        KeyAscii = 0;
        OKButton->setFocus(Qt::TabFocusReason);
        OKButton->click();
    }
}

void frmVerify::OKButton_Click()
{
    // This has to come before accept(), because accept() reaches done(), which clears the box.
    m_owner->VerifyPassword = txtPassword->text();
    accept();
}

void frmVerify::CancelButton_Click() { reject(); }

void frmVerify::done(int r)
{
    // The typed password does not outlive the dialog.
    txtPassword->clear();
    QDialog::done(r);
}

bool frmVerify::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter both count as 13. The event is consumed only when the
        // handler zeroed KeyAscii, so other keys reach the box unchanged.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            int KeyAscii = 13;
            txtPassword_KeyPress(KeyAscii);
            if (KeyAscii == 0)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
