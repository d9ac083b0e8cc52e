#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<QString(const QString &)> g_readFault;

QString tooLarge(qint64 maxSize)
{
    return maxSize >= 1024 * 1024 && maxSize % (1024 * 1024) == 0
               ? QStringLiteral("the file is larger than %1 MiB").arg(maxSize / (1024 * 1024))
               : QStringLiteral("the file is larger than %1 bytes").arg(maxSize);
}

} // namespace

QString WriteFileSafely(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    if (ownerOnly)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QSaveFile::commit() can miss a flush that fails in close() (a full disk), so the write is
    // flushed and synced here and every step checked before the rename.
    // Qt's own text for a failed flush can be "Unknown error": the system's errno says more.
    QString error;
    errno = 0;
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        error = errno ? QString::fromLocal8Bit(std::strerror(errno)) : f.errorString();
    } else if (::fsync(f.handle()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!error.isEmpty()) {
        f.cancelWriting();
        return error;
    }
    if (!f.commit())
        return f.errorString();
    return {};
}

QString ReadWholeFile(const QString &path, QByteArray *bytes, qint64 maxSize)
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
    QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == data.size()) {
            if (got > maxSize)
                break;
            data.resize(qsizetype(std::min<qint64>(maxSize + 1, got * 2)));
        }
        const qint64 n = f.read(data.data() + got, data.size() - got);
        if (n <= 0)
            break;
        got += qsizetype(n);
    }
    if (f.error() != QFileDevice::NoError)
        return f.errorString();
    if (got > maxSize)
        return tooLarge(maxSize);
    data.truncate(got);
    *bytes = std::move(data);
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
