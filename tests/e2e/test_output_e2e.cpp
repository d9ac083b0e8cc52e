// The output routine through a real (private) cupsd: what reaches the capture printers, and
// how each spooler fault ends.
#include "doubles.h"
#include "e2e.h"
#include "modConstants.h"
#include "modOutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs one of CUPS's admin commands (cupsreject, cupsaccept, ...) against the private spooler.
void cupsCommand(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A hung command fails the test after 10 seconds; a nonzero exit shows the command's stderr.
    ASSERT_TRUE(p.waitForFinished(10000)) << program.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
}

// Puts a queue back to enabled and accepting however the test ends.
struct QueueRestorer {
    QString queue;
    // Runs on destruction, so a test that ends early through an ASSERT still leaves the queue
    // enabled and accepting for the tests after it. The exit codes are not checked.
    ~QueueRestorer()
    {
        QProcess::execute(QStringLiteral("cupsenable"), {queue});
        QProcess::execute(QStringLiteral("cupsaccept"), {queue});
    }
};

// A loopback relay to the spooler's TCP port that cuts its first connection once that has carried
// cutAfter bytes towards the spooler; later connections are relayed whole. With onReach, the
// connection is not cut: onReach runs there once and the relay goes on.
class CuttingRelay {
public:
    CuttingRelay(quint16 target, qint64 cutAfter, std::function<void()> onReach = {})
        : m_target(target), m_cutAfter(cutAfter), m_onReach(std::move(onReach))
    {
        // Port 0 in the zeroed address lets the kernel pick a free loopback port, and getsockname
        // reads that port back.
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // On any failure the constructor returns with port still 0 and no thread started, which
        // the tests catch with ASSERT_NE(relay.port, 0).
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(m_listen, 8) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~CuttingRelay()
    {
        // run checks m_stop between polls of at most 50 ms, so join returns soon unless a send is
        // blocked. The listening socket is closed only after the thread is finished with it.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }
    quint16 port = 0;
    // Set by the relay thread when the first connection reaches cutAfter and read by the test
    // thread, hence atomic.
    std::atomic<bool> cut{false};

private:
    // up counts the bytes sent from client to server. cutting is true only for the first accepted
    // connection, until it is cut or onReach has run.
    struct Pair { int client, server; qint64 up; bool cutting; };

    void run()
    {
        std::vector<Pair> pairs;
        bool first = true;
        while (!m_stop) {
            // The poll list is rebuilt each round: index 0 is the listener, and pair i sits at 1 +
            // 2i for its client and 2 + 2i for its server.
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const Pair &p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            // The 50 ms timeout lets the loop notice m_stop; a timeout or an error simply starts
            // another round.
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            // Only the pairs that were polled; one accepted below waits for the next round.
            const size_t polled = pairs.size();
            if (fds[0].revents & POLLIN) {
                const int c = ::accept(m_listen, nullptr, nullptr);
                const int s = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(m_target);
                // The connection to the spooler is made synchronously in the relay thread. If it
                // fails, or the accept fails, both sockets are closed and nothing is relayed.
                if (c >= 0 && ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
                    // cutting goes only to the first connection that is both accepted and
                    // connected; first is cleared once it has been used.
                    pairs.push_back({c, s, 0, first});
                    first = false;
                } else {
                    ::close(c);
                    ::close(s);
                }
            }
            for (size_t i = 0; i < polled; ++i) {
                Pair &p = pairs[i];
                const short cr = fds[1 + 2 * i].revents, sr = fds[2 + 2 * i].revents;
                char buf[65536];
                bool done = false;
                if (cr & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::read(p.client, buf, sizeof buf);
                    // A read of 0 or less means the client closed or failed, and a short or failed
                    // send also ends the pair. MSG_NOSIGNAL makes a closed peer give an error
                    // return instead of SIGPIPE, which would end the test process.
                    done = n <= 0 || ::send(p.server, buf, size_t(n), MSG_NOSIGNAL) != n;
                    p.up += n > 0 ? n : 0;
                    // The check comes after the forward, so up to one read past cutAfter reaches
                    // the spooler. With cutAfter at 2 MiB, the spooler gets between 2097152 and
                    // 2162687 bytes.
                    if (p.cutting && p.up >= m_cutAfter) {
                        cut = true;
                        // With onReach, the pair keeps relaying, and cutting is cleared so that
                        // onReach runs only once. Without onReach, the pair is closed below.
                        if (m_onReach) {
                            p.cutting = false;
                            m_onReach();
                        } else {
                            done = true;
                        }
                    }
                }
                // Replies from the spooler are passed on only if the client side left the pair
                // open.
                if (!done && (sr & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t n = ::read(p.server, buf, sizeof buf);
                    done = n <= 0 || ::send(p.client, buf, size_t(n), MSG_NOSIGNAL) != n;
                }
                if (done) {
                    ::close(p.client);
                    ::close(p.server);
                    // Marked -1 instead of erased, so the indexes into fds stay valid for the rest
                    // of the loop; erase_if removes these pairs afterwards.
                    p.client = p.server = -1;
                }
            }
            std::erase_if(pairs, [](const Pair &p) { return p.client < 0; });
        }
        for (const Pair &p : pairs) {
            ::close(p.client);
            ::close(p.server);
        }
    }

    quint16 m_target;
    qint64 m_cutAfter;
    std::function<void()> m_onReach;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The jobs the spooler still holds for a queue (lpstat -o).
QString queuedJobs(const QString &queue)
{
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    // Output is read whatever the exit code. With no jobs held, lpstat -o prints nothing, so the
    // trimmed result is empty.
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

class OutputE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The spooler found by ZORV_REQUIRE_SPOOLER is kept in the member, so each test can reach
        // its queues and capture folders.
        ZORV_REQUIRE_SPOOLER(s);
        spooler = s;
        spooler.reset();
        t.ctx.platform.spooler = &cups;
        // Printer indexes used below: 0 is the main queue, 1 the second, 2 the queue whose device
        // does not listen, and 3 a name the spooler does not know.
        t.setPrinters({spooler.queue, spooler.queue2, spooler.deadQueue, QStringLiteral("ZORV_No_Such_Queue")}, 0);
        // Unless a test sets its own, only the first output toggle is on.
        t.state().RedirectOutput = {true, false, false};
    }
    // Sends through SendOutput and returns the result and the time it took.
    OutputResult send(QByteArray job, qint64 *ms = nullptr)
    {
        QElapsedTimer timer;
        timer.start();
        // Only the SendOutput call is timed, including any message box answered while it runs.
        const OutputResult r = SendOutput(t.ctx, job);
        if (ms)
            *ms = timer.elapsed();
        return r;
    }
    E2eSpooler spooler;
    CupsSpooler cups{2000};
    TestContext t;
};

TEST_F(OutputE2e, FramedJobReachesThePrinterByteForByte)
{
    // The body holds ESC and NUL and then every byte value, so framing that mangled any of them
    // would fail the hex comparison.
    QByteArray body("\x1b&u300D\x00\x1b\x1b", 10);
    for (int b = 0; b < 256; ++b)
        body += char(b);
    t.state().UseLogin = true;
    // A password with a non-ASCII character, so the way it is encoded in the job is part of what
    // gets compared.
    t.state().AdminPassword = QStringLiteral("PW\xe9");
    const QByteArray job = SettingsJob(t.state(), body);
    ASSERT_TRUE(job.contains(QByteArray("\x00\x1b\x80\xff", 1)));

    const OutputResult r = send(job);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].toHex(), job.toHex());
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
    EXPECT_EQ(captureCount(spooler.captureDir2), 0);
}

TEST_F(OutputE2e, JobOfSeveralMebibytesArrivesWhole)
{
    // 6 MiB plus 123 bytes, 6291579 in all, of seeded random data: the bytes are the same on each
    // run and the size is not a round number.
    QByteArray job(6 * 1024 * 1024 + 123, Qt::Uninitialized);
    QRandomGenerator gen(20261215);
    for (char &c : job)
        c = char(gen.bounded(256));
    const OutputResult r = send(job);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 30000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].size(), job.size());
    // Compared with == so that a failure does not print megabytes of data; the size check above
    // shows how far the transfer got.
    EXPECT_TRUE(got[0] == job);
}

TEST_F(OutputE2e, TestPrinterGetsTheJobNotTheSelectedPrinter)
{
    t.state().PrinterIndex = 0;
    // Index 1 is the second queue, whose captures land in captureDir2.
    t.state().TestPrinterIndex = 1;
    t.state().RedirectOutput = {false, false, true};  // the toggles do not matter
    QByteArray job("\x1b%-12345X@PJL step 1\r\n\x00\xff", 25);
    const OutputResult r = SendToTestPrinter(t.ctx, job);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir2, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], job);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 0, 300));
    // The third toggle is on, yet no output folder is made for a test-printer job.
    EXPECT_FALSE(QFileInfo::exists(t.state().OutputDir));
}

TEST_F(OutputE2e, PrinterFileAndScreenTogether)
{
    t.state().RedirectOutput = {true, true, true};
    QByteArray job("\x1b" "E\x00\x81 all three", 15);
    QString shown;
    // The callback runs inside SendOutput when the screen window opens. The capture count it
    // records therefore shows that the spooler already had the job at that point.
    t.dialogs.answerModal([&](QDialog *) {
        // By the time the window shows, the spooler has the job.
        shown = QString::number(waitForCaptures(spooler.captureDir, 1, 15000).size());
        return 0;
    });
    const OutputResult r = send(job);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(shown, QStringLiteral("1"));
    EXPECT_EQ(waitForCaptures(spooler.captureDir, 1, 1000).value(0), job);
    // The file written for the third toggle holds the same bytes as the printed job.
    QFile f(r.filePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), job);
}

TEST_F(OutputE2e, UnknownQueueKeepsTheMessageAndStopsTheCall)
{
    // Index 3 is ZORV_No_Such_Queue. With all three toggles on, the unknown queue still stops the
    // call before any file or screen output, and in well under 5 seconds.
    t.state().PrinterIndex = 3;
    t.state().RedirectOutput = {true, true, true};
    t.dialogs.answerMessage(MsgResult::Ok);
    qint64 ms = 0;
    const OutputResult r = send("lost?", &ms);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.spool.status, SpoolResult::PrinterNotFound);
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList{PrinterNotRecognized});
    EXPECT_FALSE(QFileInfo::exists(t.state().OutputDir));
    EXPECT_FALSE(r.screenShown);
    EXPECT_LT(ms, 5000);
}

TEST_F(OutputE2e, StoppedSpoolerIsToldQuicklyByName)
{
    // A socket path that does not exist and loopback port 9, where no server is expected, must
    // each fail as unreachable.
    for (const char *server : {"/nonexistent-zorv/cups.sock", "127.0.0.1:9"}) {
        SCOPED_TRACE(server);
        // A fresh context for each server, so that each round's message count starts at 0.
        TestContext c;
        c.ctx.platform.spooler = &cups;
        c.setPrinters({spooler.queue});
        c.state().RedirectOutput = {true, false, true};
        const ServerOverride bogus(server);
        c.dialogs.answerMessage(MsgResult::Ok);
        QElapsedTimer timer;
        timer.start();
        QByteArray job("job");
        const OutputResult r = SendOutput(c.ctx, job);
        const qint64 ms = timer.elapsed();
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.spool.status, SpoolResult::SpoolerUnreachable);
        ASSERT_EQ(c.dialogs.messages().size(), 1);
        const QString text = c.dialogs.messages()[0].text;
        EXPECT_TRUE(text.startsWith("The print spooler could not be reached, so nothing was sent to the printer \"" +
                                    spooler.queue + "\".\n\nThe spooler said: "))
            << text.toStdString();
        // The file toggle is on, but a spooler that cannot be reached stops the call before the
        // file is tried.
        EXPECT_FALSE(r.fileTried);
        EXPECT_LT(ms, 5000);
    }
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 0, 300));
}

TEST_F(OutputE2e, SilentSpoolerIsGivenUpWithinSeconds)
{
    // Takes the connection (the kernel's backlog) but never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const ServerOverride silentServer("127.0.0.1:" + QByteArray::number(silent.serverPort()));
    t.dialogs.answerMessage(MsgResult::Ok);
    qint64 ms = 0;
    const OutputResult r = send("job", &ms);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.spool.status, SpoolResult::SpoolerUnreachable) << r.spool.reason.toStdString();
    EXPECT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_LT(ms, 6000);
}

TEST_F(OutputE2e, JobCutOffHalfWayIsCancelledNotLeftQueued)
{
    // The relay needs the private cupsd's TCP port. Without it the test is skipped, or failed when
    // e2eStrict() is set.
    const quint16 port = quint16(qEnvironmentVariableIntValue("ZORV_SPOOLER_PORT"));
    if (port == 0) {
        if (e2eStrict())
            FAIL() << "ZORV_SPOOLER_PORT not set";
        GTEST_SKIP() << "ZORV_SPOOLER_PORT not set";
    }
    // The first connection is cut after 2 MiB of an 8 MiB job, so the spooler has seen part of a
    // job when the send fails.
    CuttingRelay relay(port, 2 * 1024 * 1024);
    ASSERT_NE(relay.port, 0);
    const ServerOverride throughRelay("127.0.0.1:" + QByteArray::number(relay.port));
    t.dialogs.answerMessage(MsgResult::Ok);
    qint64 ms = 0;
    const OutputResult r = send(QByteArray(8 * 1024 * 1024, '\x1b'), &ms);
    EXPECT_TRUE(relay.cut);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.spool.status, SpoolResult::WriteFailed) << r.spool.reason.toStdString();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_TRUE(t.dialogs.messages()[0].text.startsWith("The job for the printer \"" + spooler.queue +
                                                       "\" could not be handed to the print spooler whole"))
        << t.dialogs.messages()[0].text.toStdString();
    EXPECT_LT(ms, 10000);
    QElapsedTimer wait;
    wait.start();
    // Polls every 50 ms for up to 5 seconds, because the cut job can take a moment to leave the
    // queue after send returns.
    while (!queuedJobs(spooler.queue).isEmpty() && wait.elapsed() < 5000)
        QThread::msleep(50);
    EXPECT_EQ(queuedJobs(spooler.queue), QString());
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 0, 500));
}

// The private cupsd, stopped (SIGSTOP) on demand and let go on (SIGCONT) however the test ends.
class FrozenCupsd {
public:
    FrozenCupsd()
    {
        // cupsd.pid is looked for in the folder of the CUPS_SERVER path. If the file cannot be
        // read, pid stays 0 and freeze does nothing.
        QFile f(QFileInfo(qEnvironmentVariable("CUPS_SERVER")).path() + QStringLiteral("/cupsd.pid"));
        if (f.open(QIODevice::ReadOnly))
            pid = f.readAll().trimmed().toInt();
    }
    ~FrozenCupsd() { thaw(); }
    void freeze()
    {
        // frozen is set only when SIGSTOP was delivered, so thaw sends SIGCONT only to a process
        // this object stopped.
        if (pid > 0 && ::kill(pid, SIGSTOP) == 0)
            frozen = true;
    }
    void thaw()
    {
        // exchange clears the flag and reads it in one step. SIGCONT therefore goes out once, even
        // when both the Thaw guard and the destructor call thaw, and even though freeze ran on the
        // relay thread.
        if (frozen.exchange(false))
            ::kill(pid, SIGCONT);
    }
    pid_t pid = 0;
    std::atomic<bool> frozen{false};
};

TEST_F(OutputE2e, SpoolerFrozenInTheMiddleOfAJobIsGivenUpInSecondsAndTheJobNamed)
{
    const quint16 port = quint16(qEnvironmentVariableIntValue("ZORV_SPOOLER_PORT"));
    if (port == 0) {
        if (e2eStrict())
            FAIL() << "ZORV_SPOOLER_PORT not set";
        GTEST_SKIP() << "ZORV_SPOOLER_PORT not set";
    }
    CupsSpooler patient;  // the program's own allowance
    t.ctx.platform.spooler = &patient;
    FrozenCupsd cupsd;
    ASSERT_GT(cupsd.pid, 0) << "no cupsd.pid beside CUPS_SERVER";
    {
        // cupsd thaws out before the relay ends: a relay blocked on the frozen spooler ends once it goes on.
        CuttingRelay relay(port, 2 * 1024 * 1024, [&] { cupsd.freeze(); });
        // Declared after relay, so it is destroyed first: cupsd is let go before the relay's
        // destructor joins a thread that may be blocked sending to it.
        const struct Thaw {
            FrozenCupsd &c;
            ~Thaw() { c.thaw(); }
        } thawBeforeTheRelayEnds{cupsd};
        ASSERT_NE(relay.port, 0);
        const ServerOverride throughRelay("127.0.0.1:" + QByteArray::number(relay.port));
        t.dialogs.answerMessage(MsgResult::Ok);
        qint64 ms = 0;
        // More than the sockets on the way can hold, so the send is stuck in the middle of the data.
        const OutputResult r = send(QByteArray(48 * 1024 * 1024, '\x1b'), &ms);
        EXPECT_TRUE(cupsd.frozen);
        EXPECT_EQ(r.spool.status, SpoolResult::WriteFailed) << r.spool.reason.toStdString();
        // jobLeft and jobId show that the spooler had made a job it could not cancel; the message
        // below names that job in its cancel command.
        EXPECT_TRUE(r.spool.jobLeft);
        ASSERT_GT(r.spool.jobId, 0);
        // The whole call, cancel included, within the allowance of 5 seconds and the settle's 1.
        EXPECT_GT(ms, 4000);
        EXPECT_LT(ms, 7000);
        ASSERT_EQ(t.dialogs.messages().size(), 1);
        const QString id = QString::number(r.spool.jobId);
        const QString server = "127.0.0.1:" + QString::number(relay.port);
        EXPECT_EQ(t.dialogs.messages()[0].text,
                  "The job for the printer \"" + spooler.queue + "\" could not be handed to the print spooler whole, "
                  "and it could not be cancelled: job " + id + " may stay in the queue \"" + spooler.queue +
                      "\" until it is removed:\n    cancel -h " + server + " " + spooler.queue + "-" + id +
                      "\n\nThe spooler said: no whole answer from " + server + " within 5 seconds");
    }
    // Whatever the spooler made of the job once it went on, it is removed here.
    QProcess::execute(QStringLiteral("cancel"), {QStringLiteral("-a"), spooler.queue});
    QElapsedTimer wait;
    wait.start();
    while (!queuedJobs(spooler.queue).isEmpty() && wait.elapsed() < 5000)
        QThread::msleep(50);
    EXPECT_EQ(queuedJobs(spooler.queue), QString());
}

TEST_F(OutputE2e, RejectingQueueIsToldAndNothingQueued)
{
    // Declared before the queue is changed, so the queue is restored even when an assertion below
    // ends the test early.
    QueueRestorer restore{spooler.queue};
    // -r sets the reason the spooler gives when it refuses the job.
    cupsCommand(QStringLiteral("cupsreject"), {QStringLiteral("-r"), QStringLiteral("maintenance"), spooler.queue});
    t.dialogs.answerMessage(MsgResult::Ok);
    qint64 ms = 0;
    const OutputResult r = send("refused", &ms);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.spool.status, SpoolResult::Refused);
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const QString text = t.dialogs.messages()[0].text;
    EXPECT_TRUE(text.startsWith("The print spooler did not accept the job for the printer \"" + spooler.queue + "\""))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("The spooler said: "))) << text.toStdString();
    EXPECT_LT(ms, 5000);

    // Accepting again: the next job goes out, and it is the only one.
    cupsCommand(QStringLiteral("cupsaccept"), {spooler.queue});
    ASSERT_TRUE(send("after").ok());
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], QByteArray("after"));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 500));
}

TEST_F(OutputE2e, StoppedQueueIsToldAndNothingQueued)
{
    QueueRestorer restore{spooler.queue};
    // A disabled queue is also reported as Refused, and the reason given here, paper jam, is
    // passed on in the message.
    cupsCommand(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("paper jam"), spooler.queue});
    t.dialogs.answerMessage(MsgResult::Ok);
    qint64 ms = 0;
    const OutputResult r = send("held?", &ms);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.spool.status, SpoolResult::Refused);
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const QString text = t.dialogs.messages()[0].text;
    EXPECT_TRUE(text.startsWith("The print spooler did not accept the job for the printer \"" + spooler.queue + "\""))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("paper jam"))) << text.toStdString();
    EXPECT_LT(ms, 5000);

    // Resumed: nothing stale prints, only the next job.
    cupsCommand(QStringLiteral("cupsenable"), {spooler.queue});
    ASSERT_TRUE(send("after").ok());
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    // Only after arrives, not held?: the refused job was not kept for when the queue resumed.
    EXPECT_EQ(got[0], QByteArray("after"));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 500));
}

TEST_F(OutputE2e, PrinterNotListeningDoesNotHoldTheCaller)
{
    // The spooler takes the job; the dead device is the spooler's business from then on.
    t.state().PrinterIndex = 2;
    qint64 ms = 0;
    const OutputResult r = send("nobody listens", &ms);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    // The spooler gave a job number at once, even though no device will take the job.
    EXPECT_GT(r.spool.jobId, 0);
    EXPECT_LT(ms, 5000);
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_TRUE(queuedJobs(spooler.deadQueue).contains(spooler.deadQueue + "-" + QString::number(r.spool.jobId)))
        << "the job waits in the queue";
    // Cancelled so that the job waiting for the dead device does not stay in the queue for later
    // tests.
    QProcess::execute(QStringLiteral("cancel"), {spooler.deadQueue + "-" + QString::number(r.spool.jobId)});
}

TEST_F(OutputE2e, EmptyJobSendsNothingAndIsNoError)
{
    // With the file toggle on, an empty job still produces a file, of size 0.
    t.state().RedirectOutput = {true, false, true};
    const OutputResult r = send(QByteArray());
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_EQ(QFileInfo(r.filePath).size(), 0);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 0, 1000));

    // An empty job for an unknown printer is still told.
    t.state().PrinterIndex = 3;
    t.dialogs.answerMessage(MsgResult::Ok);
    EXPECT_FALSE(send(QByteArray()).ok());
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList{PrinterNotRecognized});
}

TEST_F(OutputE2e, UnwritableOutputFolderStillPrints)
{
    t.state().RedirectOutput = {true, false, true};
    // A folder under /proc cannot be created, so the file step fails while printing goes ahead.
    t.state().OutputDir = QStringLiteral("/proc/zorv-output");
    t.dialogs.answerMessage(MsgResult::Ok);
    const OutputResult r = send("printed anyway");
    // r.ok() is false because of the file, while r.spool.ok() shows that the print part succeeded.
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.spool.ok());
    ASSERT_EQ(t.dialogs.messageTexts().size(), 1);
    EXPECT_EQ(t.dialogs.messageTexts().at(0),
              QStringLiteral("The output folder /proc/zorv-output could not be created, so the job was not written to "
                             "a file.\n\n/proc/zorv-output: No such file or directory"));
    EXPECT_EQ(waitForCaptures(spooler.captureDir, 1, 15000).value(0), QByteArray("printed anyway"));
}

} // namespace
