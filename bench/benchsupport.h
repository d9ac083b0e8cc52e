// What the benchmarks share: a dialog service that runs no window, a clock without pauses, the
// capture printer's folder, timing and memory figures, and the window state for a send.
#pragma once

#include "appstate.h"
#include "clock.h"
#include "dialogs.h"
#include "random.h"
#include "settingsstore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct AppState;

namespace bench {

// Says every message on stderr (but those titled `quietTitle`) and answers its default; the file
// dialogs answer the paths set here. Runs no window.
class NoDialogs : public IDialogs {
public:
    MsgResult message(QWidget *, const MessageSpec &spec) override;
    QString openFile(QWidget *, const FileDialogSpec &) override { return openFileAnswer; }
    QStringList openFiles(QWidget *, const FileDialogSpec &) override { return openFilesAnswer; }
    QString saveFile(QWidget *, const FileDialogSpec &) override { return {}; }
    std::optional<QString> choosePrinter(QWidget *, const QString &) override { return std::nullopt; }
    int runModal(QDialog *) override { return 0; }
    void showNested(QDialog *) override {}

    QString quietTitle;
    QString openFileAnswer;
    QStringList openFilesAnswer;
    int messages = 0;
};

// A printer's pause is no part of what is measured.
class NoWaitClock : public IClock {
public:
    void wait(int, bool) override {}
    bool waitWithoutInput(int, QWidget *, ClosePolicy) override { return false; }
    QDateTime now() const override;
};

long peakRssKiB();

// The capture printer's job-<seq>.bin files in `dir`.
QStringList captures(const QString &dir);
void clearCaptures(const QString &dir);
// Waits until one whole job of `size` bytes is in the capture folder; false on timeout.
bool waitForWholeJob(const QString &dir, qint64 size, int timeoutMs);
// True when the one capture is `job`; compared in pieces, so the check adds no second copy.
bool captureIs(const QString &dir, const QByteArray &job);
// True when the one capture is head, the file's bytes and tail, compared in pieces.
bool captureIs(const QString &dir, const QByteArray &head, const QString &file, const QByteArray &tail);

// Writes head, `size` random bytes (the same for the same size) and tail; false when it cannot.
bool writeRandomFile(const QString &path, qint64 size, const QByteArray &head = {}, const QByteArray &tail = {});

// "lp -d QUEUE -o raw [-t TITLE] -s FILE"; lp's exit status.
int lpRaw(const QString &queue, const QString &file, const QString &title = {});
// One round of the yardstick: the capture folder cleared, `file` sent with lpRaw, timed until the
// whole job of `size` bytes is there. The milliseconds, or a negative value after saying why.
double timeLpRaw(const QString &queue, const QString &file, const QString &captureDir, qint64 size);

// Median of the middle two for an even count.
double median(std::vector<double> v);
// The upper middle value.
qint64 median(QList<qint64> v);

// A context for opening windows on files in `folder`: the settings store there, no dialogs, the
// steady clock, the standard random source; constants and fixed texts set, product type 2,
// UserData the folder.
struct FolderContext {
    explicit FolderContext(const QString &folder);
    QSettingsStore settings;
    NoDialogs dialogs;
    SteadyClock clock;
    StdRandom random;
    AppContext ctx;
};

// The state a window needs to send to `queue` as the administrator, with its folders under `folder`.
void SetUpSendingState(AppState &state, const QString &queue, const QString &folder);

}  // namespace bench
