// Main window commands: direct jobs and confirmations, toggles, pages, windows, help,
// About box and system information.
#include "doubles.h"
#include "fontDemoPages.h"
#include "frmAbout.h"
#include "frmMain.h"
#include "frmOutput.h"
#include "mainCommands.h"
#include "modUtilHelp.h"
#include "windowRegistry.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

// These bytes are expected around a Command-shaped job's command when the chosen product type uses
// login, and are absent otherwise. The tests write them out instead of building them with the code
// under test.
const QByteArray Login = "\x1b%u5WADMIN\x1b%p4WPW12\x1b%u1S";
const QByteArray Logout = "\x1b%u0S";

class MainCommands : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<frmMain> form;

    void SetUp() override
    {
        // The only printer set up, so each command's selected printer is expected to be this one.
        t.printers.add(QStringLiteral("Teller 1"), QStringLiteral("socket://10.0.0.5"), QStringLiteral("PCL"), true);
        form = std::make_unique<frmMain>(t.ctx);
        // Set before Form_Load, so code that reaches the main form through the shared state finds
        // this instance.
        t.state().MainForm = form.get();
        // Replaced by an empty function, so a call to it during a test has no effect.
        form->endProgram = [] {};
        ASSERT_TRUE(form->Form_Load());
        // Messages shown while loading are cleared, so each test counts only its own.
        t.dialogs.log.clear();
    }
    // form is destroyed right after TearDown and before t, so the shared state must stop pointing
    // at it here.
    void TearDown() override { t.state().MainForm = nullptr; }

    // Chooses a product type by caption and types the password (ignored without login).
    void product(const QString &caption, const QString &password = QStringLiteral("PW12"))
    {
        form->txtProduct->setText(caption);
        // ProductChange runs first because the field's enabled state, checked next, follows the
        // chosen product type.
        form->ProductChange();
        if (form->txtAdminPassword->isEnabled())
            form->txtAdminPassword->setText(password);
    }
    QAction *action(const char *name)
    {
        auto *a = form->findChild<QAction *>(QString::fromLatin1(name));
        // EXPECT is used rather than ASSERT, because ASSERT only works in functions returning
        // void; the item's name goes into the failure message.
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Returns an empty array when nothing was spooled, so a comparison fails instead of reading
    // from an empty list.
    QByteArray lastJob() const { return t.spooler.jobs.isEmpty() ? QByteArray() : t.spooler.jobs.last().data; }
};

struct CommandCase {
    const char *item;
    QByteArray command;
    // Command is JobHead, the login bytes if the product uses login, the command, the logout
    // bytes, then JobTail. Plain is JobHead, the command and JobTail, with no login even for a
    // login product. Bare is the command alone, with no framing.
    enum Shape { Command, Plain, Bare } shape;
    QString confirmation;  // empty: none
};

TEST_F(MainCommands, EveryDirectCommandSendsItsExactJobAndConfirmation)
{
    const CommandCase cases[] = {
        {"mnuDataCaptureAuditReport", "\x1b%a1D", CommandCase::Command,
         "The Audit Report requested has been sent to the selected printer."},
        {"mnuFilePrintQualityDocE13B", "\x1b%-12403X", CommandCase::Command, {}},
        {"mnuFilePrintQualityDocCMC7", "\x1b%-12404X", CommandCase::Command, {}},
        {"mnuFilePrintConfPage", "\x1b%-12420X", CommandCase::Plain, {}},
        {"mnuResourcesPrint", "\x1b%v2D", CommandCase::Command,
         "The Print Resources command has been sent to the selected printer."},
        {"mnuPCLToolsDFMEnable", "\x1bY", CommandCase::Bare,
         "The Display Functions Mode - Enable command has been sent to the selected printer."},
        {"mnuPCLToolsDFMDisable", "\x1bZ", CommandCase::Bare,
         "The Display Functions Mode - Disable command has been sent to the selected printer."},
        {"mnuPCLToolsEOLWrapEnable", "\x1b&s0C", CommandCase::Bare,
         "The End-of-Line Wrap - Enable command has been sent to the selected printer."},
        {"mnuPCLToolsEOLWrapDisable", "\x1b&s1C", CommandCase::Bare,
         "The End-of-Line Wrap - Disable command has been sent to the selected printer."},
    };
    struct Product {
        QString caption;
        bool login;
    };
    // Only the first caption uses login, which the ASSERT on UseLogin checks before its commands
    // run. The nine items run once per caption, giving 27 jobs in all.
    const Product products[] = {{QStringLiteral("MICR Secure Printer"), true},
                                {QStringLiteral("MICR Font Card / DIMM"), false},
                                {QStringLiteral("Other Printer"), false}};
    for (const Product &p : products) {
        product(p.caption);
        ASSERT_EQ(t.state().UseLogin, p.login);
        for (const CommandCase &c : cases) {
            const std::string label = p.caption.toStdString() + " / " + c.item;
            // Jobs and messages are cleared for each item, so the single job and message counted
            // below belong to this item.
            t.spooler.jobs.clear();
            t.dialogs.log.clear();
            // The answer is queued before the trigger, because the confirmation appears during the
            // trigger and takes the next queued answer.
            if (!c.confirmation.isEmpty())
                t.dialogs.answerMessage(MsgResult::Ok);
            // The handler itself: some items are disabled for some product types.
            QAction *a = action(c.item);
            // A disabled QAction ignores trigger(), so disabled items are reached by invoking the
            // slot named after the item plus '_Click'. The invoke returns false when no such slot
            // exists.
            if (a->isEnabled())
                a->trigger();
            else
                ASSERT_TRUE(QMetaObject::invokeMethod(form.get(), (std::string(c.item) + "_Click").c_str()));

            QByteArray expected;
            switch (c.shape) {
            case CommandCase::Command:
                // For example, the audit report on the login product expects JobHead + Login + its
                // command + Logout + JobTail; on the other two products, Login and Logout are left
                // out.
                expected = JobHead + (p.login ? Login : QByteArray()) + c.command + (p.login ? Logout : QByteArray()) +
                           JobTail;
                break;
            case CommandCase::Plain:
                expected = JobHead + c.command + JobTail;
                break;
            case CommandCase::Bare:
                expected = c.command;
                break;
            }
            ASSERT_EQ(t.spooler.jobs.size(), 1) << label;
            EXPECT_EQ(t.spooler.jobs[0].data, expected) << label;
            EXPECT_EQ(t.spooler.jobs[0].printer, QStringLiteral("Teller 1")) << label;
            const auto msgs = t.dialogs.messages();
            if (c.confirmation.isEmpty()) {
                EXPECT_TRUE(msgs.isEmpty()) << label;
            } else {
                ASSERT_EQ(msgs.size(), 1) << label;
                EXPECT_EQ(msgs[0].text, c.confirmation) << label;
                EXPECT_EQ(msgs[0].title, QStringLiteral("Notification")) << label;
                EXPECT_EQ(msgs[0].icon, MsgIcon::Information) << label;
                EXPECT_EQ(msgs[0].buttons, MsgButtons::Ok) << label;
            }
            // The command buffer is expected empty after each send, whatever the job's shape.
            EXPECT_TRUE(t.state().CommandBuffer.isEmpty()) << label;
        }
    }
}

TEST_F(MainCommands, ConfigurationPageIsWrittenOutExactly)
{
    product(QStringLiteral("MICR Secure Printer"));
    action("mnuFilePrintConfPage")->trigger();
    // The literal is split after \x1b where an E follows, because a hex escape takes every hex
    // digit after it and E is one.
    EXPECT_EQ(lastJob(), QByteArray("\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1b" "E\x1b%-12420X\x1b" "E\x1b%-12345X"));
}

TEST_F(MainCommands, DeleteAuditDataSendsOnlyAfterYes)
{
    // This caption is expected to use login, since the job checked below carries the login bytes.
    product(QStringLiteral("VQ MICR Secure Printer"));
    // No and Cancel both must send nothing; each trigger asks once, hence the two messages.
    for (MsgResult declined : {MsgResult::No, MsgResult::Cancel}) {
        t.dialogs.answerMessage(declined);
        action("mnuDataCaptureAuditDelete")->trigger();
    }
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    ASSERT_EQ(t.dialogs.messages().size(), 2);
    const MessageSpec q = t.dialogs.messages()[0];
    EXPECT_EQ(q.text, QStringLiteral("Are you sure you want to delete Audit Data?"));
    EXPECT_EQ(q.title, QStringLiteral("Confirm"));
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    // No is the default button, so pressing Enter alone does not delete.
    EXPECT_EQ(q.defaultButton, MsgResult::No);

    t.dialogs.log.clear();
    // Two answers are queued: Yes for the question, then Ok for the confirmation that follows the
    // send.
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerMessage(MsgResult::Ok);
    action("mnuDataCaptureAuditDelete")->trigger();
    EXPECT_EQ(lastJob(), JobHead + Login + "\x1b%a2D" + Logout + JobTail);
    EXPECT_EQ(t.dialogs.messageTexts().last(),
              QStringLiteral("The Delete Audit Data request has been sent to the selected printer."));
}

TEST_F(MainCommands, NoConfirmationAfterAFailedSend)
{
    product(QStringLiteral("MICR Secure Printer"));
    // Listing the printer here makes the send fail with the output routine's 'not recognized'
    // message.
    t.spooler.unknownPrinters << QStringLiteral("Teller 1");
    for (const char *item : {"mnuDataCaptureAuditReport", "mnuResourcesPrint", "mnuPCLToolsDFMEnable",
                             "mnuPCLToolsEOLWrapDisable"}) {
        t.dialogs.log.clear();
        t.dialogs.answerMessage(MsgResult::Ok);  // the output routine's own message
        action(item)->trigger();
        EXPECT_EQ(t.dialogs.messageTexts(), QStringList{QStringLiteral("The Printer was not recognized.")}) << item;
        // The buffer is emptied even when the send fails.
        EXPECT_TRUE(t.state().CommandBuffer.isEmpty()) << item;
    }
    t.dialogs.log.clear();
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerMessage(MsgResult::Ok);
    // The delete item still asks first; after Yes, the failure message stands in place of the
    // confirmation.
    action("mnuDataCaptureAuditDelete")->trigger();
    EXPECT_EQ(t.dialogs.messageTexts(), (QStringList{QStringLiteral("Are you sure you want to delete Audit Data?"),
                                                     QStringLiteral("The Printer was not recognized.")}));
}

TEST_F(MainCommands, ScreenOutputThenConfirmationAndNothingSpooled)
{
    product(QStringLiteral("MICR Secure Card / DIMM"));
    // With printer output off and screen output on, the command goes to the output window instead
    // of the spooler.
    action("mnuPCLToolsRedirectOutputPSF_0")->trigger();  // printer off
    action("mnuPCLToolsRedirectOutputPSF_1")->trigger();  // screen on
    QString shown;
    // The modal answer reads the output window's text while the window is open, then returns 0 as
    // its result.
    t.dialogs.answerModal([&](QDialog *d) {
        if (auto *w = qobject_cast<frmOutput *>(d))
            shown = w->txtOutput->toPlainText();
        return 0;
    });
    t.dialogs.answerMessage(MsgResult::Ok);
    action("mnuResourcesPrint")->trigger();
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(shown.contains(QStringLiteral("%v2D"))) << shown.toStdString();
    // There must be exactly two dialogs, in this order: the output window, then the confirmation.
    ASSERT_EQ(t.dialogs.log.size(), 2);
    EXPECT_EQ(t.dialogs.log[0].kind, QStringLiteral("modal"));
    EXPECT_EQ(t.dialogs.log[1].message.text, QStringLiteral("The Print Resources command has been sent to the selected printer."));
}

TEST_F(MainCommands, AllTogglesOffSendNothingAndStillConfirm)
{
    // On a new form only printer output is on, so turning it off leaves all three outputs off. The
    // command is then sent nowhere, yet its confirmation still shows.
    action("mnuPCLToolsRedirectOutputPSF_0")->trigger();
    t.dialogs.answerMessage(MsgResult::Ok);
    action("mnuPCLToolsDFMEnable")->trigger();
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_EQ(t.dialogs.messageTexts().size(), 1);
}

TEST_F(MainCommands, RedirectTogglesAreIndependentAndInvert)
{
    // RedirectOutput is indexed like the PSF menu items, which the loop at the end checks item by
    // item.
    auto &r = t.state().RedirectOutput;
    EXPECT_TRUE(form->mnuPCLToolsRedirectOutputPSF_0->isChecked());
    // Each trigger flips only its own entry, on and then off again.
    action("mnuPCLToolsRedirectOutputPSF_1")->trigger();
    EXPECT_TRUE(r[RedirectScreen]);
    EXPECT_TRUE(form->mnuPCLToolsRedirectOutputPSF_1->isChecked());
    action("mnuPCLToolsRedirectOutputPSF_1")->trigger();
    EXPECT_FALSE(r[RedirectScreen]);
    EXPECT_FALSE(form->mnuPCLToolsRedirectOutputPSF_1->isChecked());

    action("mnuPCLToolsRedirectOutputPSF_2")->trigger();
    // Turning printer output off after turning file output on leaves file output on, so the
    // toggles do not exclude each other.
    action("mnuPCLToolsRedirectOutputPSF_0")->trigger();
    EXPECT_FALSE(r[RedirectPrinter]);
    EXPECT_FALSE(r[RedirectScreen]);
    EXPECT_TRUE(r[RedirectFile]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form->mnuPCLToolsRedirectOutputPSF[size_t(i)]->isChecked(), r[size_t(i)]) << i;
    // Toggling shows no message and spools nothing.
    EXPECT_TRUE(t.dialogs.log.isEmpty());
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
}

TEST_F(MainCommands, PclDemoSendsTheFileWholeOrTellsItIsMissing)
{
    product(QStringLiteral("MICR Secure Printer"));
    // The demo file is looked up in AppDataDir, where it does not exist at first.
    const QString path = t.state().AppDataDir + PclDemoFileName;
    t.dialogs.answerMessage(MsgResult::Ok);
    action("mnuMaintenancePCLFontDemo")->trigger();
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    // The message text is the missing path followed by a newline.
    EXPECT_EQ(t.dialogs.messages()[0].text, path + QLatin1Char('\n'));
    EXPECT_EQ(t.dialogs.messages()[0].title, QStringLiteral("File not found"));
    EXPECT_EQ(t.dialogs.messages()[0].icon, MsgIcon::Exclamation);

    // The literal is split after \x1b where an E follows, because a hex escape takes every hex
    // digit after it.
    static const char demo[] = "\x1b" "E\x1b(s1p12v0s0b4148TDemo\x00\xff\r\n\x0c";
    // The array is built with an explicit length because the literal holds a NUL. sizeof counts
    // the terminating zero, hence the -1, and the job must carry every byte, including the NUL and
    // 0xFF.
    const QByteArray content(demo, sizeof demo - 1);
    ASSERT_TRUE(writeFile(path, content));
    t.dialogs.log.clear();
    action("mnuMaintenancePCLFontDemo")->trigger();
    EXPECT_EQ(lastJob(), JobHead + Login + content + Logout + JobTail);
    // A demo that is sent shows no message.
    EXPECT_TRUE(t.dialogs.log.isEmpty());
}

TEST_F(MainCommands, ShippedPclDemoIsAPclPage)
{
    // The demo file is read from the source tree's data/AppData directory.
    QFile f(QStringLiteral(ZORV_SOURCE_DIR "/data/AppData/") + PclDemoFileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray demo = f.readAll();
    EXPECT_TRUE(demo.startsWith("\x1b" "E")) << "starts with a printer reset";
    EXPECT_TRUE(demo.endsWith("\x1b" "E")) << "ends the page with a reset";
    EXPECT_TRUE(demo.contains("\x1b(s1p24v0s3b4148T")) << "heading in Univers bold";
    EXPECT_TRUE(demo.contains("ZORV PCL5e Demo"));
    EXPECT_FALSE(demo.contains("\x1b%-12345X")) << "the job framing comes from the command";
}

TEST_F(MainCommands, WebPageOpensOnlyWebAddresses)
{
    struct WebCase {
        QString setting;
        bool opened;
        QString message, title;
    };
    // A blank setting, a file URL and a plain path are all refused with the same message. An
    // address without a scheme is still opened, as an http or https URL.
    const WebCase cases[] = {
        {QString(), false, QStringLiteral("Web Page not Opened"), QStringLiteral("URL Failed")},
        {QStringLiteral("https://www.zorv.example/printers"), true, {}, {}},
        {QStringLiteral("www.zorv.example"), true, {}, {}},
        {QStringLiteral("file:///etc/passwd"), false, QStringLiteral("Web Page not Opened"), QStringLiteral("URL Failed")},
        {QStringLiteral("/usr/bin/xterm"), false, QStringLiteral("Web Page not Opened"), QStringLiteral("URL Failed")},
    };
    for (const WebCase &c : cases) {
        t.shell.openedUrls.clear();
        t.dialogs.log.clear();
        t.state().WebURL = c.setting;
        if (!c.message.isEmpty())
            t.dialogs.answerMessage(MsgResult::Ok);
        action("mnuHelpZORVWEB")->trigger();
        EXPECT_EQ(t.shell.openedUrls.size(), c.opened ? 1 : 0) << c.setting.toStdString();
        if (c.opened) {
            // left(4) accepts both http and https.
            EXPECT_EQ(t.shell.openedUrls[0].scheme().left(4), QStringLiteral("http"));
        }
        if (!c.message.isEmpty()) {
            ASSERT_EQ(t.dialogs.messages().size(), 1) << c.setting.toStdString();
            EXPECT_EQ(t.dialogs.messages()[0].text, c.message);
            EXPECT_EQ(t.dialogs.messages()[0].title, c.title);
            EXPECT_EQ(t.dialogs.messages()[0].icon, MsgIcon::Exclamation);
        }
    }
    t.state().WebURL = QStringLiteral("https://www.zorv.example/");
    // openResult set to false makes the shell double report that opening failed, which must give
    // the browser message instead.
    t.shell.openResult = false;
    t.dialogs.log.clear();
    t.dialogs.answerMessage(MsgResult::Ok);
    action("mnuHelpZORVWEB")->trigger();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList{QStringLiteral("Could not find associated Browser")});
    EXPECT_EQ(t.dialogs.messages()[0].title, QStringLiteral("Browser Not Found"));
}

TEST_F(MainCommands, SupportPageOpensAsALocalFileWithBlanksWhole)
{
    // The directory name holds blanks, so the path must reach the URL whole, not split at them.
    const QString dir = t.tempDir + QStringLiteral("/Program Files/ZORV Utility/AppData/");
    t.state().AppDataDir = dir;
    t.dialogs.answerMessage(MsgResult::Ok);
    action("mnuHelpTechSupport")->trigger();
    EXPECT_TRUE(t.shell.openedUrls.isEmpty());
    // Without the page file, nothing is opened and only this message appears.
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList{QStringLiteral("Web Page not Opened")});

    ASSERT_TRUE(writeFile(dir + SupportPageFileName, "<html></html>"));
    t.dialogs.log.clear();
    action("mnuHelpTechSupport")->trigger();
    ASSERT_EQ(t.shell.openedUrls.size(), 1);
    const QUrl url = t.shell.openedUrls[0];
    // The page opens as a local-file URL of the exact path, with no temporary copy made.
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), dir + SupportPageFileName);
    EXPECT_TRUE(t.dialogs.log.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(t.state().AppPath + QStringLiteral("/temphtm.HTM")));
    // No .HTM file at all may be left in AppPath, not only the one name checked above.
    EXPECT_EQ(QDir(t.state().AppPath).entryList(QStringList{QStringLiteral("*.HTM")}, QDir::Files), QStringList());
}

TEST_F(MainCommands, WindowItemsOpenTheirRegisteredWindowModally)
{
    const std::pair<const char *, const char *> items[] = {
        {"mnuSecurityUsers", "frmUsers"},
        {"mnuSecuritySecurity", "frmSecurity"},
        {"mnuSettingsSeal", "frmSeal"},
        {"mnuSettingsTrayMapping", "frmTrayMap"},
        {"mnuDataCaptureConfigureFonts", "frmDataCapture"},
        {"mnuSettingsZORVmark", "frmMarkPattern"},
        {"mnuSettingsPageOffset", "frmPageOffset"},
        {"mnuSettingsAudit", "frmAudit"},
        {"mnuSettingsRegional", "frmRegional"},
        {"mnuSettingsPatternProcessor", "frmPatternProcessor"},
        {"mnuSettings4400Options", "frm4400options"},
        {"mnuResourcesDownloadPCLFile", "frmDownloadPCL"},
        {"mnuPCLToolsDownloadPCLFile", "frmDownloadPCL"},
        {"mnuResourcesDownloadSoftFont", "frmDownloadSoftfont"},
        {"mnuResourcesDownloadData", "frmDownloadData"},
        {"mnuResourcesDownloadMacro", "frmDownloadMacro"},
        {"mnuResourcesDeleteB", "frmDeleteCurrentResources"},
        {"mnuPCLToolsDownloadSoftFonts", "frmDownloadSoftfont_nonNVRAM"},
        {"mnuPCLToolsDownloadMacros", "frmDownloadMacro_nonNVRAM"},
        {"mnuManufacturijngScripts", "frmTestPrinter2"},
        {"mnuMaintenanceFlashUpdate", "frmFirmwareUpdate"},
        {"mnuHelpDiagnostics", "frmDiagnostics"},
        {"mnuKVBSettingSequential", "frmSequentialMICR"},
        {"mnuKVBSettingEmail", "frmEmailSerSetting"},
        {"mnuKVBSettingNetwork", "frmNetworkServices"},
        {"mnuKVBSettingsWizard", "frmKVBWizard"},
    };
    // Both lists are sorted before the comparison, so the table's order does not matter, but each
    // pair must match and no extra pair may appear.
    QList<std::pair<QString, QString>> table, expected;
    for (const frmMain::WindowItem &w : frmMain::WindowItems())
        table.append({QLatin1String(w.item), QLatin1String(w.window)});
    for (const auto &[item, window] : items)
        expected.append({QLatin1String(item), QLatin1String(window)});
    std::sort(table.begin(), table.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(table, expected);

    // Unregistered: the item does nothing.
    for (const auto &[item, window] : items)
        QMetaObject::invokeMethod(form.get(), (std::string(item) + "_Click").c_str());
    EXPECT_TRUE(t.dialogs.log.isEmpty());

    int created = 0;
    QWidget *owner = nullptr;
    for (const auto &[item, window] : items) {
        const QString name = QString::fromLatin1(window);
        // Each factory counts its calls, records the parent it was given and names the dialog
        // after its window, so the log shows which window opened.
        RegisterWindow(name, [&, name](AppContext &, QWidget *parent) {
            ++created;
            owner = parent;
            auto *d = new QDialog(parent);
            d->setObjectName(name);
            return d;
        });
    }
    for (const auto &[item, window] : items) {
        t.dialogs.log.clear();
        // Each modal is answered with 0 as soon as it opens.
        t.dialogs.answerModal([](QDialog *) { return 0; });
        ASSERT_TRUE(QMetaObject::invokeMethod(form.get(), (std::string(item) + "_Click").c_str())) << item;
        ASSERT_EQ(t.dialogs.log.size(), 1) << item;
        EXPECT_EQ(t.dialogs.log[0].objectName, QString::fromLatin1(window)) << item;
        // The main form must be the parent of each window opened this way.
        EXPECT_EQ(owner, form.get()) << item;
    }
    // 26 items give 26 creations: the two items that share frmDownloadPCL each create their own
    // window.
    EXPECT_EQ(created, int(std::size(items)));
    // Each wizard run starts from a new start page.
    EXPECT_TRUE(form->findChildren<QDialog *>().isEmpty());
}

// Help

TEST(Help, TopicTableMapsByExactText)
{
    // Only these exact texts map to a page. Topic 11 gives the same page as 0, while '15', '01', '
    // 1', '-1' and the empty text give an empty result, so the topic is not parsed as a number.
    const std::pair<const char *, const char *> table[] = {
        {"0", "About_printer_utility_help.htm"},
        {"1", "Managing_system_security.htm"},
        {"2", "Adding_Deleting_Printer_Resources.htm"},
        {"3", "Selecting_Data_Capture_Fonts.htm"},
        {"4", "Assigning_User_Names_and_Passwords.htm"},
        {"5", "Downloading_Files_to_the_Printer.htm"},
        {"6", "Generating_ZORVmark_Background_Image.htm"},
        {"7", "Adjusting_MICR_Line_or_Page_Image_Position.htm"},
        {"8", "Managing_Audit_Reports.htm"},
        {"9", "Remapping_Printer_Paper_Trays.htm"},
        {"10", "Updating_Printer_Firmware.htm"},
        {"11", "About_printer_utility_help.htm"},
        {"12", "Implementing_Secure_Seal_Feature.htm"},
        {"13", "Setting_Regional_Options.htm"},
        {"14", "Using_Pattern_Processor.htm"},
        {"", ""},
        {"15", ""},
        {"01", ""},
        {" 1", ""},
        {"-1", ""},
    };
    for (const auto &[topic, page] : table)
        EXPECT_EQ(HelpPage(QString::fromLatin1(topic)), QString::fromLatin1(page)) << topic;
}

TEST_F(MainCommands, HelpItemOpensTopicZeroOrTellsTheFileIsMissing)
{
    // The menu item replaces any earlier topic, here 8, with 0.
    t.state().HelpTopic = QStringLiteral("8");
    t.dialogs.answerMessage(MsgResult::Ok);
    action("mnuHelpZPUHelp")->trigger();
    EXPECT_EQ(t.state().HelpTopic, QStringLiteral("0"));
    EXPECT_TRUE(t.help.shown.isEmpty());
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    // Without the help file, its name and a newline are shown, and no help is opened.
    EXPECT_EQ(t.dialogs.messages()[0].text, QStringLiteral("Main.chm\n"));
    EXPECT_EQ(t.dialogs.messages()[0].title, QStringLiteral("Help file not found"));
    EXPECT_EQ(t.dialogs.messages()[0].icon, MsgIcon::Exclamation);

    // Once the file exists, the help double receives the file path, '::/' and the page of topic 0.
    ASSERT_TRUE(writeFile(t.state().HelpDir + QStringLiteral("Main.chm"), "ITSF"));
    t.dialogs.log.clear();
    action("mnuHelpZPUHelp")->trigger();
    EXPECT_EQ(t.help.shown, QStringList{t.state().HelpDir + QStringLiteral("Main.chm::/About_printer_utility_help.htm")});

    // A topic never set passes the file with no page; others keep the window's own topic.
    t.help.shown.clear();
    // An empty topic gives the file and '::/' with no page; topic 11 gives the same page as topic
    // 0.
    t.state().HelpTopic.clear();
    ShowHelp(t.ctx);
    t.state().HelpTopic = QStringLiteral("11");
    ShowHelp(t.ctx);
    EXPECT_EQ(t.help.shown, (QStringList{t.state().HelpDir + QStringLiteral("Main.chm::/"),
                                         t.state().HelpDir + QStringLiteral("Main.chm::/About_printer_utility_help.htm")}));
    EXPECT_TRUE(t.dialogs.log.isEmpty());
}

TEST(HelpFile, EveryTopicPageIsInTheBuiltHelpFile)
{
    ChmArchive chm;
    ASSERT_TRUE(chm.open(QStringLiteral(ZORV_PROGRAM_DIR "/HelpData/Main.chm")));
    const QStringList files = chm.files();
    for (const auto &[topic, page] : HelpTopicTable()) {
        // The archive lists its files with a leading '/', which the table's pages lack.
        EXPECT_TRUE(files.contains(QLatin1Char('/') + page)) << page.toStdString();
        const auto html = chm.read(page);
        ASSERT_TRUE(html.has_value()) << page.toStdString();
        EXPECT_TRUE(html->contains("<h1>")) << page.toStdString();
    }
    // A page the archive lacks reads as no value, and a file that is not a help archive fails to
    // open.
    EXPECT_FALSE(chm.read(QStringLiteral("/No_such_page.htm")).has_value());
    EXPECT_FALSE(ChmArchive().open(QStringLiteral(ZORV_SOURCE_DIR "/data/HelpData/help.css")));
}

TEST(HelpFile, ViewerShowsAPageOfTheRealHelpFileAndFollowsLinks)
{
    ChmHelpViewer viewer;
    QWidget owner;
    const QString chm = QStringLiteral(ZORV_PROGRAM_DIR "/HelpData/Main.chm");
    // A topic is given as the help file's path, then '::/', then the page name.
    viewer.showTopic(&owner, chm + QStringLiteral("::/Managing_system_security.htm"));
    QWidget *w = viewer.window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The window is not modal and is owned by the widget that asked for it.
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->parentWidget(), &owner);
    auto *page = w->findChild<QTextBrowser *>(QStringLiteral("txtPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Managing System Security")));
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Printer Type")));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Managing System Security")));

    // The contents list comes from the file's site map; a link leads to another page of the file.
    auto *contents = w->findChild<QListWidget *>(QStringLiteral("lstContents"));
    ASSERT_NE(contents, nullptr);
    // 14 entries; the topic table names 14 distinct pages, because topics 0 and 11 share one.
    EXPECT_EQ(contents->count(), 14);
    // Emitting the signal stands in for a click on a relative link, which must resolve within the
    // same help file.
    Q_EMIT page->anchorClicked(QUrl(QStringLiteral("About_printer_utility_help.htm")));
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("ZORV Printer Utility Help")));
    // Images the page names are loaded from the same file.
    EXPECT_FALSE(page->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png"))).isNull());

    // The same window is reused; a page the file lacks and an unreadable file are told in it.
    viewer.showTopic(&owner, chm + QStringLiteral("::/Missing.htm"));
    EXPECT_EQ(viewer.window(), w);
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Page not found")));
    const QString bad = QDir::tempPath() + QStringLiteral("/zorv-bad-help.chm");
    ASSERT_TRUE(writeFile(bad, "not a help file"));
    viewer.showTopic(&owner, bad + QStringLiteral("::/About_printer_utility_help.htm"));
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("could not be read")));
    QFile::remove(bad);
}

// The caption names the page once, the contents mark the page shown, Esc and Ctrl+W close.
TEST(HelpFile, ViewerCaptionContentsAndKeys)
{
    ChmHelpViewer viewer;
    QWidget owner;
    const QString chm = QStringLiteral(ZORV_PROGRAM_DIR "/HelpData/Main.chm");
    viewer.showTopic(&owner, chm + QStringLiteral("::/About_printer_utility_help.htm"));
    QWidget *w = viewer.window();
    ASSERT_NE(w, nullptr);
    auto *page = w->findChild<QTextBrowser *>(QStringLiteral("txtPage"));
    auto *contents = w->findChild<QListWidget *>(QStringLiteral("lstContents"));
    ASSERT_TRUE(page && contents);
    const auto marked = [contents] {
        const QList<QListWidgetItem *> selected = contents->selectedItems();
        return selected.size() == 1 && contents->currentItem() == selected.at(0) ? selected.at(0)->text().toStdString()
                                                                                 : std::string("<none>");
    };
    // For the home page the caption is the help title alone; other pages append ' - ' and their
    // own title.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZORV Printer Utility Help"));
    EXPECT_EQ(marked(), "ZORV Printer Utility Help");

    viewer.showTopic(&owner, chm + QStringLiteral("::/Managing_system_security.htm"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZORV Printer Utility Help - Managing System Security"));
    EXPECT_EQ(marked(), "Managing System Security");
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Page Setup")));
    Q_EMIT page->anchorClicked(QUrl(QStringLiteral("About_printer_utility_help.htm")));
    EXPECT_EQ(marked(), "ZORV Printer Utility Help");
    // Going back through the browser's history moves the mark back too.
    page->backward();
    EXPECT_EQ(marked(), "Managing System Security");
    // The signal is called directly, as a click on the ninth entry would send it.
    contents->itemClicked(contents->item(8));
    EXPECT_EQ(page->documentTitle(), contents->item(8)->text());
    EXPECT_EQ(marked(), contents->item(8)->text().toStdString());
    viewer.showTopic(&owner, chm + QStringLiteral("::/Missing.htm"));
    // A missing page leaves no entry marked.
    EXPECT_EQ(marked(), "<none>");

    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        viewer.showTopic(&owner, chm + QStringLiteral("::/Managing_Audit_Reports.htm"));
        // The window is activated again on each pass, because the previous key hid it and the key
        // is sent to an active window.
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keySequence(page, keys);
        EXPECT_FALSE(w->isVisible());
    }
}

// Every title of the contents shows whole, "Adjusting the MICR Line or Page Image Position" too.
TEST(HelpFile, ContentsPaneShowsItsLongestTitleWhole)
{
    ChmHelpViewer viewer;
    QWidget owner;
    viewer.showTopic(&owner, QStringLiteral(ZORV_PROGRAM_DIR "/HelpData/Main.chm::/About_printer_utility_help.htm"));
    QWidget *w = viewer.window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto *contents = w->findChild<QListWidget *>(QStringLiteral("lstContents"));
    ASSERT_NE(contents, nullptr);
    ASSERT_FALSE(contents->findItems(QStringLiteral("Adjusting the MICR Line or Page Image Position"),
                                     Qt::MatchExactly).isEmpty());
    // Pending layout events run first, so the viewport has its final width.
    QApplication::processEvents();
    // The longest entry must fit in the viewport, and the horizontal scroll bar must have nothing
    // to scroll.
    EXPECT_LE(contents->sizeHintForColumn(0), contents->viewport()->width());
    EXPECT_EQ(contents->horizontalScrollBar()->maximum(), 0);
    // The page keeps the larger part of the window.
    auto *page = w->findChild<QTextBrowser *>(QStringLiteral("txtPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->width(), contents->width());
}

TEST(HelpFile, HelpAskedFromAModalWindowStaysUsableAndOutlivesIt)
{
    ChmHelpViewer viewer;
    QWidget owner;
    owner.show();
    // The dialog is application-modal, so a window that is not its child would get no input.
    auto modal = std::make_unique<QDialog>(&owner);
    modal->setWindowModality(Qt::ApplicationModal);
    modal->show();
    ASSERT_EQ(QApplication::activeModalWidget(), modal.get());
    viewer.showTopic(&owner, QStringLiteral(ZORV_PROGRAM_DIR "/HelpData/Main.chm::/Managing_Audit_Reports.htm"));
    QWidget *w = viewer.window();
    ASSERT_NE(w, nullptr);
    // While the modal window shows, help is parented to it, so the modal state does not block
    // help.
    EXPECT_EQ(w->parentWidget(), modal.get()) << "not blocked by the modal window";
    modal->hide();
    // Hiding the modal window moves help back to the owner, and help stays shown.
    EXPECT_EQ(w->parentWidget(), &owner);
    EXPECT_TRUE(w->isVisible());
    modal.reset();
    // Destroying the modal window, which was help's earlier parent, leaves the help window alive.
    EXPECT_EQ(viewer.window(), w);
}

// About box

TEST_F(MainCommands, AboutBoxTextsAndLayout)
{
    Loaded<frmAbout> about(t.ctx, form.get());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About ZORV Printer Utility"));
    EXPECT_EQ(about.lblTitle->text(), QStringLiteral("ZORV Printer Utility"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version 3.3.17"));
    EXPECT_EQ(about.lblBuildDate->text(), QStringLiteral("(20060124)"));
    EXPECT_EQ(about.lblDiagnostics->text(), QStringLiteral("Diagnostics Mode"));
    EXPECT_TRUE(about.lblDescription->text().startsWith(
        QStringLiteral("The ZORV Printer Utility provides the ability to control printer functions")));
    EXPECT_EQ(about.cmdSysInfo->text(), QStringLiteral("&System Info..."));
    // OK is the default button, but neither button is autoDefault, so Enter presses OK even when
    // System Info has the focus.
    EXPECT_TRUE(about.cmdOK->isDefault());
    EXPECT_FALSE(about.cmdOK->autoDefault());
    EXPECT_FALSE(about.cmdSysInfo->autoDefault());
    EXPECT_EQ(about.size(), QSize(391, 242));
    EXPECT_EQ(about.picZorvTransparent->geometry(), QRect(20, 4, 74, 69));
    EXPECT_EQ(about.cmdOK->pos(), QPoint(288, 168));
    EXPECT_EQ(about.cmdSysInfo->pos(), QPoint(288, 205));
}

TEST_F(MainCommands, LogoGestureRevealsDiagnosticsOnOneClickOnly)
{
    form->mnuHelpDiagnostics->setVisible(true);  // left over from an earlier opening
    std::vector<bool> seen;
    // All clicks happen inside the modal answer, while the box is open.
    t.dialogs.answerModal([&](QDialog *d) {
        auto *about = qobject_cast<frmAbout *>(d);
        EXPECT_NE(about, nullptr);
        about->show();
        EXPECT_FALSE(form->mnuHelpDiagnostics->isVisible()) << "the box hides the item when it opens";
        for (int click = 1; click <= 8; ++click) {
            // Odd clicks use the left button and even clicks the right.
            QTest::mouseClick(about->picZorvTransparent, click % 2 ? Qt::LeftButton : Qt::RightButton);
            seen.push_back(about->lblDiagnostics->isVisible());
            EXPECT_EQ(form->mnuHelpDiagnostics->isVisible(), about->lblDiagnostics->isVisible()) << click;
        }
        // Close right after the revealing click of a second round: the item stays.
        about->Form_Load();
        // DiagnosticsClickTrigger + 1 calls, counting from 0 to the trigger inclusive. cmdOK
        // closes the box right after the last call, and the menu item must still be visible once
        // the box is gone.
        for (int click = 0; click <= DiagnosticsClickTrigger; ++click)
            about->picZorvTransparent_MouseUp();
        about->cmdOK->click();
        EXPECT_EQ(about->result(), int(QDialog::Accepted));
        return about->result();
    });
    action("mnuHelpAbout")->trigger();
    // Of the eight clicks, only the fifth shows the label; clicks six to eight hide it again, and
    // the menu item follows the label at each click.
    const std::vector<bool> expected{false, false, false, false, true, false, false, false};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(form->mnuHelpDiagnostics->isVisible());

    // The next opening hides it before any click.
    t.dialogs.answerModal([&](QDialog *) {
        EXPECT_FALSE(form->mnuHelpDiagnostics->isVisible());
        return 0;
    });
    action("mnuHelpAbout")->trigger();
}

TEST_F(MainCommands, LogoCounterStopsAtItsTop)
{
    Loaded<frmAbout> about(t.ctx);
    // 70000 is above both 32767 and 65535, so a 16-bit counter that wrapped would end elsewhere;
    // the counter must instead stay at 32767, with the label hidden.
    for (int i = 0; i < 70000; ++i)
        about.picZorvTransparent_MouseUp();
    EXPECT_EQ(about.clickCount(), std::numeric_limits<qint16>::max());
    EXPECT_FALSE(about.lblDiagnostics->isVisible());
}

// System information

TEST_F(MainCommands, SystemInformationProgramFromSettingOrInstalled)
{
    // The message uses the application's own title, with no icon and only an Ok button.
    const MessageSpec unavailable{QStringLiteral("System Information Is Unavailable At This Time"), AppTitle};
    // Checks that the single 'unavailable' message appeared and that no program was started, then
    // clears the log for the next step.
    auto expectUnavailable = [&](const char *label) {
        ASSERT_EQ(t.dialogs.messages().size(), 1) << label;
        const MessageSpec m = t.dialogs.messages()[0];
        EXPECT_EQ(m.text, unavailable.text) << label;
        EXPECT_EQ(m.title, AppTitle) << label;
        EXPECT_EQ(m.icon, MsgIcon::None) << label;
        EXPECT_EQ(m.buttons, MsgButtons::Ok) << label;
        EXPECT_TRUE(t.shell.started.isEmpty()) << label;
        t.dialogs.log.clear();
    };

    // Nothing configured, nothing installed.
    t.dialogs.answerMessage(MsgResult::Ok);
    action("mnuMaintenanceSystemInfo")->trigger();
    expectUnavailable("none");

    // A configured program that does not exist: no fallback to an installed one.
    t.shell.programs[QStringLiteral("hardinfo")] = QStringLiteral("/usr/bin/hardinfo");
    t.settings.save(DeploymentSection, SysInfoValueName, t.tempDir + QStringLiteral("/no/such/sysinfo"));
    t.dialogs.answerMessage(MsgResult::Ok);
    action("mnuMaintenanceSystemInfo")->trigger();
    expectUnavailable("missing");
    // A configured bare name that is not installed is treated the same way.
    t.settings.save(DeploymentSection, SysInfoValueName, QStringLiteral("not-installed-tool"));
    t.dialogs.answerMessage(MsgResult::Ok);
    action("mnuMaintenanceSystemInfo")->trigger();
    expectUnavailable("missing name");

    // A configured program that exists.
    const QString tool = t.tempDir + QStringLiteral("/Sys Tools/sysinfo");
    ASSERT_TRUE(writeFile(tool, "#!/bin/sh\n"));
    t.settings.save(DeploymentSection, SysInfoValueName, tool);
    action("mnuMaintenanceSystemInfo")->trigger();
    ASSERT_EQ(t.shell.started.size(), 1);
    EXPECT_EQ(t.shell.started[0].first, tool);
    EXPECT_TRUE(t.shell.started[0].second.isEmpty());

    // Unset: an installed one; one that fails to start is told.
    t.shell.started.clear();
    // An empty setting uses the installed program that the shell double reports.
    t.settings.save(DeploymentSection, SysInfoValueName, QString());
    action("mnuMaintenanceSystemInfo")->trigger();
    ASSERT_EQ(t.shell.started.size(), 1);
    EXPECT_EQ(t.shell.started[0].first, QStringLiteral("/usr/bin/hardinfo"));
    t.shell.started.clear();
    // startResult set to false makes the start fail, which shows the same message.
    t.shell.startResult = false;
    t.dialogs.answerMessage(MsgResult::Ok);
    action("mnuMaintenanceSystemInfo")->trigger();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList{unavailable.text});
    // Never through the About box.
    for (const auto &r : t.dialogs.log)
        EXPECT_NE(r.kind, QStringLiteral("modal"));
}

TEST_F(MainCommands, AboutSysInfoButtonStartsTheProgram)
{
    // The About box's button uses the same search for an installed program.
    t.shell.programs[QStringLiteral("kinfocenter")] = QStringLiteral("/usr/bin/kinfocenter");
    Loaded<frmAbout> about(t.ctx, form.get());
    about.cmdSysInfo->click();
    ASSERT_EQ(t.shell.started.size(), 1);
    EXPECT_EQ(t.shell.started[0].first, QStringLiteral("/usr/bin/kinfocenter"));
}

// Pictures of the About box and the help window, for a look at the layout.
TEST(Screenshots, AboutBoxAndHelpWindow)
{
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ZORV_SCREENSHOT_DIR to write the pictures";
    TestContext t;
    Loaded<frmAbout> about(t.ctx);
    // The diagnostics label is revealed first, so it appears in the picture.
    for (int click = 0; click <= DiagnosticsClickTrigger; ++click)
        about.picZorvTransparent_MouseUp();
    about.show();
    EXPECT_TRUE(about.grab().save(dir + QStringLiteral("/frmAbout.png")));
    EXPECT_TRUE(frmAbout::Logo(148, 138).save(dir + QStringLiteral("/logo.png")));
    ChmHelpViewer viewer;
    viewer.showTopic(nullptr, QStringLiteral(ZORV_PROGRAM_DIR "/HelpData/Main.chm::/About_printer_utility_help.htm"));
    EXPECT_TRUE(viewer.window()->grab().save(dir + QStringLiteral("/help.png")));
}

} // namespace
