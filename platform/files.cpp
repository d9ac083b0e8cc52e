#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<QString(const QString &)> g_readFault;
const QByteArray DefaultDescriptorFolder = QByteArrayLiteral("/proc/self/fd/");
QByteArray g_descriptorFolder = DefaultDescriptorFolder;

constexpr qsizetype LargeBufferSize = qsizetype(2) << 20;
constexpr quintptr HugePageSize = quintptr(2) << 20;

QString tooLarge(qint64 maxSize)
{
    return maxSize >= 1024 * 1024 && maxSize % (1024 * 1024) == 0
               ? QStringLiteral("the file is larger than %1 MiB").arg(maxSize / (1024 * 1024))
               : QStringLiteral("the file is larger than %1 bytes").arg(maxSize);
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// "<path>.XXXXXX" with six random letters and digits.
QByteArray temporaryName(const QByteArray &path)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = path + '.';
    for (int i = 0; i < 6; ++i)
        name += letters[QRandomGenerator::global()->bounded(62)];
    return name;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

QString WriteFileSafely(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    // The checks and the choice of the file replaced are those of QSaveFile: an existing file
    // must be writable, and a link is followed to the file it names. The caller names the
    // path; a refusal gives the system's reason.
    QFileInfo existing(path);
    if (existing.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return systemError(errno);
    if (existing.isDir())
        return systemError(EISDIR);
    QString target = path;
    if (existing.isSymLink()) {
        int depth = 128;
        while (--depth && existing.isSymLink())
            existing.setFile(existing.symLinkTarget());
        if (depth > 0)
            target = existing.filePath();
    }
    if (target.isEmpty())
        return systemError(ENOENT);
    const QByteArray file = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(QFileInfo(target).path());

    // The new file keeps the old one's rights, or gets the usual ones for a new file (umask
    // applied); an owner-only one is made 0600 from the start.
    struct stat old = {};
    const bool replacing = ::stat(file.constData(), &old) == 0;
    const mode_t openMode = ownerOnly || replacing ? 0600 : 0666;
    // Unnamed until every byte is on disk, so a failure or a crash leaves nothing behind; a
    // file system without unnamed files, or a system where it cannot be named (no /proc), gets a
    // named temporary beside the file, removed on failure.
    QByteArray named;
    const auto openNamed = [&] {
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 100; ++tries) {
            named = temporaryName(file);
            fd = ::open(named.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, openMode);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0)
            named.clear();
        return fd;
    };
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, openMode);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        fd = openNamed();
    if (fd < 0)
        return systemError(errno);

    const auto fail = [&](int error) {
        ::close(fd);
        if (!named.isEmpty())
            ::unlink(named.constData());
        return systemError(error);
    };
    // One sync, checked, before the file takes the old one's place; a file system that
    // cannot sync (read-only, special) has nothing more to lose.
    const auto fill = [&]() -> int {
        if (!ownerOnly && replacing)
            (void)::fchmod(fd, old.st_mode & 0777);
        if (!writeAll(fd, bytes))
            return errno;
        if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
            return errno;
        return 0;
    };
    if (const int error = fill())
        return fail(error);
    if (named.isEmpty()) {
        // A new file takes its name at once; one that replaces another gets a temporary name
        // first and takes the old one's by the rename below.
        const QByteArray proc = g_descriptorFolder + QByteArray::number(fd);
        bool linked =
            !replacing && ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, file.constData(), AT_SYMLINK_FOLLOW) == 0;
        int error = replacing ? EEXIST : errno;
        for (int tries = 0; !linked && error == EEXIST && tries < 100; ++tries) {
            named = temporaryName(file);
            linked = ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, named.constData(), AT_SYMLINK_FOLLOW) == 0;
            error = errno;
        }
        if (!linked) {
            named.clear();
            if (error == EEXIST)
                return fail(error);
            // The unnamed file cannot be named this way: written again into a named one.
            ::close(fd);
            fd = openNamed();
            if (fd < 0)
                return systemError(errno);
            if (const int refill = fill())
                return fail(refill);
        }
    }
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        if (!named.isEmpty())
            ::unlink(named.constData());
        else
            ::unlink(file.constData());
        return systemError(error);
    }
    if (!named.isEmpty() && ::rename(named.constData(), file.constData()) != 0) {
        const int error = errno;
        ::unlink(named.constData());
        return systemError(error);
    }
    return {};
}

void ReserveLarge(QByteArray &bytes, qsizetype capacity)
{
    if (capacity <= bytes.capacity() && bytes.isDetached())
        return;
    if (capacity < LargeBufferSize) {
        bytes.reserve(capacity);
        return;
    }
    QByteArray fresh;
    fresh.reserve(HugePageCapacity(capacity));
    AdviseHugePages(fresh.data(), fresh.capacity());
    if (!bytes.isEmpty())
        fresh.append(QByteArrayView(bytes));
    bytes = std::move(fresh);
}

qsizetype HugePageCapacity(qsizetype bytes)
{
    // The allocator maps a large block with a header of a few bytes in front, and the system
    // places a mapping of whole huge pages on a huge-page boundary; a block that leaves room
    // for the header in its last page is such a mapping.
    constexpr qsizetype HeaderRoom = 2048;
    if (bytes < qsizetype(HugePageSize))
        return bytes;
    const qsizetype pages = (bytes + HeaderRoom + qsizetype(HugePageSize) - 1) / qsizetype(HugePageSize);
    return pages * qsizetype(HugePageSize) - HeaderRoom;
}

void AdviseHugePages(void *data, qsizetype size)
{
#ifdef MADV_HUGEPAGE
    if (size < qsizetype(HugePageSize))
        return;
    // The pages of the buffer: the system backs with huge pages the whole huge pages of the
    // mapping within them. The advice changes no content, so its failure (huge pages off)
    // changes nothing but the speed.
    constexpr quintptr Page = 4096;
    const quintptr begin = quintptr(data) & ~(Page - 1),
                   end = (quintptr(data) + quintptr(size) + Page - 1) & ~(Page - 1);
    ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

QString ReadWholeFile(const QString &path, QByteArray *bytes, qint64 maxSize)
{
    QByteArray data;
    const QString e = AppendWholeFile(path, &data, maxSize);
    if (e.isEmpty())
        *bytes = std::move(data);
    return e;
}

QString AppendWholeFile(const QString &path, QByteArray *bytes, qint64 maxSize, qsizetype roomAfter)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return QStringLiteral("the file does not exist");
    if (fi.isDir())
        return QStringLiteral("it is a folder, not a file");
    if (!fi.isFile())
        return QStringLiteral("it is not a regular file");
    if (fi.size() > maxSize)
        return tooLarge(maxSize);
    if (g_readFault)
        if (const QString e = g_readFault(path); !e.isEmpty())
            return e;

    // Non-blocking open and a second look at what was opened: a path swapped for a pipe after
    // the check above still cannot block.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return QStringLiteral("it is not a regular file");
    }
    if (st.st_size > maxSize) {
        ::close(fd);
        return tooLarge(maxSize);
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return f.errorString();
    }
    // To the end, also of a file that grew meanwhile, but never past one byte over the limit.
    const qsizetype base = bytes->size();
    try {
        qsizetype room = qsizetype(st.st_size) + 1;
        ReserveLarge(*bytes, base + room + roomAfter);
        bytes->resize(base + room);
        qsizetype got = 0;
        for (;;) {
            if (got == room) {
                if (got > maxSize)
                    break;
                room = qsizetype(std::min<qint64>(maxSize + 1, got * 2));
                ReserveLarge(*bytes, base + room + roomAfter);
                bytes->resize(base + room);
            }
            const qint64 n = f.read(bytes->data() + base + got, room - got);
            if (n <= 0)
                break;
            got += qsizetype(n);
        }
        if (f.error() != QFileDevice::NoError || got > maxSize) {
            bytes->truncate(base);
            return f.error() != QFileDevice::NoError ? f.errorString() : tooLarge(maxSize);
        }
        bytes->truncate(base + got);
    } catch (...) {
        bytes->truncate(base);
        throw;
    }
    return {};
}

QString MakeOwnerOnlyFolder(const QString &path)
{
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    constexpr auto wider = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(target).isDir()) {
        if ((QFileInfo(target).permissions() & wider) && !QFile::setPermissions(target, ownerOnly))
            return QStringLiteral("the rights of the folder %1 could not be narrowed to its owner")
                .arg(QDir::toNativeSeparators(target));
        return {};
    }
    // The missing folders, from the top down.
    QStringList missing;
    for (QString p = target; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (QFileInfo(p).path() == p)
            break;
    }
    for (const QString &p : std::as_const(missing))
        if (::mkdir(QFile::encodeName(p).constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(p), QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

void SetReadFaultHook(std::function<QString(const QString &)> hook) { g_readFault = std::move(hook); }

void SetDescriptorFolder(const QByteArray &folder)
{
    g_descriptorFolder = folder.isEmpty() ? DefaultDescriptorFolder : folder;
}
