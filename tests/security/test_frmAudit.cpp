// The audit options window driven headlessly: Sort By gating, the job, the tray, files and report.
#include "ReportForm.h"
#include "UpDown.h"
#include "clsKeyVal.h"
#include "doubles.h"
#include "frmAudit.h"
#include "frmAuditPrint.h"
#include "windowtest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Exercises a frmAudit window loaded on a TestContext with scripted dialogs, spooler, settings,
// clock and page printer. It checks what each list and the tray up-down do to Update Printer and
// the saved flag, and the job that button spools. It also checks the .ads files saved and reopened
// and the printed report. Every test calls open() first, and tests needing another product code or
// a clean window reset w and open again. Dialog answers are queued before the action that asks,
// and allAnswersUsed() confirms none was left over.
const QByteArray Head = SettingsHead;
const QByteArray Tail = SettingsTail;
// The caption at index 0 of every list. It is also the tray label while the tray is -1, and the
// value written into a file for every unset option.
const QString NoChange = QStringLiteral("(no change)");

// The file of a window with nothing set.
const QByteArray IdleFile = "[ZORVADS,v1.0]\r\n{{AOAM|(no change)}}{{AOSB|(no change)}}{{AOSO|(no change)}}"
                            "{{AOAP|(no change)}}{{AOAD|(no change)}}{{AOPR|(no change)}}{{AORT|(no change)}}"
                            "{{AOPT|-1}}\r\n";

// The fixture holds one context for the whole test and at most one loaded window. open() replaces
// w, so a test that reopens must reset it first to drop the old window.
class AuditWindow : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<Loaded<frmAudit>> w;

    // The product code has to be stored before construction because the window builds its Sort By
    // list and help menu at load time. Login is switched off so that a sent job is only Head, body
    // and Tail; the test at the send-order case turns it on to see the wrapped form.
    void open(int productCode)
    {
        t.state().ProductCode = qint16(productCode);
        t.state().UseLogin = false;
        t.setPrinters({QStringLiteral("MICR-1")});
        w = std::make_unique<Loaded<frmAudit>>(t.ctx);
    }
    void TearDown() override
    {
        if (w)
            w->FileSaved = true;  // no save question when the fixture ends
    }
    // The seven option lists in one place, so expectIdle() can check each for index 0 and name the
    // offender through its objectName.
    QList<QComboBox *> lists() const
    {
        return {w->cboAuditMode, w->cboSortBy, w->cboSortDirection, w->cboPrint, w->cboDelete, w->cboReportType,
                w->cboPrintRange};
    }
    // Clicks Update Printer and returns the spooled job, handing the helper the confirmation text
    // the window is expected to show after a successful send.
    QByteArray sendAndTakeJob()
    {
        return ::sendAndTakeJob(t, w->cmdDownload, QStringLiteral("The Audit options have been sent to the selected printer."));
    }
    // Opens a file the test wrote; the save question is answered No when it comes.
    bool openFile(const QByteArray &bytes, const QString &name = QStringLiteral("hand.ads"))
    {
        const QString path = t.tempDir + QLatin1Char('/') + name;
        EXPECT_TRUE(writeFile(path, bytes));
        // The save question only appears while the window holds unsaved changes. Queuing a No
        // unconditionally would leave an unused answer and fail the allAnswersUsed() checks.
        if (!w->FileSaved)
            t.dialogs.answerMessage(MsgResult::No);
        t.dialogs.answerOpen(path);
        return w->OpenSettingsFile(path);
    }
    // The idle state is every list at index 0, the tray at -1 with the no-change label, Update
    // Printer disabled and the window counted as saved. It is expected after load, after New, and
    // after opening a file that sets nothing.
    void expectIdle()
    {
        for (QComboBox *c : lists())
            EXPECT_EQ(c->currentIndex(), 0) << c->objectName().toStdString();
        EXPECT_EQ(w->udTRAY->value(), -1);
        EXPECT_EQ(w->lblTrayID->text(), NoChange);
        EXPECT_FALSE(w->cmdDownload->isEnabled());
        EXPECT_TRUE(w->FileSaved);
    }
};

}  // namespace

TEST_F(AuditWindow, LoadsIdleWithSortByGatedByProductType)
{
    const QStringList allSortBy = {NoChange, "Print Order", "MICR Line", "Amount", "Payee", "Check Date",
                                   "User Name", "Custom"};
    // Product codes 1, 2 and 5 get all eight Sort By captions, and every other code gets only the
    // no-change entry. The help menu is enabled for every code except 0 and 4.
    for (int code = 0; code <= 5; ++code) {
        SCOPED_TRACE(code);
        open(code);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Audit Options"));
        EXPECT_EQ(t.state().HelpTopic, QStringLiteral("8"));
        EXPECT_EQ(w->mnuHelp->isEnabled(), code != 0 && code != 4);
        EXPECT_TRUE(w->CurrentFile.isEmpty());
        expectIdle();
        QStringList sortBy;
        for (int i = 0; i < w->cboSortBy->count(); ++i)
            sortBy << w->cboSortBy->itemText(i);
        EXPECT_EQ(sortBy, (code == 1 || code == 2 || code == 5) ? allSortBy : QStringList{NoChange});
        // Resetting before the next open() gives each product code a freshly loaded window rather
        // than one carrying the previous code's lists.
        w.reset();
    }
    // The other six lists do not depend on the product code, so their captions are checked once
    // under code 2.
    open(2);
    const QList<QPair<QComboBox *, QStringList>> captions = {
        {w->cboAuditMode, {NoChange, "Enable - Summary", "Enable - Detailed", "Disable"}},
        {w->cboDelete, {NoChange, "Enable", "Disable"}},
        {w->cboPrint, {NoChange, "Enable", "Disable"}},
        {w->cboPrintRange, {NoChange, "Recent", "All"}},
        {w->cboSortDirection, {NoChange, "Ascending", "Descending"}},
        {w->cboReportType, {NoChange, "Summary", "Detailed"}},
    };
    for (const auto &[list, want] : captions) {
        QStringList got;
        for (int i = 0; i < list->count(); ++i)
            got << list->itemText(i);
        EXPECT_EQ(got, want) << list->objectName().toStdString();
    }
}

TEST_F(AuditWindow, SendsEachOptionAlone)
{
    struct Case {
        const char *list;
        const char *caption;
        const char *body;
    };
    // Each row pairs a list and caption with the body a job carries when that caption is the only
    // choice. For example, Sort By "Amount" alone sends ~%a3S between Head and Tail.
    const Case cases[] = {
        {"cboAuditMode", "Enable - Summary", "~%a1E"}, {"cboAuditMode", "Enable - Detailed", "~%a2E"},
        {"cboAuditMode", "Disable", "~%a0E"},          {"cboDelete", "Enable", "~%a31E"},
        {"cboDelete", "Disable", "~%a30E"},            {"cboPrint", "Enable", "~%a33E"},
        {"cboPrint", "Disable", "~%a32E"},             {"cboPrintRange", "Recent", "~%a11E"},
        {"cboPrintRange", "All", "~%a12E"},            {"cboSortBy", "Print Order", "~%a1S"},
        {"cboSortBy", "MICR Line", "~%a2S"},           {"cboSortBy", "Amount", "~%a3S"},
        {"cboSortBy", "Payee", "~%a4S"},               {"cboSortBy", "Check Date", "~%a5S"},
        {"cboSortBy", "User Name", "~%a6S"},           {"cboSortBy", "Custom", "~%a7S"},
        {"cboSortDirection", "Ascending", "~%a15E"},   {"cboSortDirection", "Descending", "~%a16E"},
        {"cboReportType", "Summary", "~%a13E"},        {"cboReportType", "Detailed", "~%a14E"},
    };
    // Code 5 is one of the codes whose Sort By list offers every caption, so all the Sort By rows
    // can be chosen.
    open(5);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.caption);
        auto *list = w->findChild<QComboBox *>(QLatin1String(c.list));
        ASSERT_NE(list, nullptr);
        choose(list, QLatin1String(c.caption));
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_FALSE(w->FileSaved);
        EXPECT_EQ(sendAndTakeJob(), Head + E(c.body) + Tail);
        // Returning the list to no change must disable the button and mark the window saved again.
        // Each case therefore starts idle, and the next job carries only its own option rather
        // than piling onto the previous one.
        choose(list, NoChange);
        EXPECT_FALSE(w->cmdDownload->isEnabled());
        EXPECT_TRUE(w->FileSaved);
    }
}

TEST_F(AuditWindow, SendsEverythingInTheFixedOrderWhateverTheOrderOfChoice)
{
    open(2);
    // Login settings are changed after the window loaded; the job built at send time picks them
    // up.
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("ADM1");
    // Chosen backwards.
    choose(w->cboReportType, QStringLiteral("Detailed"));
    choose(w->cboSortDirection, QStringLiteral("Descending"));
    choose(w->cboSortBy, QStringLiteral("User Name"));
    choose(w->cboPrintRange, QStringLiteral("All"));
    choose(w->cboPrint, QStringLiteral("Enable"));
    choose(w->cboDelete, QStringLiteral("Disable"));
    choose(w->cboAuditMode, QStringLiteral("Enable - Detailed"));
    // Thirteen up clicks from the idle -1 land on 12, which the label shows as "ID # 12" and the
    // body ends with ~%a12T.
    for (int i = 0; i < 13; ++i)
        w->udTRAY->upButton()->click();
    EXPECT_EQ(w->lblTrayID->text(), QStringLiteral("ID # 12"));
    // Although the lists were chosen backwards, the body follows one fixed order: audit mode,
    // delete, print, print range, sort by, sort direction, report type, then tray.
    const QByteArray body = E("~%a2E~%a30E~%a33E~%a12E~%a6S~%a16E~%a14E~%a12T");
    const QByteArray job = sendAndTakeJob();
    // With login on, the same body sits between the login commands carrying the admin password and
    // the closing commands, inside JobHead and JobTail. The job goes to the one offered printer
    // and is also left in CommandBuffer.
    EXPECT_EQ(job, JobHead + E("~%u5WADMIN~%p4WADM1~%u1S~%v1D") + body + E("~%v0D~%u0S") + JobTail);
    EXPECT_EQ(t.spooler.jobs.last().printer, QStringLiteral("MICR-1"));
    EXPECT_EQ(t.state().CommandBuffer, job);

    // Without the login the body is the same; the Part's example too.
    t.state().UseLogin = false;
    // Only the wrapping changes when login is turned off; the body between Head and Tail is
    // identical.
    EXPECT_EQ(sendAndTakeJob(), Head + body + Tail);
    // The choices above are pending, so New asks the save question; the queued No discards them
    // before the smaller example is built.
    t.dialogs.answerMessage(MsgResult::No);
    w->mnuFileNew_Click();
    choose(w->cboAuditMode, QStringLiteral("Enable - Detailed"));
    choose(w->cboPrint, QStringLiteral("Enable"));
    choose(w->cboSortBy, QStringLiteral("Amount"));
    // Three steps up from -1 give tray 2, hence ~%a2T at the end of the body.
    for (int i = 0; i < 3; ++i)
        w->udTRAY->stepUp();
    EXPECT_EQ(sendAndTakeJob(), Head + E("~%a2E~%a33E~%a3S~%a2T") + Tail);
}

TEST_F(AuditWindow, NoConfirmationWhenTheJobDidNotGoOut)
{
    open(2);
    choose(w->cboPrint, QStringLiteral("Disable"));
    // Marking the only printer unknown makes the send fail. acceptUnscriptedMessages lets whatever
    // error the window shows be dismissed without a queued answer, so the test only asserts that
    // the success text never appeared.
    t.spooler.unknownPrinters << QStringLiteral("MICR-1");
    t.dialogs.acceptUnscriptedMessages = true;
    w->cmdDownload->click();
    EXPECT_FALSE(t.dialogs.messageTexts().contains(QStringLiteral("The Audit options have been sent to the selected printer.")));
}

TEST_F(AuditWindow, TrayLabelFollowsTheUpDownToBothEnds)
{
    open(2);
    // One click from -1 reaches tray 0, which is a real choice. It shows "ID # 0", enables the
    // button and sends ~%a0T.
    w->udTRAY->upButton()->click();
    EXPECT_EQ(w->udTRAY->value(), 0);
    EXPECT_EQ(w->lblTrayID->text(), QStringLiteral("ID # 0"));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->FileSaved);
    EXPECT_EQ(sendAndTakeJob(), Head + E("~%a0T") + Tail);
    // Stepping back to -1 restores the whole idle state, the saved flag included, because the tray
    // was the only thing set.
    w->udTRAY->downButton()->click();
    expectIdle();
    w->udTRAY->downButton()->click();  // stays at -1
    expectIdle();

    // A list set keeps the button on when the tray returns to idle.
    choose(w->cboReportType, QStringLiteral("Summary"));
    w->udTRAY->upButton()->click();
    w->udTRAY->downButton()->click();
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->FileSaved);
    choose(w->cboReportType, NoChange);

    // Eighty clicks from -1 reach 79, the top of the range. The extra click after that leaves both
    // the value and the label unchanged.
    for (int i = 0; i < 80; ++i)
        w->udTRAY->upButton()->click();
    EXPECT_EQ(w->udTRAY->value(), 79);
    EXPECT_EQ(w->lblTrayID->text(), QStringLiteral("ID # 79"));
    w->udTRAY->upButton()->click();  // stays at 79
    EXPECT_EQ(w->udTRAY->value(), 79);
    EXPECT_EQ(w->lblTrayID->text(), QStringLiteral("ID # 79"));
    EXPECT_EQ(sendAndTakeJob(), Head + E("~%a79T") + Tail);

    // New after setting only the tray: everything idle, the question first.
    t.dialogs.answerMessage(MsgResult::No);
    w->mnuFileNew_Click();
    // The question is asked before anything is cleared, and the last recorded message is that
    // question.
    EXPECT_EQ(t.dialogs.messages().last().text, QStringLiteral("Do you want to save changes to Audit Options?"));
    expectIdle();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(AuditWindow, ClosingWithPendingOptionsAsksOnce)
{
    open(2);
    w->show();
    // With nothing pending, close() shows no question.
    w->close();  // nothing pending: no question
    EXPECT_TRUE(t.dialogs.messages().isEmpty());

    w->show();
    choose(w->cboSortBy, QStringLiteral("Payee"));
    const QString file = t.tempDir + QStringLiteral("/closing.ads");
    // Yes followed by a save-dialog answer makes the close write the file before the window hides.
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerSave(file);
    w->close();
    // Exactly one message is recorded, so the close path asks the save question once and the save
    // it triggers adds no further prompt.
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages().at(0).text, QStringLiteral("Do you want to save changes to Audit Options?"));
    EXPECT_EQ(t.dialogs.messages().at(0).buttons, MsgButtons::YesNo);
    EXPECT_FALSE(w->isVisible());
    // The pending Sort By choice reached the file as its caption under the AOSB key.
    EXPECT_TRUE(readFile(file).contains("{{AOSB|Payee}}"));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(AuditWindow, SaveAndReopen)
{
    open(2);
    // Ctrl+S in a window never saved asks for a name; a cancel writes nothing.
    w->show();
    QApplication::setActiveWindow(w.get());
    choose(w->cboAuditMode, QStringLiteral("Disable"));
    // Four steps up from -1 give tray 3, which the file stores as the number under AOPT, not as
    // the label text.
    for (int i = 0; i < 4; ++i)
        w->udTRAY->stepUp();
    t.dialogs.answerSave(QString());
    QTest::keySequence(w.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Only the save dialog was shown. After the cancel the window keeps no file name, stays
    // unsaved, and the user data folder holds no file.
    ASSERT_EQ(t.dialogs.log.size(), 1);
    EXPECT_EQ(t.dialogs.log.at(0).kind, QStringLiteral("save"));
    EXPECT_EQ(t.dialogs.log.at(0).file.title, QStringLiteral("Save File"));
    EXPECT_TRUE(w->CurrentFile.isEmpty());
    EXPECT_FALSE(w->FileSaved);
    EXPECT_TRUE(QDir(t.state().UserDataDir).entryList(QDir::Files).isEmpty());

    const QString file = t.tempDir + QStringLiteral("/disable.ads");
    t.dialogs.answerSave(file);
    w->mnuFileSave_Click();
    // The file is the tag line, then eight {{key|caption}} records in a fixed order with no
    // separators, then CRLF. Unset lists are written as the no-change caption.
    EXPECT_EQ(readFile(file), QByteArray("[ZORVADS,v1.0]\r\n{{AOAM|Disable}}{{AOSB|(no change)}}{{AOSO|(no change)}}"
                                         "{{AOAP|(no change)}}{{AOAD|(no change)}}{{AOPR|(no change)}}"
                                         "{{AORT|(no change)}}{{AOPT|3}}\r\n"));
    EXPECT_TRUE(w->FileSaved);
    // Saving leaves Update Printer enabled, because the button follows whether any option is set,
    // not whether the window is saved.
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Audit Options - disable.ads"));
    // The saved file's folder, with a trailing slash, is remembered under "Audit Options" in the
    // folders section of the settings.
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, QStringLiteral("Audit Options"), QString()),
              t.tempDir + QLatin1Char('/'));

    // Every list set, saved, then reopened over a fresh window.
    choose(w->cboAuditMode, QStringLiteral("Enable - Summary"));
    choose(w->cboSortBy, QStringLiteral("Check Date"));
    choose(w->cboSortDirection, QStringLiteral("Ascending"));
    choose(w->cboPrint, QStringLiteral("Disable"));
    choose(w->cboDelete, QStringLiteral("Enable"));
    choose(w->cboPrintRange, QStringLiteral("Recent"));
    choose(w->cboReportType, QStringLiteral("Detailed"));
    // The options are captured before saving so they can be compared after the file is reopened
    // into an idle window.
    const AuditOptions saved = w->Options();
    w->mnuFileSave_Click();
    // UpdatePrinterProperties builds the job into CommandBuffer without clicking the button. That
    // job is later compared with the one sent after reopening, so a file round trip must not alter
    // the job.
    w->UpdatePrinterProperties();
    const QByteArray job = t.state().CommandBuffer;
    // The save just made left nothing pending, so no answer is queued for New.
    w->mnuFileNew_Click();
    expectIdle();
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    EXPECT_EQ(w->Options(), saved);
    EXPECT_EQ(w->lblTrayID->text(), QStringLiteral("ID # 3"));
    EXPECT_TRUE(w->FileSaved);
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_EQ(w->CurrentFile, file);
    EXPECT_EQ(sendAndTakeJob(), job);

    // A window just created saves the idle file.
    w.reset();
    open(2);
    const QString idle = t.tempDir + QStringLiteral("/idle.ads");
    t.dialogs.answerSave(idle);
    w->mnuFileSaveAs_Click();
    EXPECT_EQ(readFile(idle), IdleFile);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(AuditWindow, OpensHandWrittenFiles)
{
    struct Case {
        const char *what;
        int code;
        QByteArray file;
        AuditOptions want;
    };
    // Builds expected options from list indexes, where 0 is no change and each caption keeps its
    // list position; Payee is index 4 of Sort By. The tray is the number itself, -1 meaning unset.
    const auto opts = [](int mode, int sortBy, int dir, int print, int del, int type, int range, int tray) {
        AuditOptions o;
        o.auditMode = mode;
        o.sortBy = sortBy;
        o.sortDirection = dir;
        o.print = print;
        o.autoDelete = del;
        o.reportType = type;
        o.printRange = range;
        o.tray = tray;
        return o;
    };
    // These files show the read rules. Records may come in any order, keys match in any case, and
    // unknown keys are ignored. A tray missing, unparsable or outside -1..79 reads -1, and blanks
    // around it are allowed. Captions must match exactly, so a wrong case or a trailing blank
    // reads 0. Sort By reads 0 when the product's list has only no change.
    const Case cases[] = {
        {"another order", 2,
         "[ZORVADS,v1.0]\r\n{{AOPT|7}}{{AORT|Summary}}{{AOPR|All}}{{AOAD|Disable}}{{AOAP|Enable}}"
         "{{AOSO|Descending}}{{AOSB|Payee}}{{AOAM|Enable - Summary}}\r\n",
         opts(1, 4, 2, 1, 2, 1, 2, 7)},
        {"lower-case keys, other keys too", 2,
         "[ZORVADS,v1.0]\r\n{{aoam|Disable}}{{XYZ|1}}{{AoSb|Custom}}{{aopt|0}}{{SCMM|MICR On}}\r\n",
         opts(3, 7, 0, 0, 0, 0, 0, 0)},
        {"only the tray", 2, "[ZORVADS,v1.0]\r\n{{AOPT|5}}\r\n", opts(0, 0, 0, 0, 0, 0, 0, 5)},
        {"missing tray reads -1", 2, "[ZORVADS,v1.0]\r\n{{AOAM|Disable}}\r\n", opts(3, 0, 0, 0, 0, 0, 0, -1)},
        {"tray out of range", 2, "[ZORVADS,v1.0]\r\n{{AOAM|Disable}}{{AOPT|80}}\r\n", opts(3, 0, 0, 0, 0, 0, 0, -1)},
        {"tray below range", 2, "[ZORVADS,v1.0]\r\n{{AOAM|Disable}}{{AOPT|-2}}\r\n", opts(3, 0, 0, 0, 0, 0, 0, -1)},
        {"tray no number", 2, "[ZORVADS,v1.0]\r\n{{AOAM|Disable}}{{AOPT|3x}}\r\n", opts(3, 0, 0, 0, 0, 0, 0, -1)},
        {"tray huge", 2, "[ZORVADS,v1.0]\r\n{{AOAM|Disable}}{{AOPT|99999999999}}\r\n", opts(3, 0, 0, 0, 0, 0, 0, -1)},
        {"tray with blanks", 2, "[ZORVADS,v1.0]\r\n{{AOPT| 12 }}\r\n", opts(0, 0, 0, 0, 0, 0, 0, 12)},
        {"unknown captions", 2,
         "[ZORVADS,v1.0]\r\n{{AOAM|enable - summary}}{{AOSB|Amount }}{{AOSO|Up}}{{AOAP|}}{{AOPT|-1}}\r\n",
         opts(0, 0, 0, 0, 0, 0, 0, -1)},
        {"Sort By of another product type", 3, "[ZORVADS,v1.0]\r\n{{AOSB|Amount}}{{AORT|Summary}}\r\n",
         opts(0, 0, 0, 0, 0, 1, 0, -1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a freshly loaded window under its own product code, so a refused Sort By
        // under code 3 reflects that code's list.
        open(c.code);
        // The options before Open differ from the file's, so a stale value shows.
        for (int i = 0; i < 10; ++i)
            w->udTRAY->stepUp();
        choose(w->cboPrintRange, QStringLiteral("Recent"));
        // openFile queues No for the save question raised by the two changes just made.
        ASSERT_TRUE(openFile(c.file));
        EXPECT_EQ(w->Options(), c.want);
        EXPECT_EQ(w->lblTrayID->text(), TrayLabelText(c.want.tray));
        EXPECT_TRUE(w->FileSaved);
        // "Update Printer" follows what was read, the tray included.
        EXPECT_EQ(w->cmdDownload->isEnabled(), !AuditNothingSet(c.want));
        w->UpdatePrinterProperties();
        // The job must match AuditJob built from the expected options, so what was read drives the
        // send, tray included.
        EXPECT_EQ(t.state().CommandBuffer, AuditJob(t.state(), w->tables(), c.want));
        w.reset();
    }

    // An idle file opened over a set tray leaves nothing to send.
    open(2);
    w->udTRAY->stepUp();
    // IdleFile carries AOPT -1, so the tray stepped to 0 returns to -1 and the window is fully
    // idle and saved.
    ASSERT_TRUE(openFile(IdleFile));
    expectIdle();
}

TEST_F(AuditWindow, RefusedFilesLeaveTheWindowAsItWas)
{
    open(2);
    // A valid file is saved with one choice, then two more changes follow. The window is unsaved
    // with options that differ from the file, and every refused open must leave exactly this
    // state.
    choose(w->cboSortBy, QStringLiteral("MICR Line"));
    const QString good = t.tempDir + QStringLiteral("/good.ads");
    t.dialogs.answerSave(good);
    w->mnuFileSaveAs_Click();
    choose(w->cboDelete, QStringLiteral("Enable"));
    w->udTRAY->stepUp();
    const AuditOptions before = w->Options();

    // A valid tag and record followed by 17 MiB of filler; it is refused with a message naming the
    // path rather than the wrong-file text.
    QByteArray huge(17 * 1024 * 1024, 'x');
    huge.prepend("[ZORVADS,v1.0]\r\n{{AOAM|Disable}}");
    // Since 37 is odd, i*37 modulo 256 visits every byte value, and 512 rounds give each value
    // twice.
    QByteArray binary;
    for (int i = 0; i < 512; ++i)
        binary += char((i * 37) & 0xff);
    struct Case {
        const char *what;
        QByteArray bytes;
        bool folder;
        bool wrongFile;  // the wrong-file message, else an error naming the file
    };
    // A damaged record spoils the whole file even with a good record after it. A file whose
    // records hold none of this window's keys, or only the tag, is treated as the wrong type,
    // unlike the mixed-key file accepted in the test above.
    const Case cases[] = {
        {"empty", QByteArray(), false, true},
        {"binary", binary, false, true},
        {"another window's scrambled file", readFile(QStringLiteral(ZORV_SOURCE_DIR
                                                                    "/tests/fuzz/corpus/fuzz_depersist/security-scrambled.psf")),
         false, true},
        {"wrong tag", "[ZORVPSF,v1.0]\r\n{{AOAM|Disable}}\r\n", false, true},
        {"tag and garbage", "[ZORVADS,v1.0]\x01\x02 garbage \xff\xfe", false, true},
        {"damaged record", "[ZORVADS,v1.0]\r\n{{AOAM Disable}}{{AOPT|2}}\r\n", false, true},
        {"regional options file", "[ZORVADS,v1.0]\r\n{{RODF|MM/DD/YYYY}}{{RODS|.}}\r\n", false, true},
        {"only the tag", "[ZORVADS,v1.0]\r\n", false, true},
        {"huge", huge, false, false},
        {"folder", QByteArray(), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index, taken from its address in the array, gives each case its own file name
        // so nothing is reused between rounds.
        const QString path = t.tempDir + QStringLiteral("/bad-") + QString::number(&c - cases) + QStringLiteral(".ads");
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(path));
        else
            ASSERT_TRUE(writeFile(path, c.bytes));
        // Clearing the log keeps messages() to this round, so the size check counts only its two
        // prompts.
        t.dialogs.log.clear();
        t.dialogs.answerMessage(MsgResult::No);  // the save question
        t.dialogs.answerOpen(path);
        // The Ok dismisses the refusal message that follows the open dialog.
        t.dialogs.answerMessage(MsgResult::Ok);
        w->mnuFileOpen_Click();
        const QList<MessageSpec> m = t.dialogs.messages();
        ASSERT_EQ(m.size(), 2);
        EXPECT_EQ(m.at(0).text, QStringLiteral("Do you want to save changes to Audit Options?"));
        EXPECT_EQ(m.at(1).title, QStringLiteral("ZORV Audit"));
        if (c.wrongFile) {
            EXPECT_EQ(m.at(1).text, QStringLiteral("Incorrect file type or file contains corrupt information."));
            EXPECT_EQ(m.at(1).icon, MsgIcon::Information);
        } else {
            EXPECT_TRUE(m.at(1).text.contains(QDir::toNativeSeparators(path))) << m.at(1).text.toStdString();
        }
        EXPECT_EQ(w->Options(), before);
        // The tray stepped once from -1 before the loop must still read 0 after every refusal.
        EXPECT_EQ(w->lblTrayID->text(), QStringLiteral("ID # 0"));
        EXPECT_EQ(w->CurrentFile, good);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Audit Options - good.ads"));
        // The window stays unsaved and keeps its earlier file name and title, since nothing was
        // read.
        EXPECT_FALSE(w->FileSaved);
        EXPECT_TRUE(t.dialogs.allAnswersUsed());
    }
}

TEST_F(AuditWindow, FailedSaveIsToldAndLeavesTheOldFileWhole)
{
    open(2);
    const QString file = t.tempDir + QStringLiteral("/keep.ads");
    t.dialogs.answerSave(file);
    w->mnuFileSaveAs_Click();
    ASSERT_EQ(readFile(file), IdleFile);
    // The file's name now belongs to a folder holding the old file's bytes: the write must fail.
    const QString folder = t.tempDir + QStringLiteral("/folder.ads");
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/inside"), IdleFile));
    t.dialogs.answerSave(folder);
    // Ok answers the error message the failed write shows.
    t.dialogs.answerMessage(MsgResult::Ok);
    choose(w->cboPrint, QStringLiteral("Enable"));
    w->mnuFileSaveAs_Click();
    // The error names the target and uses the exclamation icon. The window stays unsaved, and both
    // the folder's contents and the earlier file keep their old bytes.
    EXPECT_TRUE(t.dialogs.messageTexts().last().contains(QStringLiteral("folder.ads")));
    EXPECT_EQ(t.dialogs.messages().last().icon, MsgIcon::Exclamation);
    EXPECT_FALSE(w->FileSaved);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(readFile(folder + QStringLiteral("/inside")), IdleFile);
    EXPECT_EQ(readFile(file), IdleFile);
}

TEST_F(AuditWindow, ReportPrintsTheEightValues)
{
    open(2);
    // The print dialog is answered with a printer name. The report goes to the page printer, whose
    // PDF output is read back as text.
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    QString text = pdfText(t.pagePrinter->path());
    EXPECT_EQ(t.pagePrinter->lastPrinter(), QStringLiteral("Office Laser"));
    const QString flowing = text.simplified();  // paragraphs without their line breaks
    for (const char *heading : {"Printer Utility Audit Options", "Record Mode:", "Auto Report:", "Auto Delete:",
                                "Sort By:", "Sort Direction:", "Print Range:", "Report Type:", "Paper Tray:",
                                "Important Information",
                                "generated from the current settings loaded into the ZORV Printer Utility, not from "
                                "within a ZORV Printer.",
                                "located on the ZORV Printer Utility Audit Options window.",
                                "If the password does not match, the options will not be updated."})
        EXPECT_TRUE(flowing.contains(QLatin1String(heading))) << heading;
    // An idle window gives eight no-change values, one for each report row.
    EXPECT_EQ(text.count(NoChange), 8);
    // The date and time come from the scripted clock, formatted by the same helper the report
    // uses.
    EXPECT_TRUE(flowing.contains(ReportDateTimeText(t.clock.now()))) << text.toStdString();

    choose(w->cboAuditMode, QStringLiteral("Enable - Detailed"));
    choose(w->cboSortBy, QStringLiteral("Check Date"));
    for (int i = 0; i < 4; ++i)
        w->udTRAY->stepUp();
    // Saving makes the file name appear in the report. With three values set, five of the eight
    // remain no change.
    const QString file = t.tempDir + QStringLiteral("/report.ads");
    t.dialogs.answerSave(file);
    w->mnuFileSaveAs_Click();
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    text = pdfText(t.pagePrinter->path());
    EXPECT_TRUE(text.contains(QStringLiteral("Enable - Detailed")));
    EXPECT_TRUE(text.contains(QStringLiteral("Check Date")));
    EXPECT_TRUE(text.contains(QStringLiteral("ID # 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("report.ads")));
    EXPECT_EQ(text.count(NoChange), 5);
    // The rows in the report's order, top to bottom.
    qsizetype at = 0;
    for (const char *row : {"Record Mode:", "Auto Report:", "Auto Delete:", "Sort By:", "Sort Direction:",
                            "Print Range:", "Report Type:", "Paper Tray:", "Important Information"}) {
        const qsizetype next = text.indexOf(QLatin1String(row), at);
        // Each heading must be found at or after the previous one; a heading that is absent gives
        // -1 and fails.
        EXPECT_GT(next, at - 1) << row;
        at = next;
    }

    const int pages = t.pagePrinter->pages();
    // An empty printer answer cancels the print, and the page count must not grow.
    t.dialogs.answerPrinter(std::nullopt);
    w->mnuFilePrint_Click();
    EXPECT_EQ(t.pagePrinter->pages(), pages);
}

TEST_F(AuditWindow, ReportPageKeepsThePartsPlaces)
{
    ReportForm form(frmAuditPrint::WidthTwips, frmAuditPrint::HeightTwips);
    // The form is loaded with empty values; only its geometry in twips is checked.
    frmAuditPrint::Form_Load(form, t.state(), {});
    EXPECT_EQ(form.heightTwips(), 14745);
    EXPECT_EQ(form.item(QStringLiteral("Image2"))->place, QRect(840, 600, 3555, 1290));
    EXPECT_EQ(form.item(QStringLiteral("Shape1"))->place, QRect(720, 9360, 10455, 3015));
    EXPECT_EQ(form.item(QStringLiteral("lblInfo"))->place, QRect(1320, 9840, 9495, 2295));
    EXPECT_EQ(form.item(QStringLiteral("lblFileName"))->place, QRect(600, 13560, 8655, 375));
    EXPECT_EQ(form.item(QStringLiteral("lblDateTime"))->place, QRect(9000, 13560, 2175, 375));
    EXPECT_EQ(form.item(QStringLiteral("Line1_1"))->line, QLine(600, 13920, 11160, 13920));
    EXPECT_EQ(form.item(QStringLiteral("lblPaperTray"))->place, QRect(4320, 8520, 3855, 375));
    EXPECT_EQ(form.item(QStringLiteral("lblHeadingAudit_4"))->place, QRect(960, 5040, 2295, 375));
    // No item may extend below the 14745-twip page height checked above.
    for (const ReportItem &it : form.items())
        EXPECT_LE(it.place.bottom(), 14745) << it.name.toStdString();
}

// Pictures of the window and its report; written where ZORV_SCREENSHOT_DIR points, if set.
TEST_F(AuditWindow, Screenshot)
{
    open(2);
    choose(w->cboAuditMode, QStringLiteral("Enable - Detailed"));
    choose(w->cboSortDirection, QStringLiteral("Descending"));
    w->udTRAY->stepUp();
    w->show();
    const QPixmap shot = w->grab();
    // The window is 408 by 262 plus whatever height the menu bar takes on this platform.
    EXPECT_EQ(shot.size(), QSize(408, 262 + w->menuBar->height()));
    ReportForm form(frmAuditPrint::WidthTwips, frmAuditPrint::HeightTwips);
    // The report is filled from these values rather than from the window, so its picture is fixed
    // regardless of the choices above.
    AuditReportValues v{QStringLiteral("Enable - Detailed"), NoChange, NoChange, QStringLiteral("Check Date"),
                        QStringLiteral("Descending"), NoChange, QStringLiteral("Summary"), QStringLiteral("ID # 12")};
    frmAuditPrint::Form_Load(form, t.state(), v);
    form.setText(QStringLiteral("lblInfo"), frmAuditPrint::ReportInfoText());
    form.setText(QStringLiteral("lblFileName"), QStringLiteral("/home/admin/UserData/audit.ads"));
    form.setText(QStringLiteral("lblDateTime"), ReportDateTimeText(t.clock.now()));
    // Without the variable the test only checks sizes and writes nothing.
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/frmAudit.png"));
        form.toImage(72).save(dir + QStringLiteral("/frmAuditPrint.png"));
    }
}
