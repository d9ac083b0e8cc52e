/*
 * Helpers for benchmarks that drive the program without windows or waits and check what a capture
 * printer wrote. NoDialogs and NoWaitClock stand in for the dialog and clock services, and
 * FolderContext wires them with a settings file into an AppContext. A timed round runs in a fixed
 * order: clearCaptures, then lpRaw, then waitForWholeJob polling the capture folder. captureIs
 * then compares the one job file in pieces against the expected bytes. writeRandomFile makes
 * inputs that are the same on every run.
 */
#include "benchsupport.h"

#include "appstate.h"
#include "modConstants.h"
#include "modMain.h"

#include <algorithm>
#include <cstdio>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <sys/resource.h>

namespace bench {

MsgResult NoDialogs::message(QWidget *, const MessageSpec &spec)
{
    // Every message is counted, the quiet ones too. An empty quietTitle silences none, and the
    // default button is answered as if clicked.
    ++messages;
    if (quietTitle.isEmpty() || spec.title != quietTitle)
        std::fprintf(stderr, "message: %s\n", qPrintable(spec.text));
    return spec.defaultButton;
}

QDateTime NoWaitClock::now() const { return QDateTime::currentDateTime(); }

long peakRssKiB()
{
    rusage u{};
    // ru_maxrss is the peak resident size of this process so far, not its current size.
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
    // Polls every 500 microseconds. Any capture whose size equals `size` exactly counts, so a job
    // still being written, and so smaller, keeps the loop going.
    while (t.elapsed() < timeoutMs) {
        for (const QString &n : captures(dir))
            if (QFileInfo(QDir(dir).filePath(n)).size() == size)
                return true;
        QThread::usleep(500);
    }
    return false;
}

bool captureIs(const QString &dir, const QByteArray &job)
{
    const QStringList names = captures(dir);
    // Zero captures or more than one fail at once, so a leftover job from an earlier round makes
    // the check false.
    if (names.size() != 1)
        return false;
    QFile f(QDir(dir).filePath(names.first()));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (qint64 pos = 0; pos < job.size();) {
        const QByteArray piece = f.read(1 << 20);
        // A short read before the job's end fails here, and a longer capture fails at the atEnd
        // check. An empty job only needs an empty capture.
        if (piece.isEmpty() || piece != QByteArrayView(job).sliced(pos, piece.size()))
            return false;
        pos += piece.size();
    }
    return f.atEnd();
}

bool captureIs(const QString &dir, const QByteArray &head, const QString &file, const QByteArray &tail)
{
    const QStringList names = captures(dir);
    if (names.size() != 1)
        return false;
    QFile c(QDir(dir).filePath(names.first())), f(file);
    if (!c.open(QIODevice::ReadOnly) || !f.open(QIODevice::ReadOnly) || c.read(head.size()) != head)
        return false;
    while (!f.atEnd())
        if (f.read(1 << 20) != c.read(1 << 20))
            return false;
    // Reading one byte more than the tail makes a capture with anything after the tail fail. For a
    // 4-byte tail, 5 bytes are asked for and only exactly 4 equal it.
    return c.read(tail.size() + 1) == tail;
}

bool writeRandomFile(const QString &path, qint64 size, const QByteArray &head, const QByteArray &tail)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(head) != head.size())
        return false;
    // A fixed seed gives the same bytes on every run, so repeated rounds send identical data.
    QRandomGenerator gen(64);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += piece.size()) {
        gen.fillRange(reinterpret_cast<quint32 *>(piece.data()), piece.size() / 4);
        if (f.write(piece) != piece.size())
            return false;
    }
    return f.write(tail) == tail.size();
}

int lpRaw(const QString &queue, const QString &file, const QString &title)
{
    QStringList args{QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")};
    if (!title.isEmpty())
        args << QStringLiteral("-t") << title;
    args << QStringLiteral("-s") << file;
    // The result is lp's exit code, or a negative value when the process could not be started or
    // crashed.
    return QProcess::execute(QStringLiteral("lp"), args);
}

FolderContext::FolderContext(const QString &folder) : settings(QDir(folder).filePath(QStringLiteral("settings.ini")))
{
    // These point at this object's own members, so ctx is usable only while this FolderContext
    // lives, and only in place.
    ctx.platform.settings = &settings;
    ctx.platform.dialogs = &dialogs;
    ctx.platform.random = &random;
    ctx.platform.clock = &clock;
    InitConstants(ctx.state);
    SetFixedStrings(ctx.state);
    ctx.state.ProductCode = 2;
    ctx.state.UserDataDir = folder;
}

double timeLpRaw(const QString &queue, const QString &file, const QString &captureDir, qint64 size)
{
    // Old captures are removed first, or waitForWholeJob could match an earlier job of the same
    // size.
    clearCaptures(captureDir);
    QElapsedTimer t;
    t.start();
    const int lpExit = lpRaw(queue, file);
    if (lpExit != 0 || !waitForWholeJob(captureDir, size, 120000)) {
        std::fprintf(stderr, "lp: job did not arrive (exit %d)\n", lpExit);
        return -1;
    }
    // The time covers lp's run and the spooler's delivery up to the whole file, in milliseconds
    // with fractions.
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // The vector must not be empty. For {4, 1, 3, 2}, sorting gives 1, 2, 3, 4 and the result is
    // (2 + 3) / 2 = 2.5.
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

qint64 median(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    // For {1, 2, 3, 4} this picks index 2, the value 3. The list must not be empty.
    return v.at(v.size() / 2);
}

void SetUpSendingState(AppState &state, const QString &queue, const QString &folder)
{
    InitConstants(state);
    SetFolderPaths(state, folder);
    SetFixedStrings(state);
    // A single printer entry for the queue, selected by index 0.
    state.Printers = {{queue, QString(), QString(), true}};
    state.PrinterIndex = 0;
    state.ProductCode = 2;
    state.UseLogin = true;
    state.AdminPassword = QStringLiteral("PW");
}

}  // namespace bench
