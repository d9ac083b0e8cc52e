/*
 * Test support for end-to-end runs against a private CUPS spooler. It reads the spooler's settings
 * from environment variables and watches capture folders, where each finished job appears as a
 * numbered job file. It also starts the program or CUPS client tools as child processes with
 * CUPS_SERVER pointed at that spooler. Every capture helper goes through listCaptures, so
 * counting, clearing and waiting agree on which files are jobs and in what order. SwitchQueues
 * adds its queues with lpadmin in its constructor and removes them in its destructor, and reset
 * and ServerOverride hand libcups back its default server by passing null to cupsSetServer.
 */
#include "e2e.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cups/cups.h>

namespace {

// One finished job: seq is the number parsed from the file name, path the full path inside the
// folder.
struct Captured {
    qint64 seq;
    QString path;
};

QList<Captured> listCaptures(const QString &dir)
{
    // The glob below would also accept names like job-x.bin; this pattern keeps only all-digit
    // numbers, so such files are ignored.
    static const QRegularExpression re(QStringLiteral("^job-(\\d+)\\.bin$"));
    QList<Captured> out;
    const QStringList names = QDir(dir).entryList({QStringLiteral("job-*.bin")}, QDir::Files);
    for (const QString &n : names) {
        const QRegularExpressionMatch m = re.match(n);
        if (m.hasMatch())
            out.append({m.captured(1).toLongLong(), QDir(dir).filePath(n)});
    }
    // Ordered by number, not by name: as text job-10.bin sorts before job-9.bin, but here 9 comes
    // first.
    std::sort(out.begin(), out.end(), [](const Captured &a, const Captured &b) { return a.seq < b.seq; });
    return out;
}

// Every variable that missingReason requires; fromEnvironment reads the same eight, so a new field
// needs its name added here too.
const char *const Vars[] = {"CUPS_SERVER",      "ZORV_TEST_QUEUE",   "ZORV_CAPTURE_DIR",
                            "ZORV_TEST_QUEUE2", "ZORV_CAPTURE_DIR2", "ZORV_DEAD_QUEUE",
                            "ZORV_PCL_QUEUE",   "ZORV_PCL_CAPTURE_DIR"};

} // namespace

std::optional<E2eSpooler> E2eSpooler::fromEnvironment()
{
    if (!missingReason().isEmpty())
        return std::nullopt;
    E2eSpooler s;
    s.server = qEnvironmentVariable("CUPS_SERVER");
    s.queue = qEnvironmentVariable("ZORV_TEST_QUEUE");
    s.captureDir = qEnvironmentVariable("ZORV_CAPTURE_DIR");
    s.queue2 = qEnvironmentVariable("ZORV_TEST_QUEUE2");
    s.captureDir2 = qEnvironmentVariable("ZORV_CAPTURE_DIR2");
    s.deadQueue = qEnvironmentVariable("ZORV_DEAD_QUEUE");
    s.pclQueue = qEnvironmentVariable("ZORV_PCL_QUEUE");
    s.pclCaptureDir = qEnvironmentVariable("ZORV_PCL_CAPTURE_DIR");
    return s;
}

QString E2eSpooler::missingReason()
{
    QStringList missing;
    for (const char *v : Vars)
        if (qEnvironmentVariableIsEmpty(v))
            missing << QString::fromLatin1(v);
    // Example: with only CUPS_SERVER and ZORV_DEAD_QUEUE empty this gives "not set: CUPS_SERVER,
    // ZORV_DEAD_QUEUE"; an empty result is what fromEnvironment takes as complete.
    return missing.isEmpty() ? QString() : QStringLiteral("not set: ") + missing.join(QStringLiteral(", "));
}

void E2eSpooler::reset() const
{
    cupsSetServer(nullptr);
    clearCaptures(captureDir);
    clearCaptures(captureDir2);
    clearCaptures(pclCaptureDir);
}

bool e2eStrict()
{
    // Compared without case, so "TRUE" also counts; an unset or any other value is false.
    return qEnvironmentVariable("CI").compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

ServerOverride::ServerOverride(const QByteArray &server) { cupsSetServer(server.constData()); }

ServerOverride::~ServerOverride() { cupsSetServer(nullptr); }

int captureCount(const QString &dir)
{
    return int(listCaptures(dir).size());
}

void clearCaptures(const QString &dir)
{
    for (const Captured &c : listCaptures(dir))
        QFile::remove(c.path);
}

QList<QByteArray> waitForCaptures(const QString &dir, int count, int timeoutMs, int skip)
{
    QElapsedTimer t;
    t.start();
    QList<Captured> found = listCaptures(dir);
    // Waits for skip + count files in total, because earlier jobs stay in the folder. Example:
    // skip 2, count 1 waits for three files and returns the third.
    while (found.size() < skip + count && t.elapsed() < timeoutMs) {
        QThread::msleep(20);
        found = listCaptures(dir);
    }
    QList<QByteArray> out;
    // After a timeout fewer than count entries come back; a file that cannot be opened gives an
    // empty entry, so later entries keep their positions.
    for (qsizetype i = skip; i < found.size() && i < skip + count; ++i) {
        QFile f(found[i].path);
        out.append(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return out;
}

bool noFurtherCaptures(const QString &dir, int expectedTotal, int quietMs)
{
    QElapsedTimer t;
    t.start();
    // Returns false as soon as an extra job appears rather than waiting out quietMs; the check
    // after the loop covers a job landing during the last sleep.
    while (t.elapsed() < quietMs) {
        if (captureCount(dir) > expectedTotal)
            return false;
        QThread::msleep(20);
    }
    return captureCount(dir) <= expectedTotal;
}

E2eContext::E2eContext(const E2eSpooler &spooler, qint16 productCode, const QString &adminPassword)
{
    // The context's spooler is this object's own member, so jobs sent through the context reach
    // the real spooler.
    ctx.platform.spooler = &cups;
    setPrinters({spooler.queue});
    ctx.state.ProductCode = productCode;
    ctx.state.UseLogin = true;
    ctx.state.AdminPassword = adminPassword;
}

int capturePort(const E2eSpooler &s, const QString &queue)
{
    QString out;
    cupsTool(s, QStringLiteral("lpstat"), {QStringLiteral("-v"), queue}, &out);
    // Yields 0 when lpstat fails, prints nothing, or the queue's device is not a loopback socket;
    // the constructor below treats 0 as failure.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("socket://127\\.0\\.0\\.1:(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

SwitchQueues::SwitchQueues(const E2eSpooler &s)
    : outA(QStringLiteral("ZORV_Switch_1A_%1").arg(QCoreApplication::applicationPid())),
      outC(QStringLiteral("ZORV_Switch_2C_%1").arg(QCoreApplication::applicationPid())),
      m_spooler(s)
{
    const struct {
        const QString &queue;
        int port;
        const char *name;
    } outputs[] = {{outA, capturePort(s, s.queue), "LPT1-%20%20PA"}, {outC, capturePort(s, s.queue2), "LPT2-%20%20PC"}};
    for (const auto &o : outputs) {
        const QString uri = QStringLiteral("socket://127.0.0.1:%1/%2%20(auto%20switch)?waiteof=false")
                                .arg(o.port)
                                .arg(QLatin1String(o.name));
        // Stops at the first failure, so m_added counts only the queues added before it and ok()
        // needs both. The destructor still runs lpadmin -x for both names and ignores the exit
        // code.
        if (o.port <= 0 || cupsTool(s, QStringLiteral("lpadmin"), {"-p", o.queue, "-v", uri, "-E"}) != 0)
            return;
        ++m_added;
    }
}

SwitchQueues::~SwitchQueues()
{
    for (const QString *q : {&outA, &outC})
        cupsTool(m_spooler, QStringLiteral("lpadmin"), {"-x", *q});
}

void startProgram(QProcess &app, const QString &exe, const E2eSpooler &s, const QString &home,
                  const QString &configHome, const QStringList &args, const QProcessEnvironment &extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), s.server);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QString());
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    // Inserted last, so entries in extra override any of the values set above.
    env.insert(extra);
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    // The program keeps a signal that it was started with ignored: the tests' own runner may
    // have been started so. A test that wants one ignored sets its own modifier first.
    if (!app.childProcessModifier())
        app.setChildProcessModifier([] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGHUP, SIG_DFL);
        });
    // Returns without waiting; the caller decides how long to wait for the program to start or
    // finish.
    app.start(exe, args);
}

QString captureTool()
{
    const QString env = qEnvironmentVariable("ZORV_CAPTURE_PRINTER");
    // The fallback path is built at compile time from ZORV_PROGRAM_DIR.
    return env.isEmpty() ? QStringLiteral(ZORV_PROGRAM_DIR "/../tools/capture_printer") : env;
}

CommandRun runCommand(const QString &program, const QStringList &args, const QString &server, const QString &workDir)
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!server.isEmpty())
        env.insert(QStringLiteral("CUPS_SERVER"), server);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    CommandRun r;
    // 120000 ms is 2 minutes. On timeout the process is killed and reaped, code stays -1 and ms
    // stays 0, so err is what tells a timeout apart from a crash.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish within 2 minutes");
        return r;
    }
    r.ms = t.elapsed();
    // A crash also gives -1. Standard output and errors are read separately because this process
    // keeps two channels.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool processRunning(qint64 pid)
{
    // Signal 0 only tests that the pid exists and may be signalled; a zombie passes that test,
    // hence the state check in /proc.
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    const QByteArray stat = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // The state letter follows the last ')', since the command name in parentheses may itself
    // contain ')'. If the file cannot be read the process counts as running.
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) != "Z";
}

QString spoolerBuildDir() { return QFileInfo(captureTool()).absolutePath() + QStringLiteral("/.."); }

bool letOthersThrough(const QString &dir)
{
    // Replaces the folder's mode: the owner gets full access, while group and others may only pass
    // through, not list or write.
    return QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                          QFile::ExeOther);
}

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    // done is tested before the first sleep, so a condition that already holds returns at once;
    // time is checked only after a failed test.
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

int cupsTool(const E2eSpooler &s, const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), s.server);
    p.setProcessEnvironment(env);
    p.start(program, args);
    // 15000 ms; on timeout -1 is returned and output is left untouched.
    if (!p.waitForFinished(15000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitCode();
}
