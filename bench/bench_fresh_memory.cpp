// What the first touch of fresh memory costs a large read: one file (default 64 MiB of random
// bytes, read from the page cache) read into a fresh buffer of ordinary pages, through
// AppendWholeFile (fresh buffer, huge pages advised), and in 64 KiB pieces into one small buffer
// as lp reads it. The three take turns round by round; prints each round, the medians and the
// page faults each case took (getrusage).
//
// usage: bench_fresh_memory [MIB [ROUNDS]]
#include "benchsupport.h"
#include "files.h"

#include <cstdio>
#include <fcntl.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Reads the file into `into` (size bytes) or, without it, piece by piece into one small buffer.
bool readFile(const QByteArray &path, char *into, qint64 size)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char piece[64 * 1024];
    qint64 got = 0;
    for (;;) {
        const ssize_t n = into ? ::read(fd, into + got, size - got) : ::read(fd, piece, sizeof piece);
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    return got == size;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 64;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 11;
    const qint64 size = mib * 1024 * 1024;

    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("big.bin"));
    const QByteArray localPath = QFile::encodeName(path);
    if (!bench::writeRandomFile(path, size) || !readFile(localPath, nullptr, size))
        return 1;

    enum { SmallPages, Append, Pieces, Cases };
    const char *names[Cases] = {"fresh buffer of small pages", "AppendWholeFile", "64 KiB pieces"};
    std::vector<double> ms[Cases], faults[Cases];
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < Cases; ++k) {
            const int c = (r + k) % Cases;
            const long before = minorFaults();
            QElapsedTimer t;
            t.start();
            bool ok = true;
            if (c == SmallPages) {
                QByteArray b(size, Qt::Uninitialized);
                ok = readFile(localPath, b.data(), size);
            } else if (c == Append) {
                QByteArray b;
                ok = AppendWholeFile(path, &b, size).isEmpty() && b.size() == size;
            } else {
                ok = readFile(localPath, nullptr, size);
            }
            ms[c].push_back(t.nsecsElapsed() / 1e6);
            faults[c].push_back(double(minorFaults() - before));
            if (!ok) {
                std::fprintf(stderr, "%s: the file was not read\n", names[c]);
                return 1;
            }
        }
        std::printf("round %d:", r + 1);
        for (int c = 0; c < Cases; ++c)
            std::printf("%s %s %.1f ms (%.0f faults)", c ? "," : "", names[c], ms[c].back(), faults[c].back());
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("file: %lld MiB, %d rounds (medians)\n", qlonglong(mib), rounds);
    for (int c = 0; c < Cases; ++c)
        std::printf("%s: %.1f ms, %.0f page faults\n", names[c], bench::median(ms[c]), bench::median(faults[c]));
    const double perFaultUs =
        (bench::median(ms[SmallPages]) - bench::median(ms[Pieces])) * 1000 / bench::median(faults[SmallPages]);
    std::printf("each small page's first touch: %.1f us\n", perFaultUs);
    return 0;
}
