#pragma once
// End-to-end helpers: the private spooler started by scripts/spooler and its capture folders.
#include "doubles.h"
#include "spooler.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

// What scripts/spooler exports (see its env.sh).
struct E2eSpooler {
    QString server;       // CUPS_SERVER: domain socket path or 127.0.0.1:port
    QString queue;        // ZORV_TEST_QUEUE: raw queue whose jobs land in captureDir
    QString captureDir;   // ZORV_CAPTURE_DIR
    QString queue2;       // ZORV_TEST_QUEUE2 / ZORV_CAPTURE_DIR2: a second capture queue
    QString captureDir2;
    QString deadQueue;    // ZORV_DEAD_QUEUE: raw queue to a port where nothing listens
    QString pclQueue;     // ZORV_PCL_QUEUE: queue with a PCL driver; jobs land in pclCaptureDir
    QString pclCaptureDir;  // ZORV_PCL_CAPTURE_DIR

    // All variables set and non-empty, or nullopt.
    static std::optional<E2eSpooler> fromEnvironment();
    // Names the missing variables, for the skip/fail message.
    static QString missingReason();
    // A clean start for a test: libcups reads CUPS_SERVER afresh (an earlier test may have left
    // another server set on this thread) and every capture folder is emptied.
    void reset() const;
};

// True when CI=true: tests that need the spooler then fail instead of skipping.
bool e2eStrict();

// Use at the top of a test body (or SetUp): binds `var` to the spooler, or fails under CI=true,
// or skips with the reason otherwise.
#define ZORV_REQUIRE_SPOOLER(var)                                                                   \
    const std::optional<E2eSpooler> var##_maybe = E2eSpooler::fromEnvironment();                   \
    if (!var##_maybe) {                                                                             \
        if (e2eStrict())                                                                            \
            FAIL() << "private spooler required under CI=true: "                                   \
                   << E2eSpooler::missingReason().toStdString();                                    \
        else                                                                                        \
            GTEST_SKIP() << "no private spooler (run through scripts/test, or source env.sh from "  \
                            "scripts/spooler start): "                                              \
                         << E2eSpooler::missingReason().toStdString();                              \
    }                                                                                               \
    const E2eSpooler &var = *var##_maybe

// Runs a CUPS client tool (lpstat, lpadmin) against the spooler; its exit code, -1 when it
// did not finish in 15 s. output: its standard output.
int cupsTool(const E2eSpooler &s, const QString &program, const QStringList &args, QString *output = nullptr);

// The capture printer's port behind a queue of the private spooler, or 0.
int capturePort(const E2eSpooler &s, const QString &queue);

// Two queues for outputs of an automatic printer switch, their ports named "LPT1-  PA (auto
// switch)" and "LPT2-  PC (auto switch)", on the capture printers of queue (outA) and queue2
// (outC); removed with the object.
class SwitchQueues {
public:
    explicit SwitchQueues(const E2eSpooler &s);
    ~SwitchQueues();
    SwitchQueues(const SwitchQueues &) = delete;
    SwitchQueues &operator=(const SwitchQueues &) = delete;
    bool ok() const { return m_added == 2; }

    const QString outA, outC;

private:
    const E2eSpooler &m_spooler;
    int m_added = 0;
};

// Starts the program (exe) offscreen against the private spooler, its home and settings folder
// given, with its arguments and further environment; its output and errors in one channel.
// SIGINT and SIGHUP start at their defaults, unless app has a child process modifier already.
void startProgram(QProcess &app, const QString &exe, const E2eSpooler &s, const QString &home,
                  const QString &configHome, const QStringList &args = {},
                  const QProcessEnvironment &extra = QProcessEnvironment());

// Points libcups at another server for the current thread, and back to CUPS_SERVER afterwards.
class ServerOverride {
public:
    explicit ServerOverride(const QByteArray &server);
    ~ServerOverride();
    ServerOverride(const ServerOverride &) = delete;
    ServerOverride &operator=(const ServerOverride &) = delete;
};

// A command run to its end (at most 2 minutes): its exit code (-1 when it was killed or did not
// finish), its output and errors, and how long it took.
struct CommandRun {
    int code = -1;
    QString out, err;
    qint64 ms = 0;
};
// Runs a command in the C locale, against the spooler at server and in workDir when given.
CommandRun runCommand(const QString &program, const QStringList &args, const QString &server = QString(),
                      const QString &workDir = QString());
// Running, not a zombie waiting to be reaped.
bool processRunning(qint64 pid);

// The build folder that scripts/spooler start is given: the capture printer tool's.
QString spoolerBuildDir();
// Lets other users through dir (CUPS's backends run as lp under root), as the spooler's folder needs.
bool letOthersThrough(const QString &dir);

// The capture printer tool that scripts/spooler runs (its env.sh names it), else this build's own.
QString captureTool();
// Polls done every 20 ms until it holds; false when it has not within ms.
bool waitUntil(const std::function<bool()> &done, int ms = 10000);

// Complete captured jobs in a capture folder (job-<seq>.bin; a job in progress is a .part file).
int captureCount(const QString &dir);
// Removes every captured job, so the next job is the first one a test waits for.
void clearCaptures(const QString &dir);
// Waits until at least skip + count complete jobs exist, then returns the bytes of jobs
// skip+1 .. skip+count in arrival order. Returns what there is (fewer) on timeout.
QList<QByteArray> waitForCaptures(const QString &dir, int count, int timeoutMs, int skip = 0);
// After waitForCaptures: true when no further job arrives within quietMs (nothing extra was sent).
bool noFurtherCaptures(const QString &dir, int expectedTotal, int quietMs);

// A fresh test context whose jobs go through the real spooler to the capture queue, for a
// product type that logs in with the administrator's password: windows built on it send as
// the user's would.
class E2eContext : public TestContext {
public:
    E2eContext(const E2eSpooler &spooler, qint16 productCode, const QString &adminPassword);
    CupsSpooler cups;
};
