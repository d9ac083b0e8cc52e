// The real program asked to end (SIGTERM, SIGINT, SIGHUP) as it starts or in the middle of a run
// (a box, a page, a pause, a send), and losing its display: it ends in time, writes the settings
// store as a close does, and nothing of the run goes on after the signal. A plugin of the tests
// (tests/drive) brings it into the state first.
#include "doubles.h"
#include "e2e.h"
#include "settingsstore.h"
#include "spoolerproxy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <optional>

namespace {

const QString Program = QStringLiteral(ZORV_PROGRAM_DIR "/zorv-printer-utility");
const QString ProductTypes = QStringLiteral("Product Type");

// The program, driven through the steps given (see tests/drive/drive.cpp), in a home of its own.
class Driven {
public:
    void start(const E2eSpooler &s, const QStringList &args, const QStringList &steps,
               const QProcessEnvironment &extra = QProcessEnvironment())
    {
        QProcessEnvironment env = extra;
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ZORV_DRIVE_PLUGINS));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zorvdrive"));
        env.insert(QStringLiteral("ZORV_DRIVE"), steps.join(QLatin1Char('\n')));
        startProgram(app, Program, s, home.path(), configHome(), args, env);
    }
    ~Driven()
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
    }
    QString configHome() const { return home.path() + QStringLiteral("/config"); }
    QString storePath() const
    {
        return configHome() + QStringLiteral("/zorv-printer-utility/zorv-printer-utility.ini");
    }
    // Waits for a line of the program's output; false when it does not come in time.
    bool waitFor(const QByteArray &line, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!log.contains(line) && t.elapsed() < timeoutMs) {
            if (!app.waitForReadyRead(100) && app.state() == QProcess::NotRunning)
                break;
            log += app.readAll();
        }
        return log.contains(line);
    }
    // After the plugin's "signal": the program has ended the normal way within two seconds.
    void expectEndsInTimeWithStatus0()
    {
        ASSERT_TRUE(waitFor("zorv-drive: signal", 90000)) << log.toStdString();
        QElapsedTimer t;
        t.start();
        const bool ended = app.waitForFinished(2000);
        log += app.readAll();
        ASSERT_TRUE(ended) << "still running " << t.elapsed() << " ms after the signal\n" << log.toStdString();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << log.toStdString();
        EXPECT_EQ(app.exitCode(), 0) << log.toStdString();
    }

    QTemporaryDir home;
    QProcess app;
    QByteArray log;
};

// The store as a fresh home's first start finds it: one type for the spooler's default queue.
void seedStore(const QString &path, const QString &queue, const QString &type,
               const std::map<QString, QString> &scripts = {})
{
    QSettingsStore seed(path);
    ASSERT_TRUE(seed.save(ProductTypes, queue, type));
    for (const auto &[name, value] : scripts)
        ASSERT_TRUE(seed.save(QStringLiteral("Scripts"), name, value));
    ASSERT_EQ(seed.flush(), QString());
}

// The store as a close writes it: every listed queue typed, the seeded one as it was.
void expectStoreWrittenAsOnClose(const QString &path, const E2eSpooler &s, const QString &type)
{
    QSettingsStore saved(path);
    EXPECT_EQ(saved.get(ProductTypes, s.queue), type);
    EXPECT_EQ(saved.get(ProductTypes, s.queue2), QStringLiteral("Other Printer"));
}

// Names, sizes and times of a folder's files: what a write would change.
QStringList snapshot(const QString &folder)
{
    QStringList out;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : files)
        out << QStringLiteral("%1 %2 %3").arg(f.fileName()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
    return out;
}

const QString UserData = QStringLiteral(ZORV_PROGRAM_DIR "/UserData");

// The run up to the wizard's save page, a new client's name typed there.
const QStringList ToSavePage = {
    "shown frmMain/fgPrinters",
    "trigger mnuKVBSettingsWizard",
    "click frmKVBWizard/btnNext",
    "click frmSequentialMICR/btnNext",
    "click frmEmailSerSetting/btnNext",
    "type frmNetworkServiceWizard/edtIPAddress 127.0.0.1",
    "click frmNetworkServiceWizard/btnNext",
    "check frmSaveUpdate/cboxSave",
    "type frmSaveUpdate/edtBankName Termination Bank",
};

}  // namespace

// The wizard's keyword, the spooler's default queue of a type that has the wizard.
class WizardTermination : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZORV_REQUIRE_SPOOLER(found);
        spooler = found;
        spooler->reset();
        // The client list as the wizard's start page makes it when there is none, before the signal.
        const QString list = UserData + QStringLiteral("/ProfileList.lst");
        if (!QFileInfo::exists(list)) {
            ASSERT_TRUE(writeFile(list, "New Client\r\n"));
        }
        userData = snapshot(UserData);
    }
    // Runs the steps; the program ends in time after their "signal", its store written.
    void runToTheSignal(const QStringList &steps, const QProcessEnvironment &env = QProcessEnvironment())
    {
        seedStore(p.storePath(), spooler->queue, FontCard);
        p.start(*spooler, {QStringLiteral("NETLINEADMINMODE")}, steps, env);
        ASSERT_NO_FATAL_FAILURE(p.expectEndsInTimeWithStatus0());
        expectStoreWrittenAsOnClose(p.storePath(), *spooler, FontCard);
    }
    // No client's profile or list written, no job sent.
    void expectNothingWrittenOrSent(int quietMs)
    {
        QThread::msleep(quietMs);
        EXPECT_EQ(snapshot(UserData), userData);
        EXPECT_TRUE(noFurtherCaptures(spooler->captureDir, 0, 500));
    }

    const QString FontCard = QStringLiteral("MICR Font Card / DIMM");
    std::optional<E2eSpooler> spooler;
    QStringList userData;
    Driven p;
};

TEST_F(WizardTermination, APageTwoDeepEndsWithTheProgram)
{
    runToTheSignal({"shown frmMain/fgPrinters", "trigger mnuKVBSettingsWizard", "click frmKVBWizard/btnNext",
                    "click frmSequentialMICR/btnNext", "shown frmEmailSerSetting", "signal TERM"});
    expectNothingWrittenOrSent(500);
}

TEST_F(WizardTermination, TheSaveAndUpdatePauseEndsWithNothingSavedOrSent)
{
    // The card's port, where nothing must connect.
    QTcpServer card;
    ASSERT_TRUE(card.listen(QHostAddress::LocalHost));
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZORV_NETWORK_CARD_PORT"), QString::number(card.serverPort()));
    // Signalled in the middle of the two-second pause before the save and the update.
    runToTheSignal(ToSavePage + QStringList{"check frmSaveUpdate/cboxUpdate", "click frmSaveUpdate/btnOK", "wait 600",
                                            "signal HUP"},
                   env);
    // Had the pause gone on: the client's profile and the list written, the jobs and the card's lines sent.
    expectNothingWrittenOrSent(2500);
    EXPECT_FALSE(card.waitForNewConnection(0)) << "the card was reached after the signal";
}

TEST(TerminationE2e, ASignalBeforeAnyWindowClosesTheProgramOnceLoaded)
{
    ZORV_REQUIRE_SPOOLER(s);
    for (const char *sig : {"TERM", "INT", "HUP"}) {
        SCOPED_TRACE(sig);
        s.reset();
        Driven p;
        seedStore(p.storePath(), s.queue, QStringLiteral("MICR Secure Printer"));
        // Sent while the application is being made, before the load and its windows.
        p.start(s, {}, {QStringLiteral("early ") + QLatin1String(sig)});
        ASSERT_TRUE(p.waitFor("zorv-drive: signal", 90000)) << p.log.toStdString();
        ASSERT_TRUE(p.app.waitForFinished(30000)) << "still running after the load\n" << p.log.toStdString();
        p.log += p.app.readAll();
        EXPECT_EQ(p.app.exitStatus(), QProcess::NormalExit) << p.log.toStdString();
        EXPECT_EQ(p.app.exitCode(), 0) << p.log.toStdString();
        expectStoreWrittenAsOnClose(p.storePath(), s, QStringLiteral("MICR Secure Printer"));
    }
}

TEST(TerminationE2e, ASignalBeforeTheStartsMessageEndsTheProgramWithoutTheMessage)
{
    ZORV_REQUIRE_SPOOLER(s);
    // No spooler: the start's message comes up after the signal, which must not wait for it.
    QProcessEnvironment env;
    env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent-zorv/cups.sock"));
    for (const char *sig : {"TERM", "INT", "HUP"}) {
        SCOPED_TRACE(sig);
        Driven p;
        p.start(s, {}, {QStringLiteral("early ") + QLatin1String(sig)}, env);
        ASSERT_TRUE(p.waitFor("zorv-drive: signal", 90000)) << p.log.toStdString();
        QElapsedTimer t;
        t.start();
        const bool ended = p.app.waitForFinished(10000);
        p.log += p.app.readAll();
        ASSERT_TRUE(ended) << "still running, its message waiting\n" << p.log.toStdString();
        EXPECT_LT(t.elapsed(), 2000);
        EXPECT_EQ(p.app.exitStatus(), QProcess::NormalExit) << p.log.toStdString();
        EXPECT_EQ(p.app.exitCode(), 1) << p.log.toStdString();  // the start could not list the printers
    }
}

TEST(TerminationE2e, TheStartAgainstATricklingSpoolerGivesUpAndEndsOnASignal)
{
    ZORV_REQUIRE_SPOOLER(s);
    // Every answer's body a byte every 400 ms, from the first request, or only after the first
    // connection (the probe answered, the list trickles).
    using P = SpoolerProxy;
    const struct {
        const char *what;
        QList<SpoolerProxy::Rule> first;
    } cases[] = {{"every answer", {}}, {"after the probe", {P::pass()}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SpoolerProxy proxy(s.server.toUtf8(), c.first, P::trickleAnswers(400));
        ASSERT_TRUE(proxy.ok());
        QProcessEnvironment env;
        env.insert(QStringLiteral("CUPS_SERVER"), QString::fromUtf8(proxy.address()));
        Driven p;
        p.start(s, {}, {QStringLiteral("box"), QStringLiteral("signal TERM")}, env);
        // The start's message, that the spooler could not be reached, within its deadlines.
        ASSERT_TRUE(p.waitFor("zorv-drive: done 0", 25000)) << "no message of the start\n" << p.log.toStdString();
        ASSERT_TRUE(p.waitFor("zorv-drive: signal", 5000)) << p.log.toStdString();
        QElapsedTimer t;
        t.start();
        const bool ended = p.app.waitForFinished(2000);
        p.log += p.app.readAll();
        ASSERT_TRUE(ended) << "still running " << t.elapsed() << " ms after the signal\n" << p.log.toStdString();
        EXPECT_EQ(p.app.exitStatus(), QProcess::NormalExit) << p.log.toStdString();
        EXPECT_EQ(p.app.exitCode(), 1) << p.log.toStdString();  // the start could not list the printers
    }
}

TEST(TerminationE2e, AHangupIgnoredAtTheStartStaysIgnored)
{
    ZORV_REQUIRE_SPOOLER(s);
    s.reset();
    Driven p;
    seedStore(p.storePath(), s.queue, QStringLiteral("MICR Secure Printer"));
    p.app.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });  // as nohup starts it
    p.start(s, {}, {"shown frmMain/fgPrinters", "say up"});
    ASSERT_TRUE(p.waitFor("zorv-drive: up", 90000)) << p.log.toStdString();
    ::kill(pid_t(p.app.processId()), SIGHUP);
    ASSERT_FALSE(p.app.waitForFinished(1500)) << "ended on SIGHUP\n" << p.log.toStdString();
    ::kill(pid_t(p.app.processId()), SIGTERM);
    ASSERT_TRUE(p.app.waitForFinished(5000)) << p.log.toStdString();
    EXPECT_EQ(p.app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.app.exitCode(), 0);
    expectStoreWrittenAsOnClose(p.storePath(), s, QStringLiteral("MICR Secure Printer"));
}

TEST(TerminationE2e, AScriptRunSignalledAtItsFirstMessageSendsNoFurtherStep)
{
    ZORV_REQUIRE_SPOOLER(s);
    s.reset();
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString product = data.path() + QStringLiteral("/Products/Board/");
    ASSERT_TRUE(writeFile(product + "Board.zsf", "Load.TXT\r\nA.PCL\r\nB.PCL\r\nC.PCL\r\n"));
    ASSERT_TRUE(writeFile(product + "Messages/Load.TXT", "Load the check stock."));
    for (const char *step : {"A", "B", "C"})
        ASSERT_TRUE(writeFile(product + "Files/" + step + ".PCL", QByteArray("step ") + step));
    Driven p;
    seedStore(p.storePath(), s.queue, QStringLiteral("MICR Printer"),
              {{"IfcAdvanced", "1"},
               {"ScriptLocM1", data.path() + "/Scripts/"},
               {"ScriptLocM2", data.path() + "/Products/"},
               {"FirmwareLocM2", data.path() + "/none/"}});
    p.start(s, {QStringLiteral("PLANTREVEAL")},
            {"shown frmMain/fgPrinters", "trigger mnuManufacturijngScripts", "row frmTestPrinter2/lstProducts 0",
             "trigger mnuOptionsSelect", "click frmTestPrinter2/cmdDownload", "box", "signal INT"});
    ASSERT_NO_FATAL_FAILURE(p.expectEndsInTimeWithStatus0());
    expectStoreWrittenAsOnClose(p.storePath(), s, QStringLiteral("MICR Printer"));
    EXPECT_TRUE(noFurtherCaptures(s.captureDir, 0, 3000)) << "a step after the signal was sent";
}

namespace {

// The private spooler's spool folder (CUPS_SERVER is <dir>/run/cups.sock): cupsd takes in a
// document there under a name of eight hex digits and renames it when the document is whole.
QString spoolFolder(const E2eSpooler &s) { return QFileInfo(s.server).dir().filePath(QStringLiteral("../spool")); }

// The size of the largest document being taken in, or -1 when none is.
qint64 documentComing(const QString &spool)
{
    static const QRegularExpression name(QStringLiteral("^[0-9a-f]{8}$"));
    qint64 size = -1;
    for (const QFileInfo &f : QDir(spool).entryInfoList(QDir::Files))
        if (name.match(f.fileName()).hasMatch())
            size = std::max(size, f.size());
    return size;
}

// A product whose script is three data steps, the first large enough to be still on its way to
// the spooler when the program is asked to end, in the production folders the store names.
class RunOfSends : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZORV_REQUIRE_SPOOLER(found);
        spooler = found;
        spooler->reset();
        ASSERT_TRUE(data.isValid());
        const QString product = data.path() + QStringLiteral("/Products/Board/");
        ASSERT_TRUE(writeFile(product + "Board.zsf", "A.PCL\r\nB.PCL\r\nC.PCL\r\n"));
        stepA = "step A\n" + QByteArray("\x1b*p0x0Y0123456789 ").repeated((128 << 20) / 20);
        ASSERT_TRUE(writeFile(product + "Files/A.PCL", stepA));
        ASSERT_TRUE(writeFile(product + "Files/B.PCL", "step B"));
        ASSERT_TRUE(writeFile(product + "Files/C.PCL", "step C"));
    }
    void TearDown() override
    {
        if (spooler)
            spooler->reset();  // the large capture
    }
    // Seeds the store with these queues' types and the production folders.
    void seed(const QStringList &queues)
    {
        seedStore(p.storePath(), spooler->queue, MicrPrinter,
                  {{"IfcAdvanced", "1"},
                   {"ScriptLocM1", data.path() + "/Scripts/"},
                   {"ScriptLocM2", data.path() + "/Products/"},
                   {"FirmwareLocM2", data.path() + "/none/"}});
        QSettingsStore store(p.storePath());
        for (const QString &q : queues)
            ASSERT_TRUE(store.save(ProductTypes, q, MicrPrinter));
        ASSERT_EQ(store.flush(), QString());
    }
    // Starts the run (after the steps that choose the printer) and interrupts it once the first
    // step's document is coming in to the spooler; then the program must end within two seconds
    // of that document's end, with `status`.
    void runAndInterrupt(const QStringList &choosePrinter, const std::function<void()> &interrupt, int status,
                         const QProcessEnvironment &env = QProcessEnvironment())
    {
        p.start(*spooler, {QStringLiteral("PLANTREVEAL")},
                choosePrinter + QStringList{"trigger mnuManufacturijngScripts", "row frmTestPrinter2/lstProducts 0",
                                            "trigger mnuOptionsSelect", "say executing",
                                            "click frmTestPrinter2/cmdDownload"},
                env);
        ASSERT_TRUE(p.waitFor("zorv-drive: executing", 90000)) << p.log.toStdString();
        const QString spool = spoolFolder(*spooler);
        QElapsedTimer t;
        t.start();
        while (documentComing(spool) < (1 << 20) && t.elapsed() < 60000 && p.app.state() == QProcess::Running)
            QThread::usleep(2000);
        ASSERT_GE(documentComing(spool), 1 << 20) << "the first step was not seen coming\n" << p.log.toStdString();
        interrupt();
        // The document's end: it is whole and renamed.
        qint64 documentEnd = -1;
        while (!p.app.waitForFinished(5) && t.elapsed() < 120000)
            if (documentEnd < 0 && documentComing(spool) < 0)
                documentEnd = t.elapsed();
        const qint64 end = t.elapsed();
        p.log += p.app.readAll();
        ASSERT_EQ(p.app.state(), QProcess::NotRunning) << p.log.toStdString();
        if (documentEnd < 0)
            documentEnd = end;
        EXPECT_LE(end - documentEnd, 2000) << p.log.toStdString();
        EXPECT_EQ(p.app.exitStatus(), QProcess::NormalExit) << p.log.toStdString();
        EXPECT_EQ(p.app.exitCode(), status) << p.log.toStdString();
    }
    // Exactly the first step reached a printer, whole, and nothing after it.
    void expectOnlyTheFirstStep()
    {
        const QList<QByteArray> first = waitForCaptures(spooler->captureDir, 1, 60000);
        ASSERT_EQ(first.size(), 1);
        EXPECT_TRUE(first[0] == stepA) << "the first step arrived with " << first[0].size() << " bytes";
        EXPECT_TRUE(noFurtherCaptures(spooler->captureDir, 1, 3000)) << "a step after the signal was sent";
        EXPECT_EQ(captureCount(spooler->captureDir2), 0) << "a switch output after the signal was sent";
    }
    void signal(int sig) { ASSERT_EQ(::kill(pid_t(p.app.processId()), sig), 0); }

    const QString MicrPrinter = QStringLiteral("MICR Printer");
    std::optional<E2eSpooler> spooler;
    QTemporaryDir data;
    QByteArray stepA;
    Driven p;
};

}  // namespace

TEST_F(RunOfSends, ASignalDuringTheFirstSendLetsItFinishAndSendsNoFurtherStep)
{
    seed({});
    runAndInterrupt(
        {"shown frmMain/fgPrinters"}, [this] { signal(SIGINT); }, 0);
    expectStoreWrittenAsOnClose(p.storePath(), *spooler, MicrPrinter);
    expectOnlyTheFirstStep();
}

TEST_F(RunOfSends, ASignalDuringTheFirstSwitchOutputSendsToNoFurtherOutput)
{
    const SwitchQueues outputs(*spooler);
    ASSERT_TRUE(outputs.ok());
    seed({outputs.outA});
    runAndInterrupt(
        {"shown frmMain/fgPrinters", "pick frmMain/fgPrinters " + outputs.outA}, [this] { signal(SIGTERM); }, 0);
    expectStoreWrittenAsOnClose(p.storePath(), *spooler, MicrPrinter);
    expectOnlyTheFirstStep();
}

namespace {

// An X server of the test's own on a free display; stopped (killed) with the object.
class OwnDisplay {
public:
    bool start()
    {
        for (int n = 140; n < 240; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            server.start(QStringLiteral("Xvfb"),
                         {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!server.waitForStarted(5000))
                return false;
            QElapsedTimer t;
            t.start();
            while (server.state() == QProcess::Running && t.elapsed() < 10000) {
                if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    display = QStringLiteral(":%1").arg(n);
                    return true;
                }
                QThread::msleep(50);
            }
            server.kill();
            server.waitForFinished(5000);  // taken meanwhile: the next one
        }
        return false;
    }
    ~OwnDisplay()
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(5000);
        }
    }
    QProcess server;
    QString display;
};

}  // namespace

TEST(TerminationE2e, AProductTypeChosenIsKeptWhenTheDisplayGoes)
{
    ZORV_REQUIRE_SPOOLER(s);
    s.reset();
    OwnDisplay x;
    if (!x.start()) {
        if (e2eStrict())
            FAIL() << "no X server of the test's own (Xvfb, package xvfb)";
        GTEST_SKIP() << "no Xvfb";
    }
    Driven p;
    seedStore(p.storePath(), s.queue, QStringLiteral("MICR Secure Printer"));
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), x.display);
    // "MICR Printer" from the product popup, for the selected printer (the spooler's default).
    p.start(s, {}, {"shown frmMain/fgPrinters", "trigger mnuProductList_4", "wait 300", "say chosen"}, env);
    ASSERT_TRUE(p.waitFor("zorv-drive: chosen", 90000)) << p.log.toStdString();
    ::kill(pid_t(x.server.processId()), SIGTERM);
    ASSERT_TRUE(p.app.waitForFinished(10000)) << "the program did not end with its display";
    p.log += p.app.readAll();
    // Qt's X11 layer ends it with status 1; it did not crash on the way.
    EXPECT_EQ(p.app.exitStatus(), QProcess::NormalExit) << p.log.toStdString();
    EXPECT_EQ(p.app.exitCode(), 1) << p.log.toStdString();
    EXPECT_TRUE(p.log.contains("The X11 connection broke")) << p.log.toStdString();
    expectStoreWrittenAsOnClose(p.storePath(), s, QStringLiteral("MICR Printer"));
}

TEST_F(RunOfSends, TheDisplayLostDuringTheFirstSendEndsTheRunThere)
{
    OwnDisplay x;
    if (!x.start()) {
        if (e2eStrict())
            FAIL() << "no X server of the test's own (Xvfb, package xvfb)";
        GTEST_SKIP() << "no Xvfb";
    }
    seed({});
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), x.display);
    runAndInterrupt(
        {"shown frmMain/fgPrinters"}, [&x] { ::kill(pid_t(x.server.processId()), SIGTERM); }, 1, env);
    EXPECT_TRUE(p.log.contains("The X11 connection broke")) << p.log.toStdString();
    expectStoreWrittenAsOnClose(p.storePath(), *spooler, MicrPrinter);
    expectOnlyTheFirstStep();
}
