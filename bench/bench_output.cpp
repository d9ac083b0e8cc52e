// Times SendOutput against CUPS's own "lp -o raw" for one large job on the same spooler, and
// measures how much memory SendOutput needs beyond the job itself.
//
// usage: bench_output QUEUE CAPTURE_DIR [MIB [ROUNDS]]
//   CUPS_SERVER names the spooler; CAPTURE_DIR is where the queue's capture printer writes
//   job-<seq>.bin. Each round sends the job once with lp and once with SendOutput; a send counts
//   as done when the capture holds the whole job.
#include "appstate.h"
#include "benchsupport.h"
#include "clock.h"
#include "dialogs.h"
#include "modOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using namespace bench;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_output QUEUE CAPTURE_DIR [MIB [ROUNDS]]\n");
        return 2;
    }
    const QString queue = args.at(1), captureDir = args.at(2);
    const qint64 mib = args.size() > 3 ? args.at(3).toLongLong() : 64;
    const int rounds = args.size() > 4 ? args.at(4).toInt() : 3;
    const qint64 size = mib * 1024 * 1024;

    CupsSpooler spooler;
    NoDialogs dialogs;
    SteadyClock clock;
    AppContext ctx;
    ctx.platform.spooler = &spooler;
    ctx.platform.dialogs = &dialogs;
    ctx.platform.clock = &clock;
    ctx.state.Printers = {{queue, QString(), QString(), true}};
    ctx.state.PrinterIndex = 0;
    ctx.state.RedirectOutput = {true, false, false};

    const long baseKiB = peakRssKiB();
    // The job: every byte value, in random order.
    QByteArray job(size, Qt::Uninitialized);
    QRandomGenerator gen(64);
    gen.fillRange(reinterpret_cast<quint32 *>(job.data()), size / 4);
    const long withJobKiB = peakRssKiB();

    // The same bytes for lp.
    QTemporaryDir tmp;
    const QString jobFile = tmp.filePath(QStringLiteral("job.bin"));
    {
        QFile f(jobFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(job) != size) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(jobFile));
            return 1;
        }
    }

    std::vector<double> lpMs, sendMs;
    for (int round = 0; round < rounds; ++round) {
        clearCaptures(captureDir);
        QElapsedTimer t;
        t.start();
        const int lpExit = lpRaw(queue, jobFile, OutputDocumentName);
        if (lpExit != 0 || !waitForWholeJob(captureDir, size, 120000)) {
            std::fprintf(stderr, "lp: job did not arrive (exit %d)\n", lpExit);
            return 1;
        }
        lpMs.push_back(t.nsecsElapsed() / 1e6);
        if (!captureIs(captureDir, job)) {
            std::fprintf(stderr, "lp: captured bytes differ\n");
            return 1;
        }

        clearCaptures(captureDir);
        t.restart();
        const OutputResult r = SendOutput(ctx, job);
        if (!r.ok() || !waitForWholeJob(captureDir, size, 120000)) {
            std::fprintf(stderr, "SendOutput: job did not arrive (%s)\n", qPrintable(r.message));
            return 1;
        }
        sendMs.push_back(t.nsecsElapsed() / 1e6);
        if (!captureIs(captureDir, job)) {
            std::fprintf(stderr, "SendOutput: captured bytes differ\n");
            return 1;
        }
        std::printf("round %d: lp %.0f ms, SendOutput %.0f ms\n", round + 1, lpMs.back(), sendMs.back());
        std::fflush(stdout);
    }
    clearCaptures(captureDir);

    const long peakKiB = peakRssKiB();
    const double lp = median(lpMs), send = median(sendMs);
    const double jobMiB = size / 1048576.0;
    const double growthMiB = (peakKiB - baseKiB) / 1024.0;
    const double sendOverJobMiB = (peakKiB - withJobKiB) / 1024.0;
    std::printf("job: %.0f MiB, %d rounds (medians)\n", jobMiB, rounds);
    std::printf("lp -o raw:   %.0f ms\n", lp);
    std::printf("SendOutput:  %.0f ms\n", send);
    std::printf("time ratio SendOutput / lp: %.3f (target <= 1.05)\n", send / lp);
    std::printf("peak RSS growth: %.1f MiB = %.3f x job size (target <= 1.2); SendOutput itself: %.1f MiB\n",
                growthMiB, growthMiB / jobMiB, sendOverJobMiB);
    return send / lp <= 1.05 && growthMiB / jobMiB <= 1.2 ? 0 : 3;
}
