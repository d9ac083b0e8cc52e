// Times a product script run whose one step is a large firmware image (".CFS"), sent on an
// ordinary port, against CUPS's own "lp -o raw" of the same bytes on the same spooler, and
// measures how much memory the run needs for it.
//
// usage: bench_runner QUEUE CAPTURE_DIR [MIB [ROUNDS]]
//   CUPS_SERVER names the spooler; CAPTURE_DIR is where the queue's capture printer writes
//   job-<seq>.bin. A send counts as done when the capture holds the whole job.
#include "benchsupport.h"
#include "appstate.h"
#include "clock.h"
#include "dialogs.h"
#include "modConstants.h"
#include "modMain.h"
#include "scriptRunner.h"
#include "settingsstore.h"
#include "spooler.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <sys/resource.h>

using namespace bench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_runner QUEUE CAPTURE_DIR [MIB [ROUNDS]]\n");
        return 2;
    }
    const QString queue = args.at(1), captureDir = args.at(2);
    const qint64 mib = args.size() > 3 ? args.at(3).toLongLong() : 64;
    const int rounds = args.size() > 4 ? args.at(4).toInt() : 3;
    const qint64 size = mib * 1024 * 1024;

    CupsSpooler spooler;
    NoDialogs dialogs;
    SteadyClock clock;
    QTemporaryDir tmp;
    QSettingsStore settings(tmp.filePath(QStringLiteral("settings.ini")));
    AppContext ctx;
    ctx.platform.spooler = &spooler;
    ctx.platform.dialogs = &dialogs;
    ctx.platform.clock = &clock;
    ctx.platform.settings = &settings;
    InitConstants(ctx.state);
    SetFolderPaths(ctx.state, tmp.path());
    SetFixedStrings(ctx.state);
    ctx.state.Printers = {{queue, QString(), QString(), true}};
    ctx.state.PrinterIndex = 0;

    // A tree product whose one step is the image; random bytes hold no placeholder.
    const QString folder = tmp.filePath(QStringLiteral("Products/Board/"));
    const QString image = folder + QStringLiteral("Firmware/Main.CFS");
    if (!QDir().mkpath(folder + QStringLiteral("Firmware")))
        return 1;
    {
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QRandomGenerator gen(64);
        QByteArray piece(1 << 20, Qt::Uninitialized);
        for (qint64 done = 0; done < size; done += piece.size()) {
            gen.fillRange(reinterpret_cast<quint32 *>(piece.data()), piece.size() / 4);
            if (f.write(piece) != piece.size())
                return 1;
        }
    }
    ProductScriptData data;
    const Product product{QStringLiteral("Board"), 1, folder, QStringLiteral("Board.zsf")};
    const ProductScript script = ReadScript("Main.CFS\r\n");

    // The two alternate round by round, so that a change of the machine's load meets both.
    const long baseKiB = peakRssKiB();
    std::vector<double> runMs, lpMs;
    for (int round = 0; round < rounds; ++round) {
        clearCaptures(captureDir);
        QElapsedTimer t;
        t.start();
        ScriptRunner runner(ctx, data, product, script, nullptr);
        runner.run();
        if (!waitForWholeJob(captureDir, size, 120000)) {
            std::fprintf(stderr, "runner: job did not arrive\n");
            return 1;
        }
        runMs.push_back(t.nsecsElapsed() / 1e6);
        if (!captureIs(captureDir, {}, image, {})) {
            std::fprintf(stderr, "runner: captured bytes differ\n");
            return 1;
        }

        const double lpRound = timeLpRaw(queue, image, captureDir, size);
        if (lpRound < 0)
            return 1;
        lpMs.push_back(lpRound);
        if (!captureIs(captureDir, {}, image, {})) {
            std::fprintf(stderr, "lp: captured bytes differ\n");
            return 1;
        }
        std::printf("round %d: runner %.0f ms, lp %.0f ms\n", round + 1, runMs.back(), lpMs.back());
        std::fflush(stdout);
    }
    const long peakKiB = peakRssKiB();
    clearCaptures(captureDir);

    const double run = median(runMs), lp = median(lpMs);
    const double imageMiB = size / 1048576.0, growthMiB = (peakKiB - baseKiB) / 1024.0;
    std::printf("firmware step: %.0f MiB, %d rounds (medians)\n", imageMiB, rounds);
    std::printf("script run:  %.0f ms\n", run);
    std::printf("lp -o raw:   %.0f ms\n", lp);
    std::printf("time ratio run / lp: %.3f (target <= 1.1)\n", run / lp);
    std::printf("peak RSS growth: %.1f MiB = %.3f x image size (target <= 2.2)\n", growthMiB, growthMiB / imageMiB);
    return run / lp <= 1.1 && growthMiB / imageMiB <= 2.2 ? 0 : 3;
}
