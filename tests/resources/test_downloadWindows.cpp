// The five download windows driven as a user does: the Open dialog as the window appears, the
// storage options per product type, the identifier box, and the exact job of every option.
#include "doubles.h"
#include "files.h"
#include "frmDownloadData.h"
#include "frmDownloadMacro.h"
#include "frmDownloadMacro_nonNVRAM.h"
#include "frmDownloadSoftfont.h"
#include "frmDownloadSoftfont_nonNVRAM.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Make = ResourceDownloadWindow *(*)(AppContext &);
// Returns a new window of type W wrapped in Loaded, so every entry of AllWindows can hold a plain
// Make function pointer. The caller owns the result; here the fixture's unique_ptr takes it.
template <class W>
ResourceDownloadWindow *make(AppContext &ctx)
{
    return new Loaded<W>(ctx);
}

// Pairs the object name a window must report with the function that builds it. The name is
// compared with objectName() and also labels each traced loop round.
struct WindowKind {
    const char *name;
    Make make;
};
// The order matters: tests index these entries 0 to 4, the nothing and firstFilter arrays follow
// the same order, and indexes 3 and 4 are treated as the plain (_nonNVRAM) windows.
const WindowKind AllWindows[] = {
    {"frmDownloadSoftfont", make<frmDownloadSoftfont>},
    {"frmDownloadMacro", make<frmDownloadMacro>},
    {"frmDownloadData", make<frmDownloadData>},
    {"frmDownloadSoftfont_nonNVRAM", make<frmDownloadSoftfont_nonNVRAM>},
    {"frmDownloadMacro_nonNVRAM", make<frmDownloadMacro_nonNVRAM>},
};

// Built with an explicit length of 8 because the bytes include NULs; the plain char pointer
// constructor would stop at the first NUL and leave the header empty.
const QByteArray DataHeader("\0\0\0\x03\0\x01\0\0", 8);

// Each test gets a fresh TestContext. w holds the window under test and is replaced by every call
// to open().
class DownloadWindows : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<ResourceDownloadWindow> w;
    // Ends in a slash, so file names can be appended directly and txtFolder can be compared with
    // it as an exact string.
    QString dir;

    // The four files cover the cases below: A.x has three bytes, B.x has two bytes starting with a
    // NUL, C.x has one byte and empty.x has none. ASSERT stops the test if any of them cannot be
    // written.
    void SetUp() override
    {
        t.setPrinters({QStringLiteral("MICR-1")});
        dir = t.tempDir + QStringLiteral("/res/");
        ASSERT_TRUE(writeFile(dir + QStringLiteral("A.x"), "abc"));
        // The explicit length keeps the leading NUL; later job bodies expect both bytes verbatim.
        ASSERT_TRUE(writeFile(dir + QStringLiteral("B.x"), QByteArray("\0\x1b", 2)));
        ASSERT_TRUE(writeFile(dir + QStringLiteral("C.x"), "C"));
        // In the second send of the typed-identifier test, this file adds no bytes, no identifier
        // and no message.
        ASSERT_TRUE(writeFile(dir + QStringLiteral("empty.x"), ""));
    }
    // Sets the product type, derives UseLogin from it and sets the password that SettingsJobBytes
    // expects alongside "ADMIN". For example, product(4) leaves UseLogin false.
    void product(int code)
    {
        t.state().ProductCode = qint16(code);
        // UseLogin is true for codes 1, 2, 3 and 5, and false for 0, 4 and 6.
        t.state().UseLogin = code == 1 || code == 2 || code == 3 || code == 5;
        t.state().AdminPassword = QStringLiteral("pw");
    }
    // Makes the window and shows it; the Open dialog it shows at once gets these names from
    // dir (none: cancelled).
    void open(Make m, const QStringList &names)
    {
        QStringList paths;
        for (const QString &n : names)
            paths << dir + n;
        // The answer has to be queued before the window exists, because the window asks for files
        // as it appears. An empty list answers the dialog as cancelled.
        t.dialogs.answerOpenFiles(paths);
        // m(t.ctx) runs before reset deletes the previous window, so both windows exist for a
        // moment.
        w.reset(m(t.ctx));
        w->show();
        // Makes the window active and runs pending events, so work the window leaves for the event
        // loop on showing has run before the test checks the dialog log or focusWidget.
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
    }
    // Queues the answer the same way as open(), but triggers File > Open on the existing window
    // instead of building a new one.
    void reopen(const QStringList &names)
    {
        QStringList paths;
        for (const QString &n : names)
            paths << dir + n;
        t.dialogs.answerOpenFiles(paths);
        w->mnuFileOpen->trigger();
    }
    QString shared() const { return w->sharedId(); }
};

}  // namespace

// Each window is opened with the dialog cancelled. The test checks what opening does, what
// Download says with no files, and that hiding, showing again and Exit behave as expected.
TEST_F(DownloadWindows, OpenDialogAtOpeningThenUpdateAsksForFiles)
{
    // Each plain window shares its text with the window it mirrors.
    const QString nothing[] = {"Please click Open from the File menu to select Fonts.",
                               "Please click Open from the File menu to select Macros / Forms.",
                               "Please click Open from the File menu to select Data Files.",
                               "Please click Open from the File menu to select Fonts.",
                               "Please click Open from the File menu to select Macros / Forms."};
    // Only the part before the first ";;" of the dialog's filter is compared with these.
    const QString firstFilter[] = {"Font Files (*.sfp *.sfl *.z15)", "Macro / Form Files (*.pcl *.mac *.frm *.ovl)",
                                   "All Files (*)", "Font Files (*.sfp *.sfl *.z15)",
                                   "Macro / Form Files (*.pcl *.mac *.frm *.ovl)"};
    product(2);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(AllWindows[i].name);
        // Clearing the log each round makes the size check count only this window's dialog.
        t.dialogs.log.clear();
        // Presets a value so the next check proves that opening empties the buffer.
        t.state().CommandBuffer = "left over";
        open(AllWindows[i].make, {});
        EXPECT_EQ(w->objectName(), QLatin1String(AllWindows[i].name));
        EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
        // ASSERT rather than EXPECT, so that log[0] below is never read out of range.
        ASSERT_EQ(t.dialogs.log.size(), 1);
        const FileDialogSpec &spec = t.dialogs.log[0].file;
        EXPECT_EQ(t.dialogs.log[0].kind, QStringLiteral("openFiles"));
        EXPECT_EQ(spec.title, QStringLiteral("Open File"));
        EXPECT_EQ(spec.directory, t.state().UserDataDir);
        EXPECT_EQ(spec.filter.section(QStringLiteral(";;"), 0, 0), firstFilter[i]);
        EXPECT_EQ(QApplication::focusWidget(), w->cmdDownload);
        EXPECT_FALSE(w->Focus->isEnabled());
        EXPECT_FALSE(w->txtID->isEnabled());

        // The Ok answer must be queued before the click, because Download shows its message during
        // the click.
        t.dialogs.answerMessage(MsgResult::Ok);
        // Saves the caption to prove that hiding and showing again leave it unchanged.
        const QString caption = w->windowTitle();
        w->cmdDownload->click();
        const MessageSpec m = t.dialogs.messages().last();
        EXPECT_EQ(m.text, nothing[i]);
        EXPECT_EQ(m.title, AppTitle);
        EXPECT_EQ(m.icon, MsgIcon::None);
        // No files were chosen, so no job may reach the spooler double.
        EXPECT_TRUE(t.spooler.jobs.isEmpty());

        // The Open dialog is not shown again by itself, and Exit empties CommandBuffer.
        w->hide();
        w->show();
        QApplication::processEvents();
        // Confirms that the single scripted Ok was consumed by Download's message.
        EXPECT_TRUE(t.dialogs.allAnswersUsed());
        EXPECT_EQ(w->windowTitle(), caption);
        // Preset again so the check after Exit proves Exit itself empties the buffer.
        t.state().CommandBuffer = "x";
        w->mnuFileExit->trigger();
        EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
        EXPECT_FALSE(w->isVisible());
    }
}

TEST_F(DownloadWindows, OpenListsTheNamesInTheDialogsOrderAndKeepsTheFolder)
{
    product(2);
    // The first Open draws 100 and the reopen draws 200. The generator is reseeded once by the
    // time of the check below.
    t.random = SequenceRandom({100, 200});
    open(make<frmDownloadSoftfont>, {"C.x", "A.x", "B.x"});
    // The folder is shown exactly as dir, trailing slash included.
    EXPECT_EQ(w->txtFolder->text(), dir);
    // The list keeps the dialog's order, C, A, B, and is not sorted.
    ASSERT_EQ(w->lstFile->count(), 3);
    EXPECT_EQ(w->lstFile->item(0)->text(), QStringLiteral("C.x"));
    EXPECT_EQ(w->lstFile->item(2)->text(), QStringLiteral("B.x"));
    EXPECT_EQ(w->txtID->text(), QStringLiteral("100"));
    // The drawn identifier goes both to the box and to the shared FontID.
    EXPECT_EQ(t.state().FontID, QStringLiteral("100"));
    EXPECT_EQ(t.random.reseeds, 1);
    // The folder is remembered under "Install Fonts" in the folders section, and the next Open
    // starts there.
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, QStringLiteral("Install Fonts"), {}), dir);
    const QString caption = w->windowTitle();

    // The next Open starts there, replaces the list and draws again; a cancel changes nothing.
    t.dialogs.log.clear();
    reopen({"A.x"});
    EXPECT_EQ(t.dialogs.log[0].file.directory, dir);
    EXPECT_EQ(w->lstFile->count(), 1);
    EXPECT_EQ(w->txtID->text(), QStringLiteral("200"));
    // A cancelled Open keeps the list, the folder, the identifier and the caption.
    reopen({});
    EXPECT_EQ(w->lstFile->count(), 1);
    EXPECT_EQ(w->txtFolder->text(), dir);
    EXPECT_EQ(w->txtID->text(), QStringLiteral("200"));
    EXPECT_EQ(w->windowTitle(), caption);

    // A file in the root: the folder is "/".
    t.dialogs.answerOpenFiles({QStringLiteral("/root-font.sfp")});
    // For a file at the root, the folder becomes "/" and the list shows the bare name.
    w->mnuFileOpen->trigger();
    EXPECT_EQ(w->txtFolder->text(), QStringLiteral("/"));
    EXPECT_EQ(w->lstFile->item(0)->text(), QStringLiteral("root-font.sfp"));
}

// Loops over each window, product type and option. Each round checks the exact job bytes, the
// advanced identifier and the confirmation.
TEST_F(DownloadWindows, EveryOptionOfEveryWindowSendsItsJob)
{
    // Each body wraps the content of A.x between pieces that carry 7, the identifier the window
    // starts with here. The piece that follows is chosen per case by the window and option.
    const QByteArray font = E("~*c7D") + "abc" + E("~*c7D");
    const QByteArray macro = E("~&f7Y~&f0X") + "abc" + E("~&f1X~&f7Y");
    const QByteArray data = E("~%v7I~%v3W") + "abc";
    const QByteArray descriptor = E("~%v7I~%h11W") + DataHeader + "A.x";
    struct Case {
        Make make;
        int product;
        int option;  // clicked; -1: as the product type leaves it
        QByteArray body;
        // Chooses the wrapping for the expected job: SettingsJobBytes with "ADMIN" and "pw", or
        // PlainJobBytes.
        bool settingsJob;
        QString AppState::*shared;
    };
    // For example, the soft-font window with product 2 ends with the 4F piece for option 1 and the
    // 5F piece for options 0 and 2. Only options 0 and 1 send a settings job.
    const Case cases[] = {
        {make<frmDownloadSoftfont>, 2, 0, font + E("~*c5F"), true, &AppState::FontID},
        {make<frmDownloadSoftfont>, 2, 1, font + E("~*c4F"), true, &AppState::FontID},
        {make<frmDownloadSoftfont>, 2, 2, font + E("~*c5F"), false, &AppState::FontID},
        {make<frmDownloadSoftfont>, 0, -1, font + E("~*c5F"), false, &AppState::FontID},
        {make<frmDownloadSoftfont_nonNVRAM>, 2, 0, font + E("~*c5F"), false, &AppState::FontID},
        {make<frmDownloadSoftfont_nonNVRAM>, 2, 1, font + E("~*c4F"), false, &AppState::FontID},
        {make<frmDownloadMacro>, 5, 0, macro + E("~&f10X"), true, &AppState::MacroID},
        {make<frmDownloadMacro>, 3, -1, macro + E("~&f9X"), true, &AppState::MacroID},
        {make<frmDownloadMacro>, 1, 2, macro + E("~&f10X"), false, &AppState::MacroID},
        {make<frmDownloadMacro_nonNVRAM>, 2, -1, macro + E("~&f10X"), false, &AppState::MacroID},
        {make<frmDownloadMacro_nonNVRAM>, 2, 1, macro + E("~&f9X"), false, &AppState::MacroID},
        {make<frmDownloadData>, 2, 0, data + E("~%v32D") + descriptor, true, &AppState::DataID},
        {make<frmDownloadData>, 3, -1, data + E("~%v33D") + descriptor, true, &AppState::DataID},
        {make<frmDownloadData>, 4, -1, data + E("~%v32D") + descriptor, false, &AppState::DataID},
    };
    // Each round opens a fresh window over the previous one. The spooler's jobs are cleared at the
    // end, because sendAndTakeJob leaves the job in the list.
    for (const Case &c : cases) {
        product(c.product);
        open(c.make, {"A.x"});
        // The trace is built after open() because it reads the new window's objectName.
        SCOPED_TRACE(w->objectName().toStdString() + " product " + std::to_string(c.product) + " option " +
                     std::to_string(c.option));
        if (c.option >= 0) {
            // QAbstractButton::click does nothing on a disabled button, so without this ASSERT a
            // wrong gating could pass silently.
            ASSERT_TRUE(w->optSecure.at(c.option)->isEnabled());
            w->optSecure.at(c.option)->click();
        }
        const QByteArray job = sendAndTakeJob(t, w->cmdDownload, w->row().confirmation);
        // Comparing hex with separators prints readable bytes on a mismatch.
        EXPECT_EQ(job.toHex(' '),
                  (c.settingsJob ? SettingsJobBytes(c.body, QStringLiteral("ADMIN"), QStringLiteral("pw")) : PlainJobBytes(c.body))
                      .toHex(' '));
        // One file was sent, so the identifier moves from 7 to 8 in both the shared value and the
        // box.
        EXPECT_EQ(t.state().*c.shared, QStringLiteral("8"));
        EXPECT_EQ(w->txtID->text(), QStringLiteral("8"));
        EXPECT_EQ(t.dialogs.messages().last().title, QStringLiteral("Notification"));
        EXPECT_EQ(t.dialogs.messages().last().icon, MsgIcon::Information);
        EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
        t.spooler.jobs.clear();
    }
}

TEST_F(DownloadWindows, TypedIdentifierNumbersConsecutiveFilesAndMissingOnesUseNone)
{
    product(2);
    open(make<frmDownloadSoftfont>, {"A.x", "B.x"});
    // The two files get 120 and 121, and B.x's NUL byte goes out as is. After the send the box
    // holds 122.
    type(w->txtID, QStringLiteral("120"));
    const QByteArray job = sendAndTakeJob(t, w->cmdDownload, QStringLiteral("The Fonts have been sent to the selected printer."));
    const QByteArray body = E("~*c120D") + "abc" + E("~*c120D~*c4F") + E("~*c121D") + QByteArray("\0\x1b", 2) +
                            E("~*c121D~*c4F");
    EXPECT_EQ(job.toHex(' '), SettingsJobBytes(body, QStringLiteral("ADMIN"), QStringLiteral("pw")).toHex(' '));
    EXPECT_EQ(w->txtID->text(), QStringLiteral("122"));

    // A second press sends them again with the next identifiers. Between the presses the
    // first file goes, the second turns into a folder and an empty one joins.
    reopen({"A.x", "B.x", "empty.x", "C.x"});
    // Typed with leading zeros: the job carries "00012" verbatim, but the box then shows 13, since
    // 12 + 1 is counted as a number.
    type(w->txtID, QStringLiteral("00012"));
    // The files change after Open but before Download: A.x disappears and B.x becomes a folder.
    QFile::remove(dir + QStringLiteral("A.x"));
    QFile::remove(dir + QStringLiteral("B.x"));
    ASSERT_TRUE(QDir().mkdir(dir + QStringLiteral("B.x")));
    // One Ok for each problem message, for A.x and for B.x; empty.x shows none.
    t.dialogs.answerMessage(MsgResult::Ok);
    t.dialogs.answerMessage(MsgResult::Ok);
    const QByteArray second = sendAndTakeJob(t, w->cmdDownload, QStringLiteral("The Fonts have been sent to the selected printer."));
    // Only C.x is sent, and it gets 00012. The missing file and the folder take no identifier.
    EXPECT_EQ(second, SettingsJobBytes(E("~*c00012D") + "C" + E("~*c00012D~*c4F"), QStringLiteral("ADMIN"), QStringLiteral("pw")));
    const QList<MessageSpec> m = t.dialogs.messages();
    ASSERT_GE(m.size(), 3);
    // The messages come in list order, A.x then B.x, each as the path followed by a newline,
    // before the confirmation.
    EXPECT_EQ(m[m.size() - 3].text, dir + QStringLiteral("A.x\n"));
    EXPECT_EQ(m[m.size() - 3].title, QStringLiteral("File not found"));
    EXPECT_EQ(m[m.size() - 3].icon, MsgIcon::Exclamation);
    EXPECT_EQ(m[m.size() - 2].text, dir + QStringLiteral("B.x\n"));
    // Only one file was sent, so 12 becomes 13.
    EXPECT_EQ(w->txtID->text(), QStringLiteral("13"));
}

TEST_F(DownloadWindows, UnreadableFileIsToldAndSkippedAndNoFileSendsNothing)
{
    product(2);
    open(make<frmDownloadMacro>, {"A.x", "C.x"});
    type(w->txtID, QStringLiteral("40"));
    {
        // While this object lives, reading A.x fails with the given system text.
        ScopedReadFault fault(dir + QStringLiteral("A.x"), QStringLiteral("Input/output error"));
        t.dialogs.answerMessage(MsgResult::Ok);
        // A.x fails to read and takes no identifier, so C.x gets 40.
        const QByteArray job = sendAndTakeJob(t, w->cmdDownload, QStringLiteral("The Macros / Forms have been sent to the selected printer."));
        EXPECT_EQ(job, SettingsJobBytes(E("~&f40Y~&f0X") + "C" + E("~&f1X~&f40Y~&f9X"), QStringLiteral("ADMIN"), QStringLiteral("pw")));
        // The read error is second to last, just before the confirmation.
        const MessageSpec m = t.dialogs.messages().at(t.dialogs.messages().size() - 2);
        EXPECT_EQ(m.text, QStringLiteral("The file \"%1A.x\" could not be read: Input/output error.").arg(dir));
        EXPECT_EQ(m.title, QStringLiteral("File Error"));
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    }
    // Nothing left to send: no job and no confirmation.
    QFile::remove(dir + QStringLiteral("A.x"));
    // Both files are now gone, so nothing can be sent.
    QFile::remove(dir + QStringLiteral("C.x"));
    // One Ok for each "File not found" message.
    t.dialogs.answerMessage(MsgResult::Ok);
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdDownload->click();
    // The count stays at the one job from the first press, because sendAndTakeJob does not remove
    // it.
    EXPECT_TRUE(t.spooler.jobs.size() == 1);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    EXPECT_EQ(t.dialogs.messages().last().title, QStringLiteral("File not found"));
    // Nothing was sent, so the box keeps the 41 left by the first press.
    EXPECT_EQ(w->txtID->text(), QStringLiteral("41"));
}

TEST_F(DownloadWindows, ConfirmationOnlyWhenTheJobWentOut)
{
    product(2);
    open(make<frmDownloadSoftfont>, {"A.x"});
    // The spooler double reports the job as not delivered.
    t.spooler.nextResult.status = SpoolResult::SpoolerUnreachable;
    // Lets the failure messages appear without scripted answers.
    t.dialogs.acceptUnscriptedMessages = true;
    w->cmdDownload->click();
    // The job was still handed to the spooler; only the confirmation depends on the result.
    EXPECT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_FALSE(t.dialogs.messageTexts().contains(QStringLiteral("The Fonts have been sent to the selected printer.")));
    // The buffer is emptied even when the send fails.
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(DownloadWindows, ATerminationRequestWhileTheFilesAreReadSendsNothingAndReadsNoMore)
{
    product(2);
    // request.read records absolute paths, so the expected names are made absolute too.
    const auto at = [this](const char *name) { return QFileInfo(dir + QLatin1String(name)).absoluteFilePath(); };
    for (const WindowKind &k : AllWindows) {
        SCOPED_TRACE(k.name);
        open(k.make, {"A.x", "B.x", "C.x"});
        t.dialogs.log.clear();
        {
            // Raises the termination request while B.x is being read.
            ScopedRequestDuringRead request(dir + QStringLiteral("B.x"));
            w->cmdDownload->click();
            // Reading stops after B.x, so C.x is never opened.
            EXPECT_EQ(request.read, QStringList({at("A.x"), at("B.x")}));
        }
        EXPECT_TRUE(t.spooler.jobs.isEmpty());
        // The log was cleared before the click, so an empty log means no message of any kind, not
        // even a confirmation.
        EXPECT_TRUE(t.dialogs.log.isEmpty());
        EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
    }
}

TEST_F(DownloadWindows, IdentifiersStopAt32767)
{
    product(2);
    open(make<frmDownloadMacro>, {"A.x", "B.x", "C.x"});
    // Three files from 32765 use 32765, 32766 and 32767, which all fit, and leave 32768 in the
    // box.
    type(w->txtID, QStringLiteral("32765"));
    const QByteArray job = sendAndTakeJob(t, w->cmdDownload, QStringLiteral("The Macros / Forms have been sent to the selected printer."));
    for (const char *id : {"32765", "32766", "32767"})
        EXPECT_TRUE(job.contains(E("~&f1X~&f") + id + "Y")) << id;
    EXPECT_EQ(w->txtID->text(), QStringLiteral("32768"));

    // The second press: one message, nothing sent, the focus in the box.
    t.dialogs.answerMessage(MsgResult::Ok);
    // Starting from 32768, the press is refused before anything is sent.
    w->cmdDownload->click();
    EXPECT_EQ(t.spooler.jobs.size(), 1);
    const MessageSpec m = t.dialogs.messages().last();
    EXPECT_EQ(m.text, QStringLiteral("Macro ID will exceed maximum value of 32767.\nPlease adjust to accomodate total number of Macros selected."));
    EXPECT_EQ(m.title, QStringLiteral("Notification"));
    EXPECT_EQ(m.icon, MsgIcon::None);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    QApplication::processEvents();
    // The focus moves to the box only after pending events run.
    EXPECT_EQ(QApplication::focusWidget(), w->txtID);

    // Four files from 32765: refused at once, the missing ones counted too.
    reopen({"A.x", "B.x", "C.x", "gone.x"});
    // A fourth identifier would be 32768. The check counts gone.x too, even though numbering skips
    // missing files, so the press is refused without sending.
    type(w->txtID, QStringLiteral("32765"));
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdDownload->click();
    EXPECT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(DownloadWindows, IdentifierBoxTakesDigitsAndChecksTheRangeOnLeaving)
{
    product(2);
    open(make<frmDownloadData>, {"A.x"});
    // In the data window the box is named txtDataID.
    ASSERT_EQ(w->txtID->objectName(), QStringLiteral("txtDataID"));
    EXPECT_EQ(w->txtID->text(), QStringLiteral("7"));
    // A tab focus makes QLineEdit select all its text, so the next keystroke or paste replaces the
    // whole value.
    const auto enter = [&] {
        w->txtID->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    };
    // Moving the focus to option 1 makes the box run its range check on leaving.
    const auto leave = [&] {
        w->optSecure.at(1)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    };
    // Pastes that are not all digits are refused whole; typing keeps digits only, five at most.
    for (const char *paste : {"12abc", " 7"}) {
        enter();
        QApplication::clipboard()->setText(QLatin1String(paste));
        QTest::keyClick(w->txtID, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(w->txtID->text(), QStringLiteral("7")) << paste;
    }
    enter();
    // The letter, the dash and the blank are dropped, leaving 4, 2, 9, 9, 1, 3. The five-digit
    // limit then drops the 3, giving 42991.
    QTest::keyClicks(w->txtID, QStringLiteral("4a-2 9913"));
    EXPECT_EQ(w->txtID->text(), QStringLiteral("42991"));

    // Enter presses nothing; leaving refuses 42991 with the shared value back.
    QTest::keyClick(w->txtID, Qt::Key_Return);
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    t.dialogs.answerMessage(MsgResult::Ok);
    // 42991 is above 32767, so leaving shows the range message and restores 7, and the shared
    // DataID keeps 7.
    leave();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    const MessageSpec m = t.dialogs.messages().last();
    EXPECT_EQ(m.text, QStringLiteral("Data ID is not within the valid range of 0 to 32767.\nReverting to previous Data ID value."));
    EXPECT_EQ(m.title, AppTitle);
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(w->txtID->text(), QStringLiteral("7"));
    EXPECT_EQ(t.state().DataID, QStringLiteral("7"));

    // An emptied box is refused too; a good number becomes the shared identifier on leaving.
    enter();
    // Backspace removes the selected 7, leaving the box empty.
    QTest::keyClick(w->txtID, Qt::Key_Backspace);
    t.dialogs.answerMessage(MsgResult::Ok);
    leave();
    EXPECT_EQ(w->txtID->text(), QStringLiteral("7"));
    enter();
    // "09" is accepted as typed, leading zero included, and becomes the shared DataID.
    QTest::keyClicks(w->txtID, QStringLiteral("09"));
    leave();
    EXPECT_EQ(t.state().DataID, QStringLiteral("09"));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(DownloadWindows, DataFilesAreNamedWithoutBlanksAndANameOutsideWindows1252IsSkipped)
{
    product(1);
    // A name with a blank and a name outside Windows-1252.
    ASSERT_TRUE(writeFile(dir + QStringLiteral("my seal.est"), "S1"));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("печать.est"), "S2"));
    open(make<frmDownloadData>, {"my seal.est", "печать.est", "C.x"});
    w->optSecure.at(0)->click();
    // The Ok goes to the error message for the Cyrillic name.
    t.dialogs.answerMessage(MsgResult::Ok);
    const QByteArray job = sendAndTakeJob(t, w->cmdDownload, QStringLiteral("The Data file has have been sent to the selected printer."));
    // Data bytes take identifier 7, and the descriptor names the file "myseal.est", without the
    // blank. The skipped file takes no identifier, so C.x gets 8.
    const QByteArray body = E("~%v7I~%v2W") + "S1" + E("~%v32D~%v7I~%h18W") + DataHeader + "myseal.est" +
                            E("~%v8I~%v1W") + "C" + E("~%v32D~%v8I~%h11W") + DataHeader + "C.x";
    EXPECT_EQ(job.toHex(' '), SettingsJobBytes(body, QStringLiteral("ADMIN"), QStringLiteral("pw")).toHex(' '));
    // The error for the skipped name is second to last, before the confirmation.
    const MessageSpec m = t.dialogs.messages().at(t.dialogs.messages().size() - 2);
    EXPECT_TRUE(m.text.startsWith(dir + QStringLiteral("печать.est\n")));
    EXPECT_EQ(m.title, QStringLiteral("File Error"));
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
}

TEST_F(DownloadWindows, DataFileThatChangesWhileItIsReadIsCountedAsSent)
{
    product(1);
    // The file grows between the look at its size and the read: the count follows the bytes read.
    struct Unhook {
        ~Unhook() { SetReadFaultHook({}); }
    } unhook;
    // When A.x is read, the hook rewrites it to eleven bytes.
    SetReadFaultHook([this](const QString &path) {
        if (path == dir + QStringLiteral("A.x")) {
            EXPECT_TRUE(writeFile(path, "abcdefghijk"));
        }
        return QString();
    });
    open(make<frmDownloadData>, {"A.x", "C.x"});
    w->optSecure.at(0)->click();
    t.dialogs.answerMessage(MsgResult::Ok);
    const QByteArray job =
        sendAndTakeJob(t, w->cmdDownload, QStringLiteral("The Data file has have been sent to the selected printer."));
    // All eleven bytes read appear in the job, and the count in the first piece follows them.
    const QByteArray body = E("~%v7I~%v11W") + "abcdefghijk" + E("~%v32D~%v7I~%h11W") + DataHeader + "A.x" +
                            E("~%v8I~%v1W") + "C" + E("~%v32D~%v8I~%h11W") + DataHeader + "C.x";
    EXPECT_EQ(job.toHex(' '), SettingsJobBytes(body, QStringLiteral("ADMIN"), QStringLiteral("pw")).toHex(' '));
}

TEST_F(DownloadWindows, OptionsFollowTheProductType)
{
    struct Case {
        Make make;
        OptionRule rule;
    };
    // The soft-font and macro windows use the Stored rule; the data window uses the Data rule.
    for (const Case &c : {Case{make<frmDownloadSoftfont>, OptionRule::Stored}, Case{make<frmDownloadMacro>, OptionRule::Stored},
                          Case{make<frmDownloadData>, OptionRule::Data}}) {
        for (int code = 0; code <= 6; ++code) {
            product(code);
            open(c.make, {"A.x"});
            SCOPED_TRACE(w->objectName().toStdString() + " product " + std::to_string(code));
            // When OptionsFor gives no value, every option must be disabled and none checked.
            const std::optional<OptionGating> g = OptionsFor(c.rule, code);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(w->optSecure.at(i)->isEnabled(), g ? g->enabled.at(std::size_t(i)) : false) << i;
                EXPECT_EQ(w->optSecure.at(i)->isChecked(), g && g->selected == i) << i;
            }
            // The box and its label in every case.
            EXPECT_TRUE(w->txtID->isEnabled());
            EXPECT_TRUE(w->lblID->isEnabled());
        }
    }
    // Product type 6 changes nothing: no option, so the last row, a plain job.
    product(6);
    open(make<frmDownloadSoftfont>, {"A.x"});
    // With no option selected for product 6, the job is built from the last row and sent plain.
    EXPECT_EQ(sendAndTakeJob(t, w->cmdDownload, w->row().confirmation), PlainJobBytes(E("~*c7D") + "abc" + E("~*c7D~*c5F")));
}

TEST_F(DownloadWindows, PlainWindowsOptionsAcrossOpens)
{
    product(2);
    // The soft-font window: options and box disabled until Open, "Permanent" selected; the
    // user's choice stays across Opens.
    t.dialogs.answerOpenFiles({});
    // The window is built but not shown, so the queued empty answer waits until show().
    w.reset(make<frmDownloadSoftfont_nonNVRAM>(t.ctx));
    // Before any Open, "Permanent" is checked but disabled, the box is disabled and its label is
    // enabled.
    EXPECT_TRUE(w->optSecure.at(0)->isChecked());
    EXPECT_FALSE(w->optSecure.at(0)->isEnabled());
    EXPECT_FALSE(w->txtID->isEnabled());
    EXPECT_TRUE(w->lblID->isEnabled());
    w->show();
    QApplication::processEvents();
    // After an Open, both options and the box are enabled.
    reopen({"A.x"});
    EXPECT_TRUE(w->optSecure.at(0)->isEnabled() && w->optSecure.at(1)->isEnabled() && w->txtID->isEnabled());
    w->optSecure.at(1)->click();
    reopen({"B.x"});
    // The user's choice of option 1 survives the next Open.
    EXPECT_TRUE(w->optSecure.at(1)->isChecked());

    // The macro window: nothing selected until Open, then "Permanent" at every Open.
    t.dialogs.answerOpenFiles({});
    w.reset(make<frmDownloadMacro_nonNVRAM>(t.ctx));
    // -1 means no option is selected.
    EXPECT_EQ(w->selectedOption(), -1);
    w->show();
    QApplication::processEvents();
    reopen({"A.x"});
    EXPECT_EQ(w->selectedOption(), 0);
    w->optSecure.at(1)->click();
    reopen({"B.x"});
    // Each Open selects option 0 again, overriding the user's earlier click.
    EXPECT_EQ(w->selectedOption(), 0);
}

TEST_F(DownloadWindows, HelpByProductTypeOnTopicTwoAndNoneInThePlainWindows)
{
    for (int i = 0; i < 5; ++i) {
        // Indexes 3 and 4 of AllWindows are the plain windows.
        const bool plain = i >= 3;
        for (int code : {0, 1, 2, 3, 4, 5}) {
            product(code);
            // Preset so the check proves that opening sets the topic to "2".
            t.state().HelpTopic = QStringLiteral("9");
            open(AllWindows[i].make, {});
            SCOPED_TRACE(std::string(AllWindows[i].name) + " product " + std::to_string(code));
            EXPECT_EQ(t.state().HelpTopic, QStringLiteral("2"));
            EXPECT_EQ(w->mnuHelp->isVisible(), !plain);
            if (!plain) {
                // In the other windows, Help is disabled for codes 0 and 4 only.
                EXPECT_EQ(w->mnuHelp->isEnabled(), code != 0 && code != 4);
            }
            EXPECT_EQ(w->mnuHelp->menu(), nullptr);  // an item of its own that acts when clicked
        }
    }
    product(2);
    open(make<frmDownloadData>, {});
    // Writes a help file into HelpDir for the Help item to open.
    ASSERT_TRUE(writeFile(t.state().HelpDir + QStringLiteral("Main.chm"), "chm"));
    t.help.shown.clear();
    w->mnuHelp->trigger();
    ASSERT_EQ(t.help.shown.size(), 1);
    // The help viewer is given the file path, "::/" and the page name.
    EXPECT_EQ(t.help.shown[0], t.state().HelpDir + QStringLiteral("Main.chm::/Adding_Deleting_Printer_Resources.htm"));
}

TEST_F(DownloadWindows, SharedIdentifiersServeBothWindowsOfAKind)
{
    product(2);
    open(make<frmDownloadSoftfont>, {"A.x"});
    // One file sent from 300 leaves 301 in FontID.
    type(w->txtID, QStringLiteral("300"));
    sendAndTakeJob(t, w->cmdDownload, w->row().confirmation);
    EXPECT_EQ(t.state().FontID, QStringLiteral("301"));
    // The first window is destroyed before the second is opened.
    w.reset();
    // The plain window draws its first identifier into the same shared value.
    open(make<frmDownloadSoftfont_nonNVRAM>, {"A.x"});
    // The plain window's first identifier is written to FontID, and the macro and data identifiers
    // stay empty.
    EXPECT_EQ(t.state().FontID, w->txtID->text());
    EXPECT_TRUE(t.state().MacroID.isEmpty());
    EXPECT_TRUE(t.state().DataID.isEmpty());
}

TEST_F(DownloadWindows, Screenshots)
{
    product(2);
    // When the variable is unset, the test only checks that each grab succeeds.
    const QString shots = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    for (const WindowKind &k : AllWindows) {
        open(k.make, {"A.x", "B.x", "C.x"});
        const QPixmap shot = w->grab();
        EXPECT_FALSE(shot.isNull());
        if (!shots.isEmpty())
            shot.save(shots + QLatin1Char('/') + QLatin1String(k.name) + QStringLiteral(".png"));
    }
}
