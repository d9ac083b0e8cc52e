// Times the stored soft-font window's "Update Printer" with one large font file against CUPS's
// own "lp -o raw" of the same job bytes on the same spooler, and measures how much memory the
// window needs for it.
//
// usage: bench_resources QUEUE CAPTURE_DIR [MIB [ROUNDS]]
//   CUPS_SERVER names the spooler; CAPTURE_DIR is where the queue's capture printer writes
//   job-<seq>.bin. A send counts as done when the capture holds the whole job.
#include "appstate.h"
#include "benchsupport.h"
#include "clock.h"
#include "dialogs.h"
#include "frmDownloadSoftfont.h"
#include "modConstants.h"
#include "random.h"
#include "settingsstore.h"
#include "spooler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

using namespace bench;

namespace {

class FixedRandom : public IRandom {
public:
    void reseed() override {}
    int bounded(int low, int) override { return low; }
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_resources QUEUE CAPTURE_DIR [MIB [ROUNDS]]\n");
        return 2;
    }
    const QString queue = args.at(1), captureDir = args.at(2);
    const qint64 mib = args.size() > 3 ? args.at(3).toLongLong() : 64;
    const int rounds = args.size() > 4 ? args.at(4).toInt() : 3;
    const qint64 size = mib * 1024 * 1024;

    QTemporaryDir tmp;
    const QString font = tmp.filePath(QStringLiteral("big.sfp"));
    if (!writeRandomFile(font, size))
        return 1;

    CupsSpooler spooler;
    NoDialogs dialogs;
    dialogs.quietTitle = QStringLiteral("Notification");
    dialogs.openFilesAnswer = {font};
    SteadyClock clock;
    FixedRandom random;
    QSettingsStore settings(tmp.filePath(QStringLiteral("settings.ini")));
    AppContext ctx;
    ctx.platform.spooler = &spooler;
    ctx.platform.dialogs = &dialogs;
    ctx.platform.clock = &clock;
    ctx.platform.random = &random;
    ctx.platform.settings = &settings;
    SetUpSendingState(ctx.state, queue, tmp.path());

    auto w = std::make_unique<Loaded<frmDownloadSoftfont>>(ctx);
    w->show();
    QApplication::processEvents();  // the Open dialog as the window appears
    const JobFrame frame = SettingsJobFrame(ctx.state);
    const QByteArray head = frame.head + "\x1b*c0D";
    const QByteArray tail = "\x1b*c0D\x1b*c4F" + frame.tail;
    const qint64 jobSize = head.size() + size + tail.size();

    // The same job bytes for lp, written piece by piece.
    const QString jobFile = tmp.filePath(QStringLiteral("job.bin"));
    if (!writeRandomFile(jobFile, size, head, tail))
        return 1;

    // The two alternate round by round, so that a change of the machine's load meets both.
    const long baseKiB = peakRssKiB();
    std::vector<double> windowMs, lpMs;
    for (int round = 0; round < rounds; ++round) {
        clearCaptures(captureDir);
        ctx.state.FontID = QStringLiteral("0");
        w->txtFontID->setText(ctx.state.FontID);
        QElapsedTimer t;
        t.start();
        w->cmdDownload->click();
        if (!waitForWholeJob(captureDir, jobSize, 120000)) {
            std::fprintf(stderr, "window: job did not arrive\n");
            return 1;
        }
        windowMs.push_back(t.nsecsElapsed() / 1e6);
        if (!captureIs(captureDir, head, font, tail)) {
            std::fprintf(stderr, "window: captured bytes differ\n");
            return 1;
        }

        const double lpRound = timeLpRaw(queue, jobFile, captureDir, jobSize);
        if (lpRound < 0)
            return 1;
        lpMs.push_back(lpRound);
        if (!captureIs(captureDir, head, font, tail)) {
            std::fprintf(stderr, "lp: captured bytes differ\n");
            return 1;
        }
        std::printf("round %d: window %.0f ms, lp %.0f ms\n", round + 1, windowMs.back(), lpMs.back());
        std::fflush(stdout);
    }
    const long peakKiB = peakRssKiB();
    clearCaptures(captureDir);

    const double win = median(windowMs), lp = median(lpMs);
    const double fileMiB = size / 1048576.0;
    const double growthMiB = (peakKiB - baseKiB) / 1024.0;
    std::printf("font file: %.0f MiB, %d rounds (medians)\n", fileMiB, rounds);
    std::printf("window Update Printer: %.0f ms\n", win);
    std::printf("lp -o raw:             %.0f ms\n", lp);
    std::printf("time ratio window / lp: %.3f (target <= 1.1)\n", win / lp);
    std::printf("peak RSS growth: %.1f MiB = %.3f x file size (target <= 2.2)\n", growthMiB, growthMiB / fileMiB);
    return win / lp <= 1.1 && growthMiB / fileMiB <= 2.2 ? 0 : 3;
}
