// The 4600 Series Options window driven headlessly: what is pending, the pages box, the job and
// the scrambled ".4so" file.
#include "doubles.h"
#include "frm4400options.h"
#include "modUtilCrypt.h"
#include "windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace series;

namespace {

const QByteArray Head = SettingsHead;
const QByteArray Tail = SettingsTail;
// The 16-byte first line of a plain ".4so" file.
const QByteArray Tag = "[ZORV4SO,v1.0]\r\n";

class SeriesWindow : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<Loaded<frm4400options>> w;

    // With UseLogin off, a job is just Head + body + Tail, with no login around it.
    void open(int productCode = 2)
    {
        t.state().ProductCode = qint16(productCode);
        t.state().UseLogin = false;
        t.setPrinters({QStringLiteral("MICR-4600")});
        w = std::make_unique<Loaded<frm4400options>>(t.ctx);
    }
    void TearDown() override
    {
        if (w)
            w->FileSaved = true;  // no save question when the fixture ends
    }
    QLineEdit *box() const { return w->txtPagesCartridge; }
    // The focus into the pages box, as a user's Tab would.
    void enterPages()
    {
        // Shown and activated only once, so the focus changes below deliver real focus-in and
        // focus-out events to the box.
        if (!w->isVisible()) {
            w->show();
            QApplication::setActiveWindow(w.get());
        }
        box()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    void leavePages()
    {
        // Moving focus away is what makes the box apply its leave handling, which shows the number
        // or "(no change)".
        w->cboTonerLowWarning->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    void typePages(const QString &keys)
    {
        enterPages();
        QTest::keyClicks(box(), keys);
        leavePages();
    }
    // Sends with the Update Printer button, answering the Confirmation message, and returns the
    // captured job.
    QByteArray sendAndTakeJob() { return ::sendAndTakeJob(t, w->cmdDownload, Confirmation); }
    // The plain text of a file the window wrote: its scrambled text, then a plain CR LF.
    QByteArray plainFile(const QString &path)
    {
        QByteArray bytes = readFile(path);
        // A missing CR LF is reported, but the last two bytes are still chopped before decrypting.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        bytes.chop(2);
        return DecryptString(bytes);
    }
    QString writeScrambled(const QByteArray &plain, const QString &name = QStringLiteral("hand.4so"))
    {
        const QString path = t.tempDir + QLatin1Char('/') + name;
        // Uses the same format the window writes, so Open accepts it.
        EXPECT_TRUE(writeFile(path, EncryptString(plain, t.random) + "\r\n"));
        return path;
    }
    void expectIdle()
    {
        // The idle state: every choice at its neutral caption, the button off and nothing unsaved.
        EXPECT_EQ(w->cboPageCounter->currentText(), QStringLiteral("No"));
        EXPECT_EQ(w->cboTonerLowWarning->currentText(), NoChange);
        EXPECT_EQ(box()->text(), NoChange);
        EXPECT_FALSE(w->cmdDownload->isEnabled());
        EXPECT_TRUE(w->FileSaved);
    }
};

// Returns the item texts in list order.
QStringList captions(const QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

}  // namespace

TEST(SeriesRules, StoredAndTypedPages)
{
    struct Case {
        const char *stored;
        std::optional<int> want;
    };
    // Stored pages are accepted only as 0 to 9999. Fractions are cut toward zero (12.9 gives 12,
    // 9999.5 gives 9999) and surrounding spaces are allowed. Anything negative, even -0.5, is
    // refused, as are 10000 and above, trailing text, and nan or inf.
    const Case cases[] = {
        {"3000", 3000}, {"0", 0},       {"0050", 50},   {"9999", 9999},       {"12.9", 12},
        {" 42 ", 42},   {"10000", {}},  {"-1", {}},     {"-0.5", {}},         {"9999.5", 9999},
        {"", {}},       {"abc", {}},    {"12abc", {}},  {"(no change)", {}},  {"1e999", {}},
        {"nan", {}},    {"inf", {}},    {"65536", {}},  {"99999999999999999999", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(StoredPages(QLatin1String(c.stored)), c.want);
    }
    // LeadingPages reads only the digits at the start: none gives 0, "12x4" gives 12, and a long
    // run is capped at 9999.
    EXPECT_EQ(LeadingPages(QString()), 0);
    EXPECT_EQ(LeadingPages(QStringLiteral("0050")), 50);
    EXPECT_EQ(LeadingPages(QStringLiteral("12x4")), 12);
    EXPECT_EQ(LeadingPages(QStringLiteral("123456789")), 9999);
}

TEST_F(SeriesWindow, LoadsWithNothingPendingAndTheButtonOff)
{
    // Every product code from 0 to 5 loads idle. The help menu is off only for codes 0 and 4.
    for (int code = 0; code <= 5; ++code) {
        SCOPED_TRACE(code);
        open(code);
        EXPECT_EQ(w->objectName(), QStringLiteral("frm4400options"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("4600 Series Options"));
        EXPECT_EQ(t.state().HelpTopic, QStringLiteral("11"));
        EXPECT_EQ(w->mnuHelp->isEnabled(), code != 0 && code != 4);
        expectIdle();
    }
    EXPECT_EQ(captions(w->cboPageCounter), QStringList({"No", "Yes"}));
    EXPECT_EQ(captions(w->cboTonerLowWarning), QStringList({NoChange, "Enable", "Disable"}));
    // The window has no print or barcode menu items.
    EXPECT_EQ(w->mnuFilePrint, nullptr);
    EXPECT_EQ(w->mnuFileBarC, nullptr);
    EXPECT_EQ(w->cboTonerLowWarning->toolTip(), QStringLiteral("Enables or disables \"Toner Low\" warning message"));
    EXPECT_EQ(box()->toolTip(), QStringLiteral("Set pages to printer per toner cartridge"));
    EXPECT_TRUE(w->lblNote[2]->text().endsWith(QStringLiteral("printed or supressed. ")));

    // Nothing pending: closing asks nothing.
    w->show();
    w->close();
    // With nothing pending, closing raises no message.
    EXPECT_TRUE(t.dialogs.messages().isEmpty());

    // "Yes" makes something pending; "No" again leaves nothing.
    choose(w->cboPageCounter, QStringLiteral("Yes"));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->FileSaved);
    choose(w->cboPageCounter, QStringLiteral("No"));
    expectIdle();
    choose(w->cboTonerLowWarning, QStringLiteral("Enable"));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    choose(w->cboTonerLowWarning, NoChange);
    expectIdle();
}

TEST_F(SeriesWindow, SendsTheOptionsInTheirOrder)
{
    struct Case {
        const char *counter;
        const char *pagesKeys;  // typed into the box; nullptr: the box is not entered
        const char *toner;
        const char *body;
    };
    // Whatever order the controls are set in, the job always carries the counter (-12402X), then
    // the pages (%t…L), then the warning (-12410X to disable, -12411X to enable). A counter of
    // "No", an empty pages box and "(no change)" each add nothing. "0050" is sent as 50.
    const Case cases[] = {
        {"Yes", nullptr, "(no change)", "~%-12402X"},
        {"Yes", "3000", "Disable", "~%-12402X~%t3000L~%-12410X"},
        {"No", "0", "(no change)", "~%t0L"},
        {"No", "0050", "(no change)", "~%t50L"},
        {"No", "", "Enable", "~%-12411X"},
        {"No", "9999", "Enable", "~%t9999L~%-12411X"},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        if (!w->FileSaved)
            t.dialogs.answerMessage(MsgResult::No);
        w->mnuFileNew_Click();
        // The warning first, the counter last: the job keeps its order.
        choose(w->cboTonerLowWarning, QLatin1String(c.toner));
        if (c.pagesKeys)
            typePages(QLatin1String(c.pagesKeys));
        choose(w->cboPageCounter, QLatin1String(c.counter));
        ASSERT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_EQ(sendAndTakeJob(), Head + E(c.body) + Tail);
        // The job last sent also stays in CommandBuffer.
        EXPECT_EQ(t.state().CommandBuffer, t.spooler.jobs.last().data);
    }

    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("P4600");
    // With UseLogin on, the last case's body is wrapped in the ADMIN login using the stored
    // password.
    EXPECT_EQ(sendAndTakeJob(), SettingsJobBytes(E("~%t9999L~%-12411X"), QStringLiteral("ADMIN"),
                                                 QStringLiteral("P4600")));
    EXPECT_EQ(t.spooler.jobs.last().printer, QStringLiteral("MICR-4600"));
    // Exit leaves the job in CommandBuffer.
    const QByteArray job = t.state().CommandBuffer;
    // This No answers the save question, and Exit does not clear CommandBuffer.
    t.dialogs.answerMessage(MsgResult::No);
    w->mnuFileExit_Click();
    EXPECT_EQ(t.state().CommandBuffer, job);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(SeriesWindow, NoConfirmationWhenTheJobDidNotGoOut)
{
    open();
    choose(w->cboPageCounter, QStringLiteral("Yes"));
    // The spooler refuses this printer, so the job never goes out and the Confirmation must not be
    // shown.
    t.spooler.unknownPrinters << QStringLiteral("MICR-4600");
    t.dialogs.acceptUnscriptedMessages = true;
    w->cmdDownload->click();
    EXPECT_FALSE(t.dialogs.messageTexts().contains(Confirmation));
}

TEST_F(SeriesWindow, PagesBoxTakesFourDigitsAndShowsItsNumberOnLeaving)
{
    open();
    enterPages();
    EXPECT_EQ(box()->text(), QString());  // "(no change)" gives way
    EXPECT_EQ(box()->maxLength(), 4);
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    // Only digits are kept and the box holds four, so "0a-.,0 5x0" becomes 0, 0, 5, 0.
    QTest::keyClicks(box(), QStringLiteral("0a-.,0 5x0"));
    EXPECT_EQ(box()->text(), QStringLiteral("0050"));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->FileSaved);
    leavePages();
    EXPECT_EQ(box()->text(), QStringLiteral("50"));
    EXPECT_EQ(w->PagesValue, 50);
    // The four-digit limit applies only while the box is being edited.
    EXPECT_GT(box()->maxLength(), 1000);

    // Entering selects the whole text; a digit replaces it.
    enterPages();
    EXPECT_EQ(box()->selectedText(), QStringLiteral("50"));
    QTest::keyClicks(box(), QStringLiteral("12345"));
    EXPECT_EQ(box()->text(), QStringLiteral("1234"));  // the fifth digit is refused
    // This selects "23". Typing 7 over it would give "174", but the full box refuses it.
    box()->setSelection(1, 2);
    QTest::keyClick(box(), Qt::Key_7);
    EXPECT_EQ(box()->text(), QStringLiteral("1234"));  // a full box takes a digit only over all four
    box()->selectAll();
    QTest::keyClick(box(), Qt::Key_9);
    EXPECT_EQ(box()->text(), QStringLiteral("9"));
    // Pasted text passes the same rule.
    QApplication::clipboard()->setText(QStringLiteral("8x"));
    box()->selectAll();
    QTest::keySequence(box(), QKeySequence::Paste);
    // A paste with any non-digit is refused whole, not filtered, so "8x" does not become "8".
    EXPECT_EQ(box()->text(), QStringLiteral("9"));
    QApplication::clipboard()->setText(QStringLiteral("87654"));
    box()->selectAll();
    QTest::keySequence(box(), QKeySequence::Paste);
    // "87654" is five digits, one over the limit, so it is refused and "9" stays.
    EXPECT_EQ(box()->text(), QStringLiteral("9"));
    QApplication::clipboard()->setText(QStringLiteral("876"));
    box()->selectAll();
    QTest::keySequence(box(), QKeySequence::Paste);
    EXPECT_EQ(box()->text(), QStringLiteral("876"));

    // Enter in the box sends nothing; Escape empties it and the window stays open.
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    QTest::keyClick(box(), Qt::Key_Escape);
    EXPECT_EQ(box()->text(), QString());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    // Emptying the box removes what was pending, so the button goes off and the window counts as
    // saved again.
    EXPECT_TRUE(w->FileSaved);
    leavePages();
    EXPECT_EQ(box()->text(), NoChange);
    // An empty box shows "(no change)" again on leaving and holds 0.
    EXPECT_EQ(w->PagesValue, 0);
    EXPECT_TRUE(t.dialogs.messages().isEmpty());

    // A click on "Update Printer" takes the typed number first.
    enterPages();
    QTest::keyClicks(box(), QStringLiteral("0700"));
    t.dialogs.answerMessage(MsgResult::Ok);
    QTest::mouseClick(w->cmdDownload, Qt::LeftButton);
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    // "0700" is sent as 700, and the box shows 700 because the click moved focus out of the box.
    EXPECT_EQ(t.spooler.jobs.last().data, Head + E("~%t700L") + Tail);
    EXPECT_EQ(box()->text(), QStringLiteral("700"));
}

TEST_F(SeriesWindow, EscapeOutsideThePagesBoxClosesThroughTheQuestion)
{
    open();
    w->show();
    QApplication::setActiveWindow(w.get());
    choose(w->cboTonerLowWarning, QStringLiteral("Disable"));
    w->cboTonerLowWarning->setFocus(Qt::TabFocusReason);
    t.dialogs.answerMessage(MsgResult::No);
    // Escape outside the box closes the window. That raises the Yes/No save question, and the No
    // answer closes it without sending anything.
    QTest::keyClick(w->cboTonerLowWarning, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages().at(0).text, SaveQuestion);
    EXPECT_EQ(t.dialogs.messages().at(0).buttons, MsgButtons::YesNo);
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
}

TEST_F(SeriesWindow, SavesScrambledAndReopens)
{
    open();
    // A new window's file.
    const QString idle = t.tempDir + QStringLiteral("/idle.4so");
    t.dialogs.answerSave(idle);
    w->mnuFileSave_Click();
    // Even an idle window writes all three records, with the unset ones as "(no change)".
    EXPECT_EQ(plainFile(idle), Tag + "{{4SPC|No}}{{4STW|(no change)}}{{4SCP|(no change)}}");
    EXPECT_EQ(t.dialogs.log.at(0).file.filter, QStringLiteral("4600 Series Options (*.4so);;All Files (*)"));
    // The folder is remembered, with a trailing slash, under the key "4400 Series Options".
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, QStringLiteral("4400 Series Options"), QString()),
              t.tempDir + QLatin1Char('/'));

    choose(w->cboPageCounter, QStringLiteral("Yes"));
    typePages(QStringLiteral("3000"));
    choose(w->cboTonerLowWarning, QStringLiteral("Disable"));
    const QString file = t.tempDir + QStringLiteral("/series.4so");
    t.dialogs.answerSave(file);
    w->mnuFileSaveAs_Click();
    const QByteArray bytes = readFile(file);
    const QByteArray plain = Tag + "{{4SPC|Yes}}{{4STW|Disable}}{{4SCP|3000}}";
    EXPECT_EQ(plainFile(file), plain);
    // Each plain byte becomes two bytes, plus the final CR LF. The 16-byte tag and records of 12,
    // 16 and 13 bytes make 57, and 2 × 57 + 2 = 116.
    EXPECT_EQ(bytes.size(), 2 * plain.size() + 2);
    EXPECT_FALSE(bytes.contains(char(0)));
    EXPECT_FALSE(bytes.contains("ZORV4SO"));
    // Group and others must not have read permission.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("4600 Series Options - series.4so"));
    w->UpdatePrinterProperties();
    // Kept so it can be compared with the job sent after reopening the file.
    const QByteArray job = t.state().CommandBuffer;

    // Two saves scramble differently but hold the same text.
    w->mnuFileSave_Click();
    EXPECT_EQ(plainFile(file), plain);

    w->mnuFileNew_Click();
    expectIdle();
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    EXPECT_EQ(w->cboPageCounter->currentText(), QStringLiteral("Yes"));
    EXPECT_EQ(w->cboTonerLowWarning->currentText(), QStringLiteral("Disable"));
    EXPECT_EQ(box()->text(), QStringLiteral("3000"));
    EXPECT_EQ(w->PagesValue, 3000);
    EXPECT_TRUE(w->FileSaved);
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    // After Open, focus goes to the Update Printer button and the loaded settings count as
    // sendable.
    EXPECT_EQ(w->focusWidget(), w->cmdDownload);
    EXPECT_EQ(sendAndTakeJob(), job);

    // A saved 0 comes back as 0 and is sent again.
    choose(w->cboPageCounter, QStringLiteral("No"));
    choose(w->cboTonerLowWarning, NoChange);
    typePages(QStringLiteral("0"));
    w->mnuFileSave_Click();
    w->mnuFileNew_Click();
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    // A saved 0 is kept apart from "(no change)" and still produces a %t0L job.
    EXPECT_EQ(box()->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_EQ(sendAndTakeJob(), Head + E("~%t0L") + Tail);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(SeriesWindow, OpensHandWrittenFiles)
{
    struct Case {
        const char *what;
        QByteArray plain;
        const char *counter, *toner, *pages;
    };
    // Before each Open: "Yes", "Enable" and 77 pages.
    const Case cases[] = {
        {"another order", Tag + "{{4SCP|12}}{{4STW|Disable}}{{4SPC|No}}", "No", "Disable", "12"},
        {"a warning of no caption", Tag + "{{4SPC|No}}{{4STW|Off}}{{4SCP|500}}", "No", "Enable", "500"},
        {"a counter of no caption", Tag + "{{4SPC|yes}}{{4STW|Disable}}{{4SCP|500}}", "Yes", "Disable", "500"},
        {"pages \"(no change)\"", Tag + "{{4SPC|Yes}}{{4STW|Enable}}{{4SCP|(no change)}}", "Yes", "Enable",
         "(no change)"},
        {"pages fractional", Tag + "{{4SCP|12.9}}", "Yes", "Enable", "12"},
        {"pages too large", Tag + "{{4SCP|65536}}", "Yes", "Enable", "(no change)"},
        {"pages negative", Tag + "{{4SCP|-1}}", "Yes", "Enable", "(no change)"},
        {"pages no number", Tag + "{{4SCP|lots}}", "Yes", "Enable", "(no change)"},
        {"only the tag", Tag, "Yes", "Enable", "(no change)"},
        {"the tag after other text", "notes " + Tag + "{{4STW|Disable}}", "Yes", "Disable", "(no change)"},
        {"an unclosed record", Tag + "{{4SPC|No}}{{4STW|Disable", "No", "Enable", "(no change)"},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        choose(w->cboPageCounter, QStringLiteral("Yes"));
        choose(w->cboTonerLowWarning, QStringLiteral("Enable"));
        typePages(QStringLiteral("77"));
        t.dialogs.answerMessage(MsgResult::No);  // the save question
        t.dialogs.answerOpen(writeScrambled(c.plain));
        w->mnuFileOpen_Click();
        EXPECT_EQ(w->cboPageCounter->currentText(), QLatin1String(c.counter));
        EXPECT_EQ(w->cboTonerLowWarning->currentText(), QLatin1String(c.toner));
        EXPECT_EQ(box()->text(), QLatin1String(c.pages));
        EXPECT_TRUE(w->FileSaved);
        EXPECT_EQ(w->CurrentFile, t.tempDir + QStringLiteral("/hand.4so"));
        w->UpdatePrinterProperties();
        // The job must be exactly what SeriesJob builds from the loaded options.
        EXPECT_EQ(t.state().CommandBuffer, SeriesJob(t.state(), w->tables(), w->Options()));
        // The job contains %t only when a page number was loaded.
        EXPECT_EQ(t.state().CommandBuffer.contains("%t"), QLatin1String(c.pages) != NoChange);
        EXPECT_TRUE(t.dialogs.allAnswersUsed());
    }

    // An idle file leaves nothing to send.
    t.dialogs.answerMessage(MsgResult::No);
    // A file with every record neutral leaves the window idle.
    t.dialogs.answerOpen(writeScrambled(Tag + "{{4SPC|No}}{{4STW|(no change)}}{{4SCP|(no change)}}"));
    w->mnuFileOpen_Click();
    expectIdle();
}

TEST_F(SeriesWindow, RefusedFilesLeaveTheWindowAsItWas)
{
    open();
    const QString good = t.tempDir + QStringLiteral("/good.4so");
    t.dialogs.answerSave(good);
    // Gives the window a current file, so later checks can show that a refused Open keeps it.
    w->mnuFileSaveAs_Click();
    choose(w->cboTonerLowWarning, QStringLiteral("Enable"));
    typePages(QStringLiteral("250"));
    // Pending changes are made after the save, so FileSaved is false before each refused Open.
    const SeriesOptions before = w->Options();

    const QByteArray plain = Tag + "{{4SPC|Yes}}{{4STW|Disable}}{{4SCP|3000}}";
    const QByteArray scrambled = EncryptString(plain, t.random) + "\r\n";
    QByteArray random;
    // A fixed pattern of 999 bytes, an odd length, that never forms a valid file.
    for (int i = 0; i < 999; ++i)
        random += char((i * 97 + 13) & 0xff);
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // Every case must be refused: the error message appears, the options, saved flag, current file
    // and title stay as they were, and the file on disk is left untouched.
    const Case cases[] = {
        {"unscrambled", plain + "\r\n"},
        {"truncated inside the tag", scrambled.left(20)},
        {"shifted by one byte", "x" + scrambled},
        {"random", random},
        {"empty", QByteArray()},
        {"the tag in lower case", EncryptString("[zorv4so,v1.0]\r\n{{4SPC|Yes}}", t.random) + "\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t.dialogs.log.clear();
        const QString path = t.tempDir + QStringLiteral("/bad.4so");
        ASSERT_TRUE(writeFile(path, c.bytes));
        t.dialogs.answerMessage(MsgResult::No);  // the save question
        t.dialogs.answerOpen(path);
        t.dialogs.answerMessage(MsgResult::Ok);
        w->mnuFileOpen_Click();
        const QList<MessageSpec> m = t.dialogs.messages();
        // The two messages are the save question, then the error.
        ASSERT_EQ(m.size(), 2);
        EXPECT_EQ(m.at(1).text, QStringLiteral("Incorrect file type or file contains corrupt information."));
        EXPECT_EQ(m.at(1).title, QStringLiteral("4600 Series Options"));
        EXPECT_EQ(m.at(1).icon, MsgIcon::Information);
        EXPECT_EQ(w->Options(), before);
        EXPECT_FALSE(w->FileSaved);
        EXPECT_EQ(w->CurrentFile, good);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("4600 Series Options - good.4so"));
        EXPECT_EQ(readFile(path), c.bytes);
    }

    // Damage that keeps the tag reads what is left, as any file with missing records.
    struct Kept {
        const char *what;
        QByteArray bytes;
        const char *pages;
    };
    // Damage that keeps the tag still loads. A missing CR LF or an odd trailing byte loses
    // nothing. Keeping 2 × (16 + 12) = 56 scrambled bytes leaves only the tag and the 12-byte
    // counter record, so the pages show "(no change)".
    const Kept kept[] = {
        {"without the closing CR LF", scrambled.chopped(2), "3000"},
        {"of odd length", scrambled + "x", "3000"},
        {"truncated after the counter", scrambled.left(2 * (Tag.size() + 12)), "(no change)"},
    };
    for (const Kept &k : kept) {
        SCOPED_TRACE(k.what);
        const QString path = t.tempDir + QStringLiteral("/kept.4so");
        ASSERT_TRUE(writeFile(path, k.bytes));
        // Opened directly, without a file dialog or save question.
        ASSERT_TRUE(w->OpenSettingsFile(path));
        EXPECT_EQ(w->cboPageCounter->currentText(), QStringLiteral("Yes"));
        EXPECT_EQ(box()->text(), QLatin1String(k.pages));
    }
}

// Pictures of the window; written where ZORV_SCREENSHOT_DIR points, if set.
TEST_F(SeriesWindow, Screenshot)
{
    open();
    choose(w->cboPageCounter, QStringLiteral("Yes"));
    typePages(QStringLiteral("3000"));
    choose(w->cboTonerLowWarning, QStringLiteral("Disable"));
    const QPixmap shot = w->grab();
    // The client area is 408 by 262, plus the menu bar's height.
    EXPECT_EQ(shot.size(), QSize(408, 262 + w->menuBar->height()));
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(dir + QStringLiteral("/frm4400options.png"));
}
