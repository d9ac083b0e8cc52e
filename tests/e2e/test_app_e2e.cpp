// The real program against the private spooler: its printer list holds the spooler's queues.
#include "doubles.h"
#include "e2e.h"
#include "frmMain.h"
#include "settingsstore.h"
#include "tmpfs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <sys/stat.h>

namespace {

// Starts the program, lets it come up past the splash, then asks it with SIGTERM to end, which
// closes its window the normal way (saving one product type per listed printer).
void startThenTerminate(QProcess &app, const QString &exe, const E2eSpooler &s, const QString &home,
                        const QString &configHome, const QProcessEnvironment &extra = QProcessEnvironment())
{
    // Starts the program with the private spooler and the given home and config folders, plus any
    // extra environment.
    startProgram(app, exe, s, home, configHome, {}, extra);
    ASSERT_TRUE(app.waitForStarted(10000));
    // A termination request during the load would wait for its end anyway.
    EXPECT_FALSE(app.waitForFinished(3500)) << app.readAll().toStdString();
    ASSERT_EQ(app.state(), QProcess::Running);
    ::kill(pid_t(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << app.readAll().toStdString();
    EXPECT_EQ(app.exitCode(), 0);
}

// lpstat -e prints one queue name per line; empty lines are dropped.
QStringList spoolerQueues(const E2eSpooler &s)
{
    QString out;
    cupsTool(s, QStringLiteral("lpstat"), {QStringLiteral("-e")}, &out);
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Queues this file adds for a while; the other test leaves them out of its comparison.
const QString OwnPrefix = QStringLiteral("ZORV_AppE2e_");

// Removes the queues this file adds, so the comparison in the other test does not depend on them.
QStringList withoutOwn(QStringList names)
{
    names.removeIf([](const QString &n) { return n.startsWith(OwnPrefix); });
    return names;
}

// Returns the lpadmin exit code, 0 on success.
int lpadmin(const E2eSpooler &s, const QStringList &args) { return cupsTool(s, QStringLiteral("lpadmin"), args); }

} // namespace

TEST(AppE2e, SwitchPortAndOddNamesFromTheRealPrinterList)
{
    ZORV_REQUIRE_SPOOLER(s);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // The process id in the name keeps queues from concurrent runs apart.
    const QString sw = OwnPrefix + QStringLiteral("Switch_") + pid;
    const QString odd = OwnPrefix + QStringLiteral("Süd_") + pid;
    // The device URI carries percent-encoded blanks and parentheses; the port column is expected
    // to show them decoded.
    ASSERT_EQ(lpadmin(s, {"-p", sw, "-v", "socket://127.0.0.1:9/LPT1-%20%20PA%20(auto%20switch)", "-E"}), 0);
    ASSERT_EQ(lpadmin(s, {"-p", odd, "-v", "socket://127.0.0.1:9", "-E"}), 0);
    // The queues are removed in the destructor, so an ASSERT that returns early still leaves the
    // spooler as it was.
    struct Cleanup {
        const E2eSpooler &s;
        QStringList queues;
        ~Cleanup()
        {
            for (const QString &q : queues)
                lpadmin(s, {"-x", q});
        }
    } cleanup{s, {sw, odd}};

    // Points the in-process printer list at the private spooler.
    qputenv("CUPS_SERVER", s.server.toLocal8Bit());
    TestContext t;
    CupsPrinterList real;
    t.ctx.platform.printers = &real;
    t.state().CommandLine = QStringLiteral("PLANTREVEAL");
    frmMain form(t.ctx);
    // Replaced by a lambda that does nothing, so a call to it from the form has no effect in the
    // test.
    form.endProgram = [] {};
    ASSERT_TRUE(form.Form_Load());
    int swRow = -1, oddRow = -1;
    for (int r = 0; r < form.fgPrinters->rowCount(); ++r) {
        const QString name = form.fgPrinters->item(r, frmMain::ColName)->text();
        swRow = name == sw ? r : swRow;
        oddRow = name == odd ? r : oddRow;
    }
    ASSERT_GE(swRow, 0);
    ASSERT_GE(oddRow, 0);
    EXPECT_EQ(form.fgPrinters->item(swRow, frmMain::ColPort)->text(),
              QStringLiteral("socket://127.0.0.1:9/LPT1-  PA (auto switch)"));
    const int swIndex = form.fgPrinters->item(swRow, frmMain::ColIndex)->text().toInt();
    // The queue whose port names LPT1 fills switch slot 1 with its printer index; slots 2 to 8
    // stay at -1.
    EXPECT_EQ(t.state().SwitchPrinter[1], swIndex);
    for (int k = 2; k <= 8; ++k)
        EXPECT_EQ(t.state().SwitchPrinter[size_t(k)], -1) << k;
    // The spooler's default queue is the one selected.
    EXPECT_EQ(t.state().Printers.at(t.state().PrinterIndex).name, s.queue);
}

TEST(AppE2e, ProgramListsTheSpoolersQueuesAndSavesTheirTypes)
{
    ZORV_REQUIRE_SPOOLER(s);
    const QString exe = QStringLiteral(ZORV_PROGRAM_DIR "/zorv-printer-utility");
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << "build the zorv-printer-utility target first: " << exe.toStdString();
    // Own queues are left out because the other test may add them while this one runs.
    const QStringList queues = withoutOwn(spoolerQueues(s));
    ASSERT_TRUE(queues.contains(s.queue)) << queues.join(' ').toStdString();

    // A fresh per-user settings store holding one known and one vanished printer.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString ini = home.path() + QStringLiteral("/config/zorv-printer-utility/zorv-printer-utility.ini");
    {
        QSettingsStore seed(ini);
        ASSERT_TRUE(seed.save(QStringLiteral("Product Type"), s.queue, QStringLiteral("MICR Secure Printer")));
        ASSERT_TRUE(seed.save(QStringLiteral("Product Type"), QStringLiteral("Gone Printer"), QStringLiteral("MICR Printer")));
    }

    QProcess app;
    ASSERT_NO_FATAL_FAILURE(startThenTerminate(app, exe, s, home.path(), home.path() + QStringLiteral("/config")));

    QSettingsStore saved(ini);
    const QList<QPair<QString, QString>> types = saved.getAll(QStringLiteral("Product Type"));
    QStringList listed;
    for (const auto &kv : types) {
        if (kv.first.startsWith(OwnPrefix))
            continue;
        listed << kv.first;
        // The known queue keeps its saved type, and every other listed queue is saved as "Other
        // Printer".
        EXPECT_EQ(kv.second, kv.first == s.queue ? QStringLiteral("MICR Secure Printer") : QStringLiteral("Other Printer"))
            << kv.first.toStdString();
    }
    QStringList expected = queues;
    expected.sort();
    listed.sort();
    // After sorting, the saved keys are exactly the spooler's queues, so "Gone Printer" is dropped
    // from the store.
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(listed.contains(QStringLiteral("Gone Printer")));
}

TEST(AppE2e, TerminationWhileTheExitsMessageWaitsEndsTheProgram)
{
    ZORV_REQUIRE_SPOOLER(s);
    ZORV_REQUIRE_TMPFS(config, 256);
    const QString exe = QStringLiteral(ZORV_PROGRAM_DIR "/zorv-printer-utility");
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
    // The store on a full disk: the exit's rewrite fails and its message waits for an answer.
    const QString ini = config.path() + QStringLiteral("/zorv-printer-utility/zorv-printer-utility.ini");
    {
        QSettingsStore seed(ini);
        ASSERT_TRUE(seed.save(QStringLiteral("Product Type"), s.queue, QStringLiteral("MICR Secure Printer")));
        // An empty string from flush means the seed reached the file.
        ASSERT_EQ(seed.flush(), QString());
    }
    const QByteArray before = readFile(ini);
    // Fills the file system with no room left, so the rewrite on exit cannot succeed.
    ASSERT_TRUE(config.fillLeaving(0));

    QTemporaryDir home;
    QProcess app;
    startProgram(app, exe, s, home.path(), config.path());
    ASSERT_TRUE(app.waitForStarted(10000));
    EXPECT_FALSE(app.waitForFinished(3500)) << app.readAll().toStdString();
    ASSERT_EQ(app.state(), QProcess::Running);

    // The first request closes the window; the save fails and its message waits.
    ::kill(pid_t(app.processId()), SIGTERM);
    EXPECT_FALSE(app.waitForFinished(2000)) << "the message of the failed save was not shown";
    // Still running means the failed save's message is waiting for an answer.
    ASSERT_EQ(app.state(), QProcess::Running);
    // The second one, while the message waits, ends the program.
    ::kill(pid_t(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(10000)) << "a termination request while the message waits did not end the program";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << app.readAll().toStdString();
    EXPECT_EQ(app.exitCode(), 0);
    // The failed rewrite left the store's bytes as they were before the start.
    EXPECT_TRUE(readFile(ini) == before);
    // No temporary or partial file is left next to the store.
    EXPECT_EQ(QDir(config.path() + QStringLiteral("/zorv-printer-utility")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("zorv-printer-utility.ini")});
}

TEST(AppE2e, AStorePathThatIsNoFileNeitherStopsTheStartNorIsTouched)
{
    ZORV_REQUIRE_SPOOLER(s);
    const QString exe = QStringLiteral(ZORV_PROGRAM_DIR "/zorv-printer-utility");
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
    // Each case puts something that is not a regular file at the store path: a link to an endless
    // device, a FIFO whose open would block, and a folder.
    const struct {
        const char *what;
        std::function<bool(const QString &)> make;
    } cases[] = {
        {"a link to /dev/zero", [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        {"a FIFO", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"a folder", [](const QString &p) { return QDir().mkpath(p); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const QString folder = home.path() + QStringLiteral("/config/zorv-printer-utility");
        const QString ini = folder + QStringLiteral("/zorv-printer-utility.ini");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(c.make(ini));
        struct stat before = {};
        // lstat does not follow links, so the link itself is recorded rather than /dev/zero.
        ASSERT_EQ(::lstat(QFile::encodeName(ini).constData(), &before), 0);

        // Up, with the message about the store waiting; neither stuck nor grown without bound.
        QProcess app;
        ASSERT_NO_FATAL_FAILURE(startThenTerminate(app, exe, s, home.path(), home.path() + QStringLiteral("/config")));

        struct stat after = {};
        ASSERT_EQ(::lstat(QFile::encodeName(ini).constData(), &after), 0);
        // The same inode shows the program did not replace the path with a new file.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the path was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        // Nothing was added beside the store, such as a temporary file.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("zorv-printer-utility.ini")});
        if (QFileInfo(ini).isDir()) {
            // The folder case must also stay empty inside.
            EXPECT_TRUE(QDir(ini).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        }
    }
}

TEST(AppE2e, TheOtherSettingsFilesThatAreNoFilesNeitherStopTheStartNorAreTouched)
{
    ZORV_REQUIRE_SPOOLER(s);
    const QString exe = QStringLiteral(ZORV_PROGRAM_DIR "/zorv-printer-utility");
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
    // FIFOs at the organisation's file and at a system-wide one, whose opens would wait forever.
    QTemporaryDir home;
    // The user's config folder, and a separate folder used as the system-wide config search path.
    const QString config = home.path() + QStringLiteral("/config"), system = home.path() + QStringLiteral("/xdg");
    const QStringList fifos = {config + QStringLiteral("/zorv-printer-utility.ini"),
                               system + QStringLiteral("/zorv-printer-utility/zorv-printer-utility.ini")};
    for (const QString &fifo : fifos) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(fifo).path()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    }
    QProcessEnvironment env;
    // Makes the system-wide settings search look in the folder that holds the second FIFO.
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), system);

    QProcess app;
    ASSERT_NO_FATAL_FAILURE(startThenTerminate(app, exe, s, home.path(), config, env));

    for (const QString &fifo : fifos) {
        struct stat st = {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
        // Both paths must still be FIFOs, so the program did not replace them.
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << fifo.toStdString();
    }
    // The user's own store was used: the close saved the listed queues' types.
    QSettingsStore saved(config + QStringLiteral("/zorv-printer-utility/zorv-printer-utility.ini"));
    // The close saved the spooler's queue with "Other Printer", so the per-user store was written
    // even with both FIFOs present.
    EXPECT_EQ(saved.get(QStringLiteral("Product Type"), s.queue), QStringLiteral("Other Printer"));
}
