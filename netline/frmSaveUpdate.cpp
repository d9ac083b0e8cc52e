/*
 * The wizard's last page: it can save the gathered settings as a named client profile, update the
 * chosen printer, or both, and it also offers Print, Back and Close. OK checks the name first,
 * pauses, and connects to the network card through its own session before any job is sent. The
 * profile is composed from every page's part through WizardPages. The session's connection is
 * closed on each failure path, at the next OK and at unload; after a full update it is left open
 * until one of those.
 */
#include "frmSaveUpdate.h"

#include "appstate.h"
#include "clientProfiles.h"
#include "clock.h"
#include "emailAccount.h"
#include "ending.h"
#include "modOutput.h"
#include "networkServices.h"
#include "sequentialMicr.h"
#include "twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace saveupdate;

namespace {

// A flag set while it lives.
class Raised {
public:
    // The flag goes up when the object is built and comes down at scope end, or earlier through
    // release.
    explicit Raised(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Raised() { release(); }
    Raised(const Raised &) = delete;
    Raised &operator=(const Raised &) = delete;
    void release() { m_flag = false; }

private:
    bool &m_flag;
};

}  // namespace

frmSaveUpdate::frmSaveUpdate(const LoadKey &, AppContext &context)
    : WindowShell(context, {.caption = Caption, .widthTwips = 6375, .heightTwips = 3420, .menuBar = false}, nullptr),
      m_session(std::make_unique<NetworkCardSession>(context, this))
{
    setObjectName(QStringLiteral("frmSaveUpdate"));

    lblQuestion = new QLabel(Question, this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setTextFormat(Qt::PlainText);
    lblQuestion->setWordWrap(true);
    lblQuestion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblQuestion->setGeometry(TwipsRect(240, 180, 5895, 630));

    cboxSave = new QCheckBox(QStringLiteral("Save the settings for the following client"), this);
    cboxSave->setObjectName(QStringLiteral("cboxSave"));
    cboxSave->setGeometry(TwipsRect(480, 960, 5415, 285));

    lblBankName = new QLabel(QStringLiteral("Client Name"), this);
    lblBankName->setObjectName(QStringLiteral("lblBankName"));
    lblBankName->setGeometry(TwipsRect(840, 1395, 1095, 255));
    edtBankName = new QLineEdit(this);
    edtBankName->setObjectName(QStringLiteral("edtBankName"));
    edtBankName->setGeometry(TwipsRect(1995, 1335, 3900, 315));

    cboxUpdate = new QCheckBox(QStringLiteral("Update the selected printer"), this);
    cboxUpdate->setObjectName(QStringLiteral("cboxUpdate"));
    cboxUpdate->setGeometry(TwipsRect(480, 1860, 5415, 285));

    const auto button = [this](QPushButton *&b, const char *name, const QString &caption, int left) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(TwipsRect(left, 2700, 1215, 375));
        b->setAutoDefault(false);
    };
    button(btnBack, "btnBack", QStringLiteral("<< Back"), 480);
    button(btnOK, "btnOK", QStringLiteral("OK"), 1875);
    button(btnPrint, "btnPrint", QStringLiteral("Print"), 3270);
    button(btnCancel, "btnCancel", QStringLiteral("Close"), 4665);

    connect(cboxSave, &QCheckBox::toggled, this, [this] { cboxSave_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBack_Click(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });

    const QList<QWidget *> order = {cboxSave, edtBankName, cboxUpdate, btnBack, btnOK, btnPrint, btnCancel};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

frmSaveUpdate::~frmSaveUpdate() = default;

// The other pages' parts, each page made on first reference; the start page only found.
WizardPages &frmSaveUpdate::pages() const { return ctx.run.get<WizardPages>(); }

void frmSaveUpdate::Form_Load()
{
    // Each time the page loads, the name box starts disabled and empty of a remembered client,
    // whatever the checkbox shows.
    update();
    lblBankName->setEnabled(false);
    edtBankName->setEnabled(false);
    m_clientName.clear();
}

void frmSaveUpdate::cboxSave_Click()
{
    const bool on = cboxSave->isChecked();
    lblBankName->setEnabled(on);
    edtBankName->setEnabled(on);
}

ClientNamePart frmSaveUpdate::profilePart() const { return {edtBankName->text()}; }

// click() toggles the checkbox and runs cboxSave_Click; the box is then enabled outright in either
// case.
void frmSaveUpdate::applyProfile(const ClientNamePart &part)
{
    if (!cboxSave->isChecked())
        cboxSave->click();
    edtBankName->setEnabled(true);
    edtBankName->setText(part.clientName);
}

// ---- OK ----

void frmSaveUpdate::btnOK_Click()
{
    // m_busy holds from the pause until the card is reached, so a second OK during that time is
    // ignored.
    if (m_busy)
        return;
    // An unload meanwhile deletes the page only once this handler has returned.
    const WizardPages::Busy onStack(pages(), this);
    // What the last successful update left open.
    m_session->Close();
    // With neither box ticked, OK still closes the session and pauses, then does nothing.
    const bool save = cboxSave->isChecked();
    const bool update = cboxUpdate->isChecked();

    // The name first, so the card is never held for a save that cannot happen.
    if (save) {
        const QString name = edtBankName->text();
        if (name.isEmpty()) {
            tell(EnterClientName, ProfileTitle, MsgIcon::Exclamation);
            return;
        }
        if (!IsValidClientName(name)) {
            tell(clientprofiles::InvalidNameMessage, clientprofiles::Title, MsgIcon::Exclamation);
            return;
        }
    }

    Raised guard(m_busy);
    // A true result means the program is ending, so the page unloads.
    if (ctx.platform.clock->waitWithoutInput(netcard::PauseMilliseconds, this, ClosePolicy::End)) {
        guard.release();
        endAfterPause();
        return;
    }
    if (update) {
        // A new password the card line would refuse is reported before any connection is tried.
        if (!CardLineProblem(pages().profilePart<NetworkProfilePart>(ctx).newPassword).isEmpty()) {
            guard.release();
            tell(netservices::PasswordRefusedMessage, netservices::Caption, MsgIcon::Exclamation);
            return;
        }
        switch (connectToCard()) {
        case Reached::Card:
            break;
        case Reached::Failed:
            guard.release();
            returnToNetworkPage();
            return;
        case Reached::Closing:
            guard.release();
            endAfterPause();
            return;
        }
    }
    // The flag is down before the jobs and messages run.
    guard.release();

    if (save && update)
        SaveAndUpdatePrinter();
    else if (save)
        SaveProfile();
    else if (update)
        UpdateSelectedPrinter();
}

frmSaveUpdate::Reached frmSaveUpdate::connectToCard()
{
    using namespace netservices;
    // The card is let go before the user reads why.
    const auto fail = [this](const QString &text, const QString &title) {
        m_session->Close();
        tell(text, title, MsgIcon::Exclamation);
        return Reached::Failed;
    };
    const NetworkProfilePart network = pages().profilePart<NetworkProfilePart>(ctx);
    // The false argument differs from the window's own Connect, which passes true.
    ConnectResult result = m_session->Connect(network.ipAddress, false);
    // One retry is made when the card has just closed the connection, unless a close was
    // requested.
    if (result == ConnectResult::PeerClosed && !m_session->closeRequested())
        result = m_session->Connect(network.ipAddress, false);
    // A close request beats any connect result, including a success.
    if (m_session->closeRequested())
        return Reached::Closing;

    switch (result) {
    case ConnectResult::Connected:
        return Reached::Card;
    case ConnectResult::LoginRequired:
        break;
    case ConnectResult::Busy:
        return fail(BusyMessage, LoginTitle);
    case ConnectResult::PeerClosed:
        return fail(PeerClosedMessage, netservices::Caption);
    case ConnectResult::NoConnection:
    case ConnectResult::Error:
        return fail(NoConnectionMessage, netservices::Caption);
    }

    // The card asks for a login.
    if (network.devicePassword.isEmpty())
        return fail(LoginRequiredMessage, LoginTitle);
    const LoginResult login = m_session->LogIn(network.userName, network.devicePassword);
    if (m_session->closeRequested())
        return Reached::Closing;
    switch (login) {
    case LoginResult::Ok:
        return Reached::Card;
    case LoginResult::Rejected:
        return fail(PasswordIncorrect, LoginTitle);
    case LoginResult::Error:
        break;
    }
    return fail(m_session->textRefused() ? LoginRefusedMessage : LoginLostMessage, LoginTitle);
}

void frmSaveUpdate::returnToNetworkPage()
{
    m_session->Close();
    // Closes the session, then returns to the network page so its values can be corrected.
    WizardStep(ctx, this, WizardPage::Network);
}

void frmSaveUpdate::endAfterPause()
{
    m_session->Close();
    Form_Unload();
}

// ---- the actions ----

QString frmSaveUpdate::WriteProfile(QString *listNote)
{
    // Every page's part goes into one profile, written under m_clientName.
    const ClientProfile profile = ComposeClientProfile(pages().profileParts(ctx));
    // The client list is the start page's; without one, the file's.
    IWizardStart *start = pages().start();
    ClientList list = start ? start->clientList() : ReadClientList(ctx.state.UserDataDir);
    const ProfileWriteResult r = WriteClientProfile(ctx.state.UserDataDir, m_clientName, profile, list.entries,
                                                    list.readWhole, *ctx.platform.random);
    // Returns an error text naming the path when one is known, otherwise the client name; an empty
    // return means the profile was written.
    if (!r.profileError.isEmpty())
        return SaveFailed.arg(QDir::toNativeSeparators(r.path.isEmpty() ? m_clientName : r.path), r.profileError);
    // Only a newly added client is passed to the start page, so an overwritten profile is not
    // listed twice.
    if (r.added && start)
        start->addClient(m_clientName);
    *listNote = r.listError;
    return {};
}

void frmSaveUpdate::tellSaved(const QString &saved, const QString &listNote, const QString &after, const QString &title,
                              MsgIcon icon)
{
    QString text = saved;
    // The parts are joined with '\r': the saved text, then the list note, then any follow-up.
    if (!listNote.isEmpty())
        text += QLatin1Char('\r') + listNote;
    if (!after.isEmpty())
        text += QLatin1Char('\r') + after;
    // A confirmation with a note about the list is a warning about the profile.
    if (!listNote.isEmpty() && icon == MsgIcon::Information)
        tell(text, ProfileTitle, MsgIcon::Exclamation);
    else
        tell(text, title, icon);
}

void frmSaveUpdate::SaveProfile()
{
    m_clientName = edtBankName->text();
    QString listNote;
    if (const QString problem = WriteProfile(&listNote); !problem.isEmpty()) {
        tell(problem, ProfileTitle, MsgIcon::Exclamation);
        return;
    }
    tellSaved(SavedOnly, listNote);
}

frmSaveUpdate::Sent frmSaveUpdate::sendUpdate()
{
    // notBegun marks a job that never started because the program was ending; any other failure is
    // a job failure.
    auto failed = [](const OutputResult &r) { return r.notBegun ? Sent::Ending : Sent::JobFailed; };
    // The sequential job goes first; if it fails, the e-mail job and the card are skipped.
    pages().updatePrinter(ctx, WizardPage::Sequential);
    if (const OutputResult r = SendOutput(ctx, ctx.state.CommandBuffer); !r.ok())
        return failed(r);
    pages().updatePrinter(ctx, WizardPage::Email);
    // An e-mail page left unset builds nothing, and nothing goes out for it.
    if (!ctx.state.CommandBuffer.isEmpty())
        if (const OutputResult r = SendOutput(ctx, ctx.state.CommandBuffer); !r.ok())
            return failed(r);
    // A request during the jobs: the card is not begun either.
    if (ProgramEnding())
        return Sent::Ending;

    const NetworkProfilePart network = pages().profilePart<NetworkProfilePart>(ctx);
    // As in the window, Enable takes priority over Disable.
    const ServiceChoice choice = network.enable    ? ServiceChoice::Enable
                                 : network.disable ? ServiceChoice::Disable
                                                   : ServiceChoice::None;
    if (m_session->SendSettings(network.newPassword, choice) != SendResult::Sent)
        return Sent::CardFailed;
    // Save is called only when a service choice went out; a password on its own is sent without
    // it.
    if (choice != ServiceChoice::None)
        m_session->Save();
    return Sent::All;  // the connection stays open
}

void frmSaveUpdate::UpdateSelectedPrinter()
{
    // On success the connection stays open; every failed outcome closes it here.
    switch (sendUpdate()) {
    case Sent::All:
        tell(Updated);
        return;
    case Sent::JobFailed:  // SendOutput has told why
    case Sent::Ending:
        break;
    case Sent::CardFailed:
        tell(CardUpdateFailed, netservices::Caption, MsgIcon::Exclamation);
        break;
    }
    m_session->Close();
}

void frmSaveUpdate::SaveAndUpdatePrinter()
{
    m_clientName = edtBankName->text();
    QString listNote;
    // The profile is written before anything is sent; if the write fails, nothing is sent to the
    // printer or the card.
    if (const QString problem = WriteProfile(&listNote); !problem.isEmpty()) {
        m_session->Close();
        tell(problem, ProfileTitle, MsgIcon::Exclamation);
        return;
    }
    switch (sendUpdate()) {
    case Sent::All:
        tellSaved(SavedToBankProfile, listNote, Updated);
        return;
    case Sent::JobFailed:
        m_session->Close();
        // The jobs failed but the profile exists, so only the save is reported.
        tellSaved(SavedOnly, listNote);
        return;
    case Sent::CardFailed:
        m_session->Close();
        tellSaved(SavedToBankProfile, listNote, CardUpdateFailed, netservices::Caption, MsgIcon::Exclamation);
        return;
    case Sent::Ending:
        m_session->Close();
        return;
    }
}

// ---- Back, Print, Close ----

void frmSaveUpdate::btnBack_Click() { WizardStep(ctx, this, WizardPage::Network); }

void frmSaveUpdate::btnPrint_Click()
{
    if (IWizardStart *start = pages().start())
        start->PrintSettings();
}

void frmSaveUpdate::btnCancel_Click() { Form_Unload(); }

void frmSaveUpdate::Form_Unload()
{
    // m_unloading stops the recursion when EndWizard unloads this page and comes back here.
    if (m_unloading)
        return;
    m_unloading = true;
    EndWizard(ctx);  // unloads this page too
    WizardUnload();
    m_unloading = false;
    // Shown outside the registry (or not unloaded by it): hidden all the same.
    hide();
}

void frmSaveUpdate::WizardUnload()
{
    m_session->Close();
    m_clientName.clear();
}

void frmSaveUpdate::closeEvent(QCloseEvent *event)
{
    // The window is never closed directly; Form_Unload ends the wizard and hides it.
    event->ignore();
    Form_Unload();
}

// Esc goes the same way as the close box.
void frmSaveUpdate::reject() { Form_Unload(); }
