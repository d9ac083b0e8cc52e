/*
 * Runs the names-and-passwords editor: a list widget of names, a parallel QStringList of
 * passwords, a name box, a password box and add, delete and clear buttons. Editing is driven by
 * the focus events that eventFilter catches. Leaving the name box looks the name up and loads a
 * matching entry, and leaving the Add button commits the boxes into both lists. m_pending marks
 * text that was typed but not committed, and the list asks about it before taking the focus.
 * Sending builds a job from both lists and asks for the new administrator password again when
 * entry 0 changed it.
 */
#include "frmUsers.h"

#include "FocusFilter.h"
#include "KeyFilter.h"
#include "frmMain.h"
#include "frmUsersPrint.h"
#include "frmVerify.h"
#include "modConstants.h"
#include "modOutput.h"

#include <QAction>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

SettingsWindowParams usersParams()
{
    SettingsWindowParams p;
    p.baseCaption = users::Caption;
    p.tag = users::FolderTag;
    p.fileTag = users::FileTag;
    p.filter = users::Filter;
    p.fileTitle = users::FileTitle;
    p.questionNew = users::SaveQuestion;
    p.helpTopic = users::HelpTopic;
    p.helpGated = true;
    p.layout = SettingsLayout::Custom;
    p.ownerOnly = true;
    p.hasPrint = true;
    p.confirmation = users::Confirmation;
    p.newMarksSaved = false;
    p.updatePrinterTwips = QRect(3600, 3360, 1215, 375);
    p.widthTwips = 6120;
    p.heightTwips = 3930;
    p.newItem = {QStringLiteral("New..."), QKeySequence(Qt::CTRL | Qt::Key_N)};
    p.openItem = {QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O)};
    p.saveItem = {QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S)};
    p.saveAsItem = {QStringLiteral("Save As...")};
    p.printItem = {QStringLiteral("Print Names && Passwords - Printer &Utiliity List"), QKeySequence(Qt::CTRL | Qt::Key_P)};
    p.secondPrintName = QStringLiteral("mnuFilePrinter");
    p.secondPrintItem = {QStringLiteral("Print Names && Passwords - &Printer Resident List")};
    p.exitItem = {QStringLiteral("&Exit")};
    return p;
}

// Strips trailing spaces only; leading spaces and tabs stay. "ab  " becomes "ab" and "   " becomes
// empty, which is the case nameBlank tests.
QString withoutTrailingBlanks(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    text.truncate(n);
    return text;
}

// The static_cast holds only for FocusIn and FocusOut events, the only two cases eventFilter
// passes here.
bool isFocusMove(const QEvent *event) { return IsFocusMove(static_cast<const QFocusEvent *>(event)->reason()); }

}  // namespace

frmUsers::frmUsers(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, usersParams(), parent)
{
    setObjectName(QStringLiteral("frmUsers"));
    QWidget *form = formArea();
    const QFont mono = FaceFont(QStringLiteral("Courier New"), 9.75);

    lstUsers = new QListWidget(form);
    lstUsers->setObjectName(QStringLiteral("lstUsers"));
    lstUsers->setGeometry(TwipsRect(120, 240, 2175, 3420));
    lstUsers->setFont(mono);
    lstUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    lstUsers->setUniformItemSizes(true);
    lstUsers->setContextMenuPolicy(Qt::NoContextMenu);

    fraUser = new QGroupBox(form);
    fraUser->setObjectName(QStringLiteral("fraUser"));
    fraUser->setGeometry(TwipsRect(2640, 120, 3255, 2775));

    auto label = [this](QLabel *&member, const char *name, const QString &caption, QRect place) {
        member = new QLabel(caption, fraUser);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(place);
        member->setAlignment(Qt::AlignRight | Qt::AlignTop);
    };
    label(LblUser, "LblUser", QStringLiteral("Name:"), TwipsRect(480, 480, 960, 255));
    label(lblPassword, "lblPassword", QStringLiteral("Password:"), TwipsRect(600, 960, 840, 255));

    auto box = [&mono](QLineEdit *&member, const char *name, QWidget *parentWidget, QRect place) {
        member = new QLineEdit(parentWidget);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(place);
        member->setFont(mono);
        member->setContextMenuPolicy(Qt::NoContextMenu);
    };
    box(txtUser, "txtUser", form, TwipsRect(4200, 480, 1215, 375));
    box(txtPassword, "txtPassword", fraUser, TwipsRect(1560, 840, 1215, 375));
    MakePasswordBox(txtPassword);
    // txtUser is parented to the form area, not to fraUser, yet it lies inside the group box's
    // rectangle, so it is raised to be drawn above the box.
    txtUser->raise();

    auto button = [this](QPushButton *&member, const char *name, const QString &caption, int x, int y,
                         const char *tip) {
        member = new QPushButton(caption, fraUser);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(TwipsRect(x, y, 1215, 375));
        member->setToolTip(QLatin1String(tip));
        member->setAutoDefault(false);
    };
    button(cmdAddUser, "cmdAddUser", QStringLiteral("Add / Update"), 1000, 1560,
           "Adds current name and password to the list of users");
    button(cmdDeleteUser, "cmdDeleteUser", QStringLiteral("Delete"), 300, 2160,
           "Removes the current name and password from the list of users");
    button(cmdClear, "cmdClear", QStringLiteral("Clear"), 1680, 2160, "Clears the current name and password entry");

    addSeparatorLine(2640, 5880, 3120);
    // The alias shares the base window's second print action, so enabling or disabling either name
    // acts on one menu item.
    mnuFilePrinter = mnuFileSecondPrint;

    const QList<QWidget *> order = {txtUser, txtPassword, cmdAddUser, cmdDeleteUser, cmdClear, cmdDownload, lstUsers};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Text changes from the user and from code alike, as the boxes' change handlers expect.
    // The whole text is held to the password rule after every change (typing, paste, drop); a
    // refused key or paste changes nothing and runs no handler.
    connect(txtUser, &QLineEdit::textChanged, this, [this] {
        const QString before = m_lastUser;
        if (ApplyPasswordRule(txtUser, ctx.state.PasswordChars, m_lastUser) != before)
            txtUser_Change();
    });
    connect(txtPassword, &QLineEdit::textChanged, this, [this] {
        const QString before = m_lastPassword;
        if (ApplyPasswordRule(txtPassword, ctx.state.PasswordChars, m_lastPassword) != before)
            txtPassword_Change();
    });
    connect(lstUsers, &QListWidget::itemSelectionChanged, this, [this] { lstUsers_Click(); });
    connect(cmdAddUser, &QPushButton::clicked, this, [this] { cmdAddUser_Click(); });
    connect(cmdDeleteUser, &QPushButton::clicked, this, [this] { cmdDeleteUser_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    // The viewport is watched as well as the list because mouse presses on rows arrive at the
    // viewport, not at the list widget itself.
    for (QObject *o : {static_cast<QObject *>(txtUser), static_cast<QObject *>(txtPassword),
                       static_cast<QObject *>(cmdAddUser), static_cast<QObject *>(lstUsers),
                       static_cast<QObject *>(lstUsers->viewport())})
        o->installEventFilter(this);

    txtUser->setFocus(Qt::OtherFocusReason);  // where the window starts when it is shown
}

frmUsers::~frmUsers() = default;

void frmUsers::LoadControls()
{
    // Starts with only the name box usable; the password box opens once a name is typed
    // (txtUser_Change).
    cmdDeleteUser->setEnabled(false);
    cmdClear->setEnabled(false);
    cmdAddUser->setEnabled(false);
    txtUser->setEnabled(true);
    txtPassword->setEnabled(false);
    m_pending = false;
    // ReadFile passes m_maxEntries on as the entry limit, so a file read before this runs meets
    // the default of 1.
    m_maxEntries = MaxUserEntries(ctx.state.ProductCode);
    const bool print = UsersPrintAllowed(ctx.state.ProductCode);
    mnuFilePrint->setEnabled(print);
    mnuFilePrinter->setEnabled(print);
}

void frmUsers::ResetOptions()
{
    // A fresh list holds only the administrator at row 0, the row that cmdDeleteUser never removes
    // and that cmdDownload reads the admin password from.
    UserList list;
    list.names << ctx.state.AdminUser;
    list.passwords << ctx.state.AdminPassword;
    setList(list);
}

UserList frmUsers::Entries() const
{
    UserList list;
    list.names.reserve(lstUsers->count());
    for (int k = 0; k < lstUsers->count(); ++k)
        list.names << lstUsers->item(k)->text();
    // Row k of the names and entry k of the passwords match only while every edit changes both at
    // the same index, as the add, delete and setList paths do.
    list.passwords = lstPasswords;
    return list;
}

void frmUsers::setList(const UserList &list)
{
    // Blocked so that clearing and refilling fire no itemSelectionChanged, which would run
    // lstUsers_Click and overwrite the boxes.
    const QSignalBlocker block(lstUsers);
    lstUsers->clear();
    lstUsers->addItems(list.names);
    lstPasswords = list.passwords;
}

int frmUsers::findName(const QString &name) const
{
    // Exact, case-sensitive comparison; the first match wins, and -1 means no match.
    for (int k = 0; k < lstUsers->count(); ++k)
        if (lstUsers->item(k)->text() == name)
            return k;
    return -1;
}

bool frmUsers::nameBlank() const { return withoutTrailingBlanks(txtUser->text()).isEmpty(); }

// Selects a row from code and loads it as a click does.
void frmUsers::selectEntry(int row)
{
    {
        // Blocked so the handler runs once, by the explicit call below, and not a second time from
        // the selection signal.
        const QSignalBlocker block(lstUsers);
        lstUsers->setCurrentRow(row);
    }
    lstUsers_Click();
}

// ---- name box ----

void frmUsers::txtUser_KeyPress(int &KeyAscii)
{
    // Enter is dropped and moves the focus on; the resulting FocusOut runs the lookup in
    // txtUser_LostFocus.
    if (KeyAscii == 13) {
        KeyAscii = 0;
        focusNextChild();
    }
}

void frmUsers::txtUser_Change()
{
    const bool blank = nameBlank();
    if (blank)
        cmdAddUser->setEnabled(false);
    // Any change of the name empties the password box, so an edited name never keeps another
    // entry's password.
    txtPassword->setText(QString());
    txtPassword->setEnabled(!blank);
    cmdClear->setEnabled(!blank);
    m_pending = true;
}

void frmUsers::txtUser_GotFocus() { txtUser->selectAll(); }

void frmUsers::txtUser_LostFocus()
{
    // Writing back the trimmed name runs txtUser_Change only when trimming changed it, which
    // empties the password box; a matching row then refills both boxes through selectEntry.
    const QString name = withoutTrailingBlanks(txtUser->text());
    txtUser->setText(name);
    const int row = findName(name);
    if (row >= 0)
        selectEntry(row);
    else
        cmdDeleteUser->setEnabled(false);
}

// ---- password box ----

void frmUsers::txtPassword_KeyPress(int &KeyAscii)
{
    // Acts only while Add is enabled. Focus moves on first, then the click returns focus to the
    // name box, and that move away from the Add button is what runs cmdAddUser_LostFocus and
    // commits.
    if (KeyAscii == 13 && cmdAddUser->isEnabled()) {
        KeyAscii = 0;
        focusNextChild();
        cmdAddUser->click();
    }
}

void frmUsers::txtPassword_Change()
{
    // Add is only ever enabled here, never disabled.
    if (!txtPassword->text().isEmpty() && !nameBlank())
        cmdAddUser->setEnabled(true);
    m_pending = true;
}

void frmUsers::txtPassword_GotFocus()
{
    txtPassword->selectAll();
    if (txtUser->text() == ctx.state.AdminUser)
        tell(users::AdminNoticeStart + ctx.state.AdminUser + users::AdminNoticeEnd);
    // Enables Add for any non-blank name, even with an empty password, so committing can store an
    // empty password.
    if (!nameBlank())
        cmdAddUser->setEnabled(true);
}

// ---- buttons ----

void frmUsers::cmdAddUser_Click() { txtUser->setFocus(Qt::OtherFocusReason); }

// The commit step runs when Add loses focus, because cmdAddUser_Click only moves the focus. An
// existing name has its password replaced in place. A new name is appended unless the list is
// full: with m_maxEntries 8 and 8 rows, the limit message shows, focus goes to Clear and the boxes
// keep their text.
void frmUsers::cmdAddUser_LostFocus()
{
    const QString name = withoutTrailingBlanks(txtUser->text());
    if (name.isEmpty()) {
        cmdAddUser->setEnabled(false);
        return;
    }
    const QString password = withoutTrailingBlanks(txtPassword->text());
    const int row = findName(name);
    if (row >= 0) {
        lstUsers->item(row)->setText(name);
        lstPasswords[row] = password;
    } else if (lstUsers->count() >= m_maxEntries) {
        tell(users::LimitMessage + QString::number(m_maxEntries));
        cmdClear->setFocus(Qt::OtherFocusReason);
        return;
    } else {
        const QSignalBlocker block(lstUsers);
        lstUsers->addItem(name);
        lstPasswords << password;
    }
    // Clearing the boxes runs their change handlers, which set m_pending again, so it is reset
    // last.
    FileSaved = false;
    txtUser->setText(QString());
    txtPassword->setText(QString());
    cmdAddUser->setEnabled(false);
    cmdDeleteUser->setEnabled(false);  // the boxes name no entry now
    txtUser->setFocus(Qt::OtherFocusReason);
    m_pending = false;
}

void frmUsers::cmdClear_Click()
{
    // The cleared name runs txtUser_Change, which sets m_pending; lstUsers_GotFocus ignores that
    // while the name is blank.
    txtUser->setText(QString());
    txtPassword->setText(QString());
    txtPassword->setEnabled(false);
    cmdAddUser->setEnabled(false);
    cmdDeleteUser->setEnabled(false);
    cmdClear->setEnabled(false);
    txtUser->setFocus(Qt::OtherFocusReason);
}

void frmUsers::cmdDeleteUser_Click()
{
    const QString name = txtUser->text();
    // The selected entry when the box shows it, else the first of that name.
    const QList<QListWidgetItem *> selected = lstUsers->selectedItems();
    int row = selected.isEmpty() ? -1 : lstUsers->row(selected.first());
    if (row < 0 || lstUsers->item(row)->text() != name)
        row = findName(name);
    // The administrator entry stays, whatever enabled the button.
    if (row > 0 && name != ctx.state.AdminUser) {
        const QSignalBlocker block(lstUsers);
        // takeItem detaches the row and delete frees it; the same index is dropped from
        // lstPasswords to keep the two lists aligned. A name not found gives -1 and deletes
        // nothing.
        delete lstUsers->takeItem(row);
        lstPasswords.removeAt(row);
    }
    cmdClear_Click();
    cmdDeleteUser->setEnabled(false);
    txtUser->setFocus(Qt::OtherFocusReason);
}

// ---- the list ----

void frmUsers::lstUsers_Click()
{
    // With no selection, both boxes are emptied and Delete is disabled.
    const QList<QListWidgetItem *> selected = lstUsers->selectedItems();
    const int row = selected.isEmpty() ? -1 : lstUsers->row(selected.first());
    const QString name = row >= 0 ? lstUsers->item(row)->text() : QString();
    txtUser->setText(name);
    txtPassword->setText(row >= 0 ? lstPasswords.value(row) : QString());
    // Setting the texts runs the change handlers: txtPassword_Change may enable Add and both
    // handlers set m_pending. Both are therefore undone after the texts are set.
    m_pending = false;
    cmdAddUser->setEnabled(false);
    cmdDeleteUser->setEnabled(row >= 0 && name != ctx.state.AdminUser);
}

void frmUsers::lstUsers_GotFocus()
{
    // When an uncommitted, non-blank entry would be lost, the user is asked first. No sends focus
    // back to the password box and sets m_listRefused, so eventFilter swallows the click that
    // brought the focus. Yes is the default answer.
    m_listRefused = false;
    if (!nameBlank() && m_pending &&
        tell(users::PendingQuestion, QStringLiteral("Warning"), MsgIcon::Exclamation, MsgButtons::YesNo,
             MsgResult::Yes) == MsgResult::No) {
        m_listRefused = true;
        txtPassword->setFocus(Qt::OtherFocusReason);
        return;
    }
    lstUsers_Click();
}

// ---- sending ----

void frmUsers::cmdDownload_Click()
{
    AppState &s = ctx.state;
    s.CommandBuffer.clear();
    // The frame's login carries the administrator password in force before any change below.
    const JobFrame frame = SettingsJobFrame(s);
    const UserList list = Entries();
    // An empty list sends nothing; the buffer has already been cleared.
    if (list.size() == 0)
        return;
    const QString adminPassword = list.passwords.value(0);
    // Row 0 goes into the body only after a verified change. With the admin password unchanged,
    // first stays 1 and the body starts at row 1.
    int first = 1;
    bool verified = false;
    if (adminPassword != s.AdminPassword) {
        VerifyPassword = users::NotVerified;
        {
            frmVerify verify(this);
            ctx.platform.dialogs->runModal(&verify);
        }
        // The dialog writes VerifyPassword only on OK, so NotVerified here means it was cancelled.
        if (VerifyPassword == users::NotVerified)
            return;
        const bool same = VerifyPassword == adminPassword;
        // Reset at once so a later send starts unverified again.
        VerifyPassword = users::NotVerified;
        if (!same) {
            tell(users::VerifyFailed, users::VerifyFailedTitle, MsgIcon::Critical);
            return;
        }
        tell(users::VerifyPassed, users::VerifyPassedTitle);
        verified = true;
        first = 0;
    }
    s.CommandBuffer = Framed(frame, UsersJobBody(list, first));
    const OutputResult result = SendOutput(ctx, s.CommandBuffer);
    if (result.ok()) {
        // Only a change that went out replaces the password the utility logs in with.
        if (verified) {
            // Goes through the main window when there is one, else straight into the state.
            if (s.MainForm)
                s.MainForm->SetAdminPassword(adminPassword);
            else
                s.AdminPassword = adminPassword;
        }
        tell(users::Confirmation);
    }
    // Cleared after each send that reached this point, whether or not it succeeded.
    s.CommandBuffer.clear();
}

void frmUsers::mnuFilePrinter_Click()
{
    AppState &s = ctx.state;
    // Sends a single command for the printer's own list; the window's lists are not involved.
    s.CommandBuffer = CommandJob(s, PrinterResidentListCommand());
    SendOutput(ctx, s.CommandBuffer);
}

// ---- file ----

void frmUsers::mnuFileSave_Click()
{
    SettingsWindow::mnuFileSave_Click();
    // The base save is followed by a return of the focus to the name box.
    txtUser->setFocus(Qt::OtherFocusReason);
}

void frmUsers::mnuFileSaveAs_Click()
{
    SettingsWindow::mnuFileSaveAs_Click();
    txtUser->setFocus(Qt::OtherFocusReason);
}

QString frmUsers::WriteFile(const QString &path)
{
    const UserList list = Entries();
    // A non-empty text from UplWriteProblem refuses the write and is returned as the error.
    if (const QString e = UplWriteProblem(list, ctx.state.AdminUser, ctx.state.PasswordChars); !e.isEmpty())
        return e;
    return WriteFileSafely(path, UplFileBytes(list, *ctx.platform.random), true);
}

ReadStatus frmUsers::ReadFile(const QString &path, QString *error)
{
    QByteArray bytes;
    // A read failure returns Unreadable with the reader's text.
    if (const QString e = ReadWholeFile(path, &bytes); !e.isEmpty()) {
        *error = e;
        return ReadStatus::Unreadable;
    }
    UserList list;
    QString twice;
    // ReadUpl applies the entry limit, the administrator name and the password characters. The
    // window's list is replaced only on Ok. A name reported twice becomes the error text that
    // WrongFileText appends; other failures leave error untouched.
    const ReadStatus st =
        ReadUpl(std::move(bytes), m_maxEntries, ctx.state.AdminUser, ctx.state.PasswordChars, &list, &twice);
    if (st == ReadStatus::Ok)
        setList(list);
    else if (!twice.isEmpty())
        *error =
            QStringLiteral("The file \"%1\" gives the name \"%2\" twice.").arg(QDir::toNativeSeparators(path), twice);
    return st;
}

QString frmUsers::WrongFileText(const QString &error) const
{
    return error.isEmpty() ? WrongFileMessage : WrongFileMessage + QLatin1Char('\n') + error;
}

void frmUsers::AfterOpen()
{
    // Clearing the boxes runs their change handlers like any other text change.
    txtUser->setText(QString());
    txtPassword->setText(QString());
    txtUser->setFocus(Qt::OtherFocusReason);
}

bool frmUsers::BuildReport(ReportForm &form)
{
    frmUsersPrint::Form_Load(form, ctx.state, Entries());
    return true;
}

QString frmUsers::ReportInfoText() const { return frmUsersPrint::ReportInfoText(); }

// ---- events ----

bool frmUsers::eventFilter(QObject *watched, QEvent *event)
{
    // Return or Enter in either box becomes KeyAscii 13, and a handler that sets it to 0 consumes
    // the event. Focus handlers run only for moves that IsFocusMove accepts. All other events go
    // on to the base filter.
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        int KeyAscii = 13;
        if (watched == txtUser)
            txtUser_KeyPress(KeyAscii);
        else if (watched == txtPassword)
            txtPassword_KeyPress(KeyAscii);
        if (KeyAscii == 0)
            return true;
        break;
    }
    case QEvent::FocusIn:
        if (!isFocusMove(event))
            break;
        if (watched == txtUser) {
            txtUser_GotFocus();
        } else if (watched == txtPassword) {
            txtPassword_GotFocus();
        } else if (watched == lstUsers) {
            lstUsers_GotFocus();
        }
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            // A mouse click places the cursor after the focus arrives; select again after it.
            QTimer::singleShot(0, box, [box] {
                if (box->hasFocus())
                    box->selectAll();
            });
        }
        break;
    case QEvent::FocusOut:
        if (!isFocusMove(event))
            break;
        if (watched == txtUser)
            txtUser_LostFocus();
        else if (watched == cmdAddUser)
            cmdAddUser_LostFocus();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click on a row whose pending-entry question was answered No selects nothing.
        if (watched == lstUsers->viewport() && m_listRefused) {
            m_listRefused = false;
            // The release of that same press is swallowed too, so the list never receives half a
            // click.
            m_swallowMouse = true;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == lstUsers->viewport() && m_swallowMouse) {
            m_swallowMouse = false;
            return true;
        }
        break;
    default:
        break;
    }
    return SettingsWindow::eventFilter(watched, event);
}
