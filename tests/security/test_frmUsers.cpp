// The names and passwords window driven headlessly: shown, made active and used with the
// keyboard and the mouse as a user does, the focus driving the edits.
#include "ReportForm.h"
#include "doubles.h"
#include "frmUsers.h"
#include "frmUsersPrint.h"
#include "frmVerify.h"

#include <QApplication>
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

QByteArray E(const char *text) { return QByteArray(text).replace("~", "\x1b"); }

const QByteArray Head = E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E");
const QByteArray Tail = E("~E~%-12345X");
QByteArray Login(const char *password)
{
    return E("~%u5WADMIN~%p") + QByteArray::number(qstrlen(password)) + 'W' + password + E("~%u1S");
}
const QByteArray Logout = E("~%u0S");

using Action = std::function<void()>;

class UsersWindow : public ::testing::Test {
public:
    TestContext t;
    std::unique_ptr<frmUsers> w;

    void open(int productCode, const QString &adminPassword = QStringLiteral("ADM1"))
    {
        t.state().ProductCode = qint16(productCode);
        t.state().UseLogin = productCode == 1 || productCode == 2 || productCode == 3 || productCode == 5;
        t.state().AdminPassword = adminPassword;
        t.setPrinters({QStringLiteral("MICR-1")});
        w = std::make_unique<frmUsers>(t.ctx);
    }
    // Shown and active, with the focus where the window puts it.
    void openShown(int productCode, const QString &adminPassword = QStringLiteral("ADM1"))
    {
        open(productCode, adminPassword);
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (w)
            w->FileSaved = true;  // no save question when the fixture ends
    }

    // What a user sees: the list, the passwords behind it, the boxes, the enabled controls
    // (P password box, A Add / Update, D Delete, C Clear), the focus and whether it is saved.
    QString seen() const
    {
        const UserList l = w->Entries();
        QString on;
        for (const auto &[widget, letter] : {std::pair<QWidget *, char>{w->txtPassword, 'P'}, {w->cmdAddUser, 'A'},
                                             {w->cmdDeleteUser, 'D'}, {w->cmdClear, 'C'}})
            if (widget->isEnabled())
                on += QLatin1Char(letter);
        const QWidget *f = QApplication::focusWidget();
        return QStringLiteral("%1 | %2 | user=%3 pass=%4 | on=%5 focus=%6%7")
            .arg(l.names.join(QLatin1Char(',')), l.passwords.join(QLatin1Char(',')), w->txtUser->text(),
                 w->txtPassword->text(), on, f ? f->objectName() : QStringLiteral("none"),
                 w->FileSaved ? QString() : QStringLiteral(" unsaved"));
    }

    struct Step {
        const char *what;
        Action act;
        const char *expect;  // seen() afterwards; nullptr: not checked
    };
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
    Action type(const char *text) const { return [text] { QTest::keyClicks(focused(), QString::fromLatin1(text)); }; }
    Action key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) const
    {
        return [k, m] { QTest::keyClick(focused(), k, m); };
    }
    Action tab() const { return key(Qt::Key_Tab); }
    Action backtab() const { return key(Qt::Key_Backtab, Qt::ShiftModifier); }
    Action enter() const { return key(Qt::Key_Return); }
    Action click(QWidget *widget) const { return [widget] { QTest::mouseClick(widget, Qt::LeftButton); }; }
    Action clickRow(int row) const
    {
        return [this, row] {
            QTest::mouseClick(w->lstUsers->viewport(), Qt::LeftButton, {},
                              w->lstUsers->visualItemRect(w->lstUsers->item(row)).center());
        };
    }
    Action answer(MsgResult r) { return [this, r] { t.dialogs.answerMessage(r); }; }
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
    QByteArray sendAndTakeJob()
    {
        t.dialogs.answerMessage(MsgResult::Ok);  // the confirmation
        const qsizetype before = t.spooler.jobs.size();
        w->cmdDownload->click();
        EXPECT_EQ(t.spooler.jobs.size(), before + 1);
        EXPECT_EQ(t.dialogs.messageTexts().value(t.dialogs.messageTexts().size() - 1), Users::Confirmation);
        return t.spooler.jobs.isEmpty() ? QByteArray() : t.spooler.jobs.last().data;
    }
    // A verification dialog that the user answers by typing text and pressing OK (Enter with
    // viaEnter), or closes with Cancel when text is null.
    void verifyWith(const char *text, bool viaEnter = false)
    {
        t.dialogs.answerModal([this, text, viaEnter](QDialog *d) {
            auto *v = qobject_cast<frmVerify *>(d);
            EXPECT_NE(v, nullptr);
            if (!v)
                return 0;
            EXPECT_EQ(v->parentWidget(), w.get());
            EXPECT_EQ(v->txtPassword->text(), QString());
            EXPECT_EQ(w->VerifyPassword, QStringLiteral("*"));
            v->show();
            QApplication::setActiveWindow(v);
            QApplication::processEvents();
            EXPECT_EQ(focused(), v->txtPassword);
            if (!text) {
                QTest::mouseClick(v->CancelButton, Qt::LeftButton);
            } else {
                QTest::keyClicks(v->txtPassword, QString::fromLatin1(text));
                if (viaEnter)
                    QTest::keyClick(v->txtPassword, Qt::Key_Return);
                else
                    QTest::mouseClick(v->OKButton, Qt::LeftButton);
            }
            EXPECT_FALSE(v->isVisible());
            EXPECT_EQ(v->txtPassword->text(), QString()) << "emptied when it closes";
            QApplication::setActiveWindow(w.get());
            return v->result();
        });
    }
};

}  // namespace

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
    list.passwords = {QStringLiteral("ADM1"), QString(), QStringLiteral("12345678")};
    frmUsersPrint::Form_Load(form, t.state(), list);
    form.setText(QStringLiteral("lblInfo"), frmUsersPrint::ReportInfoText());
    form.setText(QStringLiteral("lblFileName"), QStringLiteral("/home/admin/UserData/users.upl"));
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/frmUsers.png"));
        verifyShot.save(dir + QStringLiteral("/frmVerify.png"));
        form.toImage(72).save(dir + QStringLiteral("/frmUsersPrint.png"));
    }
}

TEST_F(UsersWindow, LoadsWithTheAdministratorEntryAndGatesByProductType)
{
    for (int code = 0; code <= 5; ++code) {
        SCOPED_TRACE(code);
        const bool secure = code == 1 || code == 2 || code == 5;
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
        EXPECT_EQ(seen(), QStringLiteral("ADMIN | PW  | user= pass= | on= focus=none"));
        w.reset();
    }
}

TEST_F(UsersWindow, FileMenuHasTheWindowsOwnItems)
{
    open(2);
    QStringList captions;
    for (QAction *a : w->mnuFile->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text() + QLatin1Char('|') + a->shortcut().toString());
    EXPECT_EQ(captions, QStringList({"New...|Ctrl+N", "Open...|Ctrl+O", "-", "Save|Ctrl+S", "Save As...|", "-",
                                     "Print Names && Passwords - Printer &Utiliity List|Ctrl+P",
                                     "Print Names && Passwords - &Printer Resident List|", "-", "&Exit|"}));
    EXPECT_EQ(w->cmdDownload->geometry(), QRect(240, 224, 81, 25));
    EXPECT_FALSE(w->cmdDownload->autoDefault());
}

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
    for (const Path &p : paths) {
        SCOPED_TRACE(p.what);
        openShown(2);
        run({
            {"start", [] {}, "ADMIN | ADM1 | user= pass= | on= focus=txtUser"},
            {"type a name", type("bob"), "ADMIN | ADM1 | user=BOB pass= | on=PC focus=txtUser"},
            {"Enter moves on", enter(), "ADMIN | ADM1 | user=BOB pass= | on=PAC focus=txtPassword"},
            {"type a password", type("pw 1"), "ADMIN | ADM1 | user=BOB pass=PW 1 | on=PAC focus=txtPassword"},
        });
        EXPECT_TRUE(w->EntryPending());
        p.commit(*this);
        QApplication::processEvents();
        if (std::string(p.what) == "a click on a row from Add / Update") {
            // The commit comes first; the clicked row then loads as a click on it does.
            EXPECT_EQ(seen(), QStringLiteral("ADMIN,BOB | ADM1,PW 1 | user=ADMIN pass=ADM1 | on=PC focus=txtUser unsaved"));
        } else {
            EXPECT_EQ(seen(), QStringLiteral("ADMIN,BOB | ADM1,PW 1 | user= pass= | on= focus=txtUser unsaved"));
        }
        EXPECT_TRUE(t.dialogs.messages().isEmpty());
        EXPECT_TRUE(t.spooler.jobs.isEmpty());
        w.reset();
    }
}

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
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_EQ(t.spooler.jobs.at(0).data,
              Head + Login("ADM1") + E("~%v1D~%u5S~%u4WCARL~%p2WC4~%u2S~%v0D") + Logout + Tail);
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({Users::Confirmation}));
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(UsersWindow, FocusTakenByAnotherWindowAPopupOrTheMenuBarCommitsNothing)
{
    const struct {
        const char *what;
        std::function<void(UsersWindow &)> away;
    } cases[] = {
        {"another window",
         [](UsersWindow &f) {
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
             menu.popup(f.w->mapToGlobal(QPoint(20, 20)));
             QApplication::processEvents();
             QTest::keyClick(&menu, Qt::Key_Escape);
         }},
        {"the File menu opened from the menu bar",
         [](UsersWindow &f) {
             QMenuBar *bar = f.w->menuBar;
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(f.w->mnuFile->menuAction()).center());
             QApplication::processEvents();
             EXPECT_TRUE(f.w->mnuFile->isVisible());
             QTest::keyClick(f.w->mnuFile, Qt::Key_Escape);
             QApplication::processEvents();
             QTest::keyClick(bar, Qt::Key_Escape);
         }},
        {"the menu bar by Alt",
         [](UsersWindow &f) {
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
        EXPECT_EQ(seen(), QStringLiteral("ADMIN | ADM1 | user=DAN pass=D | on=PAC focus=cmdAddUser"));
        EXPECT_TRUE(w->EntryPending());
        // The real move off the button still commits.
        run({{"tab on", tab(), "ADMIN,DAN | ADM1,D | user= pass= | on= focus=txtUser unsaved"}});
        EXPECT_TRUE(t.dialogs.messages().isEmpty());
        w.reset();
    }
}
