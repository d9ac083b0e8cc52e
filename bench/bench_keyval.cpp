// Times opening a large key-value settings file through the Security Options window's Open path
// (read, unscramble, parse, set the controls) against reading and splitting the lines of the
// same file with QFile. Each round runs both, taking turns at going first, so that a change of
// the machine's load meets both; the medians are compared.
//
// usage: bench_keyval [MIB [ROUNDS [SHAPE]]]     (QT_QPA_PLATFORM=offscreen without a display)
// SHAPE: short (filler values of 1 to 4 characters), long (24 characters) or both (the default).
#include "benchsupport.h"
#include "clock.h"
#include "frmSecurity.h"
#include "modConstants.h"
#include "modUtilCrypt.h"
#include "random.h"
#include "settingsfiles.h"
#include "settingsstore.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {

// Minor page faults of the whole process so far; each step reads it before and after, and the
// difference is the faults that step took.
long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// A scrambled ".psf" of just under `bytes`: the ten records of the window and filler records
// whose values have 1 to 4 characters, or 24.
QByteArray securityFile(qint64 bytes, bool longValues, int *records)
{
    // The plain text opens with the file tag and a CRLF, then the ten records the window reads;
    // the SCMM value "MICR On" is what the open check below looks for.
    QByteArray plain = security::FileTag.toLatin1() + "\r\n{{SCMM|MICR On}}{{SCTR|Enable}}{{SCEC|27}}{{STDP|pass}}"
                                                    "{{SCDM|Always}}{{SCLS|PCL5}}{{SCPP|1234}}{{SCMP|42}}"
                                                    "{{SCAC|Enable}}{{SCSE|Warn}}";
    *records = 10;
    // The plain text is held to half of what is left after the closing CRLF; for the default 16
    // MiB, size is 16777152 and plainMax is (16777152 - 2) / 2 = 8388575.
    const qint64 plainMax = (bytes - 2) / 2;
    plain.reserve(plainMax);
    for (int i = 0;; ++i) {
        // Long values pad the record number to 24 characters with 'v' (i = 7 gives 23 'v' then
        // "7"); short ones keep the first 1 + i % 4 digits of i % 9973 (i = 1234 gives "123", i =
        // 6 gives just "6").
        const QByteArray value =
            longValues ? QByteArray::number(i).rightJustified(24, 'v') : QByteArray::number(i % 9973).left(1 + i % 4);
        const QByteArray rec = "{{R" + QByteArray::number(i) + "|" + value + "}}";
        // The record that would pass plainMax is dropped and the loop ends, so the plain text
        // never exceeds plainMax.
        if (plain.size() + rec.size() > plainMax)
            break;
        plain += rec;
        ++*records;
    }
    StdRandom random;
    return EncryptString(plain, random) + "\r\n";
}

} // namespace

using namespace bench;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 16;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 7;
    const QByteArray shape = argc > 3 ? QByteArray(argv[3]) : QByteArray("both");
    if (mib < 1 || rounds < 1 || (shape != "short" && shape != "long" && shape != "both")) {
        std::fprintf(stderr, "usage: bench_keyval [MIB [ROUNDS [short|long|both]]]\n");
        return 2;
    }
    // The file never exceeds MaxSettingsFileSize, less 64 bytes of margin; below that cap, the
    // requested MiB less 64 is used.
    const qint64 size = std::min(mib * 1024 * 1024, MaxSettingsFileSize) - 64;

    QTemporaryDir dir;
    FolderContext folder(dir.path());
    AppContext &ctx = folder.ctx;
    NoDialogs &dialogs = folder.dialogs;
    ctx.state.FoldersSection = QStringLiteral("Folders Last");

    bool allMet = true;
    for (const bool longValues : {false, true}) {
        // With "both", each shape runs in turn; otherwise only the one named.
        if (shape != "both" && (shape == "long") != longValues)
            continue;
        const QString path = dir.filePath(longValues ? QStringLiteral("long.psf") : QStringLiteral("short.psf"));
        int records = 0;
        if (const QString e = WriteFileSafely(path, securityFile(size, longValues, &records), false); !e.isEmpty()) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(e));
            return 1;
        }
        QList<qint64> openFaults, lineFaults;
        const auto open = [&]() -> qint64 {
            // A fresh window for each open, made before the clock starts, so only OpenSettingsFile
            // is timed.
            Loaded<frmSecurity> w(ctx);
            const long faults = minorFaults();
            QElapsedTimer t;
            t.start();
            const bool ok = w.OpenSettingsFile(path);
            const qint64 ns = t.nsecsElapsed();
            openFaults << minorFaults() - faults;
            // A file that was not read, a MICR combo not showing the SCMM value, or any message
            // shown counts as a failure; -1 makes main end with 1.
            if (!ok || w.cboMICRmode->currentText() != QLatin1String("MICR On") || dialogs.messages) {
                std::fprintf(stderr, "the window did not take the file\n");
                return -1;
            }
            return ns;
        };
        qsizetype lineCount = 0;
        const auto lines = [&]() -> qint64 {
            const long faults = minorFaults();
            QElapsedTimer t;
            t.start();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return -1;
            QList<QByteArray> split;
            // readLine keeps each line's ending; the count of pieces is the line count printed.
            while (!f.atEnd())
                split << f.readLine();
            const qint64 ns = t.nsecsElapsed();
            lineFaults << minorFaults() - faults;
            lineCount = split.size();
            return ns;
        };
        QList<qint64> window, yardstick;
        for (int r = 0; r < rounds; ++r) {
            // Odd rounds read the lines first and even rounds open in the window first; the two
            // lines below put each time back into its own list.
            const qint64 a = r % 2 ? lines() : open();
            const qint64 b = r % 2 ? open() : lines();
            if (a < 0 || b < 0)
                return 1;
            window << (r % 2 ? b : a);
            yardstick << (r % 2 ? a : b);
        }
        const double w = median(window) / 1e6, l = median(yardstick) / 1e6;
        const auto [wMin, wMax] = std::minmax_element(window.cbegin(), window.cend());
        const auto [lMin, lMax] = std::minmax_element(yardstick.cbegin(), yardstick.cend());
        std::printf("%s values: file %.2f MiB, %d records, %lld lines\n", longValues ? "24-character" : "1-4 character",
                    double(QFile(path).size()) / (1024 * 1024), records, qint64(lineCount));
        std::printf("  window Open (median of %d): %.1f ms (%.1f-%.1f)\n", rounds, w, *wMin / 1e6, *wMax / 1e6);
        std::printf("  QFile lines (median of %d): %.1f ms (%.1f-%.1f)\n", rounds, l, *lMin / 1e6, *lMax / 1e6);
        std::printf("  ratio: %.2f (target <= 3)\n", w / l);
        std::printf("  page faults (median): window Open %lld, QFile lines %lld\n", median(openFaults),
                    median(lineFaults));
        // The shape meets its target when the window's median is at most three times the QFile
        // median; one shape that misses makes the exit status 1.
        allMet = allMet && w <= 3 * l;
        QFile::remove(path);
    }
    return allMet ? 0 : 1;
}
