// The Regional Options window driven headlessly: the job, the ".rds" file and its shared tag,
// the report, and the main window's menu item.
#include "ReportForm.h"
#include "doubles.h"
#include "featuresWindows.h"
#include "frmMain.h"
#include "frmRegional.h"
#include "frmRegionalPrint.h"
#include "windowtest.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Each plain job in these tests is expected to be Head, then the encoded body, then Tail, with
// nothing else around it.
const QByteArray Head = SettingsHead;
const QByteArray Tail = SettingsTail;
const QString NoChange = QStringLiteral("(no change)");
// Save writes these bytes for a window left on its first entries: the tag line, then the currency
// record and the decimal record, with the line ended by CR LF. The same bytes also serve as a
// valid file for Open.
const QByteArray IdleFile = "[ZORVADS,v1.0]\r\n{{ROCU|(no change)}}{{RODU|(no change)}}\r\n";

// Holds one headless frmRegional built from a TestContext. open() must run before a test touches
// w.
class RegionalWindow : public ::testing::Test {
protected:
    // t is declared before w, so on teardown the window is destroyed first, while the context it
    // was built from still exists.
    TestContext t;
    std::unique_ptr<Loaded<frmRegional>> w;

    // Product code and login are set before the window is built. Each call replaces w and destroys
    // the previous window. The one printer, MICR-1, is where plain jobs are later seen going.
    void open(int productCode = 2)
    {
        t.state().ProductCode = qint16(productCode);
        t.state().UseLogin = false;
        t.setPrinters({QStringLiteral("MICR-1")});
        w = std::make_unique<Loaded<frmRegional>>(t.ctx);
    }
    // Hands the download button and regional::Confirmation to the shared helper, so every test
    // sends a job the same way and gets back the bytes the spooler took.
    QByteArray sendAndTakeJob() { return ::sendAndTakeJob(t, w->cmdDownload, regional::Confirmation); }
    // Files go under the test's temp folder and default to hand.rds, so repeated calls overwrite
    // one file. A failed write is recorded by EXPECT_TRUE without stopping the test, and the path
    // is returned either way.
    QString writeRds(const QByteArray &bytes, const QString &name = QStringLiteral("hand.rds"))
    {
        const QString path = t.tempDir + QLatin1Char('/') + name;
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // Collects every caption in list order so a whole combo box can be compared to one expected
    // list.
    QStringList captions(const QComboBox *list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
};

}  // namespace

// Product codes 0 to 5 are each tried, and Help is expected to be off only for 0 and 4; for
// example, code 2 leaves it on. The caption checks after the loop use the window from the last
// pass, code 5.
TEST_F(RegionalWindow, LoadsIdleWithTheButtonOnAndHelpGated)
{
    for (int code = 0; code <= 5; ++code) {
        SCOPED_TRACE(code);
        open(code);
        EXPECT_EQ(w->objectName(), QStringLiteral("frmRegional"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Regional Options"));
        EXPECT_EQ(t.state().HelpTopic, QStringLiteral("13"));
        EXPECT_EQ(w->mnuHelp->isEnabled(), code != 0 && code != 4);
        EXPECT_EQ(w->cboCurrency->currentIndex(), 0);
        EXPECT_EQ(w->cboDecimal->currentIndex(), 0);
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_TRUE(w->FileSaved);
        EXPECT_TRUE(w->CurrentFile.isEmpty());
    }
    EXPECT_EQ(captions(w->cboCurrency), QStringList({NoChange, "Dollar", "Pound", "Euro"}));
    EXPECT_EQ(captions(w->cboDecimal), QStringList({NoChange, "Point", "Comma"}));
    EXPECT_FALSE(w->cboCurrency->isEditable());
    EXPECT_EQ(w->cboCurrency->toolTip(), QStringLiteral("Set the currency symbol"));
    EXPECT_EQ(w->cboDecimal->toolTip(), QStringLiteral("Set the decimal symbol"));
    EXPECT_EQ(w->lblCurrency->text(), QStringLiteral("Currency Symbol"));
    EXPECT_EQ(w->lblDecimal->text(), QStringLiteral("Decimal Symbol"));
    EXPECT_NE(w->mnuFilePrint, nullptr);
}

TEST_F(RegionalWindow, SendsCurrencyThenDecimalWhateverTheOrderOfChoice)
{
    struct Case {
        const char *currency;
        const char *decimal;
        const char *body;
    };
    // A list left on "(no change)" adds nothing to the body, so two idle lists still send a job
    // whose body is empty. Across the table, Dollar, Pound and Euro carry 0, 1 and 2, and Point
    // and Comma carry 0 and 1. So Euro with Comma gives "~%l2C~%l1D", with the currency piece
    // before the decimal piece.
    const Case cases[] = {
        {"(no change)", "(no change)", ""},  // sent all the same
        {"Dollar", "(no change)", "~%l0C"},
        {"Pound", "(no change)", "~%l1C"},
        {"(no change)", "Point", "~%l0D"},
        {"(no change)", "Comma", "~%l1D"},
        {"Euro", "Comma", "~%l2C~%l1D"},
        {"Dollar", "Point", "~%l0C~%l0D"},
    };
    open(5);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " / " + c.decimal);
        // The decimal symbol is chosen first.
        choose(w->cboDecimal, QLatin1String(c.decimal));
        choose(w->cboCurrency, QLatin1String(c.currency));
        EXPECT_EQ(sendAndTakeJob(), Head + E(c.body) + Tail);
        // After each send the button is expected to stay enabled and FileSaved to stay true.
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_TRUE(w->FileSaved);  // nothing marks the window unsaved
    }

    // With login on, the expected bytes come from SettingsJobBytes with the user ADMIN and this
    // password, not from Head and Tail. The same bytes must also land in CommandBuffer and go to
    // MICR-1.
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("R3G");
    choose(w->cboCurrency, QStringLiteral("Euro"));
    choose(w->cboDecimal, QStringLiteral("Comma"));
    const QByteArray job = sendAndTakeJob();
    EXPECT_EQ(job, SettingsJobBytes(E("~%l2C~%l1D"), QStringLiteral("ADMIN"), QStringLiteral("R3G")));
    EXPECT_EQ(t.state().CommandBuffer, job);
    EXPECT_EQ(t.spooler.jobs.last().printer, QStringLiteral("MICR-1"));
}

TEST_F(RegionalWindow, NoConfirmationWhenTheJobDidNotGoOut)
{
    open();
    // MICR-1 is made unknown to the spooler so the job cannot go out. Unscripted messages are
    // accepted, and the only check is that the confirmation text never appears.
    t.spooler.unknownPrinters << QStringLiteral("MICR-1");
    t.dialogs.acceptUnscriptedMessages = true;
    w->cmdDownload->click();
    EXPECT_FALSE(t.dialogs.messageTexts().contains(regional::Confirmation));
}

TEST_F(RegionalWindow, NeverAsksToSave)
{
    // The lists are changed before New, Open, close and Exit, which are each a point where unsaved
    // changes could be raised. The test expects no message at all, and the one scripted Open
    // answer to be consumed.
    open();
    w->show();
    choose(w->cboCurrency, QStringLiteral("Pound"));
    w->mnuFileNew_Click();
    // New puts the currency list back on its first entry.
    EXPECT_EQ(w->cboCurrency->currentIndex(), 0);
    choose(w->cboDecimal, QStringLiteral("Point"));
    const QString file = writeRds(IdleFile);
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    choose(w->cboCurrency, QStringLiteral("Euro"));
    w->close();
    EXPECT_FALSE(w->isVisible());
    // The change is made while the window is hidden, then the window is shown again so Exit has a
    // visible window to close.
    choose(w->cboCurrency, QStringLiteral("Dollar"));
    w->show();
    w->mnuFileExit_Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(RegionalWindow, SavesAndReopens)
{
    // The first Save of an untitled window asks for a path. The test checks the bytes, the title
    // suffix, the dialog's filter, and that the folder is remembered, with its trailing slash,
    // under "Regional Options" in the folders section.
    open();
    const QString idle = t.tempDir + QStringLiteral("/idle.rds");
    t.dialogs.answerSave(idle);
    w->mnuFileSave_Click();
    EXPECT_EQ(readFile(idle), IdleFile);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Regional Options - idle.rds"));
    EXPECT_EQ(t.dialogs.log.at(0).file.filter, QStringLiteral("Regional Options (*.rds);;All Files (*)"));
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, QStringLiteral("Regional Options"), QString()),
              t.tempDir + QLatin1Char('/'));

    choose(w->cboCurrency, QStringLiteral("Euro"));
    choose(w->cboDecimal, QStringLiteral("Comma"));
    w->mnuFileSave_Click();  // titled: no dialog
    // The records hold the captions themselves, not list positions.
    EXPECT_EQ(readFile(idle), QByteArray("[ZORVADS,v1.0]\r\n{{ROCU|Euro}}{{RODU|Comma}}\r\n"));

    w->mnuFileNew_Click();
    // New resets the options to a default RegionalOptions and clears CurrentFile.
    EXPECT_EQ(w->Options(), RegionalOptions{});
    EXPECT_TRUE(w->CurrentFile.isEmpty());
    w->show();
    t.dialogs.answerOpen(idle);
    w->mnuFileOpen_Click();
    // The Open dialog starts in the folder that Save remembered.
    EXPECT_EQ(t.dialogs.log.last().file.directory, t.tempDir + QLatin1Char('/'));
    EXPECT_EQ(w->cboCurrency->currentText(), QStringLiteral("Euro"));
    EXPECT_EQ(w->cboDecimal->currentText(), QStringLiteral("Comma"));
    EXPECT_EQ(w->CurrentFile, idle);
    // After Open, focus is expected on the download button.
    EXPECT_EQ(w->focusWidget(), w->cmdDownload);
    // A reopened file must produce the same job as choosing by hand.
    EXPECT_EQ(sendAndTakeJob(), Head + E("~%l2C~%l1D") + Tail);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(RegionalWindow, OpensHandWrittenFiles)
{
    struct Case {
        const char *what;
        QByteArray file;
        RegionalOptions want;
    };
    // Open matches keys in any order and in any letter case, and skips records it does not know. A
    // list stays at index 0 when its key is absent, its value is empty or its caption is not an
    // exact match: both "euro" and "Comma " with a trailing space fall to 0. In want, {2, 1} means
    // Pound and Point.
    const Case cases[] = {
        {"the other order", "[ZORVADS,v1.0]\r\n{{RODU|Point}}{{ROCU|Pound}}\r\n", {2, 1}},
        {"lower-case keys and others", "[ZORVADS,v1.0]\r\n{{XX|1}}{{rocu|Dollar}}{{Rodu|Comma}}\r\n", {1, 2}},
        {"only the currency", "[ZORVADS,v1.0]\r\n{{ROCU|Euro}}\r\n", {3, 0}},
        {"only the decimal", "[ZORVADS,v1.0]\r\n{{RODU|Comma}}\r\n", {0, 2}},
        {"captions the lists do not hold", "[ZORVADS,v1.0]\r\n{{ROCU|euro}}{{RODU|Comma }}\r\n", {0, 0}},
        {"empty values", "[ZORVADS,v1.0]\r\n{{ROCU|}}{{RODU|}}\r\n", {0, 0}},
        {"an audit record as well", "[ZORVADS,v1.0]\r\n{{AOAM|Disable}}{{ROCU|Pound}}\r\n", {2, 0}},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Values before Open that differ from the file's, so a stale one shows.
        choose(w->cboCurrency, QStringLiteral("Dollar"));
        choose(w->cboDecimal, QStringLiteral("Point"));
        // OpenSettingsFile is called directly, with no dialog. ASSERT stops the loop once a file
        // is refused, because every later check would be stale.
        ASSERT_TRUE(w->OpenSettingsFile(writeRds(c.file)));
        EXPECT_EQ(w->Options().currency, c.want.currency);
        EXPECT_EQ(w->Options().decimal, c.want.decimal);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Regional Options - hand.rds"));
    }
    // None of these files may raise a message.
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
}

// The audit options file carries the same tag: it is refused here, so a later Save cannot
// overwrite it, and the window stays as it was.
TEST_F(RegionalWindow, RefusesFilesOfAnotherKind)
{
    // Save As gives the window its own file, mine.rds. The decimal change made after it creates a
    // state that every refused Open must leave untouched.
    open();
    choose(w->cboCurrency, QStringLiteral("Pound"));
    const QString mine = t.tempDir + QStringLiteral("/mine.rds");
    t.dialogs.answerSave(mine);
    w->mnuFileSaveAs_Click();
    choose(w->cboDecimal, QStringLiteral("Comma"));
    const RegionalOptions before = w->Options();

    // 600 bytes from a fixed pattern stand in for a non-text file; for example, i = 5 gives 265 &
    // 0xff = 9.
    QByteArray binary;
    for (int i = 0; i < 600; ++i)
        binary += char((i * 53) & 0xff);
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // Taken with the accepted cases above, these show that a file with the right tag but no ROCU
    // or RODU record is refused. So are a record without its '|' separator, a wrong or lower-case
    // tag, an empty file and binary data.
    const Case cases[] = {
        {"audit options file",
         "[ZORVADS,v1.0]\r\n{{AOAM|Disable}}{{AOSB|(no change)}}{{AOSO|(no change)}}{{AOAP|(no change)}}"
         "{{AOAD|(no change)}}{{AOPR|(no change)}}{{AORT|(no change)}}{{AOPT|-1}}\r\n"},
        {"only the tag", "[ZORVADS,v1.0]\r\n"},
        {"another tag", "[ZORVPSF,v1.0]\r\n{{ROCU|Euro}}{{RODU|Comma}}\r\n"},
        {"tag in lower case", "[zorvads,v1.0]\r\n{{ROCU|Euro}}\r\n"},
        {"damaged record", "[ZORVADS,v1.0]\r\n{{ROCU Euro}}\r\n"},
        {"empty", QByteArray()},
        {"binary", binary},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the log makes each case count only its own message.
        t.dialogs.log.clear();
        const QString path = writeRds(c.bytes, QStringLiteral("other.ads"));
        t.dialogs.answerOpen(path);
        t.dialogs.answerMessage(MsgResult::Ok);
        w->mnuFileOpen_Click();
        const QList<MessageSpec> m = t.dialogs.messages();
        ASSERT_EQ(m.size(), 1);
        EXPECT_EQ(m.at(0).text, QStringLiteral("Incorrect file type or file contains corrupt information."));
        EXPECT_EQ(m.at(0).title, QStringLiteral("Regional Settings"));
        EXPECT_EQ(m.at(0).icon, MsgIcon::Information);
        // The window's options, file and title must stay as they were, and the refused file must
        // stay byte for byte as written.
        EXPECT_EQ(w->Options(), before);
        EXPECT_EQ(w->CurrentFile, mine);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Regional Options - mine.rds"));
        EXPECT_EQ(readFile(path), c.bytes);
    }
    // Save still writes the window's own file.
    w->mnuFileSave_Click();
    EXPECT_EQ(readFile(mine), QByteArray("[ZORVADS,v1.0]\r\n{{ROCU|Pound}}{{RODU|Comma}}\r\n"));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(RegionalWindow, ReportPrintsTheTwoSymbols)
{
    open();
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    EXPECT_EQ(t.pagePrinter->lastPrinter(), QStringLiteral("Office Laser"));
    // The report is read back as text from the PDF. simplified() joins its wrapped lines so that
    // long sentences can be matched whole.
    QString text = pdfText(t.pagePrinter->path());
    const QString flowing = text.simplified();
    for (const char *s : {"Printer Utility Regional Options", "Currency Symbol:", "Decimal Symbol:",
                          "Important Information",
                          "The Regional Options printed were generated from the current settings loaded into the "
                          "ZORV Printer Utility, not from within a ZORV Printer.",
                          "click the Update Printer button located on the ZORV Printer Utility Regional Options "
                          "window.",
                          "If the password does not match, the options will not be updated."})
        EXPECT_TRUE(flowing.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
    // On an idle window both symbols print as "(no change)", so there are exactly two.
    EXPECT_EQ(text.count(NoChange), 2);
    // The date and time come from the test clock, so the expected text is fixed.
    EXPECT_TRUE(flowing.contains(ReportDateTimeText(t.clock.now())));

    choose(w->cboCurrency, QStringLiteral("Pound"));
    choose(w->cboDecimal, QStringLiteral("Comma"));
    const QString file = t.tempDir + QStringLiteral("/report.rds");
    t.dialogs.answerSave(file);
    w->mnuFileSaveAs_Click();
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    text = pdfText(t.pagePrinter->path());
    EXPECT_TRUE(text.contains(QStringLiteral("Pound")));
    EXPECT_TRUE(text.contains(QStringLiteral("Comma")));
    // Once the window has a file, the report names it.
    EXPECT_TRUE(text.contains(QStringLiteral("report.rds")));
    EXPECT_EQ(text.count(NoChange), 0);
    EXPECT_LT(text.indexOf(QStringLiteral("Currency Symbol:")), text.indexOf(QStringLiteral("Decimal Symbol:")));

    // Cancelling the printer choice prints nothing, so the page count stays the same.
    const int pages = t.pagePrinter->pages();
    t.dialogs.answerPrinter(std::nullopt);
    w->mnuFilePrint_Click();
    EXPECT_EQ(t.pagePrinter->pages(), pages);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(RegionalWindow, ReportPageIsShortAndHasNoLogo)
{
    // The report form is built without the window, from the fixed size in twips, and loaded with
    // two symbol strings.
    ReportForm form(frmRegionalPrint::WidthTwips, frmRegionalPrint::HeightTwips);
    frmRegionalPrint::Form_Load(form, QStringLiteral("Euro"), NoChange);
    EXPECT_EQ(form.heightTwips(), 8310);
    const ReportItem *logo = form.item(QStringLiteral("Image2"));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->picture.isNull());
    EXPECT_TRUE(logo->picturePath.isEmpty());
    EXPECT_EQ(form.text(QStringLiteral("lblCurrencySymbol")), QStringLiteral("Euro"));
    EXPECT_EQ(form.text(QStringLiteral("lblDecimalSymbol")), NoChange);
    // Places are in twips and must match exactly.
    EXPECT_EQ(form.item(QStringLiteral("Shape1"))->place, QRect(600, 3720, 10455, 3015));
    EXPECT_EQ(form.item(QStringLiteral("lblInfo"))->place, QRect(960, 4200, 9495, 2295));
    EXPECT_EQ(form.item(QStringLiteral("lblDateTime"))->align, Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(form.item(QStringLiteral("Line1_1"))->line, QLine(480, 7680, 11040, 7680));
    // Every item must end within the 8310-twip height: a line by its y2, anything else by the
    // bottom of its place.
    for (const ReportItem &it : form.items())
        EXPECT_LE(it.kind == ReportItem::Kind::Line ? it.line.y2() : it.place.bottom(), 8310) << it.name.toStdString();
}

TEST(RegionalFromMainWindow, MenuItemShowsTheWindowModallyOnTheMainWindowsPrinter)
{
    TestContext t;
    MainWindowUnderTest form(t, QStringLiteral("VQ MICR Secure Printer"));
    RegisterFeaturesWindows();
    ASSERT_TRUE(form->mnuSettingsRegional->isEnabled());
    QString shown;
    // The handler runs while the window is shown modally. If the cast fails it returns early, so
    // the failure is recorded but no null pointer is dereferenced. Otherwise it checks parent and
    // modality, chooses Dollar and sends.
    t.dialogs.answerModal([&](QDialog *d) {
        auto *w = qobject_cast<frmRegional *>(d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        shown = w->objectName();
        EXPECT_EQ(w->parentWidget(), form.get());
        EXPECT_TRUE(w->isModal());
        choose(w->cboCurrency, QStringLiteral("Dollar"));
        w->cmdDownload->click();
        return 0;
    });
    // This one answer covers the confirmation that follows the send.
    t.dialogs.answerMessage(MsgResult::Ok);
    form->mnuSettingsRegional->trigger();
    EXPECT_EQ(shown, QStringLiteral("frmRegional"));
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    // The job goes to "Check Printer". contains() is used so that bytes around the Dollar piece do
    // not matter.
    EXPECT_EQ(t.spooler.jobs.at(0).printer, QStringLiteral("Check Printer"));
    EXPECT_TRUE(t.spooler.jobs.at(0).data.contains("\x1b%v1D\x1b%l0C\x1b%v0D"));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

// Pictures of the window and its report; written where ZORV_SCREENSHOT_DIR points, if set.
TEST_F(RegionalWindow, Screenshot)
{
    open();
    choose(w->cboCurrency, QStringLiteral("Euro"));
    w->show();
    const QPixmap shot = w->grab();
    // The expected height adds the menu bar's own height, so a style with a different bar height
    // does not break the check.
    EXPECT_EQ(shot.size(), QSize(408, 262 + w->menuBar->height()));
    ReportForm form(frmRegionalPrint::WidthTwips, frmRegionalPrint::HeightTwips);
    frmRegionalPrint::Form_Load(form, QStringLiteral("Euro"), NoChange);
    // The fields that Print would fill are set here with fixed sample text, so the picture stays
    // the same from run to run.
    form.setText(QStringLiteral("lblInfo"), frmRegionalPrint::ReportInfoText());
    form.setText(QStringLiteral("lblFileName"), QStringLiteral("/home/admin/UserData/regional.rds"));
    form.setText(QStringLiteral("lblDateTime"), ReportDateTimeText(t.clock.now()));
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    // Without the variable nothing is written, but the size check above still runs.
    if (!dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/frmRegional.png"));
        form.toImage(72).save(dir + QStringLiteral("/frmRegionalPrint.png"));
    }
}
