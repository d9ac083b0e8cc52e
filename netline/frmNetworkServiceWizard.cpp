/*
 * Builds the wizard's network services page. It holds the device address, a user name, a device
 * password mirrored into a new-password box, and an enable/disable choice. Back leads to the
 * e-mail page, Next to the save page, and Cancel ends the wizard. profilePart and applyProfile
 * move these values to and from a client profile. Every way of closing the window passes through
 * btnCancel_Click, and m_ending lets the final done through without ending the wizard twice.
 */
#include "frmNetworkServiceWizard.h"

#include "KeyFilter.h"
#include "appstate.h"
#include "netKeys.h"
#include "networkServices.h"
#include "twips.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

// All positions are in twips; each helper below gives one kind of control its standard size.
frmNetworkServiceWizard::frmNetworkServiceWizard(AppContext &context, QWidget *parent)
    : WindowShell(context,
                  {.caption = netservices::Caption, .widthTwips = 5415, .heightTwips = 4395, .menuBar = false}, parent)
{
    setObjectName(QStringLiteral("frmNetworkServiceWizard"));

    const auto label = [](QLabel *&l, const char *name, const QString &caption, QWidget *on, int x, int y) {
        l = new QLabel(caption, on);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(TwipsRect(x, y, 1200, 255));
    };
    const auto box = [](QLineEdit *&b, const char *name, QWidget *on, int x, int y, const char *tip) {
        b = new QLineEdit(on);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(TwipsRect(x, y, 2040, 315));
        b->setToolTip(QLatin1String(tip));
    };
    const auto option = [](QRadioButton *&o, const char *name, const QString &caption, QWidget *on, int y,
                           const char *tip) {
        o = new QRadioButton(caption, on);
        o->setObjectName(QLatin1String(name));
        o->setGeometry(TwipsRect(240, y, 3255, 300));
        o->setToolTip(QLatin1String(tip));
    };
    const auto button = [this](QPushButton *&b, const char *name, const QString &caption, int x) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(TwipsRect(x, 3840, 1215, 375));
        b->setAutoDefault(false);
    };

    label(lblIPAddress, "lblIPAddress", QStringLiteral("Device Address"), this, 240, 300);
    // Widened from the helper's 1200 twips to 1320 for its longer caption.
    lblIPAddress->setGeometry(TwipsRect(240, 300, 1320, 255));
    box(edtIPAddress, "edtIPAddress", this, 1560, 240, "Specify the IP address of the device it will connect");

    fraNetworkServices = new QGroupBox(QStringLiteral("Enable / Disable Network Services"), this);
    fraNetworkServices->setObjectName(QStringLiteral("fraNetworkServices"));
    fraNetworkServices->setGeometry(TwipsRect(240, 780, 4935, 2820));
    QWidget *frame = fraNetworkServices;
    label(lblUserName, "lblUserName", QStringLiteral("Username"), frame, 240, 420);
    box(edtUserName, "edtUserName", frame, 1440, 360, "Specify the username to access the device");
    label(lblDevicePassword, "lblDevicePassword", QStringLiteral("Password"), frame, 240, 840);
    box(edtDevicePassword, "edtDevicePassword", frame, 1440, 780, "Specify the password to access the device");
    MakePasswordBox(edtDevicePassword);
    label(lblPassword, "lblPassword", QStringLiteral("New Password"), frame, 240, 1260);
    box(edtPassword, "edtPassword", frame, 1440, 1200, "Specify the New Password to set for the device");
    MakePasswordBox(edtPassword);
    // One group (same parent): choosing one clears the other, and neither can be cleared again.
    option(optEnable, "optEnable", QStringLiteral("Enable Network Services"), frame, 1800,
           "Enable some PCL Network Services");
    option(optDisable, "optDisable", QStringLiteral("Disable Network Services"), frame, 2220,
           "Disable some PCL Network Services");

    button(btnBack, "btnBack", QStringLiteral("<< Back"), 240);
    button(btnCancel, "btnCancel", QStringLiteral("Cancel"), 2100);
    button(btnNext, "btnNext", QStringLiteral("Next >>"), 3960);

    // The address box keeps its cursor on entry; the other three select their text.
    KeyFilter::attach(edtIPAddress, netkeys::Address(netservices::AddressMaximum));
    // The user name and both passwords share one key rule and one length limit.
    for (QLineEdit *b : {edtUserName, edtDevicePassword, edtPassword})
        KeyFilter::attach(b, netkeys::Name(netservices::NameMaximum));

    // textChanged also fires for text set from code, so every device password, typed or loaded, is
    // copied into the new-password box.
    connect(edtDevicePassword, &QLineEdit::textChanged, this, [this] { edtDevicePassword_Change(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBack_Click(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNext_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });

    // Each control is chained to the next in this list's order.
    const QList<QWidget *> order = {edtIPAddress, edtUserName, edtDevicePassword, edtPassword, optEnable,
                                    optDisable,   btnBack,     btnCancel,         btnNext};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

frmNetworkServiceWizard::~frmNetworkServiceWizard() = default;

// setText emits textChanged, so a box's change handler runs just as it would for typing.
void frmNetworkServiceWizard::setBoxTextAsTyped(QLineEdit *box, const QString &text) { box->setText(text); }

// The values in order: address, user name, device password, new password, then the disable and
// enable flags.
NetworkProfilePart frmNetworkServiceWizard::profilePart() const
{
    return {edtIPAddress->text(), edtUserName->text(),     edtDevicePassword->text(),
            edtPassword->text(),  optDisable->isChecked(), optEnable->isChecked()};
}

void frmNetworkServiceWizard::applyProfile(const NetworkProfilePart &part)
{
    // Disabled boxes keep their text. The device password is applied before the new one, because
    // setting it copies its text into edtPassword; the new password then overwrites that copy.
    for (const auto &[box, value] :
         {std::pair{edtIPAddress, part.ipAddress}, std::pair{edtUserName, part.userName},
          std::pair{edtDevicePassword, part.devicePassword}, std::pair{edtPassword, part.newPassword}})
        if (box->isEnabled())
            setBoxTextAsTyped(box, value);
    // An option is only ever checked, never cleared: with both flags false the current choice
    // stays, and with both true optEnable, applied last, wins.
    for (const auto &[option, selected] : {std::pair{optDisable, part.disable}, std::pair{optEnable, part.enable}})
        if (selected && option->isEnabled())
            option->setChecked(true);
}

void frmNetworkServiceWizard::edtDevicePassword_Change() { edtPassword->setText(edtDevicePassword->text()); }

void frmNetworkServiceWizard::btnBack_Click() { WizardStep(ctx, this, WizardPage::Email); }

void frmNetworkServiceWizard::btnNext_Click() { WizardStep(ctx, this, WizardPage::SaveUpdate); }

void frmNetworkServiceWizard::btnCancel_Click()
{
    // EndWizard may close this page, and that close comes back here through done. While m_ending
    // is set, done closes the dialog directly instead.
    if (m_ending)
        return;
    m_ending = true;
    EndWizard(ctx);
    m_ending = false;
    // Shown outside the registry (or not forgotten by it): hidden all the same.
    if (isVisible())
        QDialog::done(QDialog::Rejected);
}

void frmNetworkServiceWizard::done(int r)
{
    // Only the close made while ending reaches QDialog directly; Esc and the close box arrive
    // through reject and go to Cancel.
    if (m_ending) {
        QDialog::done(r);
        return;
    }
    btnCancel_Click();
}

void frmNetworkServiceWizard::showEvent(QShowEvent *event)
{
    // Centred on the screen, where it has no owner.
    if (!m_placed && !parentWidget()) {
        m_placed = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}
