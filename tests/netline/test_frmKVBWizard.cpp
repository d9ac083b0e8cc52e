// The wizard's start page: its client list, loading a profile into the pages, Default, Delete,
// the report, and the nested steps from the main window's command to the end of the wizard.
#include "clientProfiles.h"
#include "doubles.h"
#include "frmEmailSerSetting.h"
#include "frmKVBWizard.h"
#include "frmKVBWizardPrint.h"
#include "frmMain.h"
#include "frmNetworkServiceWizard.h"
#include "frmSaveUpdate.h"
#include "frmSequentialMICR.h"
#include "modUtilCrypt.h"
#include "netlineRunState.h"
#include "netlineWindows.h"
#include "ReportForm.h"
#include "SettingsWindow.h"
#include "windowtest.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray FullRecords =
    "{{KWFN|1}}{{KWPN|2}}{{KWLN|6}}{{KWCN|1000}}{{KWHO|5}}{{KWSN|pop.bank.test}}{{KWUN|teller}}{{KWUP|mail1}}"
    "{{KWSP|995}}{{KWIP|10.0.0.7}}{{KWDN|admin}}{{KWDP|}}{{KWNP|}}{{KWDV|False}}{{KWEV|True}}";

// Collects Qt's warnings while it lives.
class WarningTrap {
public:
    WarningTrap() { s_warnings.clear(), m_old = qInstallMessageHandler(&WarningTrap::handler); }
    ~WarningTrap() { qInstallMessageHandler(m_old); }
    static QStringList warnings() { return s_warnings; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // The offscreen platform's note about fixed-size windows is not the program's.
        if (type != QtDebugMsg && type != QtInfoMsg &&
            text != QLatin1String("This plugin does not support propagateSizeHints()"))
            s_warnings << text;
    }
    static inline QStringList s_warnings;
    QtMessageHandler m_old = nullptr;
};

class KVBWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterNetlineWindows();
        t.dialogs.acceptUnscriptedMessages = true;
    }
    void TearDown() override
    {
        w.reset();
        flushDeletes();
    }
    QString userData() const { return t.ctx.state.UserDataDir; }
    QString listPath() const { return userData() + QStringLiteral("/ProfileList.lst"); }
    void writeList(const QByteArray &bytes) { ASSERT_TRUE(writeFile(listPath(), bytes)); }
    void writeProfile(const QString &path, const QByteArray &plain)
    {
        ASSERT_TRUE(writeFile(path, EncryptString(plain, t.random) + "\r\n"));
    }
    void writeClient(const QString &name, const QByteArray &records)
    {
        writeProfile(userData() + QLatin1Char('/') + name, "[ZORVPSF,v1.0]\r\n" + records);
    }
    void open() { w = std::make_unique<Loaded<frmKVBWizard>>(t.ctx); }
    void pick(const QString &entry) { choose(w->cboBank, entry); }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < w->cboBank->count(); ++i)
            out << w->cboBank->itemText(i);
        return out;
    }
    WizardPages &pages() { return t.ctx.run.get<WizardPages>(); }
    NetlineRunState &run() { return t.ctx.run.get<NetlineRunState>(); }
    bool anyPageLoaded()
    {
        for (WizardPage p : {WizardPage::Sequential, WizardPage::Email, WizardPage::Network, WizardPage::SaveUpdate})
            if (pages().loaded(p))
                return true;
        return false;
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void expectOneMessage(const QString &text, const QString &title, MsgIcon icon = MsgIcon::Exclamation)
    {
        const QList<MessageSpec> m = t.dialogs.messages();
        ASSERT_EQ(m.size(), 1) << t.dialogs.messageTexts().join(" | ").toStdString();
        EXPECT_EQ(m[0].text, text);
        EXPECT_EQ(m[0].title, title);
        EXPECT_EQ(m[0].icon, icon);
        t.dialogs.log.clear();
    }

    TestContext t;
    std::unique_ptr<frmKVBWizard> w;
};

// ---- the client list ----

TEST_F(KVBWizard, LoadCreatesTheListAndStartsTheWizard)
{
    open();
    // When no list exists, the load writes one holding only "New Client" followed by CR LF.
    EXPECT_EQ(readFile(listPath()), "New Client\r\n");
    // After the load, the user data folder grants no read permission to group or others.
    EXPECT_EQ(QFileInfo(userData()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(entries(), QStringList({"New Client"}));
    EXPECT_EQ(w->cboBank->currentText(), "New Client");
    EXPECT_EQ(w->windowTitle(), "KVB Feature Configurations");
    // Loading the start page by itself marks the run as a wizard run. No menu command is involved
    // here.
    EXPECT_TRUE(run().isFromWizard);
    // The list was read without error, so the whole-read flag is set. Delete checks this flag
    // before it rewrites the list, as DeleteNeverRewritesAListNotReadWhole shows.
    EXPECT_TRUE(w->listReadWhole());
    // The start page registers itself under WizardPage::Start while it is loaded.
    EXPECT_EQ(pages().loaded(WizardPage::Start), w.get());
    EXPECT_TRUE(t.dialogs.log.isEmpty());
}

TEST_F(KVBWizard, ListLinesAreEntriesInFileOrder)
{
    // CR LF, a lone CR and a lone LF end lines; commas, blanks and Windows-1252 letters stay.
    writeList("New Client\r\nZeta Bank\r\n Blank, Lead \rCaf\xe9\nAlpha");
    open();
    // "Alpha" has no line ending and still counts as an entry. The byte E9 read as Windows-1252
    // becomes U+00E9. Blanks around " Blank, Lead " are not trimmed.
    EXPECT_EQ(entries(),
              QStringList({"New Client", "Zeta Bank", " Blank, Lead ", QStringLiteral("Caf\u00e9"), "Alpha"}));
    EXPECT_TRUE(t.dialogs.log.isEmpty());
}

TEST_F(KVBWizard, AnUnreadableListIsToldAndStillOffersNewClient)
{
    writeList("New Client\r\nKept\r\n");
    // While the fault object lives, reads of the list fail with the given error text, so the load
    // meets the failure.
    const ScopedReadFault fault(listPath(), QStringLiteral("Input/output error"));
    open();
    // Only "New Client" is offered; "Kept" is not, because the list could not be read.
    EXPECT_EQ(entries(), QStringList({"New Client"}));
    // A failed read clears the whole-read flag, which later guards Delete's rewrite.
    EXPECT_FALSE(w->listReadWhole());
    const QList<MessageSpec> m = t.dialogs.messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].text.contains(listPath())) << m[0].text.toStdString();
    EXPECT_TRUE(m[0].text.contains("Input/output error"));
    // The load leaves an unreadable list as it was and does not write a fresh one over it.
    EXPECT_EQ(readFile(listPath()), "New Client\r\nKept\r\n");
}

// ---- choosing a client ----

struct LoadCase {
    // Shown by SCOPED_TRACE, so a failing expectation names its case.
    const char *name;
    QByteArray plain;  // the profile's text before scrambling
    // Boxes by objectName on the page that holds them, with the text expected after loading.
    QList<QPair<const char *, QString>> boxes;
    // The checked state expected for the network page's optEnable and optDisable after the profile
    // loads.
    bool enable = false, disable = false;
    // Null in most cases. When set, the Sequential factory is replaced so this box starts disabled
    // before the profile is read.
    const char *disabledBox = nullptr;  // a sequential box disabled by its page's load
};

// Finds which loaded settings page holds a line edit with this objectName, so a case can list
// boxes without naming their page. It returns null when no loaded page holds one.
QDialog *pageOfBox(WizardPages &pages, const char *box)
{
    for (WizardPage p : {WizardPage::Sequential, WizardPage::Email, WizardPage::Network})
        if (QDialog *d = pages.loaded(p); d && d->findChild<QLineEdit *>(QLatin1String(box)))
            return d;
    return nullptr;
}

TEST_F(KVBWizard, ChoosingAClientLoadsItsProfileIntoThePages)
{
    const QByteArray tag = "[ZORVPSF,v1.0]\r\n";
    // A few traced cases. In the second, KWEV 0 with KWDV 1 leaves Disable checked. In the fifth,
    // "<esc>E" is refused so edtField keeps its default "(no change)", a CR or LF empties a name
    // box, and "12:" is taken as written. In the sixth, the later KWFN 8 is ignored and KWSN stops
    // at "a".
    const LoadCase cases[] = {
        {"every record",
         tag + FullRecords,
         {{"edtField", "1"},
          {"edtPosition", "2"},
          {"edtLength", "6"},
          {"edtPrevCheckNum", "1000"},
          {"edtSavePer", "5"},
          {"edtEmailServer", "pop.bank.test"},
          {"edtAccountUser", "teller"},
          {"edtAccountPassword", "mail1"},
          {"edtPortNumber", "995"},
          {"edtIPAddress", "10.0.0.7"},
          {"edtUserName", "admin"},
          {"edtDevicePassword", ""},
          {"edtPassword", ""}},
         true,
         false},
        {"a missing key empties its box, records in any order",
         tag + "{{KWEV|0}}{{KWDV|1}}{{KWPN|3}}{{KWSP|110}}",
         {{"edtField", ""},
          {"edtPosition", "3"},
          {"edtLength", ""},
          {"edtEmailServer", ""},
          {"edtPortNumber", "110"},
          {"edtIPAddress", ""}},
         false,
         true},
        {"both options true end with Enable", tag + "{{KWDV|True}}{{KWEV|true}}", {}, true, false},
        {"an older profile's passwords: the copy runs before New Password is set",
         tag + "{{KWDP|oldpw}}{{KWNP|newpw}}",
         {{"edtDevicePassword", "oldpw"}, {"edtPassword", "newpw"}},
         false,
         false},
        {"values no box may take",
         tag + "{{KWFN|<esc>E}}{{KWLN|12:}}{{KWUN|a\rb}}{{KWDN|x\ny}}{{KWEV|maybe}}",
         {{"edtField", "(no change)"}, {"edtLength", "12:"}, {"edtAccountUser", ""}, {"edtUserName", ""}},
         false,
         false},
        {"the first occurrence counts, a value stops at }}",
         tag + "{{KWFN|7}}{{KWFN|8}}{{KWSN|a}}b}}",
         {{"edtField", "7"}, {"edtEmailServer", "a"}},
         false,
         false},
        {"another window's file with the tag reads as fifteen empty values",
         tag + "{{HPIP|10.1.1.1}}{{HPUN|root}}",
         {{"edtField", ""}, {"edtSavePer", ""}, {"edtPortNumber", ""}, {"edtIPAddress", ""}},
         false,
         false},
        {"a disabled box keeps its text",
         tag + FullRecords,
         {{"edtField", "1"}, {"edtPosition", "(no change)"}, {"edtLength", "6"}},
         true,
         false,
         "edtPosition"},
    };
    // Every round reuses the same fixture, so each round must undo what it set up before the next
    // one starts.
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the default page factories back, so a factory replaced for one case does not reach
        // the next.
        RegisterNetlineWindows();
        if (c.disabledBox) {
            const char *box = c.disabledBox;
            // The factory builds the real page and lets Loaded run its load, then disables one
            // box. The profile load therefore meets a disabled box, and the case expects that box
            // to keep its default.
            WizardPages::setFactory(WizardPage::Sequential, [box](AppContext &ctx) -> QDialog * {
                auto *page = new Loaded<frmSequentialMICR>(ctx);
                page->findChild<QLineEdit *>(QLatin1String(box))->setEnabled(false);
                return page;
            });
        }
        // The same file names are used each round; the writes overwrite what the previous case
        // left.
        writeList("New Client\r\nClient A\r\n");
        writeProfile(userData() + "/Client A", c.plain);
        open();
        pick(QStringLiteral("Client A"));
        // A usable profile loads without any message box.
        EXPECT_TRUE(t.dialogs.log.isEmpty()) << t.dialogs.messageTexts().join(" | ").toStdString();
        for (const auto &[box, text] : c.boxes) {
            QDialog *page = pageOfBox(pages(), box);
            ASSERT_NE(page, nullptr) << box;
            EXPECT_EQ(page->findChild<QLineEdit *>(QLatin1String(box))->text(), text) << box;
        }
        // loadedAs gives null for a page that is not loaded, so this also checks that the profile
        // load loaded the network page.
        auto *net = pages().loadedAs<frmNetworkServiceWizard>();
        ASSERT_NE(net, nullptr);
        EXPECT_EQ(net->optEnable->isChecked(), c.enable);
        EXPECT_EQ(net->optDisable->isChecked(), c.disable);
        // Marked saved after their keys, so a change handler's mark does not ask later.
        EXPECT_TRUE(pages().loadedAs<frmSequentialMICR>()->FileSaved);
        EXPECT_TRUE(pages().loadedAs<frmEmailSerSetting>()->FileSaved);
        auto *save = pages().loadedAs<frmSaveUpdate>();
        ASSERT_NE(save, nullptr);
        // The save page is prepared to save under the picked name: the box is checked, and the
        // name field is enabled and filled.
        EXPECT_TRUE(save->cboxSave->isChecked());
        EXPECT_TRUE(save->edtBankName->isEnabled());
        EXPECT_EQ(save->edtBankName->text(), "Client A");
        // The run state keeps the picked client's name and path. New Client and the report rely on
        // these later.
        EXPECT_EQ(run().clientName, "Client A");
        EXPECT_EQ(run().profilePath, userData() + "/Client A");
        EXPECT_TRUE(run().isFromWizard);
        // Destroys the start page, then EndWizard unloads the pages and flushDeletes runs their
        // deferred deletions. This lets the next round's open start with no page loaded.
        w.reset();
        EndWizard(t.ctx);
        flushDeletes();
        t.dialogs.log.clear();
    }
    // Leaves the default factories in place for TearDown and later tests.
    RegisterNetlineWindows();
}

TEST_F(KVBWizard, AProfileThatCannotBeUsedIsToldAndFillsNothing)
{
    writeList("New Client\r\nNo Tag\r\nGone\r\nBinary\r\nEmpty\r\n");
    // "No Tag" is encrypted correctly but lacks the tag line. "Binary" and "Empty" below are
    // written raw, without encryption.
    writeProfile(userData() + "/No Tag", "{{KWFN|1}}");
    ASSERT_TRUE(writeFile(userData() + "/Binary", QByteArray("\x00\xff\x01\x80", 4)));
    ASSERT_TRUE(writeFile(userData() + "/Empty", QByteArray()));
    open();
    run().clientName = QStringLiteral("Before");
    for (const char *name : {"No Tag", "Binary", "Empty"}) {
        SCOPED_TRACE(name);
        pick(QLatin1String(name));
        // Each of the three unusable files gets the same message under the sequential page's
        // title, and no page is left loaded.
        expectOneMessage(WrongFileMessage, QStringLiteral("Sequential MICR Options"));
        EXPECT_FALSE(anyPageLoaded());
    }
    // "Gone" is listed but has no file, so its message names the missing path instead of the
    // wrong-file text.
    pick(QStringLiteral("Gone"));
    const QList<MessageSpec> m = t.dialogs.messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].text.contains(userData() + "/Gone")) << m[0].text.toStdString();
    EXPECT_FALSE(anyPageLoaded());
}

TEST_F(KVBWizard, ACraftedListLineNeverReadsAFileElsewhere)
{
    // A profile outside UserData, and list lines that would reach it or the list itself.
    writeProfile(t.tempDir + "/outside", "[ZORVPSF,v1.0]\r\n{{KWFN|9}}");
    // The list holds a path that climbs out of UserData, the list's own name, an empty line and
    // another file name. The name rule must refuse each one before any read.
    writeList("New Client\r\n../outside\r\nProfileList.lst\r\n\r\nSeqDefault.def\r\n");
    open();
    run().clientName = QStringLiteral("Earlier");
    run().profilePath = userData() + "/Earlier";
    // Starts at index 1 to skip New Client. It chooses by index because the empty line cannot be
    // picked by its text.
    for (int i = 1; i < w->cboBank->count(); ++i) {
        SCOPED_TRACE(i);
        choose(w->cboBank, i);
        expectOneMessage(clientprofiles::InvalidNameMessage, QStringLiteral("Bank Profile"));
        EXPECT_FALSE(anyPageLoaded());
        // A refused choice keeps the earlier client name and path unchanged.
        EXPECT_EQ(run().clientName, "Earlier");
        EXPECT_EQ(run().profilePath, userData() + "/Earlier");
    }
}

TEST_F(KVBWizard, NewClientAndDefaultBringBackThePagesDefaults)
{
    writeList("New Client\r\nClient A\r\n");
    writeClient(QStringLiteral("Client A"), FullRecords);
    open();
    pick(QStringLiteral("Client A"));
    // Confirms the profile really loaded, so the later defaults show that pages were unloaded
    // rather than never filled.
    ASSERT_EQ(pages().loadedAs<frmSequentialMICR>()->edtField->text(), "1");

    // New Client: the pages go, the name and path stay for the report.
    pick(QStringLiteral("New Client"));
    // Choosing New Client unloads every settings page but keeps clientName.
    EXPECT_FALSE(anyPageLoaded());
    EXPECT_EQ(run().clientName, "Client A");
    // get<> loads a fresh sequential page, which shows its own default instead of the profile's
    // "1".
    EXPECT_EQ(pages().get<frmSequentialMICR>(t.ctx)->edtField->text(), "(no change)");

    pick(QStringLiteral("Client A"));
    // No current index plus typed text: Default must still select New Client and unload the pages.
    w->cboBank->setCurrentIndex(-1);
    w->cboBank->setEditText("typed");
    w->btnDefault->click();
    EXPECT_EQ(w->cboBank->currentText(), "New Client");
    EXPECT_FALSE(anyPageLoaded());
    EXPECT_EQ(run().clientName, "Client A");
    EXPECT_TRUE(t.dialogs.log.isEmpty());
}

TEST_F(KVBWizard, ATypedNameIsNoChoiceOfAClient)
{
    // The combo box itself picks the entry a typed text matches when the text is finished (Enter,
    // or the focus leaving); typing is no choice, so nothing loads and Delete deletes nothing.
    writeList("New Client\r\nClient A\r\n");
    writeClient(QStringLiteral("Client A"), FullRecords);
    open();
    // Focus and key events need a visible window.
    w->show();
    QLineEdit *edit = w->cboBank->lineEdit();
    edit->setFocus();
    type(edit, QStringLiteral("Client A"));
    QTest::keyClick(edit, Qt::Key_Return);
    w->btnNext->setFocus();
    EXPECT_FALSE(anyPageLoaded());
    // clientName is still empty because no entry was chosen.
    EXPECT_EQ(run().clientName, QString());
    // Yes is scripted for Delete's question.
    t.dialogs.answerMessage(MsgResult::Yes);
    w->btnDelete->click();
    EXPECT_TRUE(QFile::exists(userData() + "/Client A"));
    EXPECT_EQ(entries(), QStringList({"New Client", "Client A"}));
    EXPECT_EQ(w->cboBank->currentText(), "Client A");
    // The question was asked and answered Yes, yet nothing was removed, so Delete acts only on a
    // picked entry.
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    // An arrow key picks: after Default, the entry below the first loads.
    pick(QStringLiteral("Client A"));
    w->btnDefault->click();
    ASSERT_FALSE(anyPageLoaded());
    w->cboBank->setFocus();
    // From New Client at index 0, Down selects index 1, which loads Client A as a real choice.
    QTest::keyClick(w->cboBank, Qt::Key_Down);
    EXPECT_EQ(run().clientName, "Client A");
    EXPECT_EQ(pages().loadedAs<frmSequentialMICR>()->edtField->text(), "1");
}

TEST_F(KVBWizard, UnloadsInTheMiddleOfTheWizardAskNoSaveQuestion)
{
    writeList("New Client\r\nClient A\r\n");
    writeClient(QStringLiteral("Client A"), FullRecords);
    open();
    // Types into one box on each settings page, which get<> loads if needed, so both pages are
    // marked unsaved before each unload below.
    const auto dirtyPages = [&] {
        type(pages().get<frmSequentialMICR>(t.ctx)->edtField, QStringLiteral("4"));
        type(pages().get<frmEmailSerSetting>(t.ctx)->edtEmailServer, QStringLiteral("pop.x"));
        ASSERT_FALSE(pages().loadedAs<frmSequentialMICR>()->FileSaved);
        ASSERT_FALSE(pages().loadedAs<frmEmailSerSetting>()->FileSaved);
    };
    dirtyPages();
    pick(QStringLiteral("Client A"));  // an unexpected save question fails the test
    EXPECT_TRUE(run().isFromWizard);
    dirtyPages();
    // Default unloads unsaved pages without a question, and the run stays a wizard run.
    w->btnDefault->click();
    EXPECT_FALSE(anyPageLoaded());
    EXPECT_TRUE(run().isFromWizard);
    dirtyPages();
    pick(QStringLiteral("New Client"));
    EXPECT_FALSE(anyPageLoaded());
    EXPECT_TRUE(run().isFromWizard);
    // None of the three unloads produced any message box.
    EXPECT_TRUE(t.dialogs.log.isEmpty()) << t.dialogs.messageTexts().join(" | ").toStdString();
}

// ---- Delete ----

TEST_F(KVBWizard, DeleteRemovesThePickedClientOnly)
{
    writeList("New Client\r\nClient A\r\nClient, B\r\n");
    writeClient(QStringLiteral("Client A"), FullRecords);
    writeClient(QStringLiteral("Client, B"), FullRecords);
    open();
    // From here the test stops accepting unscripted message boxes, so each Delete question below
    // is answered by a script.
    t.dialogs.acceptUnscriptedMessages = false;

    // No: nothing.
    pick(QStringLiteral("Client A"));
    // Drops anything logged by the load, so only Delete's question is counted.
    t.dialogs.log.clear();
    t.dialogs.answerMessage(MsgResult::No);
    w->btnDelete->click();
    expectOneMessage(QStringLiteral("Do you want to remove this bank profile?"), QStringLiteral("Notification"),
                     MsgIcon::Information);
    EXPECT_TRUE(QFile::exists(userData() + "/Client A"));

    // A picked entry edited since, and "New Client", delete nothing.
    type(w->cboBank->lineEdit(), QStringLiteral("Client, B"));
    t.dialogs.answerMessage(MsgResult::Yes);
    w->btnDelete->click();
    // After Default the current entry is New Client, which is never deleted. The same holds when
    // New Client is picked directly.
    w->btnDefault->click();
    t.dialogs.answerMessage(MsgResult::Yes);
    w->btnDelete->click();
    pick(QStringLiteral("New Client"));
    t.dialogs.answerMessage(MsgResult::Yes);
    w->btnDelete->click();
    EXPECT_EQ(entries(), QStringList({"New Client", "Client A", "Client, B"}));
    EXPECT_TRUE(QFile::exists(userData() + "/Client A"));
    EXPECT_TRUE(QFile::exists(userData() + "/Client, B"));
    // Three Yes answers went by, and the list file is byte for byte as written.
    EXPECT_EQ(readFile(listPath()), "New Client\r\nClient A\r\nClient, B\r\n");

    // Yes on a picked entry: file, entry and line go; the pages keep what was loaded.
    pick(QStringLiteral("Client A"));
    t.dialogs.log.clear();
    t.dialogs.answerMessage(MsgResult::Yes);
    w->btnDelete->click();
    // The question is the only message; a successful delete shows nothing more.
    EXPECT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_FALSE(QFile::exists(userData() + "/Client A"));
    EXPECT_TRUE(QFile::exists(userData() + "/Client, B"));
    EXPECT_EQ(entries(), QStringList({"New Client", "Client, B"}));
    EXPECT_EQ(readFile(listPath()), "New Client\r\nClient, B\r\n");
    // Deleting does not unload or clear the pages, and clientName keeps the deleted name.
    EXPECT_EQ(pages().loadedAs<frmSequentialMICR>()->edtField->text(), "1");
    EXPECT_EQ(run().clientName, "Client A");
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(KVBWizard, DeleteOfEntriesWithoutAProfileOfTheirOwn)
{
    // A listed client whose file is gone, and lines the name rule refuses: each leaves the list,
    // and the file a crafted line points at stays.
    ASSERT_TRUE(writeFile(t.tempDir + "/victim", "keep"));
    writeList("New Client\r\nGone\r\n../victim\r\nProfileList.lst\r\nLink\r\nLast\r\n");
    // A link in UserData goes itself; what it points at stays.
    ASSERT_TRUE(QFile::link(t.tempDir + "/victim", userData() + "/Link"));
    open();
    struct Step {
        const char *entry;
        bool refused;
    };
    // "Last" is never picked, so it stays as the one surviving entry.
    for (const Step &s :
         {Step{"Gone", false}, Step{"../victim", true}, Step{"ProfileList.lst", true}, Step{"Link", false}}) {
        SCOPED_TRACE(s.entry);
        pick(QLatin1String(s.entry));
        t.dialogs.log.clear();
        t.dialogs.answerMessage(MsgResult::Yes);
        w->btnDelete->click();
        // For a refused line, the name message follows the question as the second text. For the
        // others, only the question appears. Either way the entry leaves the list.
        if (s.refused)
            EXPECT_EQ(t.dialogs.messageTexts().value(1), clientprofiles::InvalidNameMessage);
        else
            EXPECT_EQ(t.dialogs.messages().size(), 1);
        EXPECT_FALSE(entries().contains(QLatin1String(s.entry)));
    }
    EXPECT_EQ(readFile(t.tempDir + "/victim"), "keep");
    // The link itself is removed, while the file it pointed at keeps its content.
    EXPECT_FALSE(QFileInfo(userData() + "/Link").isSymLink());
    // The rewritten list keeps only the entries that were never deleted.
    EXPECT_EQ(readFile(listPath()), "New Client\r\nLast\r\n");
}

TEST_F(KVBWizard, DeleteThatCannotRemoveTheFileKeepsTheEntry)
{
    writeList("New Client\r\nA Folder\r\n");
    // A folder with a child inside cannot be removed as a file, so the delete fails.
    ASSERT_TRUE(QDir().mkpath(userData() + "/A Folder/inside"));
    open();
    pick(QStringLiteral("A Folder"));
    t.dialogs.log.clear();
    t.dialogs.answerMessage(MsgResult::Yes);
    w->btnDelete->click();
    const QStringList texts = t.dialogs.messageTexts();
    // Two messages appear: the question, then a failure naming the folder's path.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].contains(userData() + "/A Folder")) << texts[1].toStdString();
    EXPECT_TRUE(QFileInfo(userData() + "/A Folder").isDir());
    // After a failed removal, both the entry and the list line stay.
    EXPECT_EQ(entries(), QStringList({"New Client", "A Folder"}));
    EXPECT_EQ(readFile(listPath()), "New Client\r\nA Folder\r\n");
}

TEST_F(KVBWizard, DeleteNeverRewritesAListNotReadWhole)
{
    writeList("New Client\r\nClient A\r\n");
    writeClient(QStringLiteral("Client A"), FullRecords);
    {
        const ScopedReadFault fault(listPath(), QStringLiteral("Input/output error"));
        open();
    }
    w->cboBank->addItem(QStringLiteral("Client A"));  // as a save in this run adds it
    pick(QStringLiteral("Client A"));
    t.dialogs.log.clear();
    t.dialogs.answerMessage(MsgResult::Yes);
    w->btnDelete->click();
    // The profile file is still deleted even though the list was not read whole.
    EXPECT_FALSE(QFile::exists(userData() + "/Client A"));
    // The list is not rewritten, and the second message says so for this folder.
    EXPECT_EQ(readFile(listPath()), "New Client\r\nClient A\r\n");
    const QStringList texts = t.dialogs.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], ClientListNotRewrittenMessage(userData()));
}

// ---- the report ----

TEST_F(KVBWizard, PrintBeforeAnyPageWasShown)
{
    open();
    // The name and path are set directly, as an earlier choice would leave them, with no page
    // loaded.
    run().clientName = QStringLiteral("Earlier Bank");
    run().profilePath = userData() + "/Earlier Bank";

    // Cancelled: nothing built, no page loaded.
    t.dialogs.answerPrinter(std::nullopt);
    w->btnPrint->click();
    EXPECT_FALSE(anyPageLoaded());
    EXPECT_FALSE(QFile::exists(t.pagePrinter->path()));

    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->btnPrint->click();
    EXPECT_EQ(t.pagePrinter->lastPrinter(), "Office Laser");
    // The report fits on one page.
    EXPECT_EQ(t.pagePrinter->pages(), 1);
    // Reading their controls loaded the three settings pages.
    EXPECT_TRUE(pages().loaded(WizardPage::Sequential) && pages().loaded(WizardPage::Email) &&
                pages().loaded(WizardPage::Network));
    // simplified collapses whitespace, so phrases broken across lines in the PDF still match.
    const QString flowing = pdfText(t.pagePrinter->path()).simplified();
    for (const char *s :
         {"Printer Utility KVB Wizard Settings", "Profile: Earlier Bank", "Sequential MICR Settings",
          "Field: (no change)", "Save Period: (no change)", "Server Email Account Settings", "Server Address: None",
          "Account Password: None", "Port Number: 110", "Network Service Settings", "Device Address: None",
          "Password Set: None", "Network Service Mode: Disabled", "loaded into the KVB Printer Utility",
          "/UserData/Earlier Bank"})
        EXPECT_TRUE(flowing.contains(QLatin1String(s))) << s << "\n" << flowing.toStdString();
    // The date and time come from the test clock, so the expected text is known.
    EXPECT_TRUE(flowing.contains(ReportDateTimeText(t.clock.now())));
    EXPECT_EQ(t.dialogs.log.size(), 2);  // the two printer dialogs
}

TEST_F(KVBWizard, ReportReadsThePagesAsTheyStand)
{
    writeList("New Client\r\nClient A\r\n");
    // Only some records are given, so the other boxes load empty.
    writeClient(QStringLiteral("Client A"), "{{KWFN|1}}{{KWUP|secret}}{{KWDP|card}}{{KWNP|newpw}}{{KWEV|True}}");
    open();
    pick(QStringLiteral("Client A"));
    // Empties Length after the load, as typing would. The report prints an empty box as "No
    // Change".
    pages().loadedAs<frmSequentialMICR>()->setBoxTextAsTyped(pages().loadedAs<frmSequentialMICR>()->edtLength,
                                                             QString());
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->PrintSettings();
    const QString text = pdfText(t.pagePrinter->path());
    const QString flowing = text.simplified();
    // Passwords print one star per character: "secret" gives six and "newpw" five. Password Set
    // therefore reflects the new password.
    for (const char *s : {"Profile: Client A", "Field: 1", "Length: No Change", "Account Password: ******",
                          "Password Set: *****", "Network Service Mode: Enabled"})
        EXPECT_TRUE(flowing.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
    // The old device password from KWDP never appears in the report text.
    EXPECT_FALSE(text.contains("card"));
}

// ---- the steps, from the main window's command to the end ----

TEST_F(KVBWizard, NextBackNextCancelFromTheMainWindow)
{
    writeList("New Client\r\n");
    t.state().CommandLine = QStringLiteral("NETLINEADMINMODE");
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    RegisterNetlineWindows();
    // Pages shown inside the wizard run their own nested loops here, so the steps below run inside
    // them.
    t.dialogs.realNestedShow = true;
    const WarningTrap trap;

    QStringList seen;  // what is shown at each level, top first
    QPointer<QDialog> start;
    // Lists the objectName of every visible top-level dialog.
    const auto visibleWizard = [] {
        QStringList names;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && qobject_cast<QDialog *>(top))
                names << top->objectName();
        return names;
    };
    // Each step is posted, so it runs inside the nested loop of the window shown before it.
    std::function<void(int)> step = [&](int n) {
        // Step n records what is visible, then acts. Because step n+1 is posted after step n's
        // action, it runs inside the loop that action opens.
        QTimer::singleShot(0, [&, n] {
            seen << visibleWizard().join(',');
            auto *seq = pages().loadedAs<frmSequentialMICR>();
            switch (n) {
            case 0:  // level 1: the start page from the menu
                start->findChild<QPushButton *>("btnNext")->click();
                return;
            case 1:  // level 2: the sequential page in its wizard layout; type, then Back
                EXPECT_TRUE(seq->btnBack->isVisible());
                EXPECT_FALSE(seq->mnuFile->menuAction()->isVisible());
                type(seq->edtField, QStringLiteral("3"));
                seq->btnBack->click();
                return;
            case 2:  // level 3: the start page again
                start->findChild<QPushButton *>("btnNext")->click();
                return;
            case 3:  // level 4: the sequential page with what was typed; Cancel ends everything
                EXPECT_EQ(seq->edtField->text(), "3");
                seq->btnCancel->click();
                return;
            }
        });
        // Stops after step 3, since its Cancel ends every loop and no later step could run.
        if (n < 3)
            QTimer::singleShot(0, [&, n] { step(n + 1); });
    };
    // Receives the start page when the menu command shows it modally. It keeps a QPointer for the
    // deletion check, starts step 0, then runs exec so the posted steps are processed.
    t.dialogs.answerModal([&](QDialog *d) {
        start = d;
        EXPECT_EQ(d->objectName(), "frmKVBWizard");
        EXPECT_EQ(d->parentWidget(), form.get());
        step(0);
        return d->exec();
    });
    // trigger returns only after every nested loop has ended.
    form->mnuKVBSettingsWizard->trigger();
    flushDeletes();

    EXPECT_EQ(seen, QStringList({"frmKVBWizard", "frmSequentialMICR", "frmKVBWizard", "frmSequentialMICR"}));
    EXPECT_TRUE(start.isNull());  // the command deleted it
    // Cancel cleared the wizard-run mark.
    EXPECT_FALSE(run().isFromWizard);
    EXPECT_FALSE(anyPageLoaded());
    // Ending the wizard unregistered the start page.
    EXPECT_EQ(pages().loaded(WizardPage::Start), nullptr);
    // No Qt warning besides the filtered offscreen note was raised during the whole run.
    EXPECT_TRUE(WarningTrap::warnings().isEmpty()) << WarningTrap::warnings().join('\n').toStdString();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    // The stand-alone window afterwards: menus, no wizard buttons.
    bool standAlone = false;
    // The sequential page opened by its own command is checked for the stand-alone layout.
    t.dialogs.answerModal([&](QDialog *d) {
        auto *seq = qobject_cast<frmSequentialMICR *>(d);
        EXPECT_NE(seq, nullptr);
        if (!seq)
            return 0;
        // isVisible is false for children of a hidden window, so the dialog is shown just long
        // enough to read them.
        d->show();
        standAlone = seq->menuBar->isVisible() && seq->mnuFile->menuAction()->isVisible() &&
                     seq->cmdDownload->isVisible() && !seq->btnBack->isVisible() && !seq->btnNext->isVisible() &&
                     !seq->btnCancel->isVisible();
        d->hide();
        return 0;
    });
    form->mnuKVBSettingSequential->trigger();
    EXPECT_TRUE(standAlone);
}

TEST_F(KVBWizard, ACancelledPageSetupBuildsNothing)
{
    open();
    t.dialogs.answerPrinter(std::nullopt);
    w->btnPrint->click();
    EXPECT_FALSE(anyPageLoaded());
    EXPECT_FALSE(QFile::exists(t.pagePrinter->path()));
    // Cancelling at Page Setup means the printer dialog never follows, unlike the two dialogs in
    // PrintBeforeAnyPageWasShown.
    ASSERT_EQ(t.dialogs.log.size(), 1);
    EXPECT_EQ(t.dialogs.log[0].title, "Page Setup");
}

TEST_F(KVBWizard, ClosingTheStartPageEndsTheWizard)
{
    open();
    // Loads a settings page so the close has something to unload.
    pages().get<frmSequentialMICR>(t.ctx);
    w->show();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(run().isFromWizard);
    EXPECT_FALSE(anyPageLoaded());
    EXPECT_EQ(pages().loaded(WizardPage::Start), nullptr);
}

TEST_F(KVBWizard, Screenshot)
{
    writeList("New Client\r\nFirst National\r\nSecond, Trust\r\n");
    open();
    w->show();
    const QPixmap shot = w->grab();
    EXPECT_FALSE(shot.isNull());
    // The image is saved only when the variable names a folder; the test passes either way.
    if (const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(dir + "/frmKVBWizard.png");
    w->hide();

    // The report page with every row filled.
    KVBWizardReportValues v;
    v.clientName = QStringLiteral("First National");
    v.field = v.position = v.length = v.prevCheckNum = QStringLiteral("(no change)");
    v.accountPassword = QStringLiteral("secret");
    v.portNumber = QStringLiteral("110");
    v.profilePath = userData() + QStringLiteral("/First National");
    ReportForm form;
    // Form_Load lays out the page using the state and clock before SetValues fills its rows.
    frmKVBWizardPrint::Form_Load(form, t.state(), t.clock.now());
    frmKVBWizardPrint::SetValues(form, v);
    const QImage page = form.toImage();
    EXPECT_FALSE(page.isNull());
    if (const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR"); !dir.isEmpty())
        page.save(dir + "/frmKVBWizardPrint.png");
}

}  // namespace
