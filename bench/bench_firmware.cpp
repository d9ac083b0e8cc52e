// Times the firmware window with one large image, loaded and sent through "Update Printer"
// (the 30-second pause left out), against CUPS's own "lp -o raw" of the same job bytes on the
// same spooler, and measures how much memory the window needs for it.
//
// usage: bench_firmware QUEUE CAPTURE_DIR [MIB [ROUNDS]]
//   CUPS_SERVER names the spooler; CAPTURE_DIR is where the queue's capture printer writes
//   job-<seq>.bin. A send counts as done when the capture holds the whole job.
#include "appstate.h"
#include "benchsupport.h"
#include "clock.h"
#include "dialogs.h"
#include "firmwareUpdate.h"
#include "frmFirmwareUpdate.h"
#include "settingsstore.h"
#include "spooler.h"

#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace bench;

namespace {

// Answers the question with OK; says every other message but notifications on stderr.
class BenchDialogs : public NoDialogs {
public:
    MsgResult message(QWidget *parent, const MessageSpec &spec) override
    {
        if (spec.title == firmware::QuestionTitle)
            return MsgResult::Ok;
        return NoDialogs::message(parent, spec);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_firmware QUEUE CAPTURE_DIR [MIB [ROUNDS]]\n");
        return 2;
    }
    const QString queue = args.at(1), captureDir = args.at(2);
    const qint64 mib = args.size() > 3 ? args.at(3).toLongLong() : 64;
    const int rounds = args.size() > 4 ? args.at(4).toInt() : 3;
    const qint64 size = mib * 1024 * 1024;

    CupsSpooler spooler;
    BenchDialogs dialogs;
    dialogs.quietTitle = QStringLiteral("Notification");
    NoWaitClock clock;
    QTemporaryDir tmp;
    QSettingsStore settings(tmp.filePath(QStringLiteral("settings.ini")));
    AppContext ctx;
    ctx.platform.spooler = &spooler;
    ctx.platform.dialogs = &dialogs;
    ctx.platform.clock = &clock;
    ctx.platform.settings = &settings;
    SetUpSendingState(ctx.state, queue, tmp.path());

    // The image, random bytes written piece by piece, and the job lp sends: the window's own
    // framing around the same bytes, also written in pieces.
    dialogs.openFileAnswer = tmp.filePath(QStringLiteral("big.zfw"));
    const QString jobFile = tmp.filePath(QStringLiteral("job.bin"));
    const JobFrame frame = FirmwareJobFrame(ctx.state);
    const QByteArray &head = frame.head, &tail = frame.tail;
    if (!writeRandomFile(dialogs.openFileAnswer, size) || !writeRandomFile(jobFile, size, head, tail))
        return 1;
    const qint64 jobSize = head.size() + size + tail.size();

    auto w = std::make_unique<Loaded<frmFirmwareUpdate>>(ctx);
    w->show();
    QApplication::processEvents();

    // The two alternate round by round, so that a change of the machine's load meets both.
    const long baseKiB = peakRssKiB();
    std::vector<double> windowMs, lpMs;
    for (int round = 0; round < rounds; ++round) {
        clearCaptures(captureDir);
        QElapsedTimer t;
        t.start();
        w->mnuFileOpen_Click();  // loads the image
        if (!w->cmdDownload->isEnabled()) {
            std::fprintf(stderr, "window: the image was not loaded\n");
            return 1;
        }
        const double loadMs = t.nsecsElapsed() / 1e6;
        w->cmdDownload->click();
        const double clickMs = t.nsecsElapsed() / 1e6;
        if (!waitForWholeJob(captureDir, jobSize, 120000)) {
            std::fprintf(stderr, "window: job did not arrive\n");
            return 1;
        }
        windowMs.push_back(t.nsecsElapsed() / 1e6);
        if (!captureIs(captureDir, {}, jobFile, {})) {
            std::fprintf(stderr, "window: captured bytes differ\n");
            return 1;
        }

        const double lpRound = timeLpRaw(queue, jobFile, captureDir, jobSize);
        if (lpRound < 0)
            return 1;
        lpMs.push_back(lpRound);
        if (!captureIs(captureDir, {}, jobFile, {})) {
            std::fprintf(stderr, "lp: captured bytes differ\n");
            return 1;
        }
        std::printf("round %d: window %.0f ms (loaded at %.0f, Update returned at %.0f), lp %.0f ms\n", round + 1,
                    windowMs.back(), loadMs, clickMs, lpMs.back());
        std::fflush(stdout);
    }
    const long peakKiB = peakRssKiB();
    clearCaptures(captureDir);

    const double win = median(windowMs), lp = median(lpMs);
    const double imageMiB = size / 1048576.0;
    const double growthMiB = (peakKiB - baseKiB) / 1024.0;
    std::printf("firmware image: %.0f MiB, %d rounds (medians)\n", imageMiB, rounds);
    std::printf("window load + Update Printer: %.0f ms\n", win);
    std::printf("lp -o raw:                    %.0f ms\n", lp);
    std::printf("time ratio window / lp: %.3f (target <= 1.1)\n", win / lp);
    std::printf("peak RSS growth: %.1f MiB = %.3f x image size (target <= 2.2)\n", growthMiB, growthMiB / imageMiB);
    return win / lp <= 1.1 && growthMiB / imageMiB <= 2.2 ? 0 : 3;
}
