// The whole-file reader's checks of what a path names. Byte 0 picks what the path is (a file,
// a folder, a FIFO, a device, links to them, nothing), byte 1 the size limit around the
// content's size, the rest is the content. Only a regular file within the limit is read, and
// then whole; nothing blocks.
#include "settingsfiles.h"

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Kind { Regular, Folder, Fifo, LinkToRegular, LinkToFifo, Missing, DanglingLink, LinkToDevice, LinkLoop, Kinds };

void clear(const QByteArray &dir)
{
    for (const char *name : {"/path", "/target"}) {
        const QByteArray p = dir + name;
        ::unlink(p.constData());
        ::rmdir(p.constData());
    }
}

const QByteArray &workDir()
{
    static const QByteArray dir = [] {
        QByteArray d = QDir::tempPath().toLocal8Bit() + "/zorv-fuzz-wholefile-XXXXXX";
        if (!::mkdtemp(d.data()))
            std::abort();
        return d;
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            clear(dir);
            ::rmdir(dir.constData());
        });
        return true;
    }();
    (void)removedAtExit;
    return dir;
}

bool writeBytes(const QByteArray &path, const QByteArray &content)
{
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const Kind kind = Kind(data[0] % Kinds);
    const QByteArray content(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qint64 limit = std::max<qint64>(0, content.size() + int8_t(data[1]));

    const QByteArray dir = workDir(), path = dir + "/path", target = dir + "/target";
    clear(dir);
    bool made = true;
    switch (kind) {
    case Regular: made = writeBytes(path, content); break;
    case Folder: made = ::mkdir(path.constData(), 0700) == 0; break;
    case Fifo: made = ::mkfifo(path.constData(), 0600) == 0; break;
    case LinkToRegular: made = writeBytes(target, content) && ::symlink(target.constData(), path.constData()) == 0; break;
    case LinkToFifo:
        made = ::mkfifo(target.constData(), 0600) == 0 && ::symlink(target.constData(), path.constData()) == 0;
        break;
    case Missing: break;
    case DanglingLink: made = ::symlink(target.constData(), path.constData()) == 0; break;
    case LinkToDevice: made = ::symlink("/dev/null", path.constData()) == 0; break;
    case LinkLoop: made = ::symlink(path.constData(), path.constData()) == 0; break;
    case Kinds: break;
    }
    if (!made)
        std::abort();

    QByteArray bytes("untouched");
    const QString error = ReadWholeFile(QString::fromLocal8Bit(path), &bytes, limit);
    const bool file = kind == Regular || kind == LinkToRegular;
    if (file && content.size() <= limit) {
        if (!error.isEmpty() || bytes != content)
            std::abort();  // a readable file within the limit is read whole
    } else if (error.isEmpty()) {
        std::abort();  // too large, or not a regular file
    }
    clear(dir);
    return 0;
}
