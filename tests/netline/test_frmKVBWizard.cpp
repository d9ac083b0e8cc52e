// The wizard's start page: its client list, loading a profile into the pages, Default, Delete,
// the report, and the nested steps from the main window's command to the end of the wizard.
#include "clientProfiles.h"
#include "doubles.h"
#include "frmKVBWizard.h"
#include "frmMain.h"
#include "modUtilCrypt.h"
#include "netlineRunState.h"
#include "netlineWindows.h"
#include "SettingsWindow.h"
#include "windowtest.h"

#include <gtest/gtest.h>
#include <QAction>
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
        if (type != QtDebugMsg && type != QtInfoMsg)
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
    void open() { w = std::make_unique<frmKVBWizard>(t.ctx); }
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
    EXPECT_EQ(readFile(listPath()), "New Client\r\n");
    EXPECT_EQ(QFileInfo(userData()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(entries(), QStringList({"New Client"}));
    EXPECT_EQ(w->cboBank->currentText(), "New Client");
    EXPECT_EQ(w->windowTitle(), "KVB Feature Configurations");
    EXPECT_TRUE(run().isFromWizard);
    EXPECT_TRUE(w->listReadWhole());
    EXPECT_EQ(pages().loaded(WizardPage::Start), w.get());
    EXPECT_TRUE(t.dialogs.log.isEmpty());
}

TEST_F(KVBWizard, ListLinesAreEntriesInFileOrder)
{
    // CR LF, a lone CR and a lone LF end lines; commas, blanks and Windows-1252 letters stay.
    writeList("New Client\r\nZeta Bank\r\n Blank, Lead \rCaf\xe9\nAlpha");
    open();
    EXPECT_EQ(entries(),
              QStringList({"New Client", "Zeta Bank", " Blank, Lead ", QStringLiteral("Caf\u00e9"), "Alpha"}));
    EXPECT_TRUE(t.dialogs.log.isEmpty());
}

TEST_F(KVBWizard, AnUnreadableListIsToldAndStillOffersNewClient)
{
    writeList("New Client\r\nKept\r\n");
    const ScopedReadFault fault(listPath(), QStringLiteral("Input/output error"));
    open();
    EXPECT_EQ(entries(), QStringList({"New Client"}));
    EXPECT_FALSE(w->listReadWhole());
    const QList<MessageSpec> m = t.dialogs.messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].text.contains(listPath())) << m[0].text.toStdString();
    EXPECT_TRUE(m[0].text.contains("Input/output error"));
    EXPECT_EQ(readFile(listPath()), "New Client\r\nKept\r\n");
}

// ---- choosing a client ----

TEST_F(KVBWizard, AProfileThatCannotBeUsedIsToldAndFillsNothing)
{
    writeList("New Client\r\nNo Tag\r\nGone\r\nBinary\r\nEmpty\r\n");
    writeProfile(userData() + "/No Tag", "{{KWFN|1}}");
    ASSERT_TRUE(writeFile(userData() + "/Binary", QByteArray("\x00\xff\x01\x80", 4)));
    ASSERT_TRUE(writeFile(userData() + "/Empty", QByteArray()));
    open();
    run().clientName = QStringLiteral("Before");
    for (const char *name : {"No Tag", "Binary", "Empty"}) {
        SCOPED_TRACE(name);
        pick(QLatin1String(name));
        expectOneMessage(WrongFileMessage, QStringLiteral("Sequential MICR Options"));
        EXPECT_FALSE(anyPageLoaded());
    }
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
    writeList("New Client\r\n../outside\r\nProfileList.lst\r\n\r\nSeqDefault.def\r\n");
    open();
    run().clientName = QStringLiteral("Earlier");
    run().profilePath = userData() + "/Earlier";
    for (int i = 1; i < w->cboBank->count(); ++i) {
        SCOPED_TRACE(i);
        choose(w->cboBank, i);
        expectOneMessage(clientprofiles::InvalidNameMessage, QStringLiteral("Bank Profile"));
        EXPECT_FALSE(anyPageLoaded());
        EXPECT_EQ(run().clientName, "Earlier");
        EXPECT_EQ(run().profilePath, userData() + "/Earlier");
    }
}

TEST_F(KVBWizard, DeleteRemovesThePickedClientOnly)
{
    writeList("New Client\r\nClient A\r\nClient, B\r\n");
    writeClient(QStringLiteral("Client A"), FullRecords);
    writeClient(QStringLiteral("Client, B"), FullRecords);
    open();
    t.dialogs.acceptUnscriptedMessages = false;

    // No: nothing.
    pick(QStringLiteral("Client A"));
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
    w->btnDefault->click();
    t.dialogs.answerMessage(MsgResult::Yes);
    w->btnDelete->click();
    pick(QStringLiteral("New Client"));
    t.dialogs.answerMessage(MsgResult::Yes);
    w->btnDelete->click();
    EXPECT_EQ(entries(), QStringList({"New Client", "Client A", "Client, B"}));
    EXPECT_TRUE(QFile::exists(userData() + "/Client A"));
    EXPECT_TRUE(QFile::exists(userData() + "/Client, B"));
    EXPECT_EQ(readFile(listPath()), "New Client\r\nClient A\r\nClient, B\r\n");

    // Yes on a picked entry: file, entry and line go; the pages keep what was loaded.
    pick(QStringLiteral("Client A"));
    t.dialogs.log.clear();
    t.dialogs.answerMessage(MsgResult::Yes);
    w->btnDelete->click();
    EXPECT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_FALSE(QFile::exists(userData() + "/Client A"));
    EXPECT_TRUE(QFile::exists(userData() + "/Client, B"));
    EXPECT_EQ(entries(), QStringList({"New Client", "Client, B"}));
    EXPECT_EQ(readFile(listPath()), "New Client\r\nClient, B\r\n");
    EXPECT_EQ(run().clientName, "Client A");
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(KVBWizard, DeleteOfEntriesWithoutAProfileOfTheirOwn)
{
    // A listed client whose file is gone, and lines the name rule refuses: each leaves the list,
    // and the file a crafted line points at stays.
    ASSERT_TRUE(writeFile(t.tempDir + "/victim", "keep"));
    writeList("New Client\r\nGone\r\n../victim\r\nProfileList.lst\r\nLast\r\n");
    open();
    struct Step {
        const char *entry;
        bool refused;
    };
    for (const Step &s : {Step{"Gone", false}, Step{"../victim", true}, Step{"ProfileList.lst", true}}) {
        SCOPED_TRACE(s.entry);
        pick(QLatin1String(s.entry));
        t.dialogs.log.clear();
        t.dialogs.answerMessage(MsgResult::Yes);
        w->btnDelete->click();
        if (s.refused)
            EXPECT_EQ(t.dialogs.messageTexts().value(1), clientprofiles::InvalidNameMessage);
        else
            EXPECT_EQ(t.dialogs.messages().size(), 1);
        EXPECT_FALSE(entries().contains(QLatin1String(s.entry)));
    }
    EXPECT_EQ(readFile(t.tempDir + "/victim"), "keep");
    EXPECT_EQ(readFile(listPath()), "New Client\r\nLast\r\n");
}

TEST_F(KVBWizard, DeleteThatCannotRemoveTheFileKeepsTheEntry)
{
    writeList("New Client\r\nA Folder\r\n");
    ASSERT_TRUE(QDir().mkpath(userData() + "/A Folder/inside"));
    open();
    pick(QStringLiteral("A Folder"));
    t.dialogs.log.clear();
    t.dialogs.answerMessage(MsgResult::Yes);
    w->btnDelete->click();
    const QStringList texts = t.dialogs.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].contains(userData() + "/A Folder")) << texts[1].toStdString();
    EXPECT_TRUE(QFileInfo(userData() + "/A Folder").isDir());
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
    EXPECT_FALSE(QFile::exists(userData() + "/Client A"));
    EXPECT_EQ(readFile(listPath()), "New Client\r\nClient A\r\n");
    const QStringList texts = t.dialogs.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], ClientListNotRewrittenMessage(userData()));
}

// ---- the report ----

TEST_F(KVBWizard, ACancelledPageSetupBuildsNothing)
{
    open();
    t.dialogs.answerPrinter(std::nullopt);
    w->btnPrint->click();
    EXPECT_FALSE(anyPageLoaded());
    EXPECT_FALSE(QFile::exists(t.pagePrinter->path()));
    ASSERT_EQ(t.dialogs.log.size(), 1);
    EXPECT_EQ(t.dialogs.log[0].title, "Page Setup");
}

TEST_F(KVBWizard, ClosingTheStartPageEndsTheWizard)
{
    open();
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
    if (const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(dir + "/frmKVBWizard.png");
    w->hide();
}

}  // namespace
