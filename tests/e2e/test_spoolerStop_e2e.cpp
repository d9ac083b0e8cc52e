// Stopping the private spooler (scripts/spooler stop, as scripts/run does when the utility ends):
// the jobs it holds reach the capture printers whole first, those that cannot are named, and a
// capture printer stopped mid-job never names a job it did not receive whole.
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
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString SpoolerScript = QStringLiteral(ZORV_SOURCE_DIR "/scripts/spooler");

struct Ran {
    int code = -1;
    QString out, err;
    qint64 ms = 0;
};

// Runs a command to its end (at most 2 minutes), against the spooler at server when one is given.
Ran run(const QString &program, const QStringList &args, const QString &server = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!server.isEmpty())
        env.insert(QStringLiteral("CUPS_SERVER"), server);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    Ran r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish within 2 minutes");
        return r;
    }
    r.ms = t.elapsed();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
    return r;
}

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

// A private spooler of the test's own in a temporary folder: the shared one's capture folders
// belong to the other end-to-end tests.
class SpoolerStop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // CUPS's backends, run as another user, pass through to the spool.
        ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ExeGroup | QFile::ExeOther));
        spool = tmp.filePath(QStringLiteral("sp"));
        const QString build = QFileInfo(captureTool()).absolutePath() + QStringLiteral("/..");
        const Ran r = run(QStringLiteral("bash"), {SpoolerScript, QStringLiteral("start"), spool, build});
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
            run(QStringLiteral("bash"), {SpoolerScript, QStringLiteral("stop"), spool, QStringLiteral("0")});
        if (listener >= 0)
            ::close(listener);
    }
    // The stop scripts/run does; seconds: its bound, when not the default.
    Ran stop(const QString &seconds = QString())
    {
        QStringList args{SpoolerScript, QStringLiteral("stop"), spool};
        if (!seconds.isEmpty())
            args << seconds;
        const Ran r = run(QStringLiteral("bash"), args);
        started = false;
        return r;
    }
    // lp's job id (ZORV_Virtual_1-3), or empty.
    QString send(const QString &queue, const QString &file, const QStringList &options = {})
    {
        const Ran r = run(QStringLiteral("lp"), QStringList{"-d", queue, "-o", "raw"} + options + QStringList{file},
                          server);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("request id is (\\S+)")).match(r.out);
        EXPECT_TRUE(r.code == 0 && m.hasMatch()) << r.err.toStdString();
        return m.captured(1);
    }
    QStringList captures(const QString &folder) const
    {
        return QDir(spool + "/" + folder).entryList(QDir::Files, QDir::Name);
    }
    // The large job to a queue ZORV_Deaf whose device (listener) takes the connection and never
    // reads: it stays on its way. Its job id, or empty.
    QString sendToDeafQueue()
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return QString();
        const QString uri = QStringLiteral("socket://127.0.0.1:%1/?waiteof=false").arg(ntohs(a.sin_port));
        if (bigJobFile().isEmpty() || run(QStringLiteral("lpadmin"), {"-p", "ZORV_Deaf", "-v", uri, "-E"}, server).code != 0)
            return QString();
        return send(QStringLiteral("ZORV_Deaf"), bigJobFile());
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
    const Ran r = stop();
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
    ASSERT_EQ(run(QStringLiteral("cupsdisable"), {QStringLiteral("ZORV_Virtual_2")}, server).code, 0);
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

    const Ran r = stop();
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

    const Ran r = stop(QStringLiteral("2"));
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
