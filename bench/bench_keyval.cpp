// Times opening a 16 MiB key-value settings file through the Security Options window's Open
// path (read, unscramble, parse, set the controls) against reading and splitting the lines of
// the same file with QFile, in the same run.
//
// usage: bench_keyval [MIB [ROUNDS]]     (QT_QPA_PLATFORM=offscreen without a display)
#include "benchsupport.h"
#include "clock.h"
#include "frmSecurity.h"
#include "modConstants.h"
#include "modUtilCrypt.h"
#include "random.h"
#include "settingsfiles.h"
#include "settingsstore.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// A scrambled ".psf" of just under `bytes`: the ten records of the window and filler records.
QByteArray securityFile(qint64 bytes, int *records)
{
    QByteArray plain = security::FileTag.toLatin1() + "\r\n{{SCMM|MICR On}}{{SCTR|Enable}}{{SCEC|27}}{{STDP|pass}}"
                                                    "{{SCDM|Always}}{{SCLS|PCL5}}{{SCPP|1234}}{{SCMP|42}}"
                                                    "{{SCAC|Enable}}{{SCSE|Warn}}";
    *records = 10;
    const qint64 plainMax = (bytes - 2) / 2;
    for (int i = 0;; ++i) {
        const QByteArray rec = "{{R" + QByteArray::number(i) + "|v" + QByteArray::number(i % 97) + "}}";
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
    const qint64 size = std::min(mib * 1024 * 1024, MaxSettingsFileSize) - 64;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.psf"));
    int records = 0;
    if (const QString e = WriteFileSafely(path, securityFile(size, &records), false); !e.isEmpty()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(e));
        return 1;
    }

    FolderContext folder(dir.path());
    AppContext &ctx = folder.ctx;
    NoDialogs &dialogs = folder.dialogs;
    ctx.state.FoldersSection = QStringLiteral("Folders Last");

    QList<qint64> window, lines;
    qsizetype lineCount = 0;
    for (int r = 0; r < rounds; ++r) {
        {
            Loaded<frmSecurity> w(ctx);
            QElapsedTimer t;
            t.start();
            const bool ok = w.OpenSettingsFile(path);
            window << t.nsecsElapsed();
            if (!ok || w.cboMICRmode->currentText() != QLatin1String("MICR On") || dialogs.messages) {
                std::fprintf(stderr, "the window did not take the file\n");
                return 1;
            }
        }
        {
            QElapsedTimer t;
            t.start();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return 1;
            QList<QByteArray> split;
            while (!f.atEnd())
                split << f.readLine();
            lines << t.nsecsElapsed();
            lineCount = split.size();
        }
    }
    const double w = median(window) / 1e6, l = median(lines) / 1e6;
    std::printf("file: %.2f MiB, %d records, %lld lines\n", double(QFile(path).size()) / (1024 * 1024), records,
                qint64(lineCount));
    std::printf("window Open (median of %d): %.1f ms\n", rounds, w);
    std::printf("QFile lines (median of %d): %.1f ms\n", rounds, l);
    std::printf("ratio: %.2f (target <= 3)\n", w / l);
    return 0;
}
