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

// Lists a folder's names with hidden ones included and "." and ".." left out, sorted by name, so a
// test can compare the whole listing and see any temporary left behind.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file's rights, or -1.
int mode(const QString &path)
{
    struct stat st = {};
    // Keeps the permission, set-id and sticky bits only (mask 07777), so a regular file with
    // st_mode 0100644 gives 0644; a failed stat, such as on a missing path, gives -1.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Writes a 3000-byte file, fills the file system, then expects writes of 6000 and 200000 bytes to
// fail with the system's reason while the old bytes and the folder listing stay exactly as they
// were.
TEST(SafeWrite, FullDiskKeepsTheOldFileAndSaysWhy)
{
    ZORV_REQUIRE_TMPFS(fs, 256);
    const QString path = fs.path() + QStringLiteral("/settings.psf");
    const QByteArray old(3000, 'o');
    ASSERT_EQ(WriteFileSafely(path, old, true), QString());

    // One free page: a small write that Qt only buffers fails when it is flushed.
    ASSERT_TRUE(fs.fillLeaving(1));
    // After each failed size the listing must hold only the two names, so a failed attempt may not
    // leave its temporary beside the target.
    for (const int size : {6000, 200000}) {
        const QString e = WriteFileSafely(path, QByteArray(size, 'n'), true);
        // Matched by containment: the returned text only has to carry the system's message
        // somewhere.
        EXPECT_TRUE(e.contains(QStringLiteral("No space left on device"))) << size << ": " << e.toStdString();
        // EXPECT_TRUE on == reports a mismatch without printing both 3000-byte arrays.
        EXPECT_TRUE(readFile(path) == old) << size;
        EXPECT_EQ(entries(fs.path()), (QStringList{".filler", "settings.psf"})) << "no temporary left behind";
    }
    // A write that fits replaces the file, owner-only.
    EXPECT_EQ(WriteFileSafely(path, QByteArray(100, 's'), true), QString());
    EXPECT_EQ(readFile(path), QByteArray(100, 's'));
    // 0x0077 covers the group and other flags of QFileDevice::Permissions, so an empty result
    // means only the owner has any right.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
}

// With ownerOnly set the result is 0600; otherwise an existing file keeps its rights and a new one
// gets 0666 less the umask, here 0666 & ~022 = 0644.
TEST(SafeWrite, KeepsTheRightsAndLinksOfWhatItReplaces)
{
    QTemporaryDir dir;
    const auto file = [&](const char *name) { return dir.filePath(QLatin1String(name)); };
    // The umask is pinned to 022 so the expected 0644 for a new file holds whatever the process
    // had; it is restored before the link checks.
    const mode_t umaskBefore = ::umask(022);
    ASSERT_TRUE(writeFile(file("group.lst"), "old"));
    // 0640 differs from what the umask would give, so this case shows the old file's rights are
    // carried over rather than recomputed.
    ASSERT_EQ(::chmod(QFile::encodeName(file("group.lst")).constData(), 0640), 0);
    ASSERT_TRUE(writeFile(file("wide.psf"), "old"));
    // wide.psf starts at 0644 and must come out 0600: ownerOnly wins over the rights of the file
    // it replaces.
    ASSERT_EQ(::chmod(QFile::encodeName(file("wide.psf")).constData(), 0644), 0);
    const struct {
        const char *name;
        bool ownerOnly;
        int mode;
    } cases[] = {
        {"new.lst", false, 0644},  // a new file: the usual rights, less the umask
        {"new.psf", true, 0600},
        {"group.lst", false, 0640},  // the old file's rights
        {"wide.psf", true, 0600},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WriteFileSafely(file(c.name), "new", c.ownerOnly), QString()) << c.name;
        EXPECT_EQ(readFile(file(c.name)), QByteArray("new")) << c.name;
        EXPECT_EQ(mode(file(c.name)), c.mode) << c.name;
    }
    ::umask(umaskBefore);

    // A link stays a link: the file it names is replaced, or made when there is none yet.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(writeFile(file("real/a.lst"), "old"));
    ASSERT_TRUE(QFile::link(file("real/a.lst"), file("link.lst")));
    // dangling.lst names real/b.lst, which does not exist yet, so the write must create the link's
    // target.
    ASSERT_TRUE(QFile::link(file("real/b.lst"), file("dangling.lst")));
    for (const char *link : {"link.lst", "dangling.lst"}) {
        EXPECT_EQ(WriteFileSafely(file(link), "through", false), QString()) << link;
        // The name must still be a symlink afterwards, so the write went through to the target
        // instead of swapping the link for a regular file.
        EXPECT_TRUE(QFileInfo(file(link)).isSymLink()) << link;
    }
    EXPECT_EQ(readFile(file("real/a.lst")), QByteArray("through"));
    EXPECT_EQ(readFile(file("real/b.lst")), QByteArray("through"));

    // What cannot be written is told, and nothing is left behind.
    EXPECT_EQ(WriteFileSafely(file("real"), "x", false), QStringLiteral("Is a directory"));
    EXPECT_EQ(WriteFileSafely(file("none/x.lst"), "x", false), QStringLiteral("No such file or directory"));
    // The listing holds only names made above, so neither failed write left a temporary in the
    // folder or in real.
    EXPECT_EQ(entries(dir.path()),
              (QStringList{"dangling.lst", "group.lst", "link.lst", "new.lst", "new.psf", "real", "wide.psf"}));
    EXPECT_EQ(entries(file("real")), (QStringList{"a.lst", "b.lst"}));
}

// On a read-only file system both replacing an existing file and creating a new one fail with the
// system's text; once writing is allowed again the old bytes remain and no other entry exists.
TEST(SafeWrite, AnExistingFileThatCannotBeReplacedGivesTheSystemsReason)
{
    ZORV_REQUIRE_TMPFS(fs, 256);
    const QString path = fs.path() + QStringLiteral("/settings.nsf");
    ASSERT_EQ(WriteFileSafely(path, "old", true), QString());
    ASSERT_TRUE(fs.setReadOnly(true));
    EXPECT_EQ(WriteFileSafely(path, "new", true), QStringLiteral("Read-only file system"));
    EXPECT_EQ(WriteFileSafely(fs.path() + QStringLiteral("/other.nsf"), "new", true),
              QStringLiteral("Read-only file system"));
    ASSERT_TRUE(fs.setReadOnly(false));
    EXPECT_EQ(readFile(path), QByteArray("old"));
    EXPECT_EQ(entries(fs.path()), QStringList{QStringLiteral("settings.nsf")});
}

// In each case ScopedDescriptorFolder is given a path under which no usable folder lies: a folder
// that does not exist, or a path through the regular file passwd; both writes must still succeed
// with the right bytes and rights and leave no temporary.
TEST(SafeWrite, WhereAnUnnamedFileCannotBeNamedANamedTemporaryTakesItsPlace)
{
    QTemporaryDir dir;
    const auto file = [&](const char *name) { return dir.filePath(QLatin1String(name)); };
    ASSERT_TRUE(writeFile(file("passwd"), "a file, not a folder"));
    const QByteArray whole = QByteArray("\x1b%-12345X").repeated(300000);  // 3.3 MB
    const struct {
        const char *why;
        QByteArray folder;
    } cases[] = {
        {"no /proc mounted", QFile::encodeName(file("no-proc")) + "/self/fd/"},
        {"a path that holds no folder", QFile::encodeName(file("passwd")) + "/fd/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(writeFile(file("old.lst"), "old"));
        // Reset to 0640 each round so the second case again shows the replacement keeps the old
        // rights.
        ASSERT_EQ(::chmod(QFile::encodeName(file("old.lst")).constData(), 0640), 0);
        {
            // The braces limit unusable to the two writes; the checks below run after it is gone.
            const ScopedDescriptorFolder unusable(c.folder);
            EXPECT_EQ(WriteFileSafely(file("new.psf"), whole, true), QString());
            EXPECT_EQ(WriteFileSafely(file("old.lst"), whole, false), QString());
        }
        EXPECT_TRUE(readFile(file("new.psf")) == whole);
        // new.psf was written ownerOnly and so is 0600, while old.lst keeps the 0640 it had.
        EXPECT_EQ(mode(file("new.psf")), 0600);
        EXPECT_TRUE(readFile(file("old.lst")) == whole);
        EXPECT_EQ(mode(file("old.lst")), 0640);
        EXPECT_EQ(entries(dir.path()), (QStringList{"new.psf", "old.lst", "passwd"})) << "no temporary left behind";
        // Removed so the next round writes new.psf as a new file again.
        ASSERT_TRUE(QFile::remove(file("new.psf")));
    }
}

TEST(WholeRead, OnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.bin"));
    ASSERT_TRUE(writeFile(file, QByteArray(1000, 'x')));
    QByteArray bytes;
    // The limit is inclusive: a 1000-byte file reads with limit 1000 and is refused with 999, and
    // a refused read leaves bytes as it was.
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
    // A FIFO without a writer would block on open and /dev/zero never ends, so finishing both
    // under 1000 ms shows they were refused without reading.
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
        // While fault lives, reading this file fails with the given text and ReadWholeFile passes
        // that text on; once it goes the same read succeeds again.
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
    // The third argument is the size limit and the fourth the room asked for after the bytes:
    // "headfile" is 8 bytes, so capacity must reach 8 + 100 = 108.
    EXPECT_EQ(AppendWholeFile(file, &job, 4, 100), QString());
    EXPECT_EQ(job, QByteArray("headfile"));
    EXPECT_GE(job.capacity(), 108);  // the tail goes in without a move
    const char *const data = job.constData();
    job += "tail";
    // Appending 4 bytes fits the reserved room, so the buffer stays where it was.
    EXPECT_EQ(job.constData(), data);

    // A job shared with another array is not written through.
    const QByteArray other = job;
    EXPECT_EQ(AppendWholeFile(file, &job, 4), QString());
    EXPECT_EQ(job, QByteArray("headfiletailfile"));
    EXPECT_EQ(other, QByteArray("headfiletail"));

    // A 4-byte file against a limit of 3 is refused, and job keeps its 16 bytes.
    EXPECT_EQ(AppendWholeFile(file, &job, 3), QStringLiteral("the file is larger than 3 bytes"));
    EXPECT_EQ(job, QByteArray("headfiletailfile"));
    const ScopedReadFault fault(file, QStringLiteral("Input/output error"));
    // With the fault active on file, a read fault, a missing path and a folder each return a
    // non-empty error and never touch job.
    for (const QString &path : {file, dir.filePath(QStringLiteral("none")), dir.path()}) {
        EXPECT_FALSE(AppendWholeFile(path, &job, 1 << 20).isEmpty()) << path.toStdString();
        EXPECT_EQ(job, QByteArray("headfiletailfile"));
    }
}

TEST(WholeRead, LargeRoomKeepsTheBytesAndLeavesSharedCopiesAlone)
{
    QByteArray bytes("abc");
    const QByteArray copy = bytes;
    // 8 << 20 asks for 8388608 bytes; the content must stay "abc".
    ReserveLarge(bytes, qsizetype(8) << 20);
    EXPECT_GE(bytes.capacity(), qsizetype(8) << 20);
    EXPECT_EQ(bytes, QByteArray("abc"));
    bytes[0] = 'x';
    EXPECT_EQ(copy, QByteArray("abc"));
    const char *const data = bytes.constData();
    // A request below the current capacity must not move the buffer.
    ReserveLarge(bytes, 100);  // room enough already
    EXPECT_EQ(bytes.constData(), data);
}

} // namespace
