/*
 * Runs the Email Account Configuration window, either stand-alone or as the wizard page between
 * the sequential and network pages. The constructor places the controls in twips, attaches key
 * filters and wires every box's textChanged to DownloadValidate. DownloadValidate enables Download
 * and clears FileSaved only while the account is not idle. Download builds the PJL job into the
 * shared CommandBuffer and sends it, while file reads and profiles fill the boxes through
 * setBoxTextAsTyped. Closing runs closeHandler once per showing, and that ends the wizard.
 */
#include "frmEmailSerSetting.h"

#include "KeyFilter.h"
#include "frmEmailSerSettingPrint.h"
#include "modOutput.h"
#include "netlineRunState.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// The base window takes a custom layout and scrambled, owner-only files from these settings. Its
// wrong-file message uses emailaccount's title with an exclamation icon.
SettingsWindowParams emailParams()
{
    using namespace emailaccount;
    SettingsWindowParams p;
    p.baseCaption = Caption;
    p.tag = Caption;
    p.fileTag = FileTag;
    p.filter = Filter;
    p.fileTitle = WrongFileTitle;
    p.questionNew = SaveQuestion;
    p.layout = SettingsLayout::Custom;
    p.scrambled = true;
    p.ownerOnly = true;
    p.updatePrinterTwips = QRect(2160, 3480, 1335, 375);
    p.wrongFileIcon = MsgIcon::Exclamation;
    p.widthTwips = 5655;
    p.heightTwips = 4095;
    p.saveAsItem = {QStringLiteral("Save &As ...")};
    p.exitItem = {QStringLiteral("&Exit"), QKeySequence(Qt::CTRL | Qt::Key_E)};
    p.helpMenu = HelpMenu::About;
    return p;
}

}  // namespace

frmEmailSerSetting::frmEmailSerSetting(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, emailParams(), parent)
{
    using namespace emailaccount;
    setObjectName(QStringLiteral("frmEmailSerSetting"));
    QWidget *form = formArea();

    const auto label = [form](QLabel *&l, const char *name, const QString &caption, const QRect &twips) {
        l = new QLabel(caption, form);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    };
    // Every box sits at x 2520 and is 315 twips tall. Each label's y is 60 twips below its box's
    // y, for example 300 against 240.
    const auto box = [form](QLineEdit *&b, const char *name, int y, int width, const char *tip) {
        b = new QLineEdit(form);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(TwipsRect(2520, y, width, 315));
        b->setToolTip(QLatin1String(tip));
    };
    const auto button = [form](QPushButton *&b, const char *name, const QString &caption, int x) {
        b = new QPushButton(caption, form);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(TwipsRect(x, 3480, 1095, 375));
        // This keeps a wizard button from becoming the default button that Enter in a box would
        // press.
        b->setAutoDefault(false);
    };

    label(lblEmailServer, "lblEmailServer", QStringLiteral("POP Server Address"), QRect(240, 300, 2160, 255));
    box(edtEmailServer, "edtEmailServer", 240, 2895,
        "Specify the IP address of the email server that this printer will access to retrieve email");
    label(lblAccountUser, "lblAccountUser", QStringLiteral("POP Account Name"), QRect(240, 780, 2160, 255));
    box(edtAccountUser, "edtAccountUser", 720, 2895,
        "Specify the username of the account that existed in the specified server");
    label(lblAccountPassword, "lblAccountPassword", QStringLiteral("POP Account Password"),
          QRect(240, 1260, 2160, 255));
    box(edtAccountPassword, "edtAccountPassword", 1200, 2895,
        "Specify the password of the account that existed in the specified server");
    MakePasswordBox(edtAccountPassword);
    label(lblPortNumber, "lblPortNumber", QStringLiteral("POP Port Number"), QRect(240, 1740, 2160, 255));
    box(edtPortNumber, "edtPortNumber", 1680, 735, "Specify the port number to access that email server");
    label(lblNormally, "lblNormally", QStringLiteral("(Normally 110)"), QRect(480, 1980, 1680, 225));
    lblNormally->setFont(FaceFontPixels(QStringLiteral("MS Sans Serif"), 9));

    fraNote = new QGroupBox(form);
    fraNote->setObjectName(QStringLiteral("fraNote"));
    fraNote->setGeometry(TwipsRect(240, 2340, 5175, 915));
    lblNote = new QLabel(QStringLiteral("Refer to the User's Guide if you are not familiar with the Email Account "
                                        "Configuration before setting this feature."),
                         fraNote);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblNote->setGeometry(TwipsRect(180, 180, 4815, 615));

    button(btnBack, "btnBack", QStringLiteral("<< Back"), 960);
    button(btnCancel, "btnCancel", QStringLiteral("Cancel"), 2280);
    button(btnNext, "btnNext", QStringLiteral("Next >>"), 3600);
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBack_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNext_Click(); });

    // These rules cap the server, name and password boxes at 20 characters and the port at 3.
    KeyFilter::attach(edtEmailServer, ServerRule());
    KeyFilter::attach(edtAccountUser, NameRule());
    KeyFilter::attach(edtAccountPassword, NameRule());
    KeyFilter::attach(edtPortNumber, PortRule());
    for (QLineEdit *b : {edtEmailServer, edtAccountUser, edtAccountPassword, edtPortNumber})
        connect(b, &QLineEdit::textChanged, this, [this] { DownloadValidate(); });

    const QList<QWidget *> order = {edtEmailServer, edtAccountUser, edtAccountPassword, edtPortNumber,
                                    cmdDownload,    btnBack,        btnCancel,          btnNext};
    // Starting at 1 links each widget to the one before it, in list order.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

NetlineRunState &frmEmailSerSetting::run() const { return ctx.run.get<NetlineRunState>(); }

// Setting the port to "110" fires textChanged. With the other boxes empty, the account is then
// idle: Download starts disabled and the window counts as saved.
void frmEmailSerSetting::LoadControls()
{
    SetWizardLayout(false);
    edtPortNumber->setText(emailaccount::DefaultPort);
}

// This returns the boxes to the idle state, so DownloadValidate disables Download and marks the
// window saved.
void frmEmailSerSetting::ResetOptions()
{
    edtEmailServer->setText(QString());
    edtAccountUser->setText(QString());
    edtAccountPassword->setText(QString());
    edtPortNumber->setText(emailaccount::DefaultPort);
}

EmailAccount frmEmailSerSetting::values() const
{
    return {edtEmailServer->text(), edtAccountUser->text(), edtAccountPassword->text(), edtPortNumber->text()};
}

void frmEmailSerSetting::setBoxTextAsTyped(QLineEdit *box, const QString &text)
{
    SetBoxText(box, text, [this] { DownloadValidate(); });
}

// Disabled boxes keep their text. FileSaved is set after the loop because each validation would
// clear it for a non-idle profile, and a loaded profile counts as saved.
void frmEmailSerSetting::applyProfile(const EmailAccount &part)
{
    for (const auto &[box, value] : {std::pair{edtEmailServer, part.server}, std::pair{edtAccountUser, part.user},
                                     std::pair{edtAccountPassword, part.password}, std::pair{edtPortNumber, part.port}})
        if (box->isEnabled())
            setBoxTextAsTyped(box, value);
    FileSaved = true;
}

void frmEmailSerSetting::DownloadValidate()
{
    // For example, changing the port from "110" to "25" enables Download and marks the window
    // unsaved; typing it back restores both.
    const bool idle = EmailAccountIsIdle(values());
    cmdDownload->setEnabled(!idle);
    FileSaved = idle;
}

void frmEmailSerSetting::UpdatePrinter()
{
    // CommandBuffer is shared state. It is left empty when any value is empty, "(no change)" or
    // holds CR or LF.
    ctx.state.CommandBuffer = EmailAccountJob(ctx.state, values());
}

void frmEmailSerSetting::cmdDownload_Click()
{
    using namespace emailaccount;
    UpdatePrinter();
    // An empty buffer means nothing can be sent, so the incomplete message is shown instead.
    if (ctx.state.CommandBuffer.isEmpty()) {
        tell(IncompleteMessage, Caption, MsgIcon::Exclamation);
        return;
    }
    // The sent message appears only when SendOutput reports success.
    if (SendOutput(ctx, ctx.state.CommandBuffer).ok())
        tell(SentMessage, Caption, MsgIcon::Exclamation);
}

// With on true the window is a wizard page: menus and Download are hidden and the three wizard
// buttons are shown. With on false it is the reverse.
void frmEmailSerSetting::SetWizardLayout(bool on)
{
    mnuFile->menuAction()->setVisible(!on);
    mnuHelp->setVisible(!on);
    // An empty bar would stay as a strip, and its items' shortcuts would still work.
    menuBar->setVisible(!on);
    cmdDownload->setVisible(!on);
    for (QPushButton *b : {btnBack, btnCancel, btnNext})
        b->setVisible(on);
}

// ---- file and report ----

QString frmEmailSerSetting::WriteFile(const QString &path)
{
    return WriteNetSettings(path, SettingsFileTag, EmailAccountRecords(values()), *ctx.platform.random);
}

// A failed read gives Unreadable with the reader's message. A parse status other than Ok is
// returned before any box changes.
ReadStatus frmEmailSerSetting::ReadFile(const QString &path, QString *error)
{
    QByteArray bytes;
    if (const QString e = ReadWholeFile(path, &bytes); !e.isEmpty()) {
        *error = e;
        return ReadStatus::Unreadable;
    }
    EmailAccountFile file;
    if (const ReadStatus st = ParseEmailAccountFile(std::move(bytes), &file); st != ReadStatus::Ok)
        return st;
    // Every value found goes into its box, the empty text included; a missing one leaves its box.
    const auto put = [this](QLineEdit *box, const std::optional<QString> &value) {
        if (value)
            setBoxTextAsTyped(box, *value);
    };
    put(edtEmailServer, file.server);
    put(edtAccountUser, file.user);
    put(edtAccountPassword, file.password);
    put(edtPortNumber, file.port);
    return ReadStatus::Ok;
}

// The report shows the boxes' current values and is always built.
bool frmEmailSerSetting::BuildReport(ReportForm &form)
{
    frmEmailSerSettingPrint::Form_Load(form, ctx.state, values());
    return true;
}

QString frmEmailSerSetting::ReportInfoText() const { return frmEmailSerSettingPrint::ReportInfoText(); }

// ---- wizard and unload ----

void frmEmailSerSetting::btnBack_Click() { WizardStep(ctx, this, WizardPage::Sequential); }

void frmEmailSerSetting::btnNext_Click() { WizardStep(ctx, this, WizardPage::Network); }

void frmEmailSerSetting::btnCancel_Click() { EndWizard(ctx); }

void frmEmailSerSetting::WizardUnload() { closeHandler(); }

// The flag stops a second run when both closeEvent and done, or WizardUnload and then a close,
// reach here during one showing.
bool frmEmailSerSetting::closeHandler()
{
    if (m_closeHandlerRan)
        return true;
    // FileSaved is set first so that Form_Unload asks no save question for a wizard page.
    if (run().isFromWizard)
        FileSaved = true;  // a wizard page asks nothing
    // When Form_Unload refuses, the flag stays clear, so a later close attempt asks again.
    if (!Form_Unload())
        return false;
    m_closeHandlerRan = true;
    FileSaved = true;
    // Closing this window, stand-alone or as a page, ends the wizard and unloads its pages.
    EndWizard(ctx);
    return true;
}

void frmEmailSerSetting::closeEvent(QCloseEvent *event)
{
    // A refused close keeps the window open and skips the base handler.
    if (!closeHandler()) {
        event->ignore();
        return;
    }
    SettingsWindow::closeEvent(event);
}

void frmEmailSerSetting::done(int r)
{
    if (!closeHandler())
        return;
    SettingsWindow::done(r);
}

void frmEmailSerSetting::showEvent(QShowEvent *event)
{
    // Clearing the flag makes the next close of this showing run all the close steps again.
    m_closeHandlerRan = false;
    SettingsWindow::showEvent(event);
}
