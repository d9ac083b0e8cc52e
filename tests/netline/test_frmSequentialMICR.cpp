// The Sequential MICR Configuration window driven headlessly: its job, key filter, files, default
// file, save question and report.
#include "ReportForm.h"
#include "doubles.h"
#include "frmEmailSerSetting.h"
#include "frmSequentialMICR.h"
#include "frmSequentialMICRPrint.h"
#include "modUtilCrypt.h"
#include "netlineRunState.h"
#include "netlineWindows.h"
#include "tmpfs.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace seqmicr;

// Drives the Sequential MICR window headlessly through two Google Test fixtures. Each test builds
// a TestContext, opens the window, types, pastes or drops into its five boxes, and then checks the
// spooled job bytes, the files written and read, the messages logged and the printed report.
// SequentialWindow covers the stand-alone window. SequentialWizardPage puts the window behind a
// FakePage start page, with FakePage factories for the Network and SaveUpdate pages, so Back,
// Next, Cancel and closing can be traced. Dialog answers are queued before the action that asks
// for them, and takeMessages empties the dialog log between checks.
const QString NC = QStringLiteral("(no change)");

// The parts of a logged message that the tests compare, copied from each MessageSpec in
// takeMessages.
struct Msg {
    QString text, title;
    MsgIcon icon;
};

// A user's entry into a box: its text selected, then the keys; an empty text erases it.
void enter(QLineEdit *box, const QString &text)
{
    // Selecting first makes the keys replace the whole text instead of inserting at the caret. An
    // empty text is erased with Backspace on the selection, since typing an empty string sends no
    // key at all.
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

// Stand-alone fixture: each test gets a fresh TestContext t, and open() puts a new window into w.
class SequentialWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.setPrinters({QStringLiteral("Check Printer")});
        // Unscripted messages are accepted so that tests which queue no answer still run on. Tests
        // that care about the reply queue one explicitly.
        t.dialogs.acceptUnscriptedMessages = true;
    }
    void TearDown() override
    {
        // Marking the window saved before it is destroyed keeps the close from asking the save
        // question, which no test has queued an answer for.
        if (w)
            w->FileSaved = true;
    }
    // Assigning to the unique_ptr destroys any window opened earlier in the same test.
    void open() { w = std::make_unique<Loaded<frmSequentialMICR>>(t.ctx); }
    // Fills the boxes in the member order of SequentialValues: field, position, length, previous
    // check number, save period.
    void enterAll(const SequentialValues &v)
    {
        enter(w->edtField, v.field);
        enter(w->edtPosition, v.position);
        enter(w->edtLength, v.length);
        enter(w->edtPrevCheckNum, v.prevCheckNum);
        enter(w->edtSavePer, v.savePeriod);
    }
    // Clears the whole dialog log, file-dialog records included, so each call sees only what was
    // raised since the previous call.
    QList<Msg> takeMessages()
    {
        QList<Msg> out;
        for (const MessageSpec &m : t.dialogs.messages())
            out.append({m.text, m.title, m.icon});
        t.dialogs.log.clear();
        return out;
    }
    void expectMessages(const QList<Msg> &expected)
    {
        const QList<Msg> got = takeMessages();
        // The sizes are asserted first so that the loop below never indexes past either list. Each
        // field mismatch reports its index.
        ASSERT_EQ(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, expected[i].text) << i;
            EXPECT_EQ(got[i].title, expected[i].title) << i;
            EXPECT_EQ(got[i].icon, expected[i].icon) << i;
        }
    }
    // Saved files end in CRLF after the scrambled body. The ending is checked and chopped before
    // DecryptString recovers the plain text.
    QByteArray plainOf(const QString &path)
    {
        QByteArray bytes = readFile(path);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        bytes.chop(2);
        return DecryptString(bytes);
    }
    // The inverse of plainOf: scrambles with the context's random source and appends the CRLF that
    // the window's own files end with.
    QByteArray scrambled(const QByteArray &plain) { return EncryptString(plain, t.random) + "\r\n"; }
    // Prefixes the tag line that the window's files begin with. FilesItCannotTakeChangeNothing
    // shows that a scrambled file without it is refused.
    static QByteArray sqm(const QByteArray &records) { return "[ZORVPSF,v1.0]\r\n" + records; }
    // Recomputed on every call because some tests point UserDataDir elsewhere before opening the
    // window.
    QString defaultFile() { return t.state().UserDataDir + QStringLiteral("/SeqDefault.def"); }
    void openFile(const QString &path)
    {
        // The path is queued as the Open dialog's answer before the menu command asks for it.
        t.dialogs.answerOpen(path);
        w->mnuFileOpen_Click();
    }

    TestContext t;
    std::unique_ptr<Loaded<frmSequentialMICR>> w;
};

TEST_F(SequentialWindow, OpensIdleAndUntitled)
{
    open();
    EXPECT_EQ(w->windowTitle(), Caption);
    EXPECT_EQ(w->values(), SequentialValues::idle(NC));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    // Being the default button is what lets Return in a box send the job, as
    // EnteringABoxSelectsTheIdleText checks.
    EXPECT_TRUE(w->cmdDownload->isDefault());
    EXPECT_TRUE(w->FileSaved);
    EXPECT_FALSE(w->btnDefaults->isEnabled());  // no default file yet
    for (QPushButton *b : {w->btnBack, w->btnNext, w->btnCancel})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    EXPECT_EQ(w->edtField->toolTip(), "Set the Check Number field to be selected");
    EXPECT_EQ(w->edtPrevCheckNum->toolTip(), "Set the previous check number that has printed to be saved");
    EXPECT_EQ(w->btnDefaults->toolTip(), "Reset the sequential MICR settings back to defaults");
    QStringList items;
    for (QAction *a : w->mnuFile->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, QStringList({"&New", "&Open", "-", "&Save", "Save &As ...", "Save As &Default", "-", "&Print", "-",
                                  "&Exit"}));
    ASSERT_NE(w->mnuHelpMenu, nullptr);
    EXPECT_EQ(w->mnuHelpMenu->actions().size(), 1);
    EXPECT_EQ(w->mnuHelpAbout->text(), "About");
}

TEST_F(SequentialWindow, JobFromTheBoxesWithAndWithoutLogin)
{
    struct Case {
        const char *name;
        SequentialValues boxes;
        const char *body;
    };
    // Read from the table: an idle box adds nothing, and an emptied Length or Save Period still
    // sends its command with no digits. An emptied Field, Position or Previous Check number sends
    // nothing. In "all five", the boxes 2, 1, 8, 100, 1 give 2F, 1P, 100M, 8L, 1O, so the previous
    // check number goes before the length.
    const QList<Case> cases = {
        {"all idle", SequentialValues::idle(NC), ""},
        {"all five", {"2", "1", "8", "100", "1"}, "~%m2F~%m1P~%m100M~%m8L~%m1O"},
        {"length emptied", {NC, NC, "", NC, NC}, "~%mL"},
        {"save period emptied", {NC, NC, NC, NC, ""}, "~%mO"},
        {"field emptied", {"", NC, NC, NC, NC}, ""},
        {"three emptied", {"", "", NC, "", NC}, ""},
        {"colons and nine digits", {":", "9", NC, "123456789", "0"}, "~%m:F~%m9P~%m123456789M~%m0O"},
    };
    open();
    for (const bool login : {false, true}) {
        t.state().UseLogin = login;
        t.state().AdminPassword = login ? QStringLiteral("Se9") : QString();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (login ? " with login" : ""));
            // Marking the window saved first keeps New from asking the save question about the
            // previous case's entries.
            w->FileSaved = true;
            w->mnuFileNew_Click();
            enterAll(c.boxes);
            ASSERT_EQ(w->values(), c.boxes);
            const QByteArray job = sendAndTakeJob(t, w->cmdDownload, Confirmation);
            const QByteArray expected = login ? SettingsJobBytes(E(c.body), "ADMIN", "Se9") : SettingsJobBytes(E(c.body));
            // Hex dumps make a mismatch print as readable bytes.
            EXPECT_EQ(job.toHex(' '), expected.toHex(' '));
            EXPECT_EQ(t.spooler.jobs.last().docName, "ZORV Utility");
            // UpdatePrinter alone builds the same job and sends nothing.
            t.state().CommandBuffer.clear();
            w->UpdatePrinter();
            EXPECT_EQ(t.state().CommandBuffer, expected);
            // Only one Confirmation is logged across the click and UpdatePrinter together.
            expectMessages({{Confirmation, "Notification", MsgIcon::Information}});
        }
    }
    // One spooled job per case in each login mode; the UpdatePrinter calls add none.
    EXPECT_EQ(t.spooler.jobs.size(), 2 * cases.size());
}

TEST_F(SequentialWindow, NoConfirmationWhenTheJobDidNotGoOut)
{
    // The spooler is made to fail. The job attempt is still recorded, but the window must not then
    // report success.
    t.spooler.nextResult.status = SpoolResult::SpoolerUnreachable;
    t.dialogs.acceptUnscriptedMessages = true;
    open();
    w->cmdDownload->click();
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_FALSE(t.dialogs.messageTexts().contains(Confirmation));
    EXPECT_FALSE(t.dialogs.messageTexts().isEmpty());  // the output routine told why
}

TEST_F(SequentialWindow, KeyFilter)
{
    struct Case {
        // A pointer to member lets one table cover several boxes of the window.
        QLineEdit *frmSequentialMICR::*box;
        const char *start;
        int cursor;        // -1: all selected
        const char *keys;  // "\b" backspace
        const char *pasted;
        const char *result;
    };
    const auto F = &frmSequentialMICR::edtField, P = &frmSequentialMICR::edtPrevCheckNum,
               L = &frmSequentialMICR::edtLength;
    // Read from the table: typing takes only digits and ':', dropping letters, spaces and '-'.
    // Field takes one character and Previous Check number nine. A digit typed with the caret
    // inside the idle text is refused. Pasting is all or nothing: text with a refused character or
    // over the box's limit leaves the box as it was, so "12" into Field keeps the idle text.
    const Case cases[] = {
        {F, "", -1, "12", nullptr, "1"},
        {F, "(no change)", -1, "7", nullptr, "7"},
        {F, "(no change)", 4, "7", nullptr, "(no change)"},  // caret inside, nothing selected
        {F, "(no change)", 11, "\b", nullptr, "(no change"},
        {F, "3", -1, "4", nullptr, "4"},  // a selected digit is replaced
        {F, "", -1, ":", nullptr, ":"},
        {L, "", -1, "a", nullptr, ""},
        {L, "", -1, " ", nullptr, ""},
        {L, "", -1, "-", nullptr, ""},
        {P, "", -1, "1234567890", nullptr, "123456789"},
        {P, "12", 2, "a-3 :", nullptr, "123:"},
        {F, "(no change)", -1, nullptr, "5", "5"},
        {F, "(no change)", -1, nullptr, "12", "(no change)"},  // longer than the typing limit
        {P, "", -1, nullptr, "12:34", "12:34"},
        {P, "", -1, nullptr, "<esc>%m9F", ""},
        {P, "", -1, nullptr, "1\x1b", ""},
        {P, "", -1, nullptr, "1234567890", ""},
    };
    open();
    for (const Case &c : cases) {
        QLineEdit *box = w.get()->*c.box;
        SCOPED_TRACE(testing::Message() << box->objectName().toStdString() << " " << c.start << " / "
                                        << (c.keys ? c.keys : c.pasted));
        // Each case starts from its own text, replacing whatever the previous case left in that
        // box.
        box->setText(QString::fromLatin1(c.start));
        if (c.cursor < 0)
            box->selectAll();
        else
            box->setCursorPosition(c.cursor);
        if (c.keys) {
            // Keys go one at a time so that a backslash-b in the string becomes a real Backspace
            // key rather than a typed character.
            for (const char *k = c.keys; *k; ++k) {
                if (*k == '\b')
                    QTest::keyClick(box, Qt::Key_Backspace);
                else
                    QTest::keyClicks(box, QString(QLatin1Char(*k)));
            }
        } else {
            // The paste goes through the system clipboard and Ctrl+V, the same path a user takes.
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(box->text(), QString::fromLatin1(c.result));
    }
    // A drop passes the same filter.
    for (const auto &[dropped, result] : {std::pair{"<esc>", ""}, std::pair{"4", "4"}}) {
        w->edtSavePer->clear();
        QMimeData data;
        data.setText(QString::fromLatin1(dropped));
        // A point inside the box, near its left edge and at half its height.
        const QPoint at(2, w->edtSavePer->height() / 2);
        // A drag-enter goes first, as in a real drag, so the box sees the usual event order before
        // the drop.
        QDragEnterEvent enterEvent(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->edtSavePer, &enterEvent);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->edtSavePer, &drop);
        EXPECT_EQ(w->edtSavePer->text(), QString::fromLatin1(result)) << dropped;
    }
}

TEST_F(SequentialWindow, EnteringABoxSelectsTheIdleText)
{
    open();
    // The window must be shown and active before focus, and the selection that comes with focus,
    // take effect.
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The window opens with the focus in Field Number, its text selected: the first digit typed
    // replaces it.
    ASSERT_TRUE(w->edtField->hasFocus());
    EXPECT_EQ(w->edtField->selectedText(), NC);
    QTest::keyClicks(w->edtField, QStringLiteral("2"));
    EXPECT_EQ(w->edtField->text(), "2");
    QTest::keyClick(w->edtField, Qt::Key_Tab);
    ASSERT_TRUE(w->edtPosition->hasFocus());
    EXPECT_EQ(w->edtPosition->selectedText(), NC);
    QTest::keyClicks(w->edtPosition, QStringLiteral("3"));
    EXPECT_EQ(w->edtPosition->text(), "3");
    // A click into Previous Check number also selects its idle text. processEvents lets any work
    // queued by the click finish before the check.
    QTest::mouseClick(w->edtPrevCheckNum, Qt::LeftButton, {}, QPoint(20, 5));
    QApplication::processEvents();
    EXPECT_EQ(w->edtPrevCheckNum->selectedText(), NC);
    // Enter presses "Update Printer".
    t.dialogs.answerMessage(MsgResult::Ok);
    QTest::keyClick(w->edtPrevCheckNum, Qt::Key_Return);
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    // Only Field and Position changed. The other boxes still hold the idle text, so the job
    // carries just two commands.
    EXPECT_EQ(t.spooler.jobs[0].data, SettingsJobBytes(E("~%m2F~%m3P")));
}

TEST_F(SequentialWindow, DownloadValidateCountsOnlyEmptyBoxes)
{
    open();
    enter(w->edtLength, "5");
    // Any entry marks the window unsaved.
    EXPECT_FALSE(w->FileSaved);
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    for (QLineEdit *b : {w->edtField, w->edtPosition, w->edtLength, w->edtPrevCheckNum})
        enter(b, "");
    EXPECT_FALSE(w->FileSaved);  // Save Period still holds the idle text
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    // Once all five boxes are empty, the window counts as saved and Update Printer is disabled.
    // Boxes that still hold the idle text do not count as empty.
    enter(w->edtSavePer, "");
    EXPECT_TRUE(w->FileSaved);
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    w->close();  // nothing to save: no question
    expectMessages({});
    EXPECT_FALSE(w->isVisible());
    open();
    // New brings back the idle text, so Update Printer is enabled again and the window is saved.
    w->mnuFileNew_Click();
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_TRUE(w->FileSaved);
}

TEST_F(SequentialWindow, SaveWritesTheRecordsInOrderAndReopens)
{
    open();
    // Position is emptied and Save Period left idle, so the file shows how both of these are
    // written.
    enterAll({"2", "", "8", "100", NC});
    const QString path = t.tempDir + "/run.sqm";
    t.dialogs.answerSave(path);
    w->mnuFileSave_Click();  // untitled: Save As
    expectMessages({});
    // Records go Position, Field, Previous Check number, Length, Save Period, each as
    // {{tag|text}}, whatever order the boxes were filled in. The idle text is written literally.
    EXPECT_EQ(plainOf(path), "[ZORVPSF,v1.0]\r\n{{SMPN|}}{{SMFN|2}}{{SMPC|100}}{{SMLS|8}}{{SMSP|(no change)}}");
    const QFileDevice::Permissions perms = QFileInfo(path).permissions();
    // The 0x0FFF mask keeps the User, Group and Other flags and drops the Owner ones.
    EXPECT_EQ(perms & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);  // 0600
    EXPECT_EQ(w->windowTitle(), Caption + " - run.sqm");
    EXPECT_TRUE(w->FileSaved);
    // Saving remembers the folder, with a trailing slash, under the caption in the folders
    // section. The Open dialog below starts there.
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, Caption, {}), t.tempDir + "/");

    w->mnuFileNew_Click();
    EXPECT_EQ(w->values(), SequentialValues::idle(NC));
    EXPECT_EQ(w->windowTitle(), Caption);
    // A fresh window reads the file, so the values come from disk and not from the earlier
    // instance.
    open();
    w->show();
    openFile(path);
    // The only log entry is the Open dialog, and its directory is the remembered folder.
    ASSERT_EQ(t.dialogs.log.size(), 1);
    EXPECT_EQ(t.dialogs.log[0].file.directory, t.tempDir + "/");
    EXPECT_EQ(t.dialogs.log[0].file.title, "Open File");
    expectMessages({});
    EXPECT_EQ(w->values(), SequentialValues({"2", "", "8", "100", NC}));
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), Caption + " - run.sqm");
    // After a load, the focus moves to Update Printer.
    EXPECT_EQ(w->focusWidget(), w->cmdDownload);

    // Save on a titled window writes without a dialog.
    enter(w->edtSavePer, "3");
    // The window now has a title, so Save writes to the same path and uses no queued dialog
    // answer.
    w->mnuFileSave_Click();
    EXPECT_TRUE(plainOf(path).endsWith("{{SMSP|3}}"));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(SequentialWindow, ValuesFromAFile)
{
    // Read in the order Field, Position, Previous Check #, Length, Save Period; only digits, ":",
    // the idle and the empty text are taken, anything else reads as the idle text.
    const QString path = t.tempDir + "/odd.sqm";
    // Traced: Field holds other characters and reads as idle, Position 12:3 is kept, and Previous
    // Check number contains a line break and reads as idle. Length a1 reads as idle, and the
    // thirteen digits of Save Period are kept, so loading has no limit like the typing one. The
    // later SMFN|5 does not replace Field.
    ASSERT_TRUE(writeFile(path, scrambled(sqm("{{SMFN|<esc>%m9F}}{{SMPN|12:3}}{{SMPC|1\r\n2}}{{SMLS|a1}}{{SMSP|"
                                              "1234567890123}}{{SMFN|5}}"))));
    open();
    openFile(path);
    expectMessages({});
    EXPECT_EQ(w->values(), SequentialValues({NC, "12:3", NC, NC, "1234567890123"}));
    t.dialogs.answerMessage(MsgResult::Ok);
    // Idle boxes send nothing, so only Position and Save Period reach the job.
    EXPECT_EQ(sendAndTakeJob(t, w->cmdDownload, Confirmation), SettingsJobBytes(E("~%m12:3P~%m1234567890123O")));
}

TEST_F(SequentialWindow, FilesThatAreAcceptedWithEmptyBoxes)
{
    // Each tagged file either has no records or a broken one, and loads with every box empty
    // rather than idle. In "truncated", the complete first record still gives Position 1.
    const QList<QPair<const char *, QByteArray>> files = {
        {"tag only", sqm("")},
        {"tag and garbage", sqm("x\x01\xff{{|}} {{SM")},
        {"truncated", sqm("{{SMPN|1}}{{SMFN|2")},
    };
    for (const auto &[name, plain] : files) {
        SCOPED_TRACE(name);
        open();
        const QString path = t.tempDir + "/part.sqm";
        ASSERT_TRUE(writeFile(path, scrambled(plain)));
        openFile(path);
        expectMessages({});
        const bool truncated = QByteArray(name) == "truncated";
        EXPECT_EQ(w->values(), SequentialValues({"", truncated ? "1" : "", "", "", ""}));
        // Update Printer is enabled only when some box holds text, here Position 1.
        EXPECT_EQ(w->cmdDownload->isEnabled(), truncated);
        EXPECT_TRUE(w->FileSaved);
    }
    // A file truncated in its scrambled bytes reads as far as it goes.
    open();
    const QString path = t.tempDir + "/cut.sqm";
    QByteArray whole = EncryptString(sqm("{{SMPN|1}}{{SMFN|2}}{{SMPC|3}}{{SMLS|4}}{{SMSP|5}}"), t.random);
    // Half the scrambled bytes still decrypt to a prefix: the first record gives Position 1, while
    // the last record, Save Period, reads empty.
    ASSERT_TRUE(writeFile(path, whole.left(whole.size() / 2)));
    openFile(path);
    expectMessages({});
    EXPECT_EQ(w->edtPosition->text(), "1");
    EXPECT_EQ(w->edtSavePer->text(), "");
}

TEST_F(SequentialWindow, FilesItCannotTakeChangeNothing)
{
    const QString bad = t.tempDir + "/bad.sqm";
    // Records from other windows' files, no tag line, unscrambled text, an empty file and binary
    // bytes are all refused.
    const QList<QPair<const char *, QByteArray>> files = {
        {"another window's file", scrambled(sqm("{{EMSV|mail.example}}{{EMPT|110}}"))},
        {"a network services file", scrambled(sqm("{{HPIP|10.0.0.1}}{{HPUN|}}"))},
        {"no tag", scrambled("{{SMFN|1}}{{SMPN|2}}")},
        {"plain text with the tag", sqm("{{SMFN|1}}")},
        {"empty", ""},
        {"binary", QByteArray(300, '\0') + "\xff\xfe\x01"},
    };
    open();
    enterAll({"1", "2", "3", "4", "5"});
    // Forcing the unsaved state makes every Open ask the save question first. Answered No, it is
    // followed by the refusal as the second message.
    w->FileSaved = false;
    const SequentialValues before = w->values();
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(writeFile(bad, bytes));
        t.dialogs.answerMessage(MsgResult::No);  // the save question
        openFile(bad);
        const QList<Msg> got = takeMessages();
        ASSERT_EQ(got.size(), 2);
        EXPECT_EQ(got[1].text, WrongFileMessage);
        EXPECT_EQ(got[1].title, Caption);
        EXPECT_EQ(got[1].icon, MsgIcon::Exclamation);
        // A refused file leaves the values, the untitled caption and the unsaved state untouched.
        EXPECT_EQ(w->values(), before);
        EXPECT_EQ(w->windowTitle(), Caption);
        EXPECT_FALSE(w->FileSaved);
    }
    // A folder and a file beyond the settings files' size: told with the path, nothing changes.
    const QString huge = t.tempDir + "/huge.sqm";
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize makes the file one byte over the limit without writing any content.
        ASSERT_TRUE(f.resize(MaxSettingsFileSize + 1));
    }
    // Both the folder itself and the oversized file give the read-failure text, which starts with
    // the native path.
    for (const QString &path : {t.tempDir, huge}) {
        SCOPED_TRACE(path.toStdString());
        t.dialogs.answerMessage(MsgResult::No);
        openFile(path);
        const QList<Msg> got = takeMessages();
        ASSERT_EQ(got.size(), 2);
        EXPECT_TRUE(got[1].text.startsWith("The file \"" + QDir::toNativeSeparators(path) + "\" could not be read"))
            << got[1].text.toStdString();
        EXPECT_EQ(got[1].icon, MsgIcon::Exclamation);
        EXPECT_EQ(w->values(), before);
    }
    // None of these loads sends a job.
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
}

TEST_F(SequentialWindow, SaveAsDefaultCreatesUserDataAndDefaultsReadsIt)
{
    const QString userData = t.state().UserDataDir;
    // Removing the user data folder first shows that Save As Default creates it.
    QDir(userData).removeRecursively();
    open();
    EXPECT_FALSE(w->btnDefaults->isEnabled());
    enterAll({"1", NC, "", "42", "2"});
    w->mnuFileSaveAsDef_Click();
    expectMessages({});
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), Caption);
    EXPECT_FALSE(w->btnDefaults->isEnabled());  // only a later load enables it
    EXPECT_EQ(QFileInfo(userData).permissions() & 0x0FFF,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);  // 0700
    // The default file uses the same record order as Save. Length was emptied, so SMLS is empty.
    EXPECT_EQ(plainOf(defaultFile()), "[ZORVPSF,v1.0]\r\n{{SMPN|(no change)}}{{SMFN|1}}{{SMPC|42}}{{SMLS|}}{{SMSP|2}}");
    // The default file must not be readable by group or others.
    EXPECT_FALSE(QFileInfo(defaultFile()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));

    open();
    // A window opened after the default file exists enables Defaults when it loads.
    ASSERT_TRUE(w->btnDefaults->isEnabled());
    w->btnDefaults->click();
    expectMessages({});
    EXPECT_EQ(w->values(), SequentialValues({"1", NC, "", "42", "2"}));
    // Loading the defaults counts as a change, so the window is unsaved afterwards.
    EXPECT_FALSE(w->FileSaved);
    EXPECT_TRUE(w->btnDefaults->isEnabled());
    // Defaults reads the file and leaves it in place.
    EXPECT_TRUE(QFileInfo::exists(defaultFile()));
}

TEST_F(SequentialWindow, DefaultsWithAFileItCannotTake)
{
    const QByteArray good = scrambled(sqm("{{SMPN|1}}{{SMFN|2}}{{SMPC|3}}{{SMLS|4}}{{SMSP|5}}"));
    struct Case {
        const char *name;
        QByteArray bytes;  // empty with missing: no file at the press
        bool missing, unreadable, kept;
    };
    // kept tells whether the default file still exists after the press. A file without the tag
    // line, an empty file and a missing file all end with no file and Defaults disabled. Another
    // window's file stays, yet Defaults is still disabled; only the unreadable case keeps it
    // enabled.
    const QList<Case> cases = {
        {"no tag", scrambled("{{SMFN|1}}"), false, false, false},
        {"empty", "", false, false, false},
        {"missing", "", true, false, false},
        {"another window's file", scrambled(sqm("{{EMSV|x}}")), false, false, true},
        {"unreadable", good, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A good default file is written before opening so that Defaults starts enabled. The
        // case's bytes replace it afterwards.
        ASSERT_TRUE(writeFile(defaultFile(), good));
        open();
        ASSERT_TRUE(w->btnDefaults->isEnabled());
        if (c.missing)
            QFile::remove(defaultFile());
        else
            ASSERT_TRUE(writeFile(defaultFile(), c.bytes));
        // Only the unreadable case installs a read fault on the default file, and it lasts until
        // the end of this iteration.
        std::optional<ScopedReadFault> fault;
        if (c.unreadable)
            fault.emplace(defaultFile(), QStringLiteral("Input/output error"));
        w->btnDefaults->click();
        const QList<Msg> got = takeMessages();
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].title, Caption);
        EXPECT_EQ(got[0].icon, MsgIcon::Exclamation);
        if (c.unreadable) {
            EXPECT_EQ(got[0].text, "The file \"" + QDir::toNativeSeparators(defaultFile()) +
                                       "\" could not be read: Input/output error.");
            EXPECT_TRUE(w->btnDefaults->isEnabled());
        } else {
            EXPECT_EQ(got[0].text, WrongFileMessage);
            EXPECT_FALSE(w->btnDefaults->isEnabled());
        }
        EXPECT_EQ(QFileInfo::exists(defaultFile()), c.kept);
        // In every case the boxes stay at the idle text.
        EXPECT_EQ(w->values(), SequentialValues::idle(NC));
    }
}

TEST_F(SequentialWindow, AFailedWriteTellsThePathAndStaysUnsaved)
{
    ReadOnlyFolder locked;
    ASSERT_TRUE(locked.ok());
    // UserDataDir points inside locked, so Save As Default cannot write its file there.
    t.state().UserDataDir = locked.path() + QStringLiteral("/UserData");
    open();
    enter(w->edtField, "1");
    w->mnuFileSaveAsDef_Click();
    const QList<Msg> got = takeMessages();
    ASSERT_EQ(got.size(), 1);
    // The failure message names the default file's native path.
    EXPECT_TRUE(got[0].text.contains(QDir::toNativeSeparators(w->DefaultFile))) << got[0].text.toStdString();
    EXPECT_EQ(got[0].icon, MsgIcon::Exclamation);
    EXPECT_FALSE(w->FileSaved);

    const QString path = locked.path() + QStringLiteral("/x.sqm");
    t.dialogs.answerSave(path);
    w->mnuFileSaveAs_Click();
    ASSERT_EQ(takeMessages().size(), 1);
    EXPECT_FALSE(w->FileSaved);
    // A failed Save As leaves the window unsaved and creates no file.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SequentialWindow, SaveAsDefaultOverAFileOnAReadOnlyMountGivesTheSystemsReason)
{
    ZORV_REQUIRE_TMPFS(fs, 256);
    t.state().UserDataDir = fs.path() + QStringLiteral("/UserData");
    open();
    enter(w->edtField, "1");
    w->mnuFileSaveAsDef_Click();
    // The first write succeeds, leaving a file for the second write to go over.
    expectMessages({});
    const QByteArray before = readFile(defaultFile());
    ASSERT_TRUE(fs.setReadOnly(true));
    enter(w->edtField, "2");
    w->mnuFileSaveAsDef_Click();
    const QList<Msg> got = takeMessages();
    ASSERT_EQ(got.size(), 1);
    // The message gives the system's reason and names the path exactly once.
    EXPECT_EQ(got[0].text, SaveFailedMessage(w->DefaultFile, QStringLiteral("Read-only file system")));
    EXPECT_EQ(got[0].text.count(QDir::toNativeSeparators(w->DefaultFile)), 1);
    EXPECT_FALSE(w->FileSaved);
    ASSERT_TRUE(fs.setReadOnly(false));
    // The failed save leaves the existing default file's bytes unchanged.
    EXPECT_EQ(readFile(defaultFile()), before);
}

TEST_F(SequentialWindow, SaveQuestionStandAloneAndInTheWizard)
{
    // Stand-alone: Yes and No only; Yes saves.
    open();
    w->show();
    enter(w->edtField, "1");
    const QString path = t.tempDir + "/asked.sqm";
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerSave(path);
    w->close();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    // Only Yes and No are offered, with Yes as the default button.
    EXPECT_EQ(t.dialogs.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(t.dialogs.messages()[0].defaultButton, MsgResult::Yes);
    expectMessages({{SaveQuestion, "Notification", MsgIcon::Information}});
    EXPECT_FALSE(w->isVisible());
    // Yes ran Save As on the queued path before the window closed.
    EXPECT_TRUE(plainOf(path).contains("{{SMFN|1}}"));

    // File > Exit asks too; No closes without a file.
    open();
    w->show();
    enter(w->edtPrevCheckNum, "7");
    t.dialogs.answerMessage(MsgResult::No);
    // Exit asks the same question as closing the window.
    w->mnuFileExit->trigger();
    expectMessages({{SaveQuestion, "Notification", MsgIcon::Information}});
    EXPECT_FALSE(w->isVisible());

    // In wizard mode nothing is asked, and closing ends wizard mode.
    NetlineRunState &run = t.ctx.run.get<NetlineRunState>();
    run.isFromWizard = true;
    open();
    w->show();
    enter(w->edtPrevCheckNum, "7");
    w->close();
    expectMessages({});
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(run.isFromWizard);
    // Closing in wizard mode leaves the window marked saved, though nothing was written.
    EXPECT_TRUE(w->FileSaved);
}

TEST_F(SequentialWindow, NewAndOpenAskBeforeDroppingChanges)
{
    open();
    enter(w->edtLength, "4");
    // Cancel on the question stops New, so the typed 4 stays.
    t.dialogs.answerMessage(MsgResult::Cancel);
    w->mnuFileNew_Click();
    EXPECT_EQ(w->edtLength->text(), "4");
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerSave(QString());  // Save As cancelled: New goes on
    w->mnuFileNew_Click();
    expectMessages({{SaveQuestion, "Notification", MsgIcon::Information},
                    {SaveQuestion, "Notification", MsgIcon::Information}});
    // New went on after the cancelled Save As: the idle text is back and the window is saved.
    EXPECT_EQ(w->edtLength->text(), NC);
    EXPECT_TRUE(w->FileSaved);
}

TEST_F(SequentialWindow, ReportShowsTheBoxesAsTheyAre)
{
    open();
    enterAll({"2", "", "8", NC, "1"});
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    const QString text = pdfText(t.pagePrinter->path());
    // simplified collapses line breaks and runs of spaces so that phrases wrapped on the page
    // still match.
    const QString flowing = text.simplified();
    for (const char *s : {"Printer Utility Sequential MICR Options", "Field: 2", "Length: 8",
                          "Prior Check No: (no change)", "Save Period: 1", "Important Information",
                          "located on the ZORV Printer Utility Sequential MICR Options window.",
                          "the password does not match, the options will not be updated."})
        EXPECT_TRUE(flowing.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
    // The report carries the clock's current time in its date and time format.
    EXPECT_TRUE(flowing.contains(ReportDateTimeText(t.clock.now())));

    ReportForm form;
    // Form_Load is called directly with given values so that each label can be checked on its own.
    frmSequentialMICRPrint::Form_Load(form, t.state(), {"", NC, "8", "123", ""});
    const QList<QPair<const char *, const char *>> rows = {{"Field:", "lblFieldNum"},
                                                           {"Position:", "lblPosition"},
                                                           {"Length:", "lblLength"},
                                                           {"Prior Check No:", "lblPrevCheckNum"},
                                                           {"Save Period:", "lblSavePer"}};
    const QStringList values = {"", NC, "8", "123", ""};
    // Headings are numbered lblHeading_0 to lblHeading_4 in box order. Values appear as given,
    // whether empty or idle.
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(form.text(QStringLiteral("lblHeading_%1").arg(i)), rows[i].first);
        EXPECT_EQ(form.text(rows[i].second), values[i]);
    }
    EXPECT_EQ(frmSequentialMICRPrint::ReportInfoText(),
              "The Sequential MICR Options printed were generated from the current settings loaded into the ZORV "
              "Printer Utility, not from within a ZORV Printer.  \r\n\r\nTo update the Sequential MICR Options within "
              "a ZORV Printer, click the Update Printer button located on the ZORV Printer Utility Sequential MICR "
              "Options window.  \r\n\r\nImportant:  The ADMIN password entered on the main window of the ZORV Printer "
              "Utility MUST match the current ADMIN password set within the ZORV Printer.  If the password does not "
              "match, the options will not be updated.");
}

TEST_F(SequentialWindow, ReportNamesTheFileOrNothing)
{
    open();
    t.dialogs.answerPrinter(std::nullopt);  // cancelled: nothing printed
    w->mnuFilePrint_Click();
    EXPECT_FALSE(QFileInfo::exists(t.pagePrinter->path()));
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    // An untitled window prints no file name.
    EXPECT_FALSE(pdfText(t.pagePrinter->path()).contains(".sqm"));
    const QString path = t.tempDir + "/named.sqm";
    t.dialogs.answerSave(path);
    w->mnuFileSaveAs_Click();
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    // After Save As, the report names the file.
    EXPECT_TRUE(pdfText(t.pagePrinter->path()).contains("named.sqm"));
}

TEST_F(SequentialWindow, Screenshot)
{
    open();
    w->show();
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    const auto shoot = [&](const char *name) {
        const QPixmap shot = w->grab();
        EXPECT_FALSE(shot.isNull());
        // Images are saved only when the environment variable names a folder. Otherwise each grab
        // must just not be null.
        if (!dir.isEmpty())
            shot.save(dir + "/frmSequentialMICR_" + name + ".png");
    };
    shoot("standalone");
    w->SetWizardLayout(true);
    // processEvents lets the layout change settle before the second grab.
    QApplication::processEvents();
    shoot("wizard");
    if (!dir.isEmpty()) {
        ReportForm form;
        frmSequentialMICRPrint::Form_Load(form, t.state(), w->values());
        // The info text is set on lblInfo before rendering so that the image includes it.
        form.setText(QStringLiteral("lblInfo"), frmSequentialMICRPrint::ReportInfoText());
        form.toImage(48).save(dir + "/frmSequentialMICRPrint.png");
    }
}

}  // namespace

// ---- as the wizard's first page ----

namespace {

QStringList unloads;  // which fake pages were unloaded, in order

// A stand-in for the later pages: a close handler that ends the wizard, as theirs do.
class FakePage : public QDialog, public IWizardPage {
public:
    FakePage(AppContext &ctx, const QString &name) : ctx(ctx)
    {
        setObjectName(name);
    }
    // Only the page named start reports its destruction to WizardPages, pairing the announceStart
    // call in SetUp.
    ~FakePage() override
    {
        if (objectName() == QLatin1String("start"))
            ctx.run.get<WizardPages>().leaveStart(this);
    }
    // Records the unload before ending the wizard, so that tests can see which later pages the
    // wizard's end unloaded.
    void WizardUnload() override
    {
        unloads << objectName();
        EndWizard(ctx);
    }
    AppContext &ctx;
};

// Wizard fixture: before each test, a FakePage start page is announced to WizardPages and wizard
// mode is switched on.
class SequentialWizardPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        unloads.clear();
        // The windows are registered first and then the Network and SaveUpdate factories are
        // overridden. TearDown clears those two factories and registers the windows again.
        RegisterNetlineWindows();
        for (auto [page, name] : {std::pair{WizardPage::Network, "frmNetworkServiceWizard"},
                                  std::pair{WizardPage::SaveUpdate, "frmSaveUpdate"}})
            WizardPages::setFactory(page, [name = QString::fromLatin1(name)](AppContext &ctx) -> QDialog * {
                return new FakePage(ctx, name);
            });
        start = std::make_unique<FakePage>(t.ctx, QStringLiteral("start"));
        pages().announceStart(start.get());
        run().isFromWizard = true;
    }
    void TearDown() override
    {
        // The start page is destroyed first, while the factories and context are still in place,
        // so its destructor can report to the page registry.
        start.reset();
        for (WizardPage p : {WizardPage::Network, WizardPage::SaveUpdate})
            WizardPages::setFactory(p, {});
        RegisterNetlineWindows();
    }
    WizardPages &pages() { return t.ctx.run.get<WizardPages>(); }
    NetlineRunState &run() { return t.ctx.run.get<NetlineRunState>(); }
    // The start page's Next: the wizard set-up, then the step.
    frmSequentialMICR *startNext()
    {
        // The page is made on first use, and the same one is returned after that, as the layout
        // test checks.
        auto *seq = pages().get<frmSequentialMICR>(t.ctx);
        seq->SetWizardLayout(true);
        // The answerNested callbacks queued before this call run as the step and later clicks show
        // each page.
        WizardStep(t.ctx, start.get(), WizardPage::Sequential);
        return seq;
    }
    // Names of the dialogs shown through showNested, in order, taken from the dialog log.
    QStringList nestedShows() const
    {
        QStringList shown;
        for (const auto &r : t.dialogs.log)
            if (r.kind == QLatin1String("nested"))
                shown << r.objectName;
        return shown;
    }
    // Widgets removed with deleteLater are destroyed only when deferred deletes are processed.
    // This flushes them so that QPointer checks see the deletion.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The wizard is over when wizard mode is off, no later page is loaded, the start page remains
    // and no message was logged.
    void expectWizardOver()
    {
        EXPECT_FALSE(run().isFromWizard);
        for (WizardPage p : {WizardPage::Sequential, WizardPage::Email, WizardPage::Network, WizardPage::SaveUpdate})
            EXPECT_EQ(pages().loaded(p), nullptr) << int(p);
        EXPECT_EQ(pages().loaded(WizardPage::Start), start.get());
        EXPECT_TRUE(t.dialogs.messages().isEmpty());
    }

    TestContext t;
    std::unique_ptr<FakePage> start;
};

TEST_F(SequentialWizardPage, WizardLayoutHidesTheMenusAndShowsTheWizardButtons)
{
    auto *seq = pages().get<frmSequentialMICR>(t.ctx);
    ASSERT_NE(seq, nullptr);
    // The wizard's instance has no parent, so it is a top-level window of its own.
    EXPECT_EQ(seq->parentWidget(), nullptr);
    EXPECT_EQ(pages().get<frmSequentialMICR>(t.ctx), seq);  // made once
    EXPECT_TRUE(seq->btnNext->isHidden());
    seq->SetWizardLayout(true);
    seq->show();
    for (QWidget *shown : std::initializer_list<QWidget *>{seq->btnBack, seq->btnNext, seq->btnCancel})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    for (QWidget *hidden : std::initializer_list<QWidget *>{seq->cmdDownload, seq->btnDefaults, seq->menuBar})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // Hiding the File menu's action takes the menu off the menu bar.
    EXPECT_FALSE(seq->mnuFile->menuAction()->isVisible());
    EXPECT_FALSE(seq->mnuHelp->isVisible());
    // The hidden menus' shortcuts do nothing; Enter presses no hidden "Update Printer".
    QApplication::setActiveWindow(seq);
    ASSERT_TRUE(QTest::qWaitForWindowActive(seq));
    QTest::keyClick(seq->edtField, Qt::Key_Return);
    QTest::keyClick(seq->edtField, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(t.dialogs.log.isEmpty());
    EXPECT_TRUE(t.spooler.jobs.isEmpty());

    // Switching back restores the stand-alone layout on the same instance.
    seq->SetWizardLayout(false);
    EXPECT_TRUE(seq->btnNext->isHidden());
    EXPECT_TRUE(seq->cmdDownload->isVisible());
    EXPECT_TRUE(seq->menuBar->isVisible());
    seq->FileSaved = true;
    seq->hide();
}

TEST_F(SequentialWizardPage, BackAndNextFollowTheStepRuleAndKeepTheValues)
{
    QPointer<frmSequentialMICR> seq;
    // The first nested answer types 41 into the sequential page and presses Back.
    t.dialogs.answerNested([&](QDialog *w) {  // the sequential page
        EXPECT_EQ(w->objectName(), "frmSequentialMICR");
        seq = static_cast<frmSequentialMICR *>(w);
        enter(seq->edtPrevCheckNum, "41");
        seq->btnBack->click();
    });
    // Back shows the start page again, while the sequential page stays loaded with its text.
    t.dialogs.answerNested([&](QDialog *w) {  // the start page again
        EXPECT_EQ(w, start.get());
        EXPECT_FALSE(seq->isVisible());
        EXPECT_EQ(pages().loaded(WizardPage::Sequential), seq.data()) << "Back keeps the page loaded";
        w->hide();
    });
    startNext();
    ASSERT_TRUE(seq);

    // Next sets up the e-mail page and steps to it.
    t.dialogs.answerNested([&](QDialog *w) {
        EXPECT_EQ(w->objectName(), "frmEmailSerSetting");
        EXPECT_EQ(seq->edtPrevCheckNum->text(), "41");
        EXPECT_FALSE(seq->isVisible());
        auto *email = static_cast<frmEmailSerSetting *>(w);
        EXPECT_TRUE(email->isVisible());
        EXPECT_FALSE(email->mnuFile->menuAction()->isVisible());
        EXPECT_FALSE(email->mnuHelp->isVisible());
        EXPECT_FALSE(email->cmdDownload->isVisible());
        for (QPushButton *b : {email->btnBack, email->btnNext, email->btnCancel})
            EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        w->hide();
    });
    // The page is shown again by hand, and then Next steps to the e-mail page, which the third
    // callback checks is in wizard layout.
    seq->show();
    seq->btnNext->click();
    // Three nested shows in order: the sequential page, the start page after Back, and the e-mail
    // page after Next.
    EXPECT_EQ(nestedShows(), QStringList({"frmSequentialMICR", "start", "frmEmailSerSetting"}));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    EXPECT_TRUE(run().isFromWizard);
    EXPECT_TRUE(t.dialogs.messages().isEmpty());  // nothing asked
    seq->FileSaved = true;
}

TEST_F(SequentialWizardPage, CancelAndClosingEndTheWizardWithoutAQuestion)
{
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "Cancel");
        unloads.clear();
        t.dialogs.log.clear();
        run().isFromWizard = true;
        QPointer<frmSequentialMICR> seq;
        // Loading the Network page first makes it a page that the wizard's end must unload.
        pages().page(t.ctx, WizardPage::Network);  // visited and loaded
        t.dialogs.answerNested([&](QDialog *w) {
            seq = static_cast<frmSequentialMICR *>(w);
            enter(seq->edtField, "3");
            ASSERT_FALSE(seq->FileSaved);
            // Either path ends the wizard with no save question, even though a box changed.
            if (byCloseBox)
                seq->close();
            else
                seq->btnCancel->click();
            EXPECT_FALSE(seq->isVisible());
        });
        startNext();
        expectWizardOver();
        EXPECT_EQ(unloads, QStringList({"frmNetworkServiceWizard"}));
        ASSERT_TRUE(seq) << "deleted later";
        runDeferredDeletes();
        // The QPointer turns null only once deferred deletes have been processed.
        EXPECT_FALSE(seq);
    }
}

TEST_F(SequentialWizardPage, ClosingTheStandAloneWindowEndsWizardModeToo)
{
    // The main window's own instance, while the wizard's pages are loaded.
    auto *page = pages().get<frmSequentialMICR>(t.ctx);
    enter(page->edtField, "9");
    pages().page(t.ctx, WizardPage::SaveUpdate);
    // A second instance made directly, not through the page registry.
    Loaded<frmSequentialMICR> own(t.ctx);
    own.show();
    enter(own.edtLength, "2");
    own.close();  // no question while the wizard runs
    EXPECT_FALSE(own.isVisible());
    // Closing it ends the wizard too: the registry's sequential page and the SaveUpdate page are
    // dropped.
    expectWizardOver();
    EXPECT_EQ(unloads, QStringList({"frmSaveUpdate"}));

    // Afterwards it is the ordinary window with its question.
    Loaded<frmSequentialMICR> again(t.ctx);
    // Its File menu is visible, so it is laid out as the stand-alone window.
    EXPECT_TRUE(again.mnuFile->menuAction()->isVisible());
    again.show();
    enter(again.edtLength, "2");
    t.dialogs.answerMessage(MsgResult::No);
    again.close();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({SaveQuestion}));
}

TEST_F(SequentialWizardPage, NextBackNextNestsFourLevelsAndCancelUnwindsThemAll)
{
    // realNestedShow makes showNested run real nested event loops, so each Next and Back opens one
    // more level.
    t.dialogs.realNestedShow = true;
    // A static list, because the message handler is a lambda without captures and so cannot reach
    // local variables.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        warnings << m;
    });
    auto *seq = pages().get<frmSequentialMICR>(t.ctx);
    // A Next button on the start page that runs startNext, as the start page's own Next would.
    auto *startNextButton = new QPushButton(QStringLiteral("Next"), start.get());
    QObject::connect(startNextButton, &QPushButton::clicked, start.get(), [this] { startNext(); });
    QStringList seen;
    int level = 0;
    // Each posted step runs inside the loop opened by the previous click. Steps 0 and 2 press Next
    // on the start page, and step 1 types 5 and presses Back. Step 3 reads Save Period and presses
    // Cancel, which must unwind all four loops.
    const std::function<void()> post = [&] {
        QTimer::singleShot(0, [&] {
            const int step = level++;
            if (step == 3) {
                seen << seq->edtSavePer->text();
                seq->btnCancel->click();
                return;
            }
            post();  // the next click runs inside the loop this one opens
            if (step == 0 || step == 2)
                startNextButton->click();
            else {
                enter(seq->edtSavePer, "5");
                seq->btnBack->click();
            }
        });
    };
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the loops never unwind, the watchdog fails the test and hides every top-level window so
    // the nested loops can return.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the loops did not unwind";
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
    });
    watchdog.start(5000);
    post();
    t.ctx.platform.dialogs->showNested(start.get());  // the main window's command, level 1
    watchdog.stop();
    qInstallMessageHandler(previous);

    // Four steps ran, and the 5 typed before Back was still in Save Period at step 3.
    EXPECT_EQ(level, 4);
    EXPECT_EQ(seen, QStringList({"5"}));
    EXPECT_EQ(nestedShows(), QStringList({"start", "frmSequentialMICR", "start", "frmSequentialMICR"}));
    EXPECT_FALSE(start->isVisible());
    expectWizardOver();
    // No logged message may mention recursion.
    for (const QString &m : warnings)
        EXPECT_FALSE(m.contains(QLatin1String("Recursive"))) << m.toStdString();
}

TEST_F(SequentialWizardPage, BoxesFilledFromCodeAsTypingWould)
{
    auto *seq = pages().get<frmSequentialMICR>(t.ctx);
    // setBoxTextAsTyped applies the typing rules and marks the window changed, as a keystroke
    // would.
    seq->setBoxTextAsTyped(seq->edtField, QStringLiteral("12"));
    EXPECT_EQ(seq->edtField->text(), "12");
    EXPECT_FALSE(seq->FileSaved);
    for (const char *odd : {"<esc>%m1F", "1a", "-1", "1 2"}) {
        // Each text here has a character the filter refuses, so Position keeps its idle text.
        seq->setBoxTextAsTyped(seq->edtPosition, QString::fromLatin1(odd));
        EXPECT_EQ(seq->edtPosition->text(), NC) << odd;
    }
    seq->FileSaved = true;
    for (QLineEdit *b : {seq->edtField, seq->edtPosition, seq->edtLength, seq->edtPrevCheckNum, seq->edtSavePer})
        seq->setBoxTextAsTyped(b, QString());
    EXPECT_TRUE(seq->FileSaved);
    EXPECT_FALSE(seq->cmdDownload->isEnabled());
    // Setting the same text again still runs the change rule once.
    seq->FileSaved = false;
    seq->setBoxTextAsTyped(seq->edtField, QString());
    // The box was already empty, yet the change rule ran and marked the window saved again.
    EXPECT_TRUE(seq->FileSaved);
}

}  // namespace
