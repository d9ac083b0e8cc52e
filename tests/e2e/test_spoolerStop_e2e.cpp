// Stopping the private spooler (scripts/spooler stop, as scripts/run does when the utility ends):
// the jobs it holds reach the capture printers whole first, those that cannot are named, and a
// capture printer stopped mid-job never names a job it did not receive whole. Once begun, the stop
// runs to its end whatever signals come, also under scripts/run on a terminal that goes away.
#include "doubles.h"
#include "e2e.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <optional>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString SpoolerScript = QStringLiteral(ZORV_SOURCE_DIR "/scripts/spooler");

// 128 MiB, each 8-byte word its own offset: a lost or repeated stretch anywhere shows.
const QString &bigJobFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QByteArray bytes(128 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); i += 8) {
            const quint64 word = quint64(i);
            std::memcpy(bytes.data() + i, &word, 8);
        }
        const QString p = dir.filePath(QStringLiteral("big.bin"));
        return writeFile(p, bytes) ? p : QString();
    }();
    return path;
}

// A program on a terminal of the test's own (a pty), as the leader of its session, as a shell's
// job runs; a Ctrl-C typed there is SIGINT to its whole process group.
class Terminal {
public:
    ~Terminal()
    {
        if (m_pid > 0) {
            ::kill(-m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        hangUp();
    }
    bool start(const QStringList &args, const QProcessEnvironment &env)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0
            || ::ptsname_r(m_master, name, sizeof name) != 0)
            return false;
        // All the child needs, made before the fork: it runs nothing but system calls.
        std::vector<std::string> strings;
        for (const QString &a : args)
            strings.push_back(a.toStdString());
        const size_t argc = strings.size();
        for (const QString &e : env.toStringList())
            strings.push_back(e.toStdString());
        std::vector<char *> argv, envp;
        for (size_t i = 0; i < strings.size(); ++i)
            (i < argc ? argv : envp).push_back(strings[i].data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setsid();
            const int tty = ::open(name, O_RDWR);
            if (tty < 0 || ::ioctl(tty, TIOCSCTTY, 0) != 0)
                ::_exit(127);
            ::dup2(tty, 0);
            ::dup2(tty, 1);
            ::dup2(tty, 2);
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT})
                ::sigaction(sig, &dfl, nullptr);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        return m_pid > 0 && ::fcntl(m_master, F_SETFL, O_NONBLOCK) == 0;
    }
    pid_t pid() const { return m_pid; }
    const QByteArray &output() const { return m_out; }
    // Reads what it shows for ms milliseconds.
    void pump(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (m_master >= 0 && t.elapsed() < ms) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0)
                m_out.append(buf, n).replace("\r", "");
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                return;  // EIO: nothing holds the terminal open any more
        }
    }
    bool shows(const char *text, int ms)
    {
        return waitUntil([&] {
            pump(50);
            return m_out.contains(text);
        }, ms);
    }
    void type(char c) { EXPECT_EQ(::write(m_master, &c, 1), 1); }
    // The terminal goes away: every write to it fails from now on.
    void hangUp()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }
    // Its wait status once it ended within ms, or nullopt.
    std::optional<int> end(int ms)
    {
        int status = 0;
        if (!waitUntil([&] {
                pump(50);
                return ::waitpid(m_pid, &status, WNOHANG) == m_pid;
            }, ms))
            return std::nullopt;
        m_pid = -1;
        return status;
    }

private:
    int m_master = -1;
    pid_t m_pid = -1;
    QByteArray m_out;
};

// A private spooler of the test's own in a temporary folder: the shared one's capture folders
// belong to the other end-to-end tests.
class SpoolerStop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // CUPS's backends, run as another user, pass through to the spool.
        ASSERT_TRUE(letOthersThrough(tmp.path()));
        spool = tmp.filePath(QStringLiteral("sp"));
        const QString build = spoolerBuildDir();
        const CommandRun r = runCommand(QStringLiteral("bash"), {SpoolerScript, QStringLiteral("start"), spool, build});
        if (r.code != 0) {
            if (e2eStrict())
                FAIL() << "scripts/spooler start: " << r.err.toStdString();
            GTEST_SKIP() << "no private spooler: " << r.err.toStdString();
        }
        started = true;
        server = spool + QStringLiteral("/run/cups.sock");
    }
    void TearDown() override
    {
        if (started)
            runCommand(QStringLiteral("bash"), {SpoolerScript, QStringLiteral("stop"), spool, QStringLiteral("0")});
        if (listener >= 0)
            ::close(listener);
    }
    // The stop scripts/run does; seconds: its bound, when not the default.
    CommandRun stop(const QString &seconds = QString())
    {
        QStringList args{SpoolerScript, QStringLiteral("stop"), spool};
        if (!seconds.isEmpty())
            args << seconds;
        const CommandRun r = runCommand(QStringLiteral("bash"), args);
        started = false;
        return r;
    }
    // lp's job id (ZORV_Virtual_1-3), or empty; at: another spooler's socket.
    QString send(const QString &queue, const QString &file, const QStringList &options = {}, QString at = {})
    {
        const CommandRun r = runCommand(QStringLiteral("lp"), QStringList{"-d", queue, "-o", "raw"} + options + QStringList{file},
                          at.isEmpty() ? server : at);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("request id is (\\S+)")).match(r.out);
        EXPECT_TRUE(r.code == 0 && m.hasMatch()) << r.err.toStdString();
        return m.captured(1);
    }
    QStringList captures(const QString &folder) const
    {
        return QDir(spool + "/" + folder).entryList(QDir::Files, QDir::Name);
    }
    // The large job to a queue ZORV_Deaf whose device (listener) takes the connection and never
    // reads: it stays on its way. Its job id, or empty; at: another spooler's socket.
    QString sendToDeafQueue(QString at = {})
    {
        if (at.isEmpty())
            at = server;
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return QString();
        const QString uri = QStringLiteral("socket://127.0.0.1:%1/?waiteof=false").arg(ntohs(a.sin_port));
        if (bigJobFile().isEmpty() || runCommand(QStringLiteral("lpadmin"), {"-p", "ZORV_Deaf", "-v", uri, "-E"}, at).code != 0)
            return QString();
        return send(QStringLiteral("ZORV_Deaf"), bigJobFile(), {}, at);
    }

    QTemporaryDir tmp{QStringLiteral("/tmp/zorv-stop.XXXXXX")};
    QString spool, server;
    bool started = false;
    int listener = -1;
};

} // namespace

TEST_F(SpoolerStop, LargeJobSentJustBeforeTheStopArrivesWhole)
{
    ASSERT_FALSE(bigJobFile().isEmpty());
    ASSERT_FALSE(send(QStringLiteral("ZORV_Virtual_1"), bigJobFile()).isEmpty());
    const CommandRun r = stop();
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString()) << r.err.toStdString();  // nothing left behind

    ASSERT_EQ(captures(QStringLiteral("captures-1")), QStringList{QStringLiteral("job-1.bin")});
    const QByteArray got = readFile(spool + QStringLiteral("/captures-1/job-1.bin"));
    const QByteArray sent = readFile(bigJobFile());
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent);
}

TEST_F(SpoolerStop, JobsThatCannotBePassedOnAreNamedNotWaitedFor)
{
    const QString file = tmp.filePath(QStringLiteral("small.bin"));
    ASSERT_TRUE(writeFile(file, "\x1b" "E small job \x1b" "E"));
    ASSERT_EQ(runCommand(QStringLiteral("cupsdisable"), {QStringLiteral("ZORV_Virtual_2")}, server).code, 0);
    const struct {
        const char *queue;
        QStringList options;
        const char *why;
    } cases[] = {
        {"ZORV_Virtual_1", {"-H", "hold"}, "held"},
        {"ZORV_Virtual_2", {}, "its queue is stopped"},
        {"ZORV_Offline", {}, "ZORV_Offline has no device"},
    };
    QStringList expected;
    for (const auto &c : cases) {
        const QString id = send(QString::fromLatin1(c.queue), file, c.options);
        ASSERT_FALSE(id.isEmpty()) << c.queue;
        expected << QStringLiteral("%1 (%2)").arg(id, QLatin1String(c.why));
    }

    const CommandRun r = stop();
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    QStringList named = r.out.split('\n', Qt::SkipEmptyParts);
    named.sort();
    expected.sort();
    EXPECT_EQ(named, expected) << r.err.toStdString();
    // CUPS gives the offline job up after about 5 s; the others would keep the stop a minute.
    EXPECT_LT(r.ms, 4000);
    for (const char *folder : {"captures-1", "captures-2"})
        EXPECT_EQ(captures(QLatin1String(folder)), QStringList()) << folder;
}

TEST_F(SpoolerStop, AJobStillOnItsWayWhenTheWaitEndsIsNamed)
{
    const QString id = sendToDeafQueue();
    ASSERT_FALSE(id.isEmpty());

    const CommandRun r = stop(QStringLiteral("2"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, id + QStringLiteral(" (unfinished after 2 s)\n")) << r.err.toStdString();
    EXPECT_GE(r.ms, 2000);
    EXPECT_LT(r.ms, 15000);
    EXPECT_FALSE(QFileInfo::exists(spool + QStringLiteral("/run/cupsd.pid")));
}

TEST_F(SpoolerStop, AJobCupsGivesUpDuringTheWaitIsNamed)
{
    const QString id = sendToDeafQueue();
    ASSERT_FALSE(id.isEmpty());

    QProcess stopping;
    stopping.start(QStringLiteral("bash"), {SpoolerScript, QStringLiteral("stop"), spool});
    QByteArray said;
    ASSERT_TRUE(waitUntil([&] {
        stopping.waitForReadyRead(50);
        said += stopping.readAllStandardError();
        return said.contains("waiting");
    }));
    // The device goes away: the backend's connection breaks and CUPS aborts the job.
    ::close(listener);
    listener = -1;
    ASSERT_TRUE(stopping.waitForFinished(30000));
    started = false;
    EXPECT_EQ(stopping.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(stopping.readAllStandardOutput()), id + QStringLiteral(" (given up by CUPS)\n"));
}

TEST_F(SpoolerStop, ARelativeFolderIsWaitedForAsAnAbsoluteOne)
{
    ASSERT_FALSE(bigJobFile().isEmpty());
    ASSERT_FALSE(send(QStringLiteral("ZORV_Virtual_1"), bigJobFile()).isEmpty());
    const CommandRun r = runCommand(QStringLiteral("bash"), {SpoolerScript, QStringLiteral("stop"), QStringLiteral("sp")}, {}, tmp.path());
    started = false;
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString()) << r.err.toStdString();

    ASSERT_EQ(captures(QStringLiteral("captures-1")), QStringList{QStringLiteral("job-1.bin")});
    EXPECT_TRUE(readFile(spool + QStringLiteral("/captures-1/job-1.bin")) == readFile(bigJobFile()));
    EXPECT_FALSE(QFileInfo::exists(spool + QStringLiteral("/run/cupsd.pid")));
}

TEST_F(SpoolerStop, AWaitTooLongIsRefusedAndNothingStops)
{
    // The last two overflow bash's arithmetic once taken as milliseconds or at all.
    for (const char *seconds : {"86401", "9999999999999999", "99999999999999999999999"}) {
        const CommandRun r = runCommand(QStringLiteral("bash"), {SpoolerScript, QStringLiteral("stop"), spool, QLatin1String(seconds)});
        EXPECT_EQ(r.code, 1) << seconds;
        EXPECT_TRUE(r.err.contains(QStringLiteral("at most 86400 seconds"))) << r.err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(spool + QStringLiteral("/run/cupsd.pid"))) << seconds;
    }
}

TEST_F(SpoolerStop, ACtrlCThatReachesTheStopsQueryOnlyBreaksOffTheWait)
{
    const QString id = sendToDeafQueue();
    ASSERT_FALSE(id.isEmpty());
    std::vector<pid_t> pids;
    for (const QString &f : QDir(spool + "/run").entryList({QStringLiteral("*.pid")}, QDir::Files))
        pids.push_back(pid_t(readFile(spool + "/run/" + f).trimmed().toInt()));
    // lpstat as on a busy machine: slow, and saying when it runs, so that the Ctrl-C comes then.
    const QString path = tmp.filePath(QStringLiteral("path")), mark = tmp.filePath(QStringLiteral("asking"));
    ASSERT_TRUE(writeFile(path + "/lpstat", "#!/bin/bash\n: > \"$ZORV_MARK\"\nsleep 0.5\nexec /usr/bin/lpstat \"$@\"\n"));
    ASSERT_TRUE(QFile::setPermissions(path + "/lpstat", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), path + ":" + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("ZORV_MARK"), mark);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));

    Terminal term;
    ASSERT_TRUE(term.start({QStringLiteral("/bin/bash"), SpoolerScript, QStringLiteral("stop"), spool}, env));
    started = false;
    ASSERT_TRUE(term.shows("spooler: waiting up to 60 s", 30000)) << term.output().toStdString();
    QFile::remove(mark);
    ASSERT_TRUE(waitUntil([&] {
        term.pump(20);
        return QFileInfo::exists(mark);
    }));
    term.type('\x03');
    const std::optional<int> status = term.end(30000);
    ASSERT_TRUE(status.has_value()) << term.output().toStdString();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status << term.output().toStdString();
    const QString said = QString::fromUtf8(term.output());
    EXPECT_TRUE(said.contains(id + QStringLiteral(" (unfinished when the wait was broken off)\n"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("does not answer"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("syntax error"))) << said.toStdString();
    for (const pid_t pid : pids)
        EXPECT_TRUE(waitUntil([&] { return !processRunning(pid); }, 5000)) << "still running: " << pid;
}

namespace {

// What ends scripts/run's stop while it waits, after a Ctrl-C closed the utility.
enum class Second {
    Interrupt,  // a further Ctrl-C, to the whole process group
    Terminate,  // the session ends: SIGTERM to scripts/run alone
    HangUp,     // the terminal is closed: SIGHUP to the group, then every write fails
};

void PrintTo(Second s, std::ostream *os)
{
    *os << (s == Second::Interrupt ? "SIGINT to the group" : s == Second::Terminate ? "SIGTERM" : "SIGHUP, terminal gone");
}

// scripts/run with its private spooler in a folder of its own; the test's spooler plays the
// system's CUPS, with queues. The utility is a stand-in that closes on SIGTERM, and there is no
// build step: the stop is what is tried.
class RunStop : public SpoolerStop, public ::testing::WithParamInterface<Second> {
protected:
    void TearDown() override
    {
        if (!runSpool.isEmpty())
            runCommand(QStringLiteral("bash"), {SpoolerScript, QStringLiteral("stop"), runSpool, QStringLiteral("0")});
        if (device >= 0)
            ::close(device);
        SpoolerStop::TearDown();
    }
    QString runSpool;
    int device = -1;
};

} // namespace

TEST_P(RunStop, AFurtherSignalBreaksOffTheWaitAndTheStopEnds)
{
    // The folder as an earlier session left it: stopped, with a job it cut.
    runSpool = tmp.filePath(QStringLiteral("run"));
    const QString build = spoolerBuildDir();
    ASSERT_EQ(runCommand(QStringLiteral("bash"), {SpoolerScript, QStringLiteral("start"), runSpool, build}).code, 0);
    ASSERT_EQ(runCommand(QStringLiteral("bash"), {SpoolerScript, QStringLiteral("stop"), runSpool, QStringLiteral("0")}).code, 0);
    const QString captures1 = runSpool + QStringLiteral("/captures-1");
    const QString oldPart = captures1 + QStringLiteral("/job-1.bin.part");
    ASSERT_TRUE(writeFile(oldPart, "cut in an earlier session"));

    const QString fake = tmp.filePath(QStringLiteral("build")), path = tmp.filePath(QStringLiteral("path"));
    ASSERT_TRUE(QDir().mkpath(fake + "/bin") && QDir().mkpath(fake + "/tools") && QDir().mkpath(path));
    ASSERT_TRUE(writeFile(fake + "/bin/zorv-printer-utility",
                          "#!/bin/bash\nsleep 600 & s=$!\ntrap 'kill $s; exit 0' TERM\necho 'stand-in up' >&2\nwait $s\n"));
    ASSERT_TRUE(writeFile(path + "/cmake", "#!/bin/sh\nexit 0\n"));
    for (const QString &f : {fake + "/bin/zorv-printer-utility", path + "/cmake"})
        ASSERT_TRUE(QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::link(QFileInfo(captureTool()).absoluteFilePath(), fake + "/tools/capture_printer"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), path + ":" + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("CUPS_SERVER"), server);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZORV_SKIP_INSTALL"), QStringLiteral("1"));
    env.insert(QStringLiteral("ZORV_PRIVATE_SPOOLER"), QStringLiteral("1"));
    env.insert(QStringLiteral("ZORV_BUILD_DIR"), fake);
    env.insert(QStringLiteral("ZORV_DEMO_SPOOL_DIR"), runSpool);
    Terminal term;
    ASSERT_TRUE(term.start({QStringLiteral("/bin/bash"), QStringLiteral(ZORV_SOURCE_DIR "/scripts/run")}, env));
    ASSERT_TRUE(term.shows("stand-in up", 60000)) << term.output().toStdString();
    // The system has queues: the banner does not say it has none.
    EXPECT_FALSE(term.output().contains("has no printer queues")) << term.output().toStdString();
    EXPECT_TRUE(term.output().contains("ZORV_PRIVATE_SPOOLER=1")) << term.output().toStdString();

    // On their way at the stop: a job its device never takes, a held one, and one coming into a
    // capture printer.
    const QString at = runSpool + QStringLiteral("/run/cups.sock");
    const QString deaf = sendToDeafQueue(at);
    ASSERT_FALSE(deaf.isEmpty());
    const QString small = tmp.filePath(QStringLiteral("small.bin"));
    ASSERT_TRUE(writeFile(small, "\x1b" "E small job \x1b" "E"));
    const QString held = send(QStringLiteral("ZORV_Virtual_2"), small, {QStringLiteral("-H"), QStringLiteral("hold")}, at);
    ASSERT_FALSE(held.isEmpty());
    E2eSpooler ours;
    ours.server = at;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(capturePort(ours, QStringLiteral("ZORV_Virtual_1"))));
    device = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(device, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::write(device, "\x1b" "E partial", 10), 10);
    QString newPart;
    ASSERT_TRUE(waitUntil([&] {
        for (const QString &f : QDir(captures1).entryList({QStringLiteral("*.part")}, QDir::Files))
            if (captures1 + "/" + f != oldPart)
                newPart = captures1 + "/" + f;
        return !newPart.isEmpty();
    }));
    std::vector<pid_t> pids;
    for (const QString &f : QDir(runSpool + "/run").entryList({QStringLiteral("*.pid")}, QDir::Files))
        pids.push_back(pid_t(readFile(runSpool + "/run/" + f).trimmed().toInt()));
    ASSERT_EQ(pids.size(), 4u);  // cupsd and the three capture printers

    term.type('\x03');
    ASSERT_TRUE(term.shows("spooler: waiting up to 60 s", 30000)) << term.output().toStdString();
    switch (GetParam()) {
    case Second::Interrupt:
        term.type('\x03');
        break;
    case Second::Terminate:
        ::kill(term.pid(), SIGTERM);
        break;
    case Second::HangUp:
        ::kill(-term.pid(), SIGHUP);
        term.hangUp();
        break;
    }
    const std::optional<int> status = term.end(40000);
    ASSERT_TRUE(status.has_value()) << term.output().toStdString();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status << term.output().toStdString();
    for (const pid_t pid : pids)
        EXPECT_TRUE(waitUntil([&] { return !processRunning(pid); }, 5000)) << "still running: " << pid;

    const QString said = QString::fromUtf8(term.output());
    EXPECT_FALSE(said.contains(QRegularExpression(QStringLiteral("line \\d+:|pop_var_context|syntax error"))))
        << said.toStdString();
    if (GetParam() == Second::HangUp)
        return;  // nothing shows on a terminal that is gone
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(
        "== private spooler stopped; received jobs stay in [^;\\n]*; not passed on: ([^;\\n]*); cut short: ([^;\\n]*)\\n"))
                                          .match(said);
    ASSERT_TRUE(m.hasMatch()) << said.toStdString();
    QStringList left = m.captured(1).split(QStringLiteral(", "));
    QStringList want{deaf + QStringLiteral(" (unfinished when the wait was broken off)"), held + QStringLiteral(" (held)")};
    left.sort();
    want.sort();
    EXPECT_EQ(left, want);
    EXPECT_EQ(m.captured(2), newPart);  // not the earlier session's
}

INSTANTIATE_TEST_SUITE_P(SecondSignal, RunStop, ::testing::Values(Second::Interrupt, Second::Terminate, Second::HangUp),
                         [](const ::testing::TestParamInfo<Second> &info) {
                             switch (info.param) {
                             case Second::Interrupt:
                                 return "Interrupt";
                             case Second::Terminate:
                                 return "Terminate";
                             case Second::HangUp:
                                 break;
                             }
                             return "HangUp";
                         });
