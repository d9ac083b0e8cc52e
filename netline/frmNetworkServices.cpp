/*
 * Runs the network-card window: the user types an address and connects, logs in when the card
 * asks, then sets a new password and picks whether to enable or disable the network services, all
 * through the window's own NetworkCardSession. Every card call is followed by closedDuringPause,
 * so a close asked for during the session's pause ends the handler there. InitialDisplay,
 * ShowLogin, HideLogin and ConnectedDisplay switch which controls are enabled, and the change
 * rules keep FileSaved and the copies in NetlineRunState current. The file and the report read
 * those copies rather than the login boxes, because HideLogin empties the boxes after a successful
 * login. Opening a file replays the same actions in order.
 */
#include "frmNetworkServices.h"

#include "FocusFilter.h"
#include "KeyFilter.h"
#include "frmNetworkServicesPrint.h"
#include "netKeys.h"
#include "netlineRunState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Window settings: the file is written scrambled, and ownKeys are the keys ReadFile expects to
// find before it accepts a file as one of its own.
SettingsWindowParams networkServicesParams()
{
    using namespace netservices;
    SettingsWindowParams p;
    p.baseCaption = Caption;
    p.tag = Caption;
    p.fileTag = FileTag;
    p.filter = Filter;
    p.fileTitle = Caption;
    p.questionNew = SaveQuestion;
    p.layout = SettingsLayout::Custom;
    p.scrambled = true;
    p.ownerOnly = true;
    p.hasUpdatePrinter = false;
    p.ownKeys = {KeyAddress, KeyUser, KeyPasswordSet, KeyPassword, KeyDisable, KeyEnable};
    p.wrongFileIcon = MsgIcon::Exclamation;
    p.widthTwips = 5415;
    p.heightTwips = 4335;
    p.saveAsItem = {QStringLiteral("Save &As..")};
    p.exitItem = {QStringLiteral("&Exit")};
    p.helpMenu = HelpMenu::About;
    return p;
}

}  // namespace

frmNetworkServices::frmNetworkServices(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, networkServicesParams(), parent),
      m_session(std::make_unique<NetworkCardSession>(context, this))
{
    setObjectName(QStringLiteral("frmNetworkServices"));
    QWidget *form = formArea();

    // Places a caption label using twips coordinates, converted through TwipsRect.
    const auto label = [](QLabel *&l, const char *name, const QString &caption, QWidget *on, const QRect &twips) {
        l = new QLabel(caption, on);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    };
    // Every edit box is 2040 by 315 twips; only its position and tooltip differ.
    const auto box = [](QLineEdit *&b, const char *name, QWidget *on, int x, int y, const char *tip) {
        b = new QLineEdit(on);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(TwipsRect(x, y, 2040, 315));
        b->setToolTip(QLatin1String(tip));
    };
    const auto button = [](QPushButton *&b, const char *name, const QString &caption, QWidget *on, const QRect &twips,
                           const char *tip) {
        b = new QPushButton(caption, on);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
        // No button becomes the default, so Enter in a box does not press Connect or OK.
        b->setAutoDefault(false);
        if (tip)
            b->setToolTip(QLatin1String(tip));
    };

    label(lblIPAddress, "lblIPAddress", QStringLiteral("Device Address"), form, QRect(240, 300, 1320, 255));
    box(edtIPAddress, "edtIPAddress", form, 1560, 240, "Specify the IP address of the device it will connect");
    button(btnConnect, "btnConnect", QStringLiteral("Connect"), form, QRect(3960, 210, 1215, 375),
           "It will connect to the specified IP device");
    // Disconnect takes Connect's exact rectangle; the display methods keep exactly one of the two
    // visible.
    button(btnDisconnect, "btnDisconnect", QStringLiteral("Disconnect"), form, QRect(3960, 210, 1215, 375), nullptr);

    fraNetworkServices = new QGroupBox(QStringLiteral("Enable / Disable Network Services"), form);
    fraNetworkServices->setObjectName(QStringLiteral("fraNetworkServices"));
    fraNetworkServices->setGeometry(TwipsRect(240, 780, 4935, 3315));
    QWidget *frame = fraNetworkServices;
    label(lblUserName, "lblUserName", QStringLiteral("Username"), frame, QRect(240, 420, 1200, 255));
    box(edtUserName, "edtUserName", frame, 1440, 360, "Specify the username to access the device");
    label(lblDevicePassword, "lblDevicePassword", QStringLiteral("Password"), frame, QRect(240, 840, 1200, 255));
    box(edtDevicePassword, "edtDevicePassword", frame, 1440, 780, "Specify the password to access the device");
    // The login password and the new password both hide what is typed.
    MakePasswordBox(edtDevicePassword);
    button(btnOK, "btnOK", QStringLiteral("OK"), frame, QRect(3720, 570, 975, 375),
           "Set the specified password for the device");
    QFrame *rule = new QFrame(frame);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(TwipsRect(240, 1245, 4455, 30));
    label(lblPassword, "lblPassword", QStringLiteral("New Password"), frame, QRect(240, 1500, 1200, 255));
    box(edtPassword, "edtPassword", frame, 1440, 1440, "Specify the New Password to set for the device");
    MakePasswordBox(edtPassword);
    optEnable = new QRadioButton(QStringLiteral("Enable Network Services"), frame);
    optEnable->setObjectName(QStringLiteral("optEnable"));
    optEnable->setGeometry(TwipsRect(240, 2040, 3255, 300));
    optEnable->setToolTip(QStringLiteral("Enable some PCL Network Services"));
    optDisable = new QRadioButton(QStringLiteral("Disable Network Services"), frame);
    optDisable->setObjectName(QStringLiteral("optDisable"));
    optDisable->setGeometry(TwipsRect(240, 2460, 3255, 300));
    optDisable->setToolTip(QStringLiteral("Disable some PCL Network Services"));
    button(btnNetworkSet, "btnNetworkSet", QStringLiteral("Set"), frame, QRect(3720, 2760, 975, 375), nullptr);

    // The address box and the three name or password boxes use different key filters, each with
    // its own length limit.
    KeyFilter::attach(edtIPAddress, netkeys::Address(netservices::AddressMaximum));
    for (QLineEdit *b : {edtUserName, edtDevicePassword, edtPassword})
        KeyFilter::attach(b, netkeys::Name(netservices::NameMaximum));

    connect(edtIPAddress, &QLineEdit::textChanged, this, [this] { edtIPAddress_Change(); });
    connect(edtUserName, &QLineEdit::textChanged, this, [this] { edtUserName_Change(); });
    connect(edtDevicePassword, &QLineEdit::textChanged, this, [this] { edtDevicePassword_Change(); });
    connect(edtPassword, &QLineEdit::textChanged, this, [this] { edtPassword_Change(); });
    // The user-name and device-password rules also run through FocusHandlers, not only when the
    // text changes.
    FocusHandlers::attach(edtUserName, [this] { edtUserName_Change(); });
    FocusHandlers::attach(edtDevicePassword, [this] { edtDevicePassword_Change(); });
    // The new-password box has no click signal, so eventFilter turns a left-button release into
    // edtPassword_Click.
    edtPassword->installEventFilter(this);
    // toggled also fires when an option is cleared; only the change to checked runs the click
    // rule.
    connect(optEnable, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optEnable_Click();
    });
    connect(optDisable, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optDisable_Click();
    });
    connect(btnConnect, &QPushButton::clicked, this, [this] { btnConnect_Click(); });
    connect(btnDisconnect, &QPushButton::clicked, this, [this] { btnDisconnect_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnNetworkSet, &QPushButton::clicked, this, [this] { btnNetworkSet_Click(); });

    // Tab moves through the controls in on-screen order, top to bottom.
    const QList<QWidget *> order = {edtIPAddress, btnConnect, btnDisconnect, edtUserName, edtDevicePassword, btnOK,
                                    edtPassword, optEnable, optDisable, btnNetworkSet};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Opening: the skeleton's load then sets FileSaved, the file name and the tag, and runs New.
    HideLogin();
    // HideLogin runs first, so the login boxes start disabled and grey; InitialDisplay then
    // disables the rest of the group.
    InitialDisplay();
}

frmNetworkServices::~frmNetworkServices() = default;

NetlineRunState &frmNetworkServices::run() const { return ctx.run.get<NetlineRunState>(); }

bool frmNetworkServices::eventFilter(QObject *watched, QEvent *event)
{
    // The click rule runs only for a left button on an enabled box; the event is always passed on
    // to the base filter as well.
    if (watched == edtPassword && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && edtPassword->isEnabled())
        edtPassword_Click();
    return SettingsWindow::eventFilter(watched, event);
}

// windowColour true gives the style's normal editing background; false gives the button colour, so
// a disabled box looks greyed out.
void frmNetworkServices::setBoxColour(QLineEdit *box, bool windowColour)
{
    QPalette p = box->palette();
    const QPalette standard = QApplication::palette(box);
    p.setColor(QPalette::Base, standard.color(windowColour ? QPalette::Base : QPalette::Button));
    box->setPalette(p);
}

void frmNetworkServices::clearOption(QRadioButton *option)
{
    // An exclusive option cannot be cleared while it is exclusive.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

// ---- change rules ----

void frmNetworkServices::edtIPAddress_Change()
{
    // An empty address both disables Connect and counts the window as saved, so an empty window
    // never raises the save question.
    const bool empty = edtIPAddress->text().isEmpty();
    btnConnect->setEnabled(!empty);
    FileSaved = empty;
}

void frmNetworkServices::edtUserName_Change()
{
    const QString text = edtUserName->text();
    btnOK->setEnabled(!text.isEmpty());
    // The copy keeps the last non-empty name: clearing the box, as HideLogin does, leaves it in
    // place for WriteFile and the report.
    if (!text.isEmpty())
        run().userNameCopy = text;
    FileSaved = text.isEmpty();
}

void frmNetworkServices::edtDevicePassword_Change()
{
    // As with the user name, an empty box never overwrites the copy that the report prints.
    if (!edtDevicePassword->text().isEmpty())
        run().devicePasswordCopy = edtDevicePassword->text();
}

void frmNetworkServices::edtPassword_Change()
{
    // Typing a new password is enough to enable Set, even when no service option is chosen.
    btnNetworkSet->setEnabled(true);
    FileSaved = false;
}

void frmNetworkServices::edtPassword_Click() { btnNetworkSet->setEnabled(true); }

void frmNetworkServices::DownloadValidate()
{
    // Set is usable only once an option is chosen; the two copies feed WriteFile, which cannot
    // read them from the options after InitialDisplay clears them.
    const bool either = optEnable->isChecked() || optDisable->isChecked();
    btnNetworkSet->setEnabled(either);
    FileSaved = !either;
    run().enableCopy = optEnable->isChecked();
    run().disableCopy = optDisable->isChecked();
}

// ---- displays ----

void frmNetworkServices::InitialDisplay()
{
    btnConnect->setVisible(true);
    btnConnect->setEnabled(true);
    btnDisconnect->setVisible(false);
    btnDisconnect->setEnabled(false);
    // Disabling the group disables every child control, whatever their own enabled state.
    fraNetworkServices->setEnabled(false);
    lblPassword->setEnabled(false);
    edtPassword->setEnabled(false);
    edtPassword->setText(QString());
    setBoxColour(edtPassword, false);
    optEnable->setEnabled(false);
    optDisable->setEnabled(false);
    // clearOption unchecks without the toggled handler acting on it, so enableCopy and disableCopy
    // keep their values.
    clearOption(optEnable);
    clearOption(optDisable);
    btnNetworkSet->setEnabled(false);
}

void frmNetworkServices::ShowLogin()
{
    btnConnect->setVisible(false);
    btnConnect->setEnabled(false);
    btnDisconnect->setVisible(true);
    btnDisconnect->setEnabled(true);
    // Shown when the card asks for a login: both boxes are emptied and OK waits until a user name
    // is typed.
    fraNetworkServices->setEnabled(true);
    lblUserName->setEnabled(true);
    lblDevicePassword->setEnabled(true);
    for (QLineEdit *b : {edtUserName, edtDevicePassword}) {
        b->setEnabled(true);
        b->setText(QString());
        setBoxColour(b, true);
    }
    btnOK->setEnabled(false);
}

void frmNetworkServices::HideLogin()
{
    // The group stays enabled, so a connected display that follows keeps its password box and
    // options usable.
    fraNetworkServices->setEnabled(true);
    lblUserName->setEnabled(false);
    lblDevicePassword->setEnabled(false);
    for (QLineEdit *b : {edtUserName, edtDevicePassword}) {
        b->setEnabled(false);
        b->setText(QString());
        setBoxColour(b, false);
    }
    btnOK->setEnabled(false);
}

void frmNetworkServices::ConnectedDisplay()
{
    btnConnect->setVisible(false);
    btnConnect->setEnabled(false);
    btnDisconnect->setVisible(true);
    btnDisconnect->setEnabled(true);
    fraNetworkServices->setEnabled(true);
    lblPassword->setEnabled(true);
    edtPassword->setEnabled(true);
    setBoxColour(edtPassword, true);
    edtPassword->setText(edtDevicePassword->text());
    optEnable->setEnabled(true);
    optDisable->setEnabled(true);
    btnNetworkSet->setEnabled(false);
}

void frmNetworkServices::Disconnect()
{
    // Back to the unconnected layout, with Connect usable again.
    InitialDisplay();
    btnConnect->setEnabled(true);
}

// ---- actions ----

bool frmNetworkServices::closedDuringPause()
{
    // Once m_closing is set, every later call returns true as well, so each handler in the chain
    // stops.
    if (!m_session->closeRequested() && !m_closing)
        return false;
    if (!m_closing) {
        m_closing = true;
        // A pending file choice must not be applied after the window starts closing.
        m_pendingChoice.reset();
        close();  // the normal path, with its save question
    }
    return true;
}

void frmNetworkServices::Connect()
{
    using namespace netservices;
    // The second argument is passed as true here; the save page's connection passes false.
    const ConnectResult result = m_session->Connect(edtIPAddress->text(), true);
    if (closedDuringPause())
        return;
    switch (result) {
    case ConnectResult::LoginRequired:
        // Opening a file skips this message: ReadFile fills in the login and presses OK itself,
        // and it shows its own message when the file holds no password.
        if (!isFromFile)
            tell(LoginRequiredMessage, LoginTitle, MsgIcon::Exclamation);
        ShowLogin();
        break;
    case ConnectResult::Busy:
        tell(BusyMessage, LoginTitle, MsgIcon::Exclamation);
        // btnDisconnect_Click ends in HideLogin, which enables the group, so the group is disabled
        // again afterwards.
        btnDisconnect_Click();
        fraNetworkServices->setEnabled(false);
        break;
    case ConnectResult::Connected:
        ConnectedDisplay();
        break;
    case ConnectResult::PeerClosed:
        tell(PeerClosedMessage, Caption, MsgIcon::Exclamation);
        btnDisconnect_Click();
        break;
    case ConnectResult::NoConnection:
    case ConnectResult::Error:  // handled as no connection: the window never looks connected without one
        tell(NoConnectionMessage, Caption, MsgIcon::Exclamation);
        btnDisconnect_Click();
        break;
    }
}

void frmNetworkServices::btnOK_Click()
{
    using namespace netservices;
    const LoginResult result = m_session->LogIn(edtUserName->text(), edtDevicePassword->text());
    if (closedDuringPause())
        return;
    switch (result) {
    case LoginResult::Ok: {
        // ConnectedDisplay has to run before HideLogin, because it copies the login password into
        // the new-password box and HideLogin then empties the login boxes.
        ConnectedDisplay();
        fraNetworkServices->setEnabled(true);
        HideLogin();
        // std::exchange reads and clears the pending choice together, so a later login cannot
        // apply it again.
        if (const std::optional<PendingChoice> pending = std::exchange(m_pendingChoice, std::nullopt)) {
            applyFileOptions(pending->enable, pending->disable);
            // Choices that came from the file leave the window counted as saved.
            FileSaved = true;
        }
        break;
    }
    case LoginResult::Rejected:
        tell(RejectedMessage, LoginTitle, MsgIcon::Exclamation);
        btnDisconnect_Click();
        break;
    case LoginResult::Error:
        // textRefused picks which message explains the failed login.
        tell(m_session->textRefused() ? LoginRefusedMessage : LoginLostMessage, LoginTitle, MsgIcon::Exclamation);
        btnDisconnect_Click();
        break;
    }
}

void frmNetworkServices::btnNetworkSet_Click()
{
    using namespace netservices;
    // The password that is sent is kept in the run state before the send is attempted.
    run().lastSetPassword = edtPassword->text();
    // Enable takes priority when checked; if neither option is checked the card receives only the
    // password.
    const ServiceChoice choice = optEnable->isChecked()    ? ServiceChoice::Enable
                                 : optDisable->isChecked() ? ServiceChoice::Disable
                                                           : ServiceChoice::None;
    const SendResult result = m_session->SendSettings(run().lastSetPassword, choice);
    if (result == SendResult::Sent) {
        run().settingsSent = true;
        // With no service choice, the message only confirms the password and carries the title
        // "Notification".
        QString text = PasswordChanged, title = QStringLiteral("Notification");
        if (choice == ServiceChoice::Enable) {
            text = EnabledSent;
            title = Caption;
        } else if (choice == ServiceChoice::Disable)
            text = DisabledSent;
        tell(text + QLatin1Char('\n') + WaitText, title);
    } else
        tell(m_session->textRefused() ? PasswordRefusedMessage : SendFailedMessage, Caption, MsgIcon::Exclamation);
    // Whether the send worked or not, the window always disconnects afterwards.
    btnDisconnect_Click();
}

void frmNetworkServices::btnDisconnect_Click()
{
    // After a successful send the session is told to Save before the connection ends; otherwise it
    // is only closed.
    if (run().settingsSent)
        m_session->Save();
    else
        m_session->Close();
    run().settingsSent = false;
    Disconnect();
    HideLogin();
    // The next Connect shows its login message again, and any pending file choice is dropped.
    isFromFile = false;
    m_pendingChoice.reset();
}

void frmNetworkServices::mnuFileNew_Click()
{
    // Stops if the user cancels the save question.
    if (!askToSave(SaveQuestionFor::New))
        return;
    BaseCaption = netservices::Caption;
    CurrentFile.clear();
    updateCaption();
    // Clearing the address runs its change rule first (FileSaved true), and InitialDisplay then
    // resets the rest.
    edtIPAddress->setText(QString());
    InitialDisplay();
}

// ---- file and report ----

QString frmNetworkServices::WriteFile(const QString &path)
{
    // No password is written: only the address, the copied user name and the two option copies go
    // into the file.
    NetServicesFile v;
    v.address = edtIPAddress->text();
    v.userName = run().userNameCopy;
    v.disable = run().disableCopy;
    v.enable = run().enableCopy;
    return WriteNetSettings(path, SettingsFileTag, NetServicesRecords(v), *ctx.platform.random);
}

void frmNetworkServices::applyFileOptions(const QString &enable, const QString &disable)
{
    const auto apply = [](QRadioButton *option, const QString &value) {
        // Only enabled options are touched, so on an unconnected window the file's choice is
        // ignored.
        if (!option->isEnabled())
            return;
        // A value NetServicesOptionValue does not recognise leaves that option unchanged.
        if (const std::optional<bool> on = NetServicesOptionValue(value)) {
            if (*on)
                option->setChecked(true);  // runs its click rule
            else
                clearOption(option);
        }
    };
    // Enable goes first, so when both values say true, Disable is set last and ends up as the
    // checked option.
    apply(optEnable, enable);
    apply(optDisable, disable);
}

ReadStatus frmNetworkServices::ReadFile(const QString &path, QString *error)
{
    using namespace netservices;
    NetSettingsText file;
    if (const ReadStatus st = file.read(path, SettingsFileTag, error); st != ReadStatus::Ok)
        return st;
    // A readable file that lacks this window's keys is rejected as a wrong file before any control
    // changes.
    if (!carriesOwnKeys(file.plain()))
        return ReadStatus::WrongFile;

    // From here on each step runs whatever the one before did.
    m_pendingChoice.reset();
    const QString address = file.text(KeyAddress);
    edtIPAddress->setText(address);
    // An empty address means no connection, and the steps below then find every box and option
    // disabled.
    if (!address.isEmpty()) {
        isFromFile = true;
        Connect();
        if (m_closing)
            return ReadStatus::Ok;
    }
    // The login boxes are enabled only when Connect ended in ShowLogin.
    if (edtUserName->isEnabled())
        edtUserName->setText(file.text(KeyUser));
    const QString password = file.text(KeyPassword);
    if (edtDevicePassword->isEnabled()) {
        edtDevicePassword->setText(password);
        if (password.isEmpty()) {
            // No password is stored: the user logs in, and the file's choice follows that login.
            tell(LoginRequiredMessage, LoginTitle, MsgIcon::Exclamation);
            m_pendingChoice = PendingChoice{file.text(KeyEnable), file.text(KeyDisable)};
            return ReadStatus::Ok;
        }
        // Logs in with the file's values; after a refusal, btnDisconnect_Click has disabled
        // everything, so the steps below do nothing.
        btnOK_Click();
        if (m_closing)
            return ReadStatus::Ok;
    }
    // Overwrites the login password that ConnectedDisplay copied here with the file's stored
    // password.
    if (edtPassword->isEnabled())
        edtPassword->setText(password);
    applyFileOptions(file.text(KeyEnable), file.text(KeyDisable));
    return ReadStatus::Ok;
}

bool frmNetworkServices::BuildReport(ReportForm &form)
{
    // The user name and device password come from the run-state copies, since the login boxes are
    // empty after a login.
    NetServicesReportValues v;
    v.address = edtIPAddress->text();
    v.userName = run().userNameCopy;
    v.devicePassword = run().devicePasswordCopy;
    v.passwordSet = edtPassword->text();
    // Only Enable is passed on; the report shows any other state as disabled.
    v.enabled = optEnable->isChecked();
    frmNetworkServicesPrint::Form_Load(form, ctx.state, v);
    return true;
}

QString frmNetworkServices::ReportInfoText() const { return frmNetworkServicesPrint::ReportInfoText(); }
