/*
 * Runs the settings wizard's start page. It lists the clients read from UserData in an editable
 * combo box. Through the WizardPages registry it loads a picked client's profile into the
 * sequential, e-mail and network pages. It can delete a profile file and its list line, then
 * rewrite the list. Picking or resetting a client first unloads the other pages, and m_picked
 * records whether the shown text is still an unedited pick. Form_Load marks the run as a wizard
 * run and announces this page to the registry, which Form_Unload and the destructor consult.
 */
#include "frmKVBWizard.h"

#include "appstate.h"
#include "clientProfiles.h"
#include "clock.h"
#include "frmKVBWizardPrint.h"
#include "netlineRunState.h"
#include "ReportForm.h"
#include "twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace clientprofiles;

// All positions are in twips and converted by TwipsRect; the window has no menu bar.
frmKVBWizard::frmKVBWizard(const LoadKey &, AppContext &context, QWidget *parent)
    : WindowShell(context, {.caption = kvbwizard::Caption, .widthTwips = 6195, .heightTwips = 3975, .menuBar = false},
                  parent)
{
    setObjectName(QStringLiteral("frmKVBWizard"));

    Label1 = new QLabel(QStringLiteral("Client Profiles"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsRect(240, 240, 2415, 255));

    cboBank = new QComboBox(this);
    cboBank->setObjectName(QStringLiteral("cboBank"));
    // Editable so a client name can be typed; at load the edit text is set to NewClient.
    cboBank->setEditable(true);
    // A typed text is neither added to the list nor completed from it.
    cboBank->setInsertPolicy(QComboBox::NoInsert);
    cboBank->setCompleter(nullptr);
    cboBank->setGeometry(TwipsRect(240, 510, 5715, 315));
    // The box picks the entry a typed text matches when the typing is finished (Enter, the focus
    // leaving) and reports it as activated; a typed text is no choice of a client.
    QObject::disconnect(cboBank->lineEdit(), &QLineEdit::editingFinished, cboBank, nullptr);
    connect(cboBank, &QComboBox::activated, this, [this](int index) { cboBank_Click(index); });
    // Any keystroke in the text drops the pick, so Delete ignores the entry until it is picked
    // again.
    connect(cboBank->lineEdit(), &QLineEdit::textEdited, this, [this] { m_picked = -1; });

    // Without auto-default a focused button never becomes the dialog's default, so Enter does not
    // click it.
    auto button = [this](QPushButton *&member, const char *name, const QString &caption, const QRect &place) {
        member = new QPushButton(caption, this);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(place);
        member->setAutoDefault(false);
    };
    button(btnDefault, "btnDefault", QStringLiteral("Default"), TwipsRect(2400, 960, 1095, 375));
    button(btnPrint, "btnPrint", QStringLiteral("Print"), TwipsRect(3630, 960, 1095, 375));
    button(btnDelete, "btnDelete", QStringLiteral("Delete"), TwipsRect(4860, 960, 1095, 375));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(TwipsRect(240, 1500, 5715, 1695));
    Label2 =
        new QLabel(QStringLiteral("The Sequential MICR, Email Server, and Network Services options are available for "
                                  "KVB printers only. Before proceeding, you need the IP address of the printer, a "
                                  "POP3 email server account, and a sample check on hand. Refer to the User's "
                                  "Guide for more information"),
                   Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(TwipsRect(120, 120, 5475, 1095));
    Label3 = new QLabel(QStringLiteral("Select a client profile and click Next to start configuring."), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);
    Label3->setGeometry(TwipsRect(120, 1140, 5475, 435));

    button(btnNext, "btnNext", QStringLiteral("Next"), TwipsRect(3630, 3420, 1095, 375));
    button(btnCancel, "btnCancel", QStringLiteral("Cancel"), TwipsRect(4860, 3420, 1095, 375));
    connect(btnDefault, &QPushButton::clicked, this, [this] { btnDefault_Click(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDelete_Click(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNext_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });

    // The tab chain follows the visual order: the list, the top row of buttons left to right, then
    // Next and Cancel.
    setTabOrder(cboBank, btnDefault);
    setTabOrder(btnDefault, btnPrint);
    setTabOrder(btnPrint, btnDelete);
    setTabOrder(btnDelete, btnNext);
    setTabOrder(btnNext, btnCancel);
}

// The registry may already be gone (find returns null); otherwise it is told this start page is
// leaving.
frmKVBWizard::~frmKVBWizard()
{
    if (auto *pages = ctx.run.find<WizardPages>())
        pages->leaveStart(this);
}

NetlineRunState &frmKVBWizard::run() const { return ctx.run.get<NetlineRunState>(); }

void frmKVBWizard::Form_Load()
{
    update();
    run().isFromWizard = true;
    ctx.run.get<WizardPages>().announceStart(this);
    cboBank->setEditText(NewClient);
    // Kept with a trailing slash so LoadProfile can build profilePath by appending the client
    // name.
    m_userData = ctx.state.UserDataDir + QLatin1Char('/');

    const ClientList list = ReadClientList(ctx.state.UserDataDir);
    // Remembered so that rewriteList refuses to write a list that was only partly read, which
    // would lose the unread lines.
    m_listReadWhole = list.readWhole;
    cboBank->addItems(list.entries);
    // Set again because adding items to an empty combo box makes the first entry current and puts
    // its text in the edit box.
    cboBank->setEditText(NewClient);
    m_picked = -1;
    // The entries that were read stay in the list; the error is only reported.
    if (!list.error.isEmpty())
        tell(list.error, Title);
}

void frmKVBWizard::cboBank_Click(int index)
{
    m_picked = index;
    const QString entry = cboBank->itemText(index);
    // The pages are discarded before anything is checked, so even NewClient or a bad name leaves
    // them cleared.
    discardPages({WizardPage::Email, WizardPage::Sequential, WizardPage::Network, WizardPage::SaveUpdate});
    if (entry == NewClient)
        return;
    // An empty path means the entry names no profile in UserData; clientName keeps its earlier
    // value.
    if (ClientProfilePath(ctx.state.UserDataDir, entry).isEmpty()) {
        tell(InvalidNameMessage, Title);
        return;
    }
    run().clientName = entry;
    LoadProfile();
}

void frmKVBWizard::discardPages(std::initializer_list<WizardPage> order)
{
    // The pages' close handlers end the wizard, as their Cancel does; here the wizard goes on, so
    // none of them asks its save question (isFromWizard is still set when the first one runs,
    // and ending marks the others saved) and the flag is set again afterwards.
    UnloadWizardPages(ctx, order);
    run().isFromWizard = true;
}

void frmKVBWizard::LoadProfile()
{
    NetlineRunState &r = run();
    // profilePath is what the wizard report prints as lblFileName; the file actually read comes
    // from ClientProfilePath.
    r.profilePath = m_userData + r.clientName;
    const ProfileRead read = ReadClientProfile(ClientProfilePath(ctx.state.UserDataDir, r.clientName));
    // Unreadable carries its own error text; any other status that is not Ok gets the generic
    // wrong-file message.
    if (read.status == ReadStatus::Unreadable) {
        tell(read.error, WrongFileTitle);
        return;
    }
    if (read.status != ReadStatus::Ok) {
        tell(WrongFileMessage, WrongFileTitle);
        return;
    }
    // Each page, made on first reference, takes its part in page order; the save page then saves
    // this client.
    const ClientProfileParts parts = SplitClientProfile(read.profile);
    WizardPages &pages = ctx.run.get<WizardPages>();
    pages.applyProfile(ctx, parts.sequential);
    pages.applyProfile(ctx, parts.email);
    pages.applyProfile(ctx, parts.network);
    pages.applyProfile(ctx, ClientNamePart{r.clientName});
}

void frmKVBWizard::btnDefault_Click()
{
    // The first entry becomes the current one too (no choice: nothing is activated), so the
    // arrow keys go on from there.
    if (cboBank->count() > 0) {
        cboBank->setCurrentIndex(0);
        cboBank->setEditText(cboBank->itemText(0));
    } else {
        cboBank->setEditText(NewClient);
    }
    // Setting the index from code is no pick, so Delete stays inert until an entry is activated.
    m_picked = -1;
    discardPages({WizardPage::SaveUpdate, WizardPage::Network, WizardPage::Email, WizardPage::Sequential});
}

void frmKVBWizard::btnDelete_Click()
{
    const MsgResult answer =
        ctx.platform.dialogs->message(this, {kvbwizard::DeleteQuestion, QStringLiteral("Notification"),
                                             MsgIcon::Information, MsgButtons::YesNo, MsgResult::Yes});
    // Any answer but Yes keeps the profile.
    if (answer != MsgResult::Yes)
        return;
    DeleteProfile();
}

void frmKVBWizard::DeleteProfile()
{
    // Only an entry picked from the list, after the first, and not edited since.
    const int index = m_picked;
    // Index 0, the entry Default shows, is never deleted. setEditText from code does not emit
    // textEdited, so m_picked can survive such a change. The text comparison catches this: with
    // m_picked 2 and "Bank" now in the box, nothing happens.
    if (index <= 0 || index >= cboBank->count() || cboBank->currentText() != cboBank->itemText(index))
        return;
    const QString entry = cboBank->itemText(index);
    const QString path = ClientProfilePath(ctx.state.UserDataDir, entry);
    if (path.isEmpty()) {
        // A line that names no profile of UserData: it goes from the list, no file is touched.
        tell(InvalidNameMessage, Title);
    } else if (const QFileInfo info(path); info.exists() || info.isSymLink()) {
        QFile file(path);
        if (!file.remove()) {
            // A failed remove leaves the list line in place, so the list and the files stay in
            // step.
            tell(kvbwizard::DeleteFailed.arg(path, file.errorString()), Title);
            return;
        }
    }
    // A profile already gone still leaves the list.
    cboBank->removeItem(index);
    // No current entry and an empty text, so a repeated Delete does nothing.
    cboBank->setCurrentIndex(-1);
    cboBank->setEditText(QString());
    m_picked = -1;
    // The list file is rewritten after every removal from the combo box.
    rewriteList();
}

ClientList frmKVBWizard::clientList() const
{
    ClientList list;
    list.entries.reserve(cboBank->count());
    for (int i = 0; i < cboBank->count(); ++i)
        list.entries << cboBank->itemText(i);
    // The entries reflect the combo box now, with deletions and added clients; the flag is the one
    // from load.
    list.readWhole = m_listReadWhole;
    return list;
}

void frmKVBWizard::addClient(const QString &name) { cboBank->addItem(name); }

void frmKVBWizard::rewriteList()
{
    const ClientList list = clientList();
    if (!list.readWhole) {
        tell(ClientListNotRewrittenMessage(ctx.state.UserDataDir), Title);
        return;
    }
    // An empty error string means the write succeeded.
    if (const QString error = WriteClientList(ctx.state.UserDataDir, list.entries); !error.isEmpty())
        tell(error, Title);
}

void frmKVBWizard::btnNext_Click()
{
    // The sequential page gets its wizard layout before the step shows it.
    ctx.run.get<WizardPages>().setWizardLayout(ctx, WizardPage::Sequential);
    WizardStep(ctx, this, WizardPage::Sequential);
}

void frmKVBWizard::PrintSettings()
{
    const std::optional<QString> printer = ctx.platform.dialogs->choosePrinter(this, QStringLiteral("Page Setup"));
    // The printer dialog was cancelled: nothing is printed.
    if (!printer)
        return;
    ReportForm form;
    form.caption = kvbwizard::Caption;
    // The date stamp comes from the context's clock.
    frmKVBWizardPrint::Form_Load(form, ctx.state, ctx.platform.clock->now());

    // A page not loaded is loaded with its defaults.
    const ClientProfileParts parts = ctx.run.get<WizardPages>().profileParts(ctx);
    const SequentialValues &s = parts.sequential;
    const EmailAccount &e = parts.email;
    const NetworkProfilePart &n = parts.network;
    frmKVBWizardPrint::SetValues(form, {.clientName = run().clientName,
                                        .field = s.field,
                                        .position = s.position,
                                        .length = s.length,
                                        .prevCheckNum = s.prevCheckNum,
                                        .savePeriod = s.savePeriod,
                                        .emailServer = e.server,
                                        .accountUser = e.user,
                                        .accountPassword = e.password,
                                        .portNumber = e.port,
                                        .ipAddress = n.ipAddress,
                                        .userName = n.userName,
                                        .newPassword = n.newPassword,
                                        .enabled = n.enable,
                                        .profilePath = run().profilePath});

    QString error;
    // A failure that comes with no error text is not reported.
    if (!PrintReportForm(ctx, *printer, form, &error) && !error.isEmpty())
        tell(kvbwizard::ReportFailed.arg(*printer, error), kvbwizard::Caption);
}

void frmKVBWizard::WizardUnload() { EndWizard(ctx); }

void frmKVBWizard::Form_Unload()
{
    WizardPages &pages = ctx.run.get<WizardPages>();
    // While the registry holds this page as Start, its unload ends the wizard through
    // WizardUnload. Otherwise the wizard is ended and the page hidden here.
    if (pages.loaded(WizardPage::Start) == this) {
        pages.unload(WizardPage::Start);
        return;
    }
    EndWizard(ctx);
    hide();
}

void frmKVBWizard::btnCancel_Click() { Form_Unload(); }

void frmKVBWizard::closeEvent(QCloseEvent *event)
{
    // The window is hidden by the unload itself.
    event->ignore();
    Form_Unload();
}

// Esc and any rejection take the same path as Cancel instead of only hiding the dialog.
void frmKVBWizard::reject() { Form_Unload(); }
