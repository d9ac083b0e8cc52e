// Starting the private spooler (scripts/spooler start): it takes only a folder that is new, empty
// or its own, changes nothing of a folder it refuses, leaves alone a process that a stale pid
// file names, refuses a folder its backends cannot reach, and writes an env.sh that only assigns.
#include "doubles.h"
#include "e2e.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString SpoolerScript = QStringLiteral(ZORV_SOURCE_DIR "/scripts/spooler");

CommandRun spooler(const QStringList &args)
{
    return runCommand(QStringLiteral("bash"), QStringList{SpoolerScript} + args);
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every entry under dir with its mode and the hash of a file's bytes, and dir's own mode.
QStringList snapshot(const QString &dir)
{
    QStringList lines{QStringLiteral(". %1").arg(modeOf(dir), 0, 8)};
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString line = QStringLiteral("%1 %2").arg(QDir(dir).relativeFilePath(path)).arg(modeOf(path), 0, 8);
        if (it.fileInfo().isFile())
            line += ' ' + QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1).toHex());
        lines << line;
    }
    lines.sort();
    return lines;
}

// Each test's own folder, which CUPS's backends (lp, under root) may pass through, and a process
// of someone else's that a stale pid file can name.
class SpoolerStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(letOthersThrough(tmp.path()));
        stranger.start(QStringLiteral("sleep"), {QStringLiteral("300")});
        ASSERT_TRUE(stranger.waitForStarted());
    }
    void TearDown() override
    {
        for (const QString &dir : started)
            spooler({QStringLiteral("stop"), dir, QStringLiteral("0")});
        stranger.kill();
        stranger.waitForFinished();
    }
    // Starts the spooler in dir; fails (or skips, outside CI) when it does not come up.
    bool start(const QString &dir)
    {
        const CommandRun r = spooler({QStringLiteral("start"), dir, spoolerBuildDir()});
        if (r.code == 0)
            started << dir;
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r.code == 0;
    }
    void writePid(const QString &file) { ASSERT_TRUE(writeFile(file, QByteArray::number(stranger.processId()) + '\n')); }

    QTemporaryDir tmp{QStringLiteral("/tmp/zorv-start.XXXXXX")};
    QProcess stranger;
    QStringList started;
};

} // namespace

TEST_F(SpoolerStart, AFolderHoldingWhatIsNotItsOwnIsRefusedAndLeftAsItWas)
{
    const struct {
        const char *name;
        QStringList files;  // relative paths, each given its own bytes
        bool oldConfig;     // an etc/cups-files.conf naming this folder, as an earlier start wrote
    } cases[] = {
        {"user", {"cache/mywork.txt", "run/notes"}, false},
        {"layout-and-more", {"captures-1/job-1.bin", "mywork.txt"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = tmp.filePath(QLatin1String(c.name));
        for (const QString &f : c.files) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(dir + '/' + f).path()));
            ASSERT_TRUE(writeFile(dir + '/' + f, f.toUtf8()));
        }
        if (c.oldConfig) {
            ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/etc")));
            ASSERT_TRUE(writeFile(dir + QStringLiteral("/etc/cups-files.conf"), "ServerRoot " + dir.toUtf8() + "/etc\n"));
        }
        ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/run")));
        writePid(dir + QStringLiteral("/run/cupsd.pid"));
        ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 01777), 0);
        const QStringList before = snapshot(dir);

        const CommandRun r = spooler({QStringLiteral("start"), dir, spoolerBuildDir()});
        if (r.code == 0)
            started << dir;
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("holds what is not the private spooler's"))
                    && r.err.contains(QStringLiteral("left as it was")))
            << r.err.toStdString();
        EXPECT_EQ(snapshot(dir), before);
        EXPECT_TRUE(processRunning(stranger.processId()));
    }
}

TEST_F(SpoolerStart, AStalePidFileLeavesItsProcessAloneAndTheSpoolerCountsAsGone)
{
    const QString dir = tmp.filePath(QStringLiteral("sp"));
    ASSERT_TRUE(start(dir));
    ASSERT_EQ(spooler({QStringLiteral("stop"), dir, QStringLiteral("0")}).code, 0);
    started.clear();
    // The spooler long gone, its pids now another's.
    for (const char *name : {"cupsd", "capture-1"})
        writePid(dir + QStringLiteral("/run/%1.pid").arg(QLatin1String(name)));

    const CommandRun running = spooler({QStringLiteral("running"), dir});
    EXPECT_EQ(running.code, 1) << "scripts/run would share a spooler that is gone";
    const CommandRun status = spooler({QStringLiteral("status"), dir});
    EXPECT_EQ(status.out, QStringLiteral("capture-1: not running\ncupsd: not running\n"));
    const CommandRun stop = spooler({QStringLiteral("stop"), dir, QStringLiteral("5")});
    EXPECT_EQ(stop.code, 0);
    EXPECT_TRUE(stop.err.contains(QStringLiteral("names pid %1, which is not this spooler's cupsd").arg(stranger.processId())))
        << stop.err.toStdString();
    EXPECT_TRUE(processRunning(stranger.processId()));

    // A start in its own folder again: it comes up, still leaving the process alone, and takes jobs.
    writePid(dir + QStringLiteral("/run/cupsd.pid"));
    ASSERT_TRUE(start(dir));
    EXPECT_TRUE(processRunning(stranger.processId()));
    EXPECT_EQ(spooler({QStringLiteral("running"), dir}).code, 0);
    const QString file = tmp.filePath(QStringLiteral("job.bin"));
    ASSERT_TRUE(writeFile(file, "\x1b" "E job \x1b" "E"));
    ASSERT_EQ(runCommand(QStringLiteral("lp"), {"-d", "ZORV_Virtual_1", "-o", "raw", file}, dir + "/run/cups.sock").code, 0);
    EXPECT_TRUE(waitUntil([&] { return captureCount(dir + QStringLiteral("/captures-1")) == 1; }));
}

TEST_F(SpoolerStart, AFolderUnderOneTheBackendsCannotPassIsRefusedWithItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "CUPS runs its backends as another user only when it runs as root";
    const QString parent = tmp.filePath(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkpath(parent));
    ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), 0700), 0);

    const CommandRun r = spooler({QStringLiteral("start"), parent + QStringLiteral("/sp"), spoolerBuildDir()});
    if (r.code == 0)
        started << parent + QStringLiteral("/sp");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(parent + QStringLiteral(" (mode 700, owner root) does not let the lp user through")))
        << r.err.toStdString();
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(modeOf(parent), mode_t(0700));
}

TEST_F(SpoolerStart, EnvShOfAFolderWithAHostileNameOnlyAssigns)
{
    const QString dir = tmp.filePath(QStringLiteral("x';touch INJECTED;' $(touch INJ2) `touch INJ3` \\"));
    ASSERT_TRUE(start(dir));

    // Sourced where the name's commands would leave their files.
    const QString work = tmp.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    const CommandRun r = runCommand(QStringLiteral("bash"),
                      {"-c", "cd \"$1\" && source \"$2/env.sh\" && printf '%s\\n' \"$CUPS_SERVER\" \"$ZORV_CAPTURE_DIR\" "
                             "\"$ZORV_CAPTURE_DIR2\" \"$ZORV_PCL_CAPTURE_DIR\"",
                       "bash", work, dir});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out, QStringList({dir + "/run/cups.sock", dir + "/captures-1", dir + "/captures-2", dir + "/captures-pcl", ""})
                         .join('\n'));
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}
