// The checked whole-file writer and reader.
#include "doubles.h"
#include "files.h"
#include "tmpfs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(SafeWrite, FullDiskKeepsTheOldFileAndSaysWhy)
{
    ZORV_REQUIRE_TMPFS(fs, 256);
    const QString path = fs.path() + QStringLiteral("/settings.psf");
    const QByteArray old(3000, 'o');
    ASSERT_EQ(WriteFileSafely(path, old, true), QString());

    // One free page: a small write that Qt only buffers fails when it is flushed.
    ASSERT_TRUE(fs.fillLeaving(1));
    for (const int size : {6000, 200000}) {
        const QString e = WriteFileSafely(path, QByteArray(size, 'n'), true);
        EXPECT_TRUE(e.contains(QStringLiteral("No space left on device"))) << size << ": " << e.toStdString();
        EXPECT_TRUE(readFile(path) == old) << size;
        EXPECT_EQ(entries(fs.path()), (QStringList{".filler", "settings.psf"})) << "no temporary left behind";
    }
    // A write that fits replaces the file, owner-only.
    EXPECT_EQ(WriteFileSafely(path, QByteArray(100, 's'), true), QString());
    EXPECT_EQ(readFile(path), QByteArray(100, 's'));
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
}

TEST(WholeRead, OnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.bin"));
    ASSERT_TRUE(writeFile(file, QByteArray(1000, 'x')));
    QByteArray bytes;
    EXPECT_EQ(ReadWholeFile(file, &bytes, 1000), QString());
    EXPECT_EQ(bytes, QByteArray(1000, 'x'));
    bytes = "kept";
    EXPECT_EQ(ReadWholeFile(file, &bytes, 999), QStringLiteral("the file is larger than 999 bytes"));
    EXPECT_EQ(bytes, QByteArray("kept"));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_EQ(ReadWholeFile(link, &bytes, 1 << 20), QString());  // a link to a file is that file

    // A pipe nobody writes, a device and a folder are refused at once.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(ReadWholeFile(fifo, &bytes, 1 << 20), QStringLiteral("it is not a regular file"));
    EXPECT_EQ(ReadWholeFile(QStringLiteral("/dev/zero"), &bytes, 1 << 20), QStringLiteral("it is not a regular file"));
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(ReadWholeFile(dir.path(), &bytes, 1 << 20), QStringLiteral("it is a folder, not a file"));
    EXPECT_EQ(ReadWholeFile(dir.filePath(QStringLiteral("none")), &bytes, 1 << 20),
              QStringLiteral("the file does not exist"));

    // The seam for a file the disk cannot read.
    {
        const ScopedReadFault fault(file, QStringLiteral("Input/output error"));
        EXPECT_EQ(ReadWholeFile(file, &bytes, 1 << 20), QStringLiteral("Input/output error"));
    }
    EXPECT_EQ(ReadWholeFile(file, &bytes, 1 << 20), QString());
}

TEST(WholeRead, AppendsBehindTheBytesWithRoomAndLeavesThemAsTheyWereOnAnError)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.bin"));
    ASSERT_TRUE(writeFile(file, "file"));
    QByteArray job("head");
    EXPECT_EQ(AppendWholeFile(file, &job, 4, 100), QString());
    EXPECT_EQ(job, QByteArray("headfile"));
    EXPECT_GE(job.capacity(), 108);  // the tail goes in without a move
    const char *const data = job.constData();
    job += "tail";
    EXPECT_EQ(job.constData(), data);

    // A job shared with another array is not written through.
    const QByteArray other = job;
    EXPECT_EQ(AppendWholeFile(file, &job, 4), QString());
    EXPECT_EQ(job, QByteArray("headfiletailfile"));
    EXPECT_EQ(other, QByteArray("headfiletail"));

    EXPECT_EQ(AppendWholeFile(file, &job, 3), QStringLiteral("the file is larger than 3 bytes"));
    EXPECT_EQ(job, QByteArray("headfiletailfile"));
    const ScopedReadFault fault(file, QStringLiteral("Input/output error"));
    for (const QString &path : {file, dir.filePath(QStringLiteral("none")), dir.path()}) {
        EXPECT_FALSE(AppendWholeFile(path, &job, 1 << 20).isEmpty()) << path.toStdString();
        EXPECT_EQ(job, QByteArray("headfiletailfile"));
    }
}

TEST(WholeRead, LargeRoomKeepsTheBytesAndLeavesSharedCopiesAlone)
{
    QByteArray bytes("abc");
    const QByteArray copy = bytes;
    ReserveLarge(bytes, qsizetype(8) << 20);
    EXPECT_GE(bytes.capacity(), qsizetype(8) << 20);
    EXPECT_EQ(bytes, QByteArray("abc"));
    bytes[0] = 'x';
    EXPECT_EQ(copy, QByteArray("abc"));
    const char *const data = bytes.constData();
    ReserveLarge(bytes, 100);  // room enough already
    EXPECT_EQ(bytes.constData(), data);
}

} // namespace
