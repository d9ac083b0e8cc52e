// Times the firmware window with one large image, loaded and sent through "Update Printer"
// (the 30-second pause left out), against CUPS's own "lp -o raw" of the same job bytes on the
// same spooler, and measures how much memory the window needs for it.
//
// usage: bench_firmware QUEUE CAPTURE_DIR [MIB [ROUNDS]]
//   CUPS_SERVER names the spooler; CAPTURE_DIR is where the queue's capture printer writes
//   job-<seq>.bin. A send counts as done when the capture holds the whole job.
#include "appstate.h"
#include "clock.h"
#include "dialogs.h"
#include "firmwareUpdate.h"
#include "frmFirmwareUpdate.h"
#include "modConstants.h"
#include "modMain.h"
#include "settingsstore.h"
#include "spooler.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <sys/resource.h>

namespace {

// Answers the Open dialog with the image, the question with OK and every other message with its
// default; runs no window.
class BenchDialogs : public IDialogs {
public:
    MsgResult message(QWidget *, const MessageSpec &spec) override
    {
        if (spec.title == firmware::QuestionTitle)
            return MsgResult::Ok;
        if (spec.title != QLatin1String("Notification"))
            std::fprintf(stderr, "message: %s\n", qPrintable(spec.text));
        return spec.defaultButton;
    }
    QString openFile(QWidget *, const FileDialogSpec &) override { return image; }
    QStringList openFiles(QWidget *, const FileDialogSpec &) override { return {}; }
    QString saveFile(QWidget *, const FileDialogSpec &) override { return {}; }
    std::optional<QString> choosePrinter(QWidget *, const QString &) override { return std::nullopt; }
    int runModal(QDialog *) override { return 0; }
    QString image;
};

// The printer's flashing pause is no part of what is measured.
class NoWaitClock : public IClock {
public:
    void wait(int, bool) override {}
    bool waitWithoutInput(int, QWidget *, ClosePolicy) override { return false; }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

long peakRssKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QStringList captures(const QString &dir) { return QDir(dir).entryList({QStringLiteral("job-*.bin")}, QDir::Files); }

void clearCaptures(const QString &dir)
{
    for (const QString &n : captures(dir))
        QFile::remove(QDir(dir).filePath(n));
}

bool waitForWholeJob(const QString &dir, qint64 size, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        for (const QString &n : captures(dir))
            if (QFileInfo(QDir(dir).filePath(n)).size() == size)
                return true;
        QThread::usleep(500);
    }
    return false;
}

// True when the one capture holds the job file's bytes, compared in pieces.
bool captureIs(const QString &dir, const QString &jobFile)
{
    const QStringList names = captures(dir);
    if (names.size() != 1)
        return false;
    QFile c(QDir(dir).filePath(names.first())), f(jobFile);
    if (!c.open(QIODevice::ReadOnly) || !f.open(QIODevice::ReadOnly) || c.size() != f.size())
        return false;
    while (!f.atEnd())
        if (f.read(1 << 20) != c.read(1 << 20))
            return false;
    return c.atEnd();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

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
    NoWaitClock clock;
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
    ctx.state.ProductCode = 2;
    ctx.state.UseLogin = true;
    ctx.state.AdminPassword = QStringLiteral("PW");

    // The image, random bytes written piece by piece, and the job lp sends: the window's own
    // framing around the same bytes, also written in pieces.
    dialogs.image = tmp.filePath(QStringLiteral("big.zfw"));
    const QString jobFile = tmp.filePath(QStringLiteral("job.bin"));
    const QByteArray marker("\x01\x02\x03\x04");
    const QByteArray framing = FirmwareJob(ctx.state, marker);
    const QByteArray head = framing.left(framing.indexOf(marker));
    const QByteArray tail = framing.mid(head.size() + marker.size());
    {
        QFile image(dialogs.image), job(jobFile);
        if (!image.open(QIODevice::WriteOnly) || !job.open(QIODevice::WriteOnly) || job.write(head) != head.size())
            return 1;
        QRandomGenerator gen(64);
        QByteArray piece(1 << 20, Qt::Uninitialized);
        for (qint64 done = 0; done < size; done += piece.size()) {
            gen.fillRange(reinterpret_cast<quint32 *>(piece.data()), piece.size() / 4);
            if (image.write(piece) != piece.size() || job.write(piece) != piece.size())
                return 1;
        }
        if (job.write(tail) != tail.size())
            return 1;
    }
    const qint64 jobSize = head.size() + size + tail.size();

    auto w = std::make_unique<frmFirmwareUpdate>(ctx);
    w->show();
    QApplication::processEvents();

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
        std::printf("  window round %d: loaded at %.0f ms, Update returned at %.0f ms, capture whole at %.0f ms\n",
                    round + 1, loadMs, clickMs, windowMs.back());
        if (!captureIs(captureDir, jobFile)) {
            std::fprintf(stderr, "window: captured bytes differ\n");
            return 1;
        }
    }
    const long peakKiB = peakRssKiB();

    for (int round = 0; round < rounds; ++round) {
        clearCaptures(captureDir);
        QElapsedTimer t;
        t.start();
        const int lpExit =
            QProcess::execute(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-o"),
                                                     QStringLiteral("raw"), QStringLiteral("-s"), jobFile});
        if (lpExit != 0 || !waitForWholeJob(captureDir, jobSize, 120000)) {
            std::fprintf(stderr, "lp: job did not arrive (exit %d)\n", lpExit);
            return 1;
        }
        lpMs.push_back(t.nsecsElapsed() / 1e6);
        if (!captureIs(captureDir, jobFile)) {
            std::fprintf(stderr, "lp: captured bytes differ\n");
            return 1;
        }
        std::printf("round %d: window %.0f ms, lp %.0f ms\n", round + 1, windowMs.at(std::size_t(round)), lpMs.back());
        std::fflush(stdout);
    }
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
