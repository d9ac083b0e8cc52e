/*
 * Gives tests a small tmpfs of their own, mounted on a QTemporaryDir, which can be filled until
 * only a chosen number of pages stay free, remounted read-only and lazily unmounted.
 * ReadOnlyFolder uses a read-only mount when the process runs as root, and otherwise a folder with
 * its write permission removed.
 */
#include "tmpfs.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
QString fillerOf(const QString &dir) { return dir + QStringLiteral("/.filler"); }
} // namespace

// Root is judged by effective uid only.
bool SmallTmpfs::canMount() { return ::geteuid() == 0; }

SmallTmpfs::SmallTmpfs(int kib, bool readOnly)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0755";
    // A failed mount leaves m_mounted false and the reason in m_error, so the destructor does not
    // unmount.
    if (::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
                options.constData()) != 0) {
        m_error = QStringLiteral("mount tmpfs on %1: %2").arg(path(), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallTmpfs::~SmallTmpfs()
{
    // MNT_DETACH unmounts even while files are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

bool SmallTmpfs::fillLeaving(int pages)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    const int fd = ::open(QFile::encodeName(fillerOf(path())).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(int(page), 'f');
    off_t size = 0;
    // Writes page-sized blocks until a write fails, so size ends up as the bytes the file system
    // accepted.
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n <= 0)
            break;
        size += n;
    }
    // Truncates to whole pages minus the pages asked for. With 4096-byte pages, a size of 62 pages
    // and pages 2 gives 245760 bytes, freeing at least two pages.
    const bool ok = errno == ENOSPC && size >= off_t(pages) * page &&
                    ::ftruncate(fd, size - (size % page) - off_t(pages) * page) == 0;
    ::close(fd);
    return ok;
}

void SmallTmpfs::release() { QFile::remove(fillerOf(path())); }

bool SmallTmpfs::setReadOnly(bool readOnly)
{
    // MS_REMOUNT keeps the content and changes only the mode; it fails when the mount never
    // succeeded.
    return m_mounted && ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs",
                                MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
}

ReadOnlyFolder::ReadOnlyFolder()
{
    if (SmallTmpfs::canMount()) {
        m_mount = std::make_unique<SmallTmpfs>(64, true);
        m_ok = m_mount->mounted();
    } else {
        // Without root, the owner keeps read and enter rights only; root could still write there.
        m_ok = m_dir.isValid() && QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // Write permission is given back so the QTemporaryDir can delete the folder.
    if (!m_mount)
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
