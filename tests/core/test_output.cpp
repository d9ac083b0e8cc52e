// The output routine: printer, file and screen steps, their order, failures and messages.
#include "doubles.h"
#include "ending.h"
#include "frmOutput.h"
#include "modMain.h"
#include "modOutput.h"
#include "files.h"
#include "tmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A job with every kind of byte: framing, NUL, ESC, high bytes.
QByteArray sampleJob()
{
    QByteArray j = QByteArray::fromHex("1B252D31323334355840504A4C0D0A1B45");
    // The three-byte piece is built with an explicit length so its embedded NUL stays in the job;
    // a plain literal appended with += would stop at the NUL.
    j += QByteArray("A\0B", 3);
    // The loop appends the 128 bytes from 0x80 to 0xff. The counter is an int so that b <= 0xff
    // can become false, and char(b) narrows each value to one byte.
    for (int b = 0x80; b <= 0xff; ++b)
        j += char(b);
    j += "\x1b%v1D\r\n";
    return j;
}

// Only regular files are listed, sorted by name, so tests can compare against an ordered list of
// names. A missing output folder gives an empty list.
QStringList outFiles(const TestContext &t)
{
    return QDir(t.ctx.state.OutputDir).entryList({QStringLiteral("*")}, QDir::Files, QDir::Name);
}

// The brace initialiser fills RedirectOutput in the order printer, screen, file, and every caller
// passes its flags in that order.
void setToggles(TestContext &t, bool printer, bool screen, bool file)
{
    t.state().RedirectOutput = {printer, screen, file};
}

// Two printers, the second one ("MICR 1") selected.
void twoPrinters(TestContext &c) { c.setPrinters({QStringLiteral("first"), QStringLiteral("MICR 1")}, 1); }

// Each test gets a fresh context with two printers, the second selected, and its own copy of the
// sample job. Tests that need several contexts build new ones instead of reusing t.
struct Output : ::testing::Test {
    TestContext t;
    QByteArray job = sampleJob();
    void SetUp() override { twoPrinters(t); }
};

TEST_F(Output, TogglesDecideTheStepsWhichRunInOrder)
{
    // The mask walks all eight toggle combinations: bit 0 is the printer, bit 1 the screen and bit
    // 2 the file. For example, mask 5 turns the printer and file on and leaves the screen off.
    for (int mask = 0; mask < 8; ++mask) {
        // A fresh context for each combination keeps spooled jobs, written files and scripted
        // answers from one pass out of the next.
        TestContext c;
        twoPrinters(c);
        const bool printer = mask & 1, screen = mask & 2, file = mask & 4;
        setToggles(c, printer, screen, file);
        QByteArray j = job;
        bool screenSawPrinterAndFile = false;
        QString shownText;
        // The modal answer is scripted only when the screen is on, so with the screen off no
        // answer is left over for allAnswersUsed to catch at the end.
        if (screen)
            c.dialogs.answerModal([&](QDialog *d) {
                // The callback runs while the screen window is open. Checking the spooler and the
                // folder at that moment proves that the printer and file steps had already
                // finished, which makes the screen step last.
                screenSawPrinterAndFile = c.spooler.jobs.size() == (printer ? 1 : 0) &&
                                          outFiles(c).size() == (file ? 1 : 0);
                shownText = d->findChild<QPlainTextEdit *>(QStringLiteral("txtOutput"))->toPlainText();
                return 0;
            });
        // j is a copy, so comparing it with job after the call shows whether SendOutput changed
        // the buffer it was given.
        const OutputResult r = SendOutput(c.ctx, j);
        SCOPED_TRACE(mask);
        EXPECT_TRUE(r.ok());
        EXPECT_TRUE(r.message.isEmpty());
        EXPECT_EQ(j, job) << "the caller's job is left as it was";
        EXPECT_TRUE(c.dialogs.messages().isEmpty());
        ASSERT_EQ(c.spooler.jobs.size(), printer ? 1 : 0);
        if (printer) {
            EXPECT_EQ(c.spooler.jobs[0].printer, QStringLiteral("MICR 1"));
            EXPECT_EQ(c.spooler.jobs[0].data, job);
            EXPECT_EQ(c.spooler.jobs[0].docName, QStringLiteral("ZORV Utility"));
        }
        ASSERT_EQ(outFiles(c).size(), file ? 1 : 0);
        if (file) {
            // The file receives the raw bytes unchanged, not the readable form that the screen
            // shows.
            EXPECT_EQ(readFile(r.filePath), job);
        }
        EXPECT_EQ(r.screenShown, screen);
        if (screen) {
            EXPECT_TRUE(screenSawPrinterAndFile) << "screen comes last";
            // The shown text is compared with frmOutput::Readable, so the conversion rules are
            // tested once, in the ScreenOutput tests, and this test only checks that the window
            // uses them.
            EXPECT_EQ(shownText, frmOutput::Readable(job));
        }
        EXPECT_TRUE(c.dialogs.allAnswersUsed());
    }
}

TEST_F(Output, PrinterThatCannotBeOpenedEndsTheCall)
{
    // Each case arranges one way the printer cannot be opened and gives the exact message and icon
    // expected. The first two cases expect PrinterNotRecognized with no icon; the spooler cases
    // expect an exclamation icon.
    struct Case {
        const char *what;
        std::function<void(TestContext &)> arrange;
        QString text;
        MsgIcon icon;
    };
    const Case cases[] = {
        {"unknown queue", [](TestContext &c) { c.spooler.unknownPrinters << QStringLiteral("MICR 1"); },
         PrinterNotRecognized, MsgIcon::None},
        {"index past the list", [](TestContext &c) { c.state().PrinterIndex = 5; }, PrinterNotRecognized,
         MsgIcon::None},
        {"spooler stopped",
         [](TestContext &c) {
             // An unreachable spooler with a reason gives a message ending in a blank line and
             // "The spooler said:" followed by the reason.
             c.spooler.nextResult.status = SpoolResult::SpoolerUnreachable;
             c.spooler.nextResult.reason = QStringLiteral("Connection refused");
         },
         QStringLiteral("The print spooler could not be reached, so nothing was sent to the printer \"MICR 1\".\n\n"
                        "The spooler said: Connection refused"),
         MsgIcon::Exclamation},
        // It took the connection and fell silent after the creation and its lookup: no id is
        // known, so the way to find the job is told.
        {"spooler silent",
         [](TestContext &c) {
             // With noAnswerInTime and jobLeft set, the message switches to the "did not answer in
             // time" form. No job id is known, so the cancel command shows <id>. The server path
             // holds a space and an apostrophe, and the expected text wraps it in single quotes
             // with the apostrophe written as '\'' so the commands can be pasted into a shell.
             c.spooler.nextResult.status = SpoolResult::SpoolerUnreachable;
             c.spooler.nextResult.noAnswerInTime = true;
             c.spooler.nextResult.jobLeft = true;
             c.spooler.nextResult.server = QStringLiteral("/tmp/a b's/run/cups.sock");
             c.spooler.nextResult.reason = QStringLiteral("no whole answer within 5 seconds");
         },
         QStringLiteral("The print spooler did not answer in time, so nothing was sent to the printer \"MICR 1\". "
                        "The spooler may have made an empty job in the queue \"MICR 1\" all the same, which would "
                        "stay there until it is removed. This lists the jobs waiting there:\n    lpstat -h "
                        "'/tmp/a b'\\''s/run/cups.sock' -W not-completed -o 'MICR 1'\nand this removes one:\n    "
                        "cancel -h '/tmp/a b'\\''s/run/cups.sock' 'MICR 1-<id>'\n\nThe spooler said: no whole "
                        "answer within 5 seconds"),
         MsgIcon::Exclamation},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.what);
        TestContext c;
        twoPrinters(c);
        // All three toggles are on, so the checks below show that a printer that cannot be opened
        // stops the file and screen steps as well.
        setToggles(c, true, true, true);
        cs.arrange(c);
        // One OK answer is scripted for the single message box. No modal answer is scripted
        // because the screen step must not run.
        c.dialogs.answerMessage(MsgResult::Ok);
        QByteArray j = job;
        const OutputResult r = SendOutput(c.ctx, j);
        EXPECT_FALSE(r.ok());
        ASSERT_EQ(c.dialogs.messages().size(), 1);
        const MessageSpec m = c.dialogs.messages()[0];
        EXPECT_EQ(m.text, cs.text);
        EXPECT_EQ(m.title, QStringLiteral("ZORV Printer Utility"));
        EXPECT_EQ(m.icon, cs.icon);
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
        // The returned message carries the same words as the box.
        EXPECT_EQ(r.message, cs.text);
        // fileTried false, together with the output folder never being created, shows that the
        // file step was not even begun.
        EXPECT_FALSE(r.fileTried);
        EXPECT_FALSE(QFileInfo::exists(c.state().OutputDir)) << "no file step";
        EXPECT_FALSE(r.screenShown);
        EXPECT_EQ(j, job);
    }
}

TEST_F(Output, RefusedOrCancelledJobIsToldAndTheOtherStepsStillRun)
{
    // In these cases the printer was opened but the job was refused or broken off. Unlike the
    // previous test, the file and screen steps still run. The expected texts vary with the status:
    // Refused with or without a left-over empty job, and WriteFailed when the job may have
    // printed, was cancelled, or could not be cancelled.
    struct Case {
        SpoolResult::Status status;
        bool jobLeft;
        QString text;
        bool mayHavePrinted = false;
        int jobId = 42;
        QString server;  // the commands shown go to this spooler
    };
    // The private spooler path contains a space and an apostrophe to exercise shell quoting. The
    // other server strings need no quotes and appear bare, while the queue name is always quoted
    // because it contains a space.
    const QString privateSpooler = QStringLiteral("/tmp/a b's/run/cups.sock");
    const Case cases[] = {
        {SpoolResult::Refused, false,
         QStringLiteral("The print spooler did not accept the job for the printer \"MICR 1\"; nothing was sent.\n\n"
                        "The spooler said: Printer not accepting jobs."),
         false, 42, QString()},
        // The creation's answer was lost and the empty job it made could not be removed.
        {SpoolResult::Refused, true,
         QStringLiteral("The print spooler did not accept the job for the printer \"MICR 1\"; nothing was sent. The "
                        "empty job 42 it made may stay in the queue \"MICR 1\" until it is removed:\n    cancel -h "
                        "localhost:631 'MICR 1-42'\n\nThe spooler said: Printer not accepting jobs."),
         false, 42, QStringLiteral("localhost:631")},
        // All of it went out and the spooler's word on it was lost: never told as cancelled, and
        // the commands that tell whether it still waits ask the spooler it went to.
        {SpoolResult::WriteFailed, false,
         QStringLiteral("The job for the printer \"MICR 1\" was handed to the print spooler whole, but the spooler's "
                        "answer was lost and what became of the job could not be learned: it may have been printed. "
                        "See whether job 42 still waits: this lists it until it ends,\n    lpstat -h "
                        "/run/cups/cups.sock -W not-completed -o 'MICR 1'\nand this removes it, after which it can "
                        "be sent again:\n    cancel -h /run/cups/cups.sock 'MICR 1-42'\nA job no longer listed has "
                        "ended, so look at what the printer put out before sending it again.\n\nThe spooler said: "
                        "Printer not accepting jobs."),
         true, 42, QStringLiteral("/run/cups/cups.sock")},
        {SpoolResult::WriteFailed, false,
         QStringLiteral("The job for the printer \"MICR 1\" could not be handed to the print spooler whole, so it "
                        "was cancelled.\n\nThe spooler said: Printer not accepting jobs."),
         false, 42, QString()},
        // The cancel got no answer: the job and its queue are named, so that it can be removed.
        {SpoolResult::WriteFailed, true,
         QStringLiteral("The job for the printer \"MICR 1\" could not be handed to the print spooler whole, and it "
                        "could not be cancelled: job 42 may stay in the queue \"MICR 1\" until it is removed:\n"
                        "    cancel -h '/tmp/a b'\\''s/run/cups.sock' 'MICR 1-42'\n\nThe spooler said: Printer not "
                        "accepting jobs."),
         false, 42, privateSpooler},
    };
    for (const Case &cs : cases) {
        // These cases have no short label, so the expected text itself identifies a failing case.
        SCOPED_TRACE(cs.text.toStdString());
        TestContext c;
        twoPrinters(c);
        setToggles(c, true, true, true);
        c.spooler.nextResult.status = cs.status;
        c.spooler.nextResult.jobLeft = cs.jobLeft;
        c.spooler.nextResult.mayHavePrinted = cs.mayHavePrinted;
        c.spooler.nextResult.jobId = cs.jobId;
        c.spooler.nextResult.server = cs.server;
        c.spooler.nextResult.reason = QStringLiteral("Printer not accepting jobs.");
        c.dialogs.answerMessage(MsgResult::Ok);
        // A modal answer is scripted because the screen step is expected to open after the printer
        // step fails.
        c.dialogs.answerModal([](QDialog *) { return 0; });
        QByteArray j = job;
        const OutputResult r = SendOutput(c.ctx, j);
        // ok() stays false even though the file and screen steps succeed.
        EXPECT_FALSE(r.ok()) << "no confirmation after a failed printer step";
        EXPECT_EQ(c.dialogs.messageTexts(), QStringList{cs.text});
        // The file step writes the whole job despite the printer failure.
        EXPECT_TRUE(r.fileOk);
        EXPECT_EQ(readFile(r.filePath), job);
        EXPECT_TRUE(r.screenShown);
    }
}

TEST_F(Output, SpoolerMessageWithoutReasonHasNoEmptyTail)
{
    // Only the printer is on, so the single expected message comes from the spooler failure alone.
    setToggles(t, true, false, false);
    // No reason is set, and the expected text ends after the first sentence, without the blank
    // line and "The spooler said:" tail.
    t.spooler.nextResult.status = SpoolResult::SpoolerUnreachable;
    t.dialogs.answerMessage(MsgResult::Ok);
    SendOutput(t.ctx, job);
    EXPECT_EQ(t.dialogs.messageTexts(),
              QStringList{QStringLiteral("The print spooler could not be reached, so nothing was sent to the "
                                         "printer \"MICR 1\".")});
}

// File names come from the test clock at one-second resolution. Within the same second, a name
// already taken gets _1 and then _2, so the first three calls get the base name, _1 and _2, and no
// file is ever replaced.
TEST_F(Output, FileStepNamesFilesByTheSecondAndNeverReplacesOne)
{
    setToggles(t, false, false, true);
    // The second job holds a NUL and is given an explicit length of 10, so the bytes after the NUL
    // must survive the round trip through the file.
    QByteArray second = QByteArray("second\0job", 10), third = "third";
    const OutputResult r1 = SendOutput(t.ctx, job);
    const OutputResult r2 = SendOutput(t.ctx, second);
    const OutputResult r3 = SendOutput(t.ctx, third);
    // Moving the fixed clock on by one second changes the base name, so the fourth file gets no
    // suffix.
    t.clock.fixedNow = t.clock.fixedNow.addSecs(1);
    QByteArray fourth = "fourth";
    const OutputResult r4 = SendOutput(t.ctx, fourth);
    EXPECT_TRUE(r1.ok() && r2.ok() && r3.ok() && r4.ok());
    EXPECT_EQ(outFiles(t), (QStringList{"20261215093005.out", "20261215093005_1.out", "20261215093005_2.out",
                                        "20261215093006.out"}));
    EXPECT_EQ(r1.filePath, t.state().OutputDir + "/20261215093005.out");
    EXPECT_EQ(readFile(r1.filePath), job);
    EXPECT_EQ(readFile(r2.filePath), second);
    EXPECT_EQ(readFile(r3.filePath), third);
    EXPECT_EQ(readFile(r4.filePath), fourth);
}

TEST_F(Output, OutputFolderAndFilesAreOwnerOnly)
{
    setToggles(t, false, false, true);
    ASSERT_FALSE(QFileInfo::exists(t.state().OutputDir));
    const OutputResult r = SendOutput(t.ctx, job);
    ASSERT_TRUE(r.ok());
    // dirMask is owner read, write and execute; fileMask is owner read and write. Masking with
    // dirMask|others before comparing also drops Qt's per-user bits, which repeat the owner's for
    // the current user.
    constexpr auto dirMask = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    constexpr auto fileMask = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // For the file, the owner execute bit must be off, and no group or other bit may be set.
    EXPECT_EQ(QFileInfo(t.state().OutputDir).permissions() & (dirMask | others), dirMask);
    EXPECT_EQ(QFileInfo(r.filePath).permissions() & (dirMask | others), fileMask);

    // A folder left open to others by an earlier run is closed again.
    QFile::setPermissions(t.state().OutputDir, dirMask | QFileDevice::ReadOther | QFileDevice::ExeOther);
    SendOutput(t.ctx, job);
    EXPECT_EQ(QFileInfo(t.state().OutputDir).permissions() & others, 0);
}

TEST(OutputFolders, ReadOnlyProgramFolderWritesToTheMissingPerUserFolder)
{
    // An installed copy: nobody may write the program folder, and the per-user folder and the
    // folders above it do not exist yet.
    const ReadOnlyFolder program;
    ASSERT_TRUE(program.ok());
    TestContext t;
    // The per-user path sits several levels below the temporary folder, and none of those levels
    // exists yet.
    const QString perUser = t.tempDir + QStringLiteral("/home/a/.local/share/zorv-printer-utility");
    // WritableBaseFor returns the per-user path when the program folder cannot be written, and an
    // empty string when it can, as the next check shows.
    const QString base = WritableBaseFor(program.path(), perUser);
    ASSERT_EQ(base, perUser);
    EXPECT_EQ(WritableBaseFor(t.tempDir, perUser), QString());  // a writable program folder stays

    SetFolderPaths(t.state(), program.path(), base);
    // PrepareUserDataFolder returns an empty string on success. It creates each missing level, and
    // the loop below checks that each, from the first created one down to UserDataDir, is
    // owner-only.
    ASSERT_EQ(PrepareUserDataFolder(t.state()), QString());
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString &dir : {t.tempDir + QStringLiteral("/home"), perUser, t.state().UserDataDir})
        EXPECT_EQ(QFileInfo(dir).permissions() & (ownerOnly | others), ownerOnly) << dir.toStdString();

    setToggles(t, false, false, true);
    QByteArray j = "\x1b" "E job";
    const OutputResult r = SendOutput(t.ctx, j);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.filePath, perUser + QStringLiteral("/output/20261215093005.out"));
    EXPECT_EQ(readFile(r.filePath), j);
    EXPECT_EQ(QFileInfo(t.state().OutputDir).permissions() & (ownerOnly | others), ownerOnly);
    // Nothing at all was written into the read-only program folder.
    EXPECT_TRUE(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // The output folder's parents are made too when the per-user folder was never prepared.
    TestContext c;
    // This output folder sits under folders that do not exist, and nothing prepares them. The file
    // step creates them itself, and even the topmost new one gets no group or other bits.
    c.state().OutputDir = c.tempDir + QStringLiteral("/fresh/share/output");
    setToggles(c, false, false, true);
    ASSERT_TRUE(SendOutput(c.ctx, j).ok());
    EXPECT_EQ(QFileInfo(c.tempDir + QStringLiteral("/fresh")).permissions() & others, 0);
}

TEST(OutputFolders, UserDataMadeWiderIsNarrowedAtStart)
{
    TestContext t;
    QDir().mkpath(t.state().UserDataDir);
    QFile::setPermissions(t.state().UserDataDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                     QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    ASSERT_EQ(PrepareUserDataFolder(t.state()), QString());
    // 0x0077 covers every group and other bit in Qt's permission flags, so the check requires all
    // of them to be cleared.
    EXPECT_EQ(QFileInfo(t.state().UserDataDir).permissions() & 0x0077, QFileDevice::Permissions());
}

TEST_F(Output, FileStepFailuresNameThePathAndTheScreenStepStillRuns)
{
    struct Case {
        const char *what;
        QString outputDir;
        std::function<void(const QString &)> arrange;
        QString expectedStart;
    };
    const QString base = t.tempDir;
    // The first case puts a plain file where the folder's parent should be, so creating the folder
    // fails. The second uses /proc, an existing folder in which a regular file cannot be created
    // on Linux. Only that case expects a blank line, after which the system's reason follows.
    const Case cases[] = {
        {"folder cannot be created", base + "/blocked/output",
         [](const QString &dir) {
             QFile f(QFileInfo(dir).path());  // a plain file where the folder's parent should be
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "The output folder " + base + "/blocked/output could not be created, so the job was not written to a file."},
        {"file cannot be created", QStringLiteral("/proc"), [](const QString &) {},
         "The file /proc/20261215093005.out could not be created, so the job was not written to a file.\n\n"},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.what);
        TestContext c;
        c.state().OutputDir = cs.outputDir;
        cs.arrange(cs.outputDir);
        // The printer is off and the screen is on, so the screen window must still open after the
        // file step's failure message.
        setToggles(c, false, true, true);
        c.dialogs.answerMessage(MsgResult::Ok);
        c.dialogs.answerModal([](QDialog *) { return 0; });
        QByteArray j = job;
        const OutputResult r = SendOutput(c.ctx, j);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.fileOk);
        ASSERT_EQ(c.dialogs.messages().size(), 1);
        EXPECT_TRUE(c.dialogs.messages()[0].text.startsWith(cs.expectedStart)) << c.dialogs.messages()[0].text.toStdString();
        EXPECT_EQ(c.dialogs.messages()[0].title, AppTitle);
        EXPECT_TRUE(r.screenShown);
    }
}

TEST_F(Output, HalfWrittenFileIsRemovedAndEarlierFileKept)
{
    setToggles(t, false, false, true);
    QByteArray small = "small";
    // The first, small job takes the base name and must survive the failure that follows.
    ASSERT_TRUE(SendOutput(t.ctx, small).ok());

    // A file size limit makes the second write fail part way.
    rlimit old{};
    // With RLIMIT_FSIZE at 1000 bytes, any write past that size fails. SIGXFSZ is ignored because
    // its default action would end the test process; with it ignored, the write returns an error
    // instead.
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old;
    lim.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    // 100000 bytes is far past the limit, so the write breaks off part way through.
    QByteArray big(100000, 'x');
    t.dialogs.answerMessage(MsgResult::Ok);
    const OutputResult r = SendOutput(t.ctx, big);
    // The limit and the signal handler are restored straight after the call and before any
    // expectation.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r.ok());
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_TRUE(t.dialogs.messages()[0].text.startsWith(
        "The job could not be written to the file " + t.state().OutputDir + "/20261215093005_1.out, so that file was removed."))
        << t.dialogs.messages()[0].text.toStdString();
    // The failed file was named _1 because the earlier file held the base name. After the failure,
    // only the earlier file remains, with its content unchanged.
    EXPECT_EQ(outFiles(t), QStringList{"20261215093005.out"});
    EXPECT_EQ(readFile(t.state().OutputDir + "/20261215093005.out"), small);
}

TEST_F(Output, FullDiskGivesTheSystemsReasonAndLeavesNoFile)
{
    ZORV_REQUIRE_TMPFS(fs, 256);
    // A job that stays in Qt's buffer until the flush, and one written through at once.
    for (const qsizetype size : {qsizetype(100), qsizetype(200000)}) {
        SCOPED_TRACE(size);
        TestContext c;
        twoPrinters(c);
        c.state().OutputDir = fs.path() + QStringLiteral("/output");
        setToggles(c, false, false, true);
        // The folder is made before the filesystem is filled, so that creating the folder is not
        // the step that fails.
        ASSERT_EQ(MakeOwnerOnlyFolder(c.state().OutputDir), QString());
        ASSERT_TRUE(fs.fillLeaving(0));
        c.dialogs.answerMessage(MsgResult::Ok);
        QByteArray j(size, 'j');
        const OutputResult r = SendOutput(c.ctx, j);
        // Space is freed straight after the call, before any assertion can end the case.
        fs.release();
        EXPECT_FALSE(r.ok());
        ASSERT_EQ(c.dialogs.messages().size(), 1);
        // The system's reason follows a blank line after the sentence naming the removed file.
        EXPECT_EQ(c.dialogs.messages()[0].text,
                  "The job could not be written to the file " + c.state().OutputDir +
                      "/20261215093005.out, so that file was removed.\n\nNo space left on device");
        EXPECT_EQ(outFiles(c), QStringList());
    }
}

TEST_F(Output, EmptyJobGoesThroughEveryStep)
{
    setToggles(t, true, true, true);
    // The "unset" sentinel tells a callback that never ran apart from one that showed empty text.
    QString shown = QStringLiteral("unset");
    t.dialogs.answerModal([&](QDialog *d) {
        shown = d->findChild<QPlainTextEdit *>(QStringLiteral("txtOutput"))->toPlainText();
        return 0;
    });
    QByteArray empty;
    const OutputResult r = SendOutput(t.ctx, empty);
    EXPECT_TRUE(r.ok());
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    // An empty job is still sent as a zero-length spooler job, written as a zero-byte file, and
    // shown as empty text.
    EXPECT_TRUE(t.spooler.jobs[0].data.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(r.filePath));
    EXPECT_EQ(QFileInfo(r.filePath).size(), 0);
    EXPECT_EQ(shown, QString());
}

// A spooler that runs out of memory.
class StarvedSpooler : public ISpooler {
public:
    // Every send throws std::bad_alloc, so the printer step fails while allocating.
    SpoolResult sendRaw(const QString &, const QByteArray &, const QString &) override { throw std::bad_alloc(); }
};

TEST_F(Output, OutOfMemoryShowsTheMessageAndSendsNothing)
{
    StarvedSpooler starved;
    // The spooler pointer is swapped for the starved one, which lives on the stack until the test
    // ends, after both calls.
    t.ctx.platform.spooler = &starved;
    setToggles(t, true, true, true);
    t.dialogs.answerMessage(MsgResult::Ok);
    const QByteArray before = job;
    // The fixture's job itself is passed, not a copy, and comparing it with before shows that the
    // message does not take its place.
    const OutputResult r = SendOutput(t.ctx, job);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.outOfMemory);
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList{OutOfMemoryMessage});
    EXPECT_EQ(job, before) << "the job is not replaced by the message";
    EXPECT_FALSE(QFileInfo::exists(t.state().OutputDir));
    EXPECT_FALSE(r.screenShown);

    // SendToTestPrinter shows its own out-of-memory message, so a second OK answer is scripted for
    // it.
    t.dialogs.answerMessage(MsgResult::Ok);
    EXPECT_TRUE(SendToTestPrinter(t.ctx, job).outOfMemory);
}

TEST_F(Output, TestPrinterStepIgnoresTheToggles)
{
    // The test printer is chosen by TestPrinterIndex, apart from PrinterIndex, so index 0 sends to
    // "first" while "MICR 1" stays selected.
    t.state().TestPrinterIndex = 0;
    for (const bool on : {false, true}) {
        setToggles(t, on, on, on);
        // t is reused across both passes, so earlier jobs are cleared to keep the count at exactly
        // one.
        t.spooler.jobs.clear();
        const OutputResult r = SendToTestPrinter(t.ctx, job);
        EXPECT_TRUE(r.ok());
        ASSERT_EQ(t.spooler.jobs.size(), 1);
        EXPECT_EQ(t.spooler.jobs[0].printer, QStringLiteral("first"));
        EXPECT_EQ(t.spooler.jobs[0].data, job);
        EXPECT_EQ(t.spooler.jobs[0].docName, OutputDocumentName);
        EXPECT_FALSE(r.fileTried);
        EXPECT_FALSE(QFileInfo::exists(t.state().OutputDir));
    }

    // An unknown test printer gives the same PrinterNotRecognized message as the main printer
    // step.
    t.spooler.unknownPrinters << QStringLiteral("first");
    t.dialogs.answerMessage(MsgResult::Ok);
    EXPECT_FALSE(SendToTestPrinter(t.ctx, job).ok());
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList{PrinterNotRecognized});
}

TEST_F(Output, OnceTheProgramIsEndingNoStepIsBegunAndNothingIsTold)
{
    // The request comes before the call, or while the printer step's job is sent, as a signal
    // does: that job goes whole, and no step after it is begun.
    const struct {
        const char *when;
        bool duringPrinterJob;
        bool printer, screen, file;
        qsizetype jobs;
    } cases[] = {
        {"before, every step on", false, true, true, true, 0},
        {"before, file and screen only", false, false, true, true, 0},
        {"before, every step off", false, false, false, false, 0},
        {"during the printer's job, every step on", true, true, true, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        TestContext tc;
        twoPrinters(tc);
        // An unscripted screen window is closed instead of waiting, and the empty log below still
        // shows that none opened.
        tc.dialogs.closeUnscriptedModals = true;
        setToggles(tc, c.printer, c.screen, c.file);
        // With duringSend set, the request is noted while the spooler double takes the job. That
        // job therefore goes out whole, giving one job, and no later step is begun.
        if (c.duringPrinterJob)
            tc.spooler.duringSend = NoteTerminationRequest;
        else
            NoteTerminationRequest();
        QByteArray j = job;
        const OutputResult r = SendOutput(tc.ctx, j);
        // NoteTerminationRequest takes no context, so the request outlives TestContext and is
        // cleared right after each call, before the next case or test.
        ForgetTerminationRequest();
        // notBegun is set even in the case where the printer's job went out before the request.
        EXPECT_TRUE(r.notBegun);
        EXPECT_FALSE(r.ok());
        ASSERT_EQ(tc.spooler.jobs.size(), c.jobs);
        if (c.jobs) {
            EXPECT_EQ(tc.spooler.jobs[0].data, job);
        }
        EXPECT_FALSE(r.fileTried);
        EXPECT_TRUE(outFiles(tc).isEmpty());
        EXPECT_FALSE(r.screenShown);
        // The dialog log being empty shows that neither a message box nor the screen window was
        // opened.
        EXPECT_TRUE(tc.dialogs.log.isEmpty()) << "no message, no screen window";
        EXPECT_TRUE(r.message.isEmpty());
    }

    // The test printer's job, as a script sends one to each output of an automatic switch.
    t.state().TestPrinterIndex = 0;
    NoteTerminationRequest();
    const OutputResult r = SendToTestPrinter(t.ctx, job);
    ForgetTerminationRequest();
    EXPECT_TRUE(r.notBegun);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(t.dialogs.log.isEmpty());
}

TEST_F(Output, AJobLeftAsTheProgramEndsIsNamedOnTheStandardError)
{
    // The request comes while the send waits out a silent spooler: no box can be shown then.
    setToggles(t, true, true, true);
    t.dialogs.closeUnscriptedModals = true;
    // The request arrives during the send, and the spooler then reports a write failure that left
    // job 7 queued. The cancel command for it must still reach the user.
    t.spooler.duringSend = NoteTerminationRequest;
    t.spooler.nextResult.status = SpoolResult::WriteFailed;
    t.spooler.nextResult.jobLeft = true;
    t.spooler.nextResult.jobId = 7;
    t.spooler.nextResult.server = QStringLiteral("/tmp/spool/run/cups.sock");
    // gtest's stderr capture must be paired with GetCapturedStderr before another capture starts.
    testing::internal::CaptureStderr();
    const OutputResult r = SendOutput(t.ctx, job);
    const std::string err = testing::internal::GetCapturedStderr();
    ForgetTerminationRequest();
    EXPECT_TRUE(t.dialogs.log.isEmpty()) << "no box, no screen window";
    EXPECT_NE(err.find("job 7 may stay in the queue \"MICR 1\" until it is removed:\n    cancel -h "
                       "/tmp/spool/run/cups.sock 'MICR 1-7'"),
              std::string::npos)
        << err;
    // Standard error holds exactly the returned message plus one newline, so nothing else was
    // printed.
    EXPECT_EQ(err, r.message.toStdString() + "\n");
    EXPECT_TRUE(r.notBegun);
    EXPECT_FALSE(r.fileTried);
}

TEST_F(Output, SelectedPrinterIsTheOneAtPrinterIndex)
{
    // The fixture selects index 1, so "MICR 1" is returned.
    EXPECT_EQ(SetSelectedPrinter(t.ctx), QStringLiteral("MICR 1"));
    t.state().PrinterIndex = 0;
    EXPECT_EQ(SetSelectedPrinter(t.ctx), QStringLiteral("first"));
    t.state().PrinterIndex = 7;
    // Index 7 lies past the two printers, and an empty string comes back instead of a name.
    EXPECT_EQ(SetSelectedPrinter(t.ctx), QString());
}

TEST(CountChar, CountsExactMatches)
{
    const QChar nul(0);
    EXPECT_EQ(CountChar(QString(), nul), 0);
    EXPECT_EQ(CountChar(QStringLiteral("C:/fonts/a.sfp"), nul), 0);
    EXPECT_EQ(CountChar(QStringLiteral("C:/fonts/a.sfp") + nul, nul), 1);
    EXPECT_EQ(CountChar(QStringLiteral("C:/fonts") + nul + "a.sfp" + nul + "b.sfp" + nul, nul), 3);
    // Matching is case-sensitive, so "aAaA" has two 'a'.
    EXPECT_EQ(CountChar(QStringLiteral("aAaA"), QLatin1Char('a')), 2) << "case counts";
    // 40000 matches give 32767, so the count stops at the largest 16-bit signed value.
    EXPECT_EQ(CountChar(QString(40000, QLatin1Char('x')), QLatin1Char('x')), 32767);
}

TEST(ScreenOutput, WindowShapeAndReadableText)
{
    TestContext t;
    t.setPrinters({QStringLiteral("p")});
    setToggles(t, false, true, false);
    bool checked = false;
    t.dialogs.answerModal([&](QDialog *d) {
        checked = true;
        EXPECT_EQ(d->objectName(), QStringLiteral("frmOutput"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("ZORV VQ Printer Utility Output"));
        // The window has no parent, so it opens as its own top-level window.
        EXPECT_EQ(d->parentWidget(), nullptr);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(d->windowIcon().isNull());
        // The text box fills the whole 522 by 306 window at the start and follows it when it is
        // resized.
        EXPECT_EQ(d->size(), QSize(522, 306));
        auto *txt = d->findChild<QPlainTextEdit *>(QStringLiteral("txtOutput"));
        EXPECT_TRUE(txt->isReadOnly());
        // Control bytes appear as bracketed names, and a real line break follows the <LF> name.
        // Some high bytes appear as characters, while others appear as bracketed hex.
        EXPECT_EQ(txt->toPlainText(), QStringLiteral("<ESC>%-12345X@PJL<CR><LF>\n<ESC>E<NUL>\u00e9\u20ac<81><A0><DEL>"));
        EXPECT_EQ(txt->geometry(), QRect(0, 0, 522, 306));
        d->show();
        d->resize(700, 400);
        EXPECT_EQ(txt->geometry(), QRect(0, 0, 700, 400));
        d->close();
        return 0;
    });
    // The length 23 is given because the job holds a NUL. The "\x1b" "E" split stops E from being
    // read as another hex digit of the escape.
    QByteArray j("\x1b%-12345X@PJL\r\n\x1b" "E\0\xe9\x80\x81\xa0\x7f", 23);
    SendOutput(t.ctx, j);
    EXPECT_TRUE(checked);
}

TEST(ScreenOutput, EveryControlByteHasAName)
{
    QByteArray all;
    // All 256 byte values go into one job, so every naming rule is exercised at once.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = frmOutput::Readable(all);
    for (const char *name : {"<NUL>", "<SOH>", "<BEL>", "<BS>", "<HT>", "<VT>", "<FF>", "<SO>", "<SI>", "<DC1>",
                             "<CAN>", "<SUB>", "<ESC>", "<FS>", "<US>", "<DEL>", "<8D>", "<8F>", "<90>", "<9D>",
                             "<AD>"})
        EXPECT_TRUE(text.contains(QLatin1String(name))) << name;
    // Every character of the result is printable except the line breaks.
    for (const QChar c : text)
        EXPECT_TRUE(c == QLatin1Char('\n') || c.isPrint()) << int(c.unicode());
    // Exactly one line break appears, and it comes from the single LF byte in the input.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 1);
}

} // namespace
