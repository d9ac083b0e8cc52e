// The names and passwords window driven headlessly: shown, made active and used with the
// keyboard and the mouse as a user does, the focus driving the edits.
#include "ReportForm.h"
#include "doubles.h"
#include "frmUsers.h"
#include "frmUsersPrint.h"
#include "frmVerify.h"
#include "modUtilCrypt.h"
#include "windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A settings job logging in as ADMIN with the password given.
QByteArray AdminJob(const QByteArray &body, const char *password)
{
    // The login name is always ADMIN; only the password varies, converted from a Latin-1 literal
    // so each expectation names the password the window should log in with when it builds the job.
    return SettingsJobBytes(body, QStringLiteral("ADMIN"), QString::fromLatin1(password));
}

using Action = std::function<void()>;

// Each test drives one frmUsers built on the shared TestContext; loops inside a test reset w and
// open a fresh window per case, so no state of one case's window leaks into the next.
class UsersWindow : public ::testing::Test {
public:
    // Holds the program state, t.dialogs (queued answers and a log of messages and file dialogs),
    // the spooler's jobs, settings, a temporary folder and the page printer that the tests
    // inspect.
    TestContext t;
    // Null until open() runs and again after a test resets it; TearDown checks for that.
    std::unique_ptr<Loaded<frmUsers>> w;

    // Every state value is written before the window is built, since the window is constructed
    // last and the loaded window is what the checks then read; the product code decides the entry
    // limit and which menu items are enabled.
    void open(int productCode, const QString &adminPassword = QStringLiteral("ADM1"))
    {
        t.state().ProductCode = qint16(productCode);
        // Login is on for product codes 1, 2, 3 and 5; with code 4 the job carries no name and
        // password, as the last part of the send test expects.
        t.state().UseLogin = productCode == 1 || productCode == 2 || productCode == 3 || productCode == 5;
        t.state().AdminPassword = adminPassword;
        // One printer is configured, so every job the spooler takes names it, as checked after a
        // send.
        t.setPrinters({QStringLiteral("MICR-1")});
        w = std::make_unique<Loaded<frmUsers>>(t.ctx);
    }
    // Shown and active, with the focus where the window puts it.
    void openShown(int productCode, const QString &adminPassword = QStringLiteral("ADM1"))
    {
        // Showing and activating, then processing events, lets the window place its initial focus
        // before the first step's snapshot, which expects focus=txtUser.
        open(productCode, adminPassword);
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
    }
    // Runs after each test body; a loop may already have reset w to null, hence the check before
    // marking the list saved.
    void TearDown() override
    {
        if (w)
            w->FileSaved = true;  // no save question when the fixture ends
    }

    // What a user sees: the list, the passwords behind it, the boxes, the enabled controls
    // (P password box, A Add / Update, D Delete, C Clear), the focus and whether it is saved.
    QString seen() const
    {
        // Produces one comparable line, e.g. after committing BOB with PW 1: "ADMIN,BOB | ADM1,PW
        // 1 | user= pass= | on= focus=txtUser unsaved"; an empty password shows as two adjacent
        // commas, as in "ADM1,J,".
        const UserList l = w->Entries();
        QString on;
        // The letters are appended in the fixed order P, A, D, C, so all four enabled reads
        // on=PADC and none enabled reads on=.
        for (const auto &[widget, letter] : {std::pair<QWidget *, char>{w->txtPassword, 'P'}, {w->cmdAddUser, 'A'},
                                             {w->cmdDeleteUser, 'D'}, {w->cmdClear, 'C'}})
            if (widget->isEnabled())
                on += QLatin1Char(letter);
        // No focus widget, as before the window is shown, reads focus=none.
        const QWidget *f = QApplication::focusWidget();
        // The " unsaved" suffix appears only while FileSaved is false; a saved list adds nothing
        // after the focus name.
        return QStringLiteral("%1 | %2 | user=%3 pass=%4 | on=%5 focus=%6%7")
            .arg(l.names.join(QLatin1Char(',')), l.passwords.join(QLatin1Char(',')), w->txtUser->text(),
                 w->txtPassword->text(), on, f ? f->objectName() : QStringLiteral("none"),
                 w->FileSaved ? QString() : QStringLiteral(" unsaved"));
    }

    // One user action, a label for failure traces, and the snapshot expected once the action and
    // its queued events have run.
    struct Step {
        const char *what;
        Action act;
        const char *expect;  // seen() afterwards; nullptr: not checked
    };
    // Each action is followed by processEvents so posted focus changes and the handlers they
    // trigger finish before the snapshot; SCOPED_TRACE tags any failure with the step's label.
    void run(const std::vector<Step> &steps)
    {
        for (const Step &s : steps) {
            SCOPED_TRACE(s.what);
            s.act();
            QApplication::processEvents();
            if (s.expect) {
                EXPECT_EQ(seen(), QString::fromLatin1(s.expect));
            }
        }
    }

    // A user's actions, each on the control that has the focus or the one named.
    static QWidget *focused() { return QApplication::focusWidget(); }
    // Actions are built when a step list is written but run later, and they look up the focus
    // widget only when run, so each keystroke lands wherever the previous step left the focus.
    Action type(const char *text) const { return [text] { QTest::keyClicks(focused(), QString::fromLatin1(text)); }; }
    Action key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) const
    {
        return [k, m] { QTest::keyClick(focused(), k, m); };
    }
    Action tab() const { return key(Qt::Key_Tab); }
    Action backtab() const { return key(Qt::Key_Backtab, Qt::ShiftModifier); }
    Action enter() const { return key(Qt::Key_Return); }
    // Unlike the key actions, a click goes to the widget captured when the step list was built,
    // whatever has the focus.
    Action click(QWidget *widget) const { return [widget] { QTest::mouseClick(widget, Qt::LeftButton); }; }
    // Clicks the centre of the row's rectangle inside the list's viewport, resolving the item when
    // the action runs; row 0 is always the ADMIN entry.
    Action clickRow(int row) const
    {
        return [this, row] {
            QTest::mouseClick(w->lstUsers->viewport(), Qt::LeftButton, {},
                              w->lstUsers->visualItemRect(w->lstUsers->item(row)).center());
        };
    }
    // Queues a reply for the next message box; it must run before the action that raises the box,
    // which is why both(answer(...), click(...)) puts the answer first.
    Action answer(MsgResult r) { return [this, r] { t.dialogs.answerMessage(r); }; }
    // Runs a then b in that order; nesting both chains three or more actions into one step.
    Action both(Action a, Action b) const
    {
        return [a, b] {
            a();
            b();
        };
    }
    // Types a name and a password and commits them with Enter in the password box.
    void addEntry(const char *name, const char *password)
    {
        click(w->txtUser)();
        w->txtUser->selectAll();
        type(name)();
        enter()();
        type(password)();
        enter()();
        QApplication::processEvents();
    }
    // Clicks Update Printer through the helper, which is given the confirmation text, and returns
    // the bytes of the job the send produced.
    QByteArray send() { return sendAndTakeJob(t, w->cmdDownload, users::Confirmation); }
    // A verification dialog that the user answers by typing text and pressing OK (Enter with
    // viaEnter), or closes with Cancel when text is null.
    void verifyWith(const char *text, bool viaEnter = false)
    {
        // The callback runs when the window opens a modal dialog and its return value becomes that
        // dialog's result; the checks before any typing confirm the dialog belongs to w, starts
        // empty and that VerifyPassword holds "*".
        t.dialogs.answerModal([this, text, viaEnter](QDialog *d) {
            auto *v = qobject_cast<frmVerify *>(d);
            EXPECT_NE(v, nullptr);
            // The EXPECT above does not stop the callback, so a failed cast returns here rather
            // than dereferencing a null dialog.
            if (!v)
                return 0;
            EXPECT_EQ(v->parentWidget(), w.get());
            EXPECT_EQ(v->txtPassword->text(), QString());
            EXPECT_EQ(w->VerifyPassword, QStringLiteral("*"));
            // The dialog is shown and activated by hand so that focus reaches its password box
            // along the same path a user sees.
            v->show();
            QApplication::setActiveWindow(v);
            QApplication::processEvents();
            EXPECT_EQ(focused(), v->txtPassword);
            // A null text means Cancel, while an empty but non-null text presses OK with nothing
            // typed; the verification test treats these as different cases.
            if (!text) {
                QTest::mouseClick(v->CancelButton, Qt::LeftButton);
            } else {
                QTest::keyClicks(v->txtPassword, QString::fromLatin1(text));
                if (viaEnter)
                    QTest::keyClick(v->txtPassword, Qt::Key_Return);
                else
                    QTest::mouseClick(v->OKButton, Qt::LeftButton);
            }
            // After OK, Enter or Cancel the dialog must be hidden with its box emptied; w is then
            // reactivated so later focus checks concern the main window.
            EXPECT_FALSE(v->isVisible());
            EXPECT_EQ(v->txtPassword->text(), QString()) << "emptied when it closes";
            QApplication::setActiveWindow(w.get());
            return v->result();
        });
    }
};

}  // namespace

// Renders the main window, the verification dialog and the printed-list form; the images are
// written only when ZORV_SCREENSHOT_DIR names a folder, otherwise the test only exercises the
// drawing.
TEST_F(UsersWindow, Screenshot)
{
    open(2);
    w->show();
    QApplication::setActiveWindow(w.get());
    QTest::keyClicks(w->txtUser, "bob");
    const QPixmap shot = w->grab();
    frmVerify verify(w.get());
    verify.show();
    QTest::keyClicks(verify.txtPassword, "new");
    const QPixmap verifyShot = verify.grab();
    ReportForm form;
    UserList list;
    list.names = {QStringLiteral("ADMIN"), QStringLiteral("BOB"), QStringLiteral("CAROL")};
    // BOB's empty password shows how the report draws an entry without one.
    list.passwords = {QStringLiteral("ADM1"), QString(), QStringLiteral("12345678")};
    frmUsersPrint::Form_Load(form, t.state(), list);
    // The information text and file name labels are filled by hand here, since Form_Load is given
    // only the state and the list.
    form.setText(QStringLiteral("lblInfo"), frmUsersPrint::ReportInfoText());
    form.setText(QStringLiteral("lblFileName"), QStringLiteral("/home/admin/UserData/users.upl"));
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/frmUsers.png"));
        verifyShot.save(dir + QStringLiteral("/frmVerify.png"));
        form.toImage(72).save(dir + QStringLiteral("/frmUsersPrint.png"));
    }
}

// Product codes 1, 2 and 5 allow 20 entries and printing; code 3 has login yet only one entry and
// no printing, and Help is off only for codes 0 and 4.
TEST_F(UsersWindow, LoadsWithTheAdministratorEntryAndGatesByProductType)
{
    for (int code = 0; code <= 5; ++code) {
        SCOPED_TRACE(code);
        const bool secure = code == 1 || code == 2 || code == 5;
        // The administrator password keeps its trailing blank at load, so the snapshot shows "PW "
        // followed by the separator's blank: "PW  |".
        open(code, QStringLiteral("PW "));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Names & Passwords"));
        EXPECT_EQ(t.state().HelpTopic, QStringLiteral("4"));
        EXPECT_EQ(w->MaxEntries(), secure ? 20 : 1);
        EXPECT_EQ(w->mnuFilePrint->isEnabled(), secure);
        EXPECT_EQ(w->mnuFilePrinter->isEnabled(), secure);
        EXPECT_EQ(w->mnuHelp->isEnabled(), code != 0 && code != 4);
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_TRUE(w->FileSaved);
        EXPECT_FALSE(w->EntryPending());
        // The window was never shown here, hence focus=none and no enabled controls.
        EXPECT_EQ(seen(), QStringLiteral("ADMIN | PW  | user= pass= | on= focus=none"));
        // Resetting inside the loop builds a fresh window for the next code; TearDown then sees
        // null.
        w.reset();
    }
}

// Separators read "-", other items read caption|shortcut; a doubled ampersand in the caption is a
// literal ampersand and a single one marks a mnemonic.
TEST_F(UsersWindow, FileMenuHasTheWindowsOwnItems)
{
    open(2);
    QStringList captions;
    for (QAction *a : w->mnuFile->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text() + QLatin1Char('|') + a->shortcut().toString());
    EXPECT_EQ(captions, QStringList({"New...|Ctrl+N", "Open...|Ctrl+O", "-", "Save|Ctrl+S", "Save As...|", "-",
                                     "Print Names && Passwords - Printer &Utiliity List|Ctrl+P",
                                     "Print Names && Passwords - &Printer Resident List|", "-", "&Exit|"}));
    // Also checks the Update Printer button's fixed geometry and that it is not an auto-default
    // button.
    EXPECT_EQ(w->cmdDownload->geometry(), QRect(240, 224, 81, 25));
    EXPECT_FALSE(w->cmdDownload->autoDefault());
}

// Every way of leaving or pressing Add / Update must commit the pending entry exactly once, with
// no message and no job; only the row click then loads the row clicked.
TEST_F(UsersWindow, AddUpdateCommitsWhenItLosesTheFocus)
{
    struct Path {
        const char *what;
        std::function<void(UsersWindow &)> commit;
    };
    const Path paths[] = {
        {"Tab off Add / Update", [](UsersWindow &f) { f.run({{"tab to Add / Update", f.tab(), nullptr},
                                                              {"tab on", f.tab(), nullptr}}); }},
        {"Shift+Tab off Add / Update", [](UsersWindow &f) { f.run({{"tab to Add / Update", f.tab(), nullptr},
                                                                    {"back", f.backtab(), nullptr}}); }},
        {"its click", [](UsersWindow &f) { f.run({{"click", f.click(f.w->cmdAddUser), nullptr}}); }},
        {"Enter in the password box", [](UsersWindow &f) { f.run({{"enter", f.enter(), nullptr}}); }},
        {"a click on a row from Add / Update",
         [](UsersWindow &f) { f.run({{"tab to Add / Update", f.tab(), nullptr}, {"row", f.clickRow(0), nullptr}}); }},
    };
    // A new shown window per path, so each path starts from the bare ADMIN list.
    for (const Path &p : paths) {
        SCOPED_TRACE(p.what);
        openShown(2);
        // Typing uppercases the name and enables the password box and Clear (on=PC); Add / Update
        // turns on only once the password box has the focus (on=PAC).
        run({
            {"start", [] {}, "ADMIN | ADM1 | user= pass= | on= focus=txtUser"},
            {"type a name", type("bob"), "ADMIN | ADM1 | user=BOB pass= | on=PC focus=txtUser"},
            {"Enter moves on", enter(), "ADMIN | ADM1 | user=BOB pass= | on=PAC focus=txtPassword"},
            {"type a password", type("pw 1"), "ADMIN | ADM1 | user=BOB pass=PW 1 | on=PAC focus=txtPassword"},
        });
        EXPECT_TRUE(w->EntryPending());
        p.commit(*this);
        QApplication::processEvents();
        // Chooses the expectation by the path's label; the row path ends with ADMIN loaded rather
        // than empty boxes.
        if (std::string(p.what) == "a click on a row from Add / Update") {
            // The commit comes first; the clicked row then loads as a click on it does.
            EXPECT_EQ(seen(), QStringLiteral("ADMIN,BOB | ADM1,PW 1 | user=ADMIN pass=ADM1 | on=PC focus=txtUser unsaved"));
        } else {
            EXPECT_EQ(seen(), QStringLiteral("ADMIN,BOB | ADM1,PW 1 | user= pass= | on= focus=txtUser unsaved"));
        }
        // No path raises a message or sends a job.
        EXPECT_TRUE(t.dialogs.messages().isEmpty());
        EXPECT_TRUE(t.spooler.jobs.isEmpty());
        w.reset();
    }
}

// Clicking Update Printer takes the focus off Add / Update first, so CARL is committed before the
// send builds its job and appears in it.
TEST_F(UsersWindow, UpdatePrinterClickedStraightFromAddUpdateSendsTheEntryJustCommitted)
{
    openShown(2);
    run({
        {"name", type("carl"), nullptr},
        {"to the password", tab(), nullptr},
        {"password", type("c4"), nullptr},
        {"to Add / Update", tab(), "ADMIN | ADM1 | user=CARL pass=C4 | on=PAC focus=cmdAddUser"},
        {"Update Printer", both(answer(MsgResult::Ok), click(w->cmdDownload)),
         "ADMIN,CARL | ADM1,C4 | user= pass= | on= focus=txtUser unsaved"},
    });
    // Exactly one job; the confirmation is the only message and the state's CommandBuffer is empty
    // afterwards.
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_EQ(t.spooler.jobs.at(0).data,
              AdminJob(E("~%u5S~%u4WCARL~%p2WC4~%u2S"), "ADM1"));
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({users::Confirmation}));
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

// Focus leaving the window for another window, a popup or the menu bar, and then returning, must
// leave the entry pending; only a move within the window commits.
TEST_F(UsersWindow, FocusTakenByAnotherWindowAPopupOrTheMenuBarCommitsNothing)
{
    const struct {
        const char *what;
        std::function<void(UsersWindow &)> away;
    } cases[] = {
        {"another window",
         [](UsersWindow &f) {
             // The other window lives on the lambda's stack and is destroyed when it returns,
             // after w has been made active again.
             QWidget other;
             other.setObjectName(QStringLiteral("other"));
             auto *box = new QLineEdit(&other);
             other.show();
             QApplication::setActiveWindow(&other);
             box->setFocus();
             QApplication::processEvents();
             QApplication::setActiveWindow(f.w.get());
         }},
        {"a popup",
         [](UsersWindow &f) {
             QMenu menu;
             menu.addAction(QStringLiteral("item"));
             // The popup opens at a point inside w mapped to screen coordinates; Escape closes it
             // and returns the focus.
             menu.popup(f.w->mapToGlobal(QPoint(20, 20)));
             QApplication::processEvents();
             QTest::keyClick(&menu, Qt::Key_Escape);
         }},
        {"the File menu opened from the menu bar",
         [](UsersWindow &f) {
             QMenuBar *bar = f.w->menuBar;
             // Opens File by clicking its title's rectangle in the menu bar; the first Escape
             // closes the menu, the second leaves the bar.
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(f.w->mnuFile->menuAction()).center());
             QApplication::processEvents();
             EXPECT_TRUE(f.w->mnuFile->isVisible());
             QTest::keyClick(f.w->mnuFile, Qt::Key_Escape);
             QApplication::processEvents();
             QTest::keyClick(bar, Qt::Key_Escape);
         }},
        {"the menu bar by Alt",
         [](UsersWindow &f) {
             // Alt alone moves the focus to the menu bar, as the next line checks; Escape hands it
             // back.
             QTest::keyClick(focused(), Qt::Key_Alt);
             QApplication::processEvents();
             EXPECT_EQ(focused(), f.w->menuBar);
             QTest::keyClick(focused(), Qt::Key_Escape);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openShown(2);
        run({{"name", type("dan"), nullptr},
             {"password", both(tab(), type("d")), nullptr},
             {"to Add / Update", tab(), "ADMIN | ADM1 | user=DAN pass=D | on=PAC focus=cmdAddUser"}});
        c.away(*this);
        QApplication::processEvents();
        // The same snapshot as before the move away: nothing committed, Add / Update still
        // focused.
        EXPECT_EQ(seen(), QStringLiteral("ADMIN | ADM1 | user=DAN pass=D | on=PAC focus=cmdAddUser"));
        EXPECT_TRUE(w->EntryPending());
        // The real move off the button still commits.
        run({{"tab on", tab(), "ADMIN,DAN | ADM1,D | user= pass= | on= focus=txtUser unsaved"}});
        EXPECT_TRUE(t.dialogs.messages().isEmpty());
        w.reset();
    }
}

// With an entry pending, a row click asks first: No keeps the boxes and selects no row, Yes drops
// the pending entry and loads the row.
TEST_F(UsersWindow, ClickOnARowWithAnEntryPendingAsksFirst)
{
    openShown(2);
    // Row 1 is EVE, row 0 being ADMIN.
    addEntry("eve", "e1");
    run({
        {"type a name", type("fay"), "ADMIN,EVE | ADM1,E1 | user=FAY pass= | on=PC focus=txtUser unsaved"},
        {"and a password", both(tab(), type("f")), "ADMIN,EVE | ADM1,E1 | user=FAY pass=F | on=PAC focus=txtPassword unsaved"},
        {"click EVE, answer No", both(answer(MsgResult::No), clickRow(1)),
         "ADMIN,EVE | ADM1,E1 | user=FAY pass=F | on=PAC focus=txtPassword unsaved"},
    });
    EXPECT_EQ(w->lstUsers->selectedItems().size(), 0);
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const MessageSpec q = t.dialogs.messages().at(0);
    EXPECT_EQ(q.text, QStringLiteral("Current entry has not been added or updated!\nDo you want to lose the entry and continue?"));
    EXPECT_EQ(q.title, QStringLiteral("Warning"));
    EXPECT_EQ(q.icon, MsgIcon::Exclamation);
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    // Yes loads EVE and enables Delete; Up moves to ADMIN, whose Delete stays off; a Shift+Tab
    // back into the list with nothing pending raises no question, leaving two messages in all.
    run({
        {"click EVE, answer Yes", both(answer(MsgResult::Yes), clickRow(1)),
         "ADMIN,EVE | ADM1,E1 | user=EVE pass=E1 | on=PDC focus=lstUsers unsaved"},
        {"arrow up loads ADMIN", key(Qt::Key_Up), "ADMIN,EVE | ADM1,E1 | user=ADMIN pass=ADM1 | on=PC focus=lstUsers unsaved"},
        {"Tab into the list with nothing pending asks nothing", both(click(w->txtUser), backtab()),
         "ADMIN,EVE | ADM1,E1 | user=ADMIN pass=ADM1 | on=PC focus=lstUsers unsaved"},
    });
    EXPECT_EQ(t.dialogs.messages().size(), 2);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

// With message boxes taking the focus, focus handlers run again when it returns; the ADMIN notice
// must still appear only once, and the Alt and Escape round trip must not raise it again.
TEST_F(UsersWindow, MessagesFromFocusHandlersAppearOnceWhileTheBoxTakesTheFocus)
{
    openShown(2);
    t.dialogs.messagesTakeFocus = true;
    const QString notice = QStringLiteral("Prior to selecting the ADMIN password, review the important information on \n"
                                          "advanced security features located in your printer's documentation.");
    // The Ok is queued before the Tab that raises the notice on leaving the name box with ADMIN
    // typed.
    run({
        {"type ADMIN and leave the name box", both(type("admin"), both(answer(MsgResult::Ok), tab())),
         "ADMIN | ADM1 | user=ADMIN pass=ADM1 | on=PAC focus=txtPassword"},
        {"a new password, pending", type("new"), "ADMIN | ADM1 | user=ADMIN pass=NEW | on=PAC focus=txtPassword"},
        {"the menu bar by Alt and back", both(key(Qt::Key_Alt), key(Qt::Key_Escape)),
         "ADMIN | ADM1 | user=ADMIN pass=NEW | on=PAC focus=txtPassword"},
    });
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages().at(0).text, notice);
    EXPECT_EQ(t.dialogs.messages().at(0).icon, MsgIcon::Information);
    EXPECT_EQ(t.dialogs.messages().at(0).title, QStringLiteral("Notification"));

    // Answers are used in the order the boxes appear: No for the pending question, then Ok for the
    // notice raised again when the password box takes the focus back from the list.
    run({
        {"the row, answer No", both(both(answer(MsgResult::No), answer(MsgResult::Ok)), clickRow(0)),
         "ADMIN | ADM1 | user=ADMIN pass=NEW | on=PAC focus=txtPassword"},
    });
    // The question, then the notice again: the password box got the focus back from the list.
    EXPECT_EQ(t.dialogs.messageTexts().mid(1),
              QStringList({users::PendingQuestion, notice}));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

// Over the limit the commit is refused with a message ending in the maximum; an existing name can
// still change its password at the limit.
TEST_F(UsersWindow, EntryLimitFollowsTheProductType)
{
    const QString limit = QStringLiteral("Additional Names & Passwords are not supported by the\n"
                                         "Product Type associated with the current printer selected.\n\n"
                                         "Maximum entries including Administrator are: ");
    // Type 3 holds the administrator only; its password can still change.
    openShown(3);
    // Queued before addEntry for the limit message; the refused entry keeps its text in the boxes
    // and the focus moves to Clear.
    t.dialogs.answerMessage(MsgResult::Ok);
    addEntry("gus", "g");
    EXPECT_EQ(seen(), QStringLiteral("ADMIN | ADM1 | user=GUS pass=G | on=PAC focus=cmdClear"));
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({limit + QStringLiteral("1")}));
    EXPECT_EQ(t.dialogs.messages().at(0).icon, MsgIcon::Information);
    t.dialogs.answerMessage(MsgResult::Ok);  // the ADMIN notice
    addEntry("admin", "two");
    EXPECT_EQ(seen(), QStringLiteral("ADMIN | TWO | user= pass= | on= focus=txtUser unsaved"));
    w.reset();
    // Clearing the log makes messageTexts in the next window hold only that window's messages.
    t.dialogs.log.clear();

    for (int code : {1, 2, 5}) {
        SCOPED_TRACE(code);
        openShown(code);
        // ADMIN plus U1 to U19 fills all 20 entries without a message.
        for (int k = 1; k < 20; ++k)
            addEntry(qPrintable(QStringLiteral("U%1").arg(k)), "p");
        EXPECT_EQ(w->lstUsers->count(), 20);
        EXPECT_TRUE(t.dialogs.messages().isEmpty());
        t.dialogs.answerMessage(MsgResult::Ok);
        addEntry("u20", "p");
        EXPECT_EQ(w->lstUsers->count(), 20);
        EXPECT_EQ(t.dialogs.messageTexts(), QStringList({limit + QStringLiteral("20")}));
        // An existing name still changes at the maximum.
        addEntry("u7", "new");
        // Rows are ADMIN, U1 to U19, so index 7 of lstPasswords belongs to U7.
        EXPECT_EQ(w->lstPasswords.value(7), QStringLiteral("NEW"));
        EXPECT_EQ(w->lstUsers->count(), 20);
        w.reset();
        t.dialogs.log.clear();
    }
}

// Commits drop trailing blanks only: "hal  " becomes HAL with password H1, " ivy" keeps its
// leading blank as " IVY", and re-adding hal replaces H1 with H2 instead of adding a row.
TEST_F(UsersWindow, CommittedTextsLoseTrailingBlanksAndANameIsNeverDuplicated)
{
    openShown(2);
    addEntry("hal  ", "h1  ");
    addEntry(" ivy", " i");
    addEntry("hal", "h2");
    EXPECT_EQ(seen(), QStringLiteral("ADMIN,HAL, IVY | ADM1,H2, I | user= pass= | on= focus=txtUser unsaved"));
    // Exact comparison: a leading blank makes another name.
    addEntry(" hal", "x");
    EXPECT_EQ(w->Entries().names, QStringList({"ADMIN", "HAL", " IVY", " HAL"}));
}

// Walks the rules that tie box contents, the list selection, the enabled controls and the saved
// flag together, one step at a time.
TEST_F(UsersWindow, BoxesListAndButtonsFollowTheEdits)
{
    openShown(2);
    addEntry("jo", "j");
    // Marking the list saved again lets each later step show whether it makes the list unsaved;
    // typing alone does not.
    w->FileSaved = true;
    run({
        {"typing in the name box empties the password box", both(click(w->txtUser), type("jo")),
         "ADMIN,JO | ADM1,J | user=JO pass= | on=PC focus=txtUser"},
        {"leaving it on a listed name loads the entry", tab(), "ADMIN,JO | ADM1,J | user=JO pass=J | on=PADC focus=txtPassword"},
        {"Enter in the password box commits", enter(), "ADMIN,JO | ADM1,J | user= pass= | on= focus=txtUser unsaved"},
        {"ADMIN typed and left: Delete stays off", both(type("ADMIN"), both(answer(MsgResult::Ok), tab())),
         "ADMIN,JO | ADM1,J | user=ADMIN pass=ADM1 | on=PAC focus=txtPassword unsaved"},
        {"Clear", click(w->cmdClear), "ADMIN,JO | ADM1,J | user= pass= | on= focus=txtUser unsaved"},
        {"entering the password box turns Add / Update on", both(type("x"), tab()),
         "ADMIN,JO | ADM1,J | user=X pass= | on=PAC focus=txtPassword unsaved"},
        {"a name emptied turns it off", click(w->txtUser), "ADMIN,JO | ADM1,J | user=X pass= | on=PAC focus=txtUser unsaved"},
        {"emptied", key(Qt::Key_Backspace), "ADMIN,JO | ADM1,J | user= pass= | on= focus=txtUser unsaved"},
        {"blanks only count as empty", type("  "), "ADMIN,JO | ADM1,J | user=   pass= | on= focus=txtUser unsaved"},
        {"Enter with an empty password commits it", both(key(Qt::Key_A, Qt::ControlModifier), both(type("x"), both(enter(), enter()))),
         "ADMIN,JO,X | ADM1,J, | user= pass= | on= focus=txtUser unsaved"},
        {"select JO from the list", clickRow(1), "ADMIN,JO,X | ADM1,J, | user=JO pass=J | on=PDC focus=lstUsers unsaved"},
        {"select ADMIN", clickRow(0), "ADMIN,JO,X | ADM1,J, | user=ADMIN pass=ADM1 | on=PC focus=lstUsers unsaved"},
    });
    // Saved once more so the snapshot shows that a Delete leaves the list saved.
    w->FileSaved = true;
    run({
        {"select JO", clickRow(1), nullptr},
        {"Delete JO", click(w->cmdDeleteUser), "ADMIN,X | ADM1, | user= pass= | on= focus=txtUser"},
    });
    // The only message across all these steps is the ADMIN notice raised when ADMIN was typed and
    // left.
    EXPECT_EQ(t.dialogs.messages().size(), 1);  // the ADMIN notice
}

TEST_F(UsersWindow, DeleteRemovesTheSelectedEntry)
{
    // Two rows of one name, as no file or commit makes them any more: the one selected goes.
    openShown(2);
    // Rows and lstPasswords are appended in the same order so row k pairs with lstPasswords[k];
    // index 0 of both is ADMIN.
    w->lstUsers->addItems({QStringLiteral("BOB"), QStringLiteral("AL"), QStringLiteral("BOB")});
    w->lstPasswords << QStringLiteral("X") << QString() << QStringLiteral("Y");
    // Row 3 is the second BOB with Y; Delete removes that row and its password only, leaving the
    // first BOB with X.
    run({
        {"select the second BOB", clickRow(3), "ADMIN,BOB,AL,BOB | ADM1,X,,Y | user=BOB pass=Y | on=PDC focus=lstUsers"},
        {"Delete", click(w->cmdDeleteUser), "ADMIN,BOB,AL | ADM1,X, | user= pass= | on= focus=txtUser"},
        {"select the first BOB", clickRow(1), "ADMIN,BOB,AL | ADM1,X, | user=BOB pass=X | on=PDC focus=lstUsers"},
        {"Delete", click(w->cmdDeleteUser), "ADMIN,AL | ADM1, | user= pass= | on= focus=txtUser"},
    });
    // A name typed and left selects its entry, which Delete then removes.
    run({
        {"type AL and leave the box", both(type("al"), tab()), "ADMIN,AL | ADM1, | user=AL pass= | on=PADC focus=txtPassword"},
        {"Delete", click(w->cmdDeleteUser), "ADMIN | ADM1 | user= pass= | on= focus=txtUser"},
    });
}

// Calls the handlers directly, bypassing the buttons' enabled state, to show that each refuses on
// its own: no deleting ADMIN and no commit without a name.
TEST_F(UsersWindow, TheAdministratorEntryAndEmptyNamesAreRefusedByTheHandlersThemselves)
{
    openShown(2);
    addEntry("kim", "k");
    // Delete with the administrator's name, whatever the button's state.
    w->txtUser->setText(QStringLiteral("ADMIN"));
    w->cmdDeleteUser_Click();
    EXPECT_EQ(w->Entries().names, QStringList({"ADMIN", "KIM"}));
    // A commit with no name adds nothing.
    w->txtUser->setText(QStringLiteral("   "));
    // The password box is disabled while the name is blank, so it is enabled by hand to give the
    // commit a password.
    w->txtPassword->setEnabled(true);
    w->txtPassword->setText(QStringLiteral("PW"));
    w->cmdAddUser_LostFocus();
    EXPECT_EQ(w->Entries().names, QStringList({"ADMIN", "KIM"}));
    // The refused commit still turns Add / Update off and raises no message.
    EXPECT_FALSE(w->cmdAddUser->isEnabled());
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
}

// Enter in the name box never commits; with a blank name the password box is disabled, so the
// focus goes past it to some other control.
TEST_F(UsersWindow, EnterInTheNameBoxOnlyMovesOn)
{
    openShown(2);
    run({
        {"a name", type("lee"), nullptr},
        {"Enter", enter(), "ADMIN | ADM1 | user=LEE pass= | on=PAC focus=txtPassword"},
        {"back in the name box", click(w->txtUser), nullptr},
        {"a blank name: Enter goes past the disabled password box", both(key(Qt::Key_Backspace), enter()),
         nullptr},
    });
    EXPECT_NE(focused(), w->txtUser);
    EXPECT_NE(focused(), w->txtPassword);
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    // Nothing was committed, so no job, no message and the list is still saved.
    EXPECT_TRUE(w->FileSaved);
}

TEST_F(UsersWindow, AllThreeBoxesHoldThePasswordRuleWhateverIsTypedOrPasted)
{
    // Both boxes of the main window are checked here; the verification dialog's box is checked
    // below.
    openShown(2);
    QLineEdit *boxes[] = {w->txtUser, w->txtPassword};
    for (QLineEdit *box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The password box starts disabled, so each box is enabled, focused and emptied first.
        box->setEnabled(true);
        box->setFocus();
        box->clear();
        // "ab!c*d9 " becomes "ABCD9 ": letters are uppercased, digits and the blank kept, ! and *
        // dropped; the accented letter is dropped too, so F brings the text to seven characters.
        QTest::keyClicks(box, QStringLiteral("ab!c*d9 "));
        QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
        QApplication::sendEvent(box, &accented);
        QTest::keyClicks(box, QStringLiteral("f"));
        EXPECT_EQ(box->text(), QStringLiteral("ABCD9 F"));
        // G is the eighth character and fills the box; h would be the ninth.
        QTest::keyClicks(box, QStringLiteral("gh"));  // the ninth is refused
        EXPECT_EQ(box->text(), QStringLiteral("ABCD9 FG"));
        box->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("x*y!zz wwwww"));
        box->paste();
        // The pasted text replaces the selection, is filtered to XYZZ WWWWW and cut to eight
        // characters.
        EXPECT_EQ(box->text(), QStringLiteral("XYZZ WWW"));
        box->setCursorPosition(2);
        box->insert(QStringLiteral("q*"));  // a drop or an input method inserts like this
        EXPECT_EQ(box->text(), QStringLiteral("XYZZ WWW")) << "a full box takes nothing";
        box->end(false);
        // Two Backspaces leave "XYZZ W", six characters, so the insert has room.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        box->setCursorPosition(2);
        box->insert(QStringLiteral("q*"));
        // Q goes in at position 2 and * is dropped, so the cursor ends just after Q at 3.
        EXPECT_EQ(box->text(), QStringLiteral("XYQZZ W"));
        EXPECT_EQ(box->cursorPosition(), 3);
    }
    EXPECT_EQ(w->txtPassword->echoMode(), QLineEdit::Password);
    // Seven characters in the password box show as seven asterisks.
    EXPECT_EQ(w->txtPassword->displayText(), QStringLiteral("*******"));

    // The verification box keeps the same rule: "a*b!" becomes AB, and pasting a lone * leaves it
    // unchanged; Cancel then stops the send.
    t.dialogs.answerModal([](QDialog *d) {
        auto *v = qobject_cast<frmVerify *>(d);
        QTest::keyClicks(v->txtPassword, QStringLiteral("a*b!"));
        EXPECT_EQ(v->txtPassword->text(), QStringLiteral("AB"));
        EXPECT_EQ(v->txtPassword->displayText(), QStringLiteral("**"));
        EXPECT_EQ(v->txtPassword->echoMode(), QLineEdit::Password);
        QApplication::clipboard()->setText(QStringLiteral("*"));
        v->txtPassword->paste();
        EXPECT_EQ(v->txtPassword->text(), QStringLiteral("AB"));
        v->CancelButton->click();
        return 0;
    });
    // Changing the administrator's stored password so it differs from the state's makes the send
    // open the verification dialog.
    w->lstPasswords[0] = QStringLiteral("CHANGED");
    w->cmdDownload_Click();
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
}

// With the administrator's password unchanged the body starts from entry 1, and a user with an
// empty password is still sent.
TEST_F(UsersWindow, SendsTheUsersWhenTheAdministratorPasswordIsUnchanged)
{
    openShown(2);
    EXPECT_EQ(send(), AdminJob(E("~%u5S"), "ADM1"));  // the administrator alone
    addEntry("bob", "b");
    addEntry("al", "");
    EXPECT_EQ(send(), AdminJob(E("~%u5S~%u3WBOB~%p1WB~%u2S~%u2WAL~%p0W~%u2S"), "ADM1"));
    EXPECT_EQ(t.spooler.jobs.last().printer, QStringLiteral("MICR-1"));
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
    w.reset();

    // Without the login (product type 4) the bracket holds the body alone.
    open(4, QString());
    // Product code 4 leaves login off, so the settings bracket carries the body without a name or
    // password.
    EXPECT_EQ(send(), SettingsJobBytes(E("~%u5S")));
}

// A changed administrator password must be typed again and match before anything is sent; a
// mismatch or empty text reports failure, while Cancel ends silently.
TEST_F(UsersWindow, AChangedAdministratorPasswordIsVerifiedBeforeAnythingGoesOut)
{
    struct Case {
        const char *what;
        const char *typed;  // null: Cancel
        bool viaEnter;
        bool sent;
    };
    const Case cases[] = {
        {"verified with OK", "new pw", false, true},
        {"verified with Enter", "new pw", true, true},
        {"a different text", "new", false, false},
        {"an empty text", "", false, false},
        {"cancelled", nullptr, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openShown(2);
        addEntry("bob", "b");
        t.dialogs.answerMessage(MsgResult::Ok);  // the ADMIN notice
        addEntry("admin", "new pw");
        // Cleared so that messages() holds only what the send raises.
        t.dialogs.log.clear();
        verifyWith(c.typed, c.viaEnter);
        // Answers are queued in the order the boxes appear: the verification result first, the
        // confirmation second.
        if (c.sent)
            t.dialogs.answerMessage(MsgResult::Ok);  // verification passed
        else if (c.typed)
            t.dialogs.answerMessage(MsgResult::Ok);  // verification failed
        if (c.sent)
            t.dialogs.answerMessage(MsgResult::Ok);  // the confirmation
        w->cmdDownload->click();
        EXPECT_TRUE(t.dialogs.allAnswersUsed());
        // VerifyPassword is back to "*" after every outcome.
        EXPECT_EQ(w->VerifyPassword, QStringLiteral("*"));
        const QList<MessageSpec> m = t.dialogs.messages();
        if (c.sent) {
            ASSERT_EQ(t.spooler.jobs.size(), 1);
            // Entry 0 first; the login still carries the password in force before.
            EXPECT_EQ(t.spooler.jobs.at(0).data,
                      AdminJob(E("~%u5S~%u5WADMIN~%p6WNEW PW~%u4S~%u3WBOB~%p1WB~%u2S"), "ADM1"));
            ASSERT_EQ(m.size(), 2);
            EXPECT_EQ(m.at(0).title, QStringLiteral("Verification Passed"));
            EXPECT_EQ(m.at(0).text, QStringLiteral("Verification of the NEW Administrator Password was successful.\n"
                                                   "The initial Administrator Password entered will be updated\n"
                                                   "in the Printer Utility."));
            EXPECT_EQ(m.at(0).icon, MsgIcon::Information);
            EXPECT_EQ(m.at(1).text, users::Confirmation);
            // Once sent, the verified password becomes the state's administrator password, so the
            // next send logs in with it.
            EXPECT_EQ(t.state().AdminPassword, QStringLiteral("NEW PW"));
            // Now unchanged: the next send starts at entry 1, logging in with the new password.
            EXPECT_EQ(send(), AdminJob(E("~%u5S~%u3WBOB~%p1WB~%u2S"), "NEW PW"));
        } else {
            EXPECT_TRUE(t.spooler.jobs.isEmpty());
            EXPECT_EQ(t.state().AdminPassword, QStringLiteral("ADM1"));
            if (c.typed) {
                ASSERT_EQ(m.size(), 1);
                EXPECT_EQ(m.at(0).title, QStringLiteral("Verification Failed"));
                EXPECT_EQ(m.at(0).text, QStringLiteral("Verification of the NEW Administrator Password was unsuccessful.\n"
                                                       "The Update Printer process has been canceled.\n"
                                                       "The Names & Passwords list was NOT sent to the selected printer."));
                EXPECT_EQ(m.at(0).icon, MsgIcon::Critical);
            } else {
                // Only Cancel reaches this branch: no verification message at all.
                EXPECT_TRUE(m.isEmpty());
            }
        }
        w.reset();
        t.dialogs.log.clear();
        t.spooler.jobs.clear();
    }
}

// Verification passes but the printer is unknown, so nothing goes out; the state keeps the old
// password, so the next send verifies again and still includes the ADMIN entry.
TEST_F(UsersWindow, AVerifiedChangeThatDidNotGoOutIsSentAgainNextTime)
{
    openShown(5);
    t.dialogs.answerMessage(MsgResult::Ok);  // the ADMIN notice
    addEntry("admin", "zz");
    t.spooler.unknownPrinters << QStringLiteral("MICR-1");
    verifyWith("zz");
    t.dialogs.answerMessage(MsgResult::Ok);  // verification passed
    t.dialogs.answerMessage(MsgResult::Ok);  // the output routine's own message
    w->cmdDownload->click();
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_EQ(t.dialogs.messageTexts().last(), QStringLiteral("The Printer was not recognized."));
    EXPECT_FALSE(t.dialogs.messageTexts().contains(users::Confirmation));
    EXPECT_EQ(t.state().AdminPassword, QStringLiteral("ADM1"));
    // The CommandBuffer is emptied even though the output failed.
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());

    t.spooler.unknownPrinters.clear();
    verifyWith("zz");
    t.dialogs.answerMessage(MsgResult::Ok);
    EXPECT_EQ(send(), AdminJob(E("~%u5S~%u5WADMIN~%p2WZZ~%u4S"), "ADM1"));
    EXPECT_EQ(t.state().AdminPassword, QStringLiteral("ZZ"));
}

// CommandBuffer starts with leftover text, and the expected job holds only the request to print
// the printer's own list, logged in as ADMIN, with no message.
TEST_F(UsersWindow, PrinterResidentListAsksThePrinterToPrintItsOwnList)
{
    open(1);
    t.state().CommandBuffer = "left over";
    w->mnuFilePrinter->trigger();
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_EQ(t.spooler.jobs.at(0).data, CommandJobBytes(E("~%u-1S"), QStringLiteral("ADMIN"), QStringLiteral("ADM1")));
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
}

namespace {

// The plain text of a ".upl" file.
QByteArray plainUpl(const QString &path)
{
    // A saved list ends with CR LF; without it the result is empty, otherwise those two bytes are
    // removed before decrypting.
    const QByteArray bytes = readFile(path);
    if (!bytes.endsWith("\r\n"))
        return {};
    return DecryptString(bytes.chopped(2));
}

QByteArray scrambledUpl(const QByteArray &plain)
{
    // A fixed number sequence makes the scrambled bytes identical on every run; the line end is
    // appended as saved files have it.
    SequenceRandom r({5, 200, 33});
    return EncryptString(plain, r) + "\r\n";
}

}  // namespace

TEST_F(UsersWindow, SavedListReadsBackOwnerOnlyAndScrambled)
{
    // The administrator password is empty here, so the ADMIN entry is saved without one and the
    // snapshot shows ",PW1,".
    openShown(2, QString());
    addEntry("bob", "pw1");
    addEntry("al", "");
    const QString file = t.tempDir + QStringLiteral("/staff.upl");
    ASSERT_TRUE(writeFile(file, "old, readable by all"));
    // The old file is made readable by group and others so the check after saving shows the save
    // narrows it to owner read and write.
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther);
    t.dialogs.answerSave(file);
    w->mnuFileSaveAs->trigger();
    QApplication::processEvents();
    EXPECT_EQ(seen(), QStringLiteral("ADMIN,BOB,AL | ,PW1, | user= pass= | on= focus=txtUser"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Names & Passwords - staff.upl"));
    const QFileDevice::Permissions perms = QFileInfo(file).permissions();
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(perms & (QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther));
    // The file tag never appears in clear on disk, yet decrypts to the tag line followed by one
    // (name|password) record per entry.
    EXPECT_FALSE(readFile(file).contains("ZORVUPL"));
    EXPECT_EQ(plainUpl(file), QByteArray("[ZORVUPL,v1.0]\r\n(ADMIN|)(BOB|PW1)(AL|)"));

    // New empties the list to ADMIN and the title loses the file name; the x typed afterwards is
    // not a commit, so Open asks nothing.
    w->mnuFileNew->trigger();  // saved: no question
    EXPECT_EQ(w->Entries().names, QStringList({"ADMIN"}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Names & Passwords"));
    run({{"type something", type("x"), nullptr}});
    t.dialogs.answerOpen(file);
    w->mnuFileOpen->trigger();
    QApplication::processEvents();
    EXPECT_EQ(seen(), QStringLiteral("ADMIN,BOB,AL | ,PW1, | user= pass= | on= focus=txtUser"));
    EXPECT_EQ(w->CurrentFile, file);
    // Opening records the file's folder, with a trailing slash, under the window's folders entry.
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, QStringLiteral("Names & Passwords"), QString()),
              t.tempDir + QLatin1Char('/'));
    // Log entry 0 is the Save As dialog and entry 1 the Open dialog.
    EXPECT_EQ(t.dialogs.log.at(1).file.title, QStringLiteral("Open File"));
    EXPECT_EQ(t.dialogs.log.at(1).file.filter, QStringLiteral("Names & Passwords list (*.upl);;All Files (*)"));
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
}

// Each malformed file is refused with an error, and the list, current file, title, unsaved flag
// and the file on disk all stay as they were.
TEST_F(UsersWindow, AFileTheWindowWouldNotHoldChangesNothing)
{
    const QByteArray tag = "[ZORVUPL,v1.0]\r\n";
    const struct {
        const char *what;
        QByteArray bytes;
        // Null means the generic error; a name makes the message quote the file and the name given
        // twice.
        const char *twice = nullptr;  // the name the message gives
    } wrong[] = {
        {"empty", QByteArray()},
        {"plain text", tag + "(ADMIN|X)\r\n"},
        {"odd length", scrambledUpl(tag + "(ADMIN|X)").chopped(1)},
        {"truncated", scrambledUpl(tag + "(ADMIN|X)").chopped(6) + "\r\n"},
        {"no records", scrambledUpl(tag)},
        {"first is not the administrator", scrambledUpl(tag + "(BOB|X)")},
        {"a name too long", scrambledUpl(tag + "(ADMIN|X)(ABCDEFGHI|X)")},
        {"a user twice", scrambledUpl(tag + "(ADMIN|PW)(BOB|X)(BOB|Y)"), "BOB"},
        {"the administrator twice", scrambledUpl(tag + "(ADMIN|PW)(AL|X)(ADMIN|Y)"), "ADMIN"},
        {"another window's scrambled file", scrambledUpl("[ZORVPSF,v1.0]\r\n{{SCMM|MICR On}}\r\n")},
    };
    openShown(2);
    addEntry("keep", "k");
    const QString kept = t.tempDir + QStringLiteral("/kept.upl");
    t.dialogs.answerSave(kept);
    w->mnuFileSaveAs->trigger();
    // The new entry makes the list unsaved, so every Open first asks to save; each case answers
    // No.
    addEntry("pending", "p");
    for (const auto &c : wrong) {
        SCOPED_TRACE(c.what);
        const QString file = t.tempDir + QStringLiteral("/wrong.upl");
        ASSERT_TRUE(writeFile(file, c.bytes));
        t.dialogs.answerMessage(MsgResult::No);  // the save question
        t.dialogs.answerOpen(file);
        // Ok answers the error message raised after the file is read.
        t.dialogs.answerMessage(MsgResult::Ok);
        w->mnuFileOpen->trigger();
        const MessageSpec m = t.dialogs.messages().last();
        EXPECT_EQ(m.text, c.twice ? QStringLiteral("Incorrect file type or file contains corrupt information.\n"
                                                   "The file \"%1\" gives the name \"%2\" twice.")
                                        .arg(file, QLatin1String(c.twice))
                                  : QStringLiteral("Incorrect file type or file contains corrupt information."));
        EXPECT_EQ(m.title, QStringLiteral("Names & Passwords list"));
        EXPECT_EQ(w->Entries().names, QStringList({"ADMIN", "KEEP", "PENDING"}));
        EXPECT_EQ(w->CurrentFile, kept);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Names & Passwords - kept.upl"));
        EXPECT_FALSE(w->FileSaved);
        EXPECT_EQ(readFile(file), c.bytes);
    }
    // A file too large to be a list: a clear error, nothing changed.
    const QString huge = t.tempDir + QStringLiteral("/huge.upl");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is made just past MaxSettingsFileSize; the error names the file and the list is
        // untouched.
        ASSERT_TRUE(f.resize(MaxSettingsFileSize + 2));
    }
    t.dialogs.answerMessage(MsgResult::No);
    t.dialogs.answerOpen(huge);
    t.dialogs.answerMessage(MsgResult::Ok);
    w->mnuFileOpen->trigger();
    EXPECT_TRUE(t.dialogs.messages().last().text.contains(QStringLiteral("huge.upl")));
    EXPECT_EQ(w->Entries().names, QStringList({"ADMIN", "KEEP", "PENDING"}));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

// The file holds 25 records, ADMIN plus U1 to U24; product code 3 reads only ADMIN, while code 1
// reads all 25 even though its commit limit is 20.
TEST_F(UsersWindow, OpenReadsAsManyRecordsAsTheProductTypeAllows)
{
    QByteArray plain = "[ZORVUPL,v1.0]\r\n(ADMIN|A)";
    for (int k = 1; k < 25; ++k)
        plain += "(U" + QByteArray::number(k) + "|P)";
    const QString file = t.tempDir + QStringLiteral("/many.upl");
    ASSERT_TRUE(writeFile(file, scrambledUpl(plain)));

    open(3);
    t.dialogs.answerOpen(file);
    w->mnuFileOpen->trigger();
    EXPECT_EQ(w->Entries().names, QStringList({"ADMIN"}));
    EXPECT_EQ(w->lstPasswords, QStringList({"A"}));
    w.reset();

    openShown(1);
    t.dialogs.answerOpen(file);
    w->mnuFileOpen->trigger();
    EXPECT_EQ(w->lstUsers->count(), 25);
    t.dialogs.answerMessage(MsgResult::Ok);
    addEntry("new", "n");
    // A new name is refused at 25 with the limit message for 20, yet U24, already listed, still
    // takes a new password.
    EXPECT_EQ(w->lstUsers->count(), 25);
    EXPECT_TRUE(t.dialogs.messageTexts().last().endsWith(QStringLiteral("are: 20")));
    addEntry("u24", "changed");
    EXPECT_EQ(w->lstPasswords.last(), QStringLiteral("CHANGED"));
}

// New with an unsaved list asks Yes/No/Cancel; answering No empties the list to ADMIN yet keeps it
// unsaved, so closing asks again, this time Yes/No.
TEST_F(UsersWindow, NewKeepsAnUnsavedListUnsavedSoClosingStillAsks)
{
    openShown(2);
    addEntry("moe", "m");
    // Forced unsaved so that New's question is sure to appear.
    w->FileSaved = false;
    t.dialogs.answerMessage(MsgResult::No);  // New's save question
    w->mnuFileNew->trigger();
    EXPECT_EQ(t.dialogs.messages().last().text, QStringLiteral("Do you want to save the Names & Passwords list?"));
    EXPECT_EQ(t.dialogs.messages().last().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(w->Entries().names, QStringList({"ADMIN"}));
    EXPECT_FALSE(w->FileSaved);
    t.dialogs.answerMessage(MsgResult::No);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(t.dialogs.messages().last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(t.dialogs.messages().size(), 2);

    // Deleting does not make a list unsaved; a commit does.
    openShown(2);
    addEntry("ned", "n");
    w->FileSaved = true;
    run({{"select NED", clickRow(1), nullptr}, {"delete", click(w->cmdDeleteUser), "ADMIN | ADM1 | user= pass= | on= focus=txtUser"}});
}

// The printed report lists every name but only asterisks for passwords: seven for SECRET9, eight
// for QWERTYUI and none for OLIVE's empty one, fifteen in all.
TEST_F(UsersWindow, ReportListsTheNamesAndMasksEveryPassword)
{
    open(5);
    const UserList list{{"ADMIN", "OLIVE", "PAT"}, {"SECRET9", "", "QWERTYUI"}};
    w->lstUsers->addItems(list.names.mid(1));
    w->lstPasswords = list.passwords;
    const QString file = t.tempDir + QStringLiteral("/report.upl");
    t.dialogs.answerSave(file);
    // Saving first gives the report a file name to print, checked by report.upl below.
    w->mnuFileSaveAs->trigger();
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint->trigger();
    const QString text = pdfText(t.pagePrinter->path());
    EXPECT_EQ(t.pagePrinter->lastPrinter(), QStringLiteral("Office Laser"));
    for (const char *expected :
         {"Printer Utility Names & Passwords", "Name", "Password", "ADMIN", "OLIVE", "PAT", "*******", "********",
          "Important Information", "This Names & Passwords list was generated from the current list",
          "Names & Passwords window.", "the list will not be", "report.upl"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_FALSE(text.contains(QStringLiteral("SECRET")));
    EXPECT_FALSE(text.contains(QStringLiteral("QWERTY")));
    EXPECT_EQ(text.count(QLatin1Char('*')), 7 + 8);
    // The doubled ampersand of the menu captions must not reach the printed text.
    EXPECT_FALSE(text.contains(QStringLiteral("&&")));

    // The report form's columns line by line.
    ReportForm form;
    // Each column is the entries joined by CR LF with one after the last, so the empty password
    // gives an empty line between the two masks.
    frmUsersPrint::Form_Load(form, t.state(), list);
    EXPECT_EQ(form.text(QStringLiteral("txtUserName")), QStringLiteral("ADMIN\r\nOLIVE\r\nPAT\r\n"));
    EXPECT_EQ(form.text(QStringLiteral("txtUserPassword")), QStringLiteral("*******\r\n\r\n********\r\n"));
}
