// The spooler's capture printer: numbering and never replacing an earlier capture.
#include "doubles.h"
#include "e2e.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class CapturePrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(captureTool()).isExecutable()) << captureTool().toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    void start()
    {
        QFile::remove(dir.filePath(QStringLiteral("port")));
        tool.start(captureTool(), {QStringLiteral("0"), dir.path(), dir.filePath(QStringLiteral("pid")),
                                   dir.filePath(QStringLiteral("port"))});
        ASSERT_TRUE(tool.waitForStarted(5000));
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(dir.filePath(QStringLiteral("port"))).size() > 0; }));
        port = quint16(readFile(dir.filePath(QStringLiteral("port"))).trimmed().toUInt());
        ASSERT_NE(port, 0);
    }
    void TearDown() override
    {
        tool.terminate();
        tool.waitForFinished(5000);
    }
    // Opens a connection and sends the bytes; the job ends when the socket closes.
    std::unique_ptr<QTcpSocket> open(const QByteArray &bytes)
    {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QStringLiteral("127.0.0.1"), port);
        EXPECT_TRUE(s->waitForConnected(5000));
        s->write(bytes);
        EXPECT_TRUE(s->waitForBytesWritten(5000));
        return s;
    }
    QString job(int n) const { return dir.filePath(QStringLiteral("job-%1.bin").arg(n)); }
    bool arrives(int n, const QByteArray &bytes)
    {
        return waitUntil([&] { return QFileInfo::exists(job(n)) && readFile(job(n)) == bytes; });
    }

    QTemporaryDir dir;
    QProcess tool;
    quint16 port = 0;
};

TEST_F(CapturePrinter, NumbersAfterTheHighestJobAndNeverReplacesAFile)
{
    // A gap in the numbering: job-1 is gone, job-2 stays.
    ASSERT_TRUE(writeFile(job(2), "earlier capture"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("job-x.bin")), "not a job"));
    start();

    open("first job")->disconnectFromHost();
    ASSERT_TRUE(arrives(3, "first job"));

    // A file takes the next job's name while that job is in progress: the job moves on.
    auto s = open("second job");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(job(4) + QStringLiteral(".part")); }));
    ASSERT_TRUE(writeFile(job(4), "put there meanwhile"));
    s->disconnectFromHost();
    ASSERT_TRUE(arrives(5, "second job"));

    open("third job")->disconnectFromHost();
    ASSERT_TRUE(arrives(6, "third job"));

    EXPECT_EQ(readFile(job(2)), "earlier capture");
    EXPECT_EQ(readFile(job(4)), "put there meanwhile");
    EXPECT_FALSE(QFileInfo::exists(job(1)));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}

TEST_F(CapturePrinter, KeepsAJobCutShortAsPartAndFinishesOneAlreadyWholeWhenStopped)
{
    const auto close = [](QTcpSocket &s) {
        s.disconnectFromHost();
        if (s.state() != QAbstractSocket::UnconnectedState)
            s.waitForDisconnected(5000);
    };
    ASSERT_NO_FATAL_FAILURE(start());

    // One job under way, read so far; then, while the tool is held, one sent whole and closed
    // that it has not even taken yet. Then the stop.
    auto cut = open("cut short");
    ASSERT_TRUE(waitUntil([&] { return readFile(job(1) + QStringLiteral(".part")) == "cut short"; }));
    ASSERT_EQ(::kill(pid_t(tool.processId()), SIGSTOP), 0);
    auto whole = open("whole job");
    close(*whole);
    tool.terminate();
    ::kill(pid_t(tool.processId()), SIGCONT);
    ASSERT_TRUE(tool.waitForFinished(5000));

    EXPECT_FALSE(QFileInfo::exists(job(1)));
    EXPECT_EQ(readFile(job(1) + QStringLiteral(".part")), "cut short");
    EXPECT_EQ(readFile(job(2)), "whole job");

    // Started again on the same folder: the piece kept is not taken for a new job.
    ASSERT_NO_FATAL_FAILURE(start());
    close(*open("next"));
    EXPECT_TRUE(arrives(3, "next"));
    EXPECT_EQ(readFile(job(1) + QStringLiteral(".part")), "cut short");
}

} // namespace
