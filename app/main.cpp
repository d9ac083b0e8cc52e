// ZORV Printer Utility: wires the real platform services and starts the program.
#include "appstate.h"
#include "ending.h"
#include "frmMain.h"
#include "modMain.h"
#include "platform.h"
#include "windowLibraries.h"

#include <QApplication>
#include <QEvent>
#include <QStandardPaths>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C) close the main window the normal way, so the
// product types are saved, and the program ends (EndProgram: a run that waits below, in a box, a
// page or a pause, goes no further; a run of sends asks ProgramEnding before each). The signals
// are caught from the first moment: one that arrives before the load or during it is acted on
// once the load is done; one that arrives while the window is closing (its message of a failed
// save waits) ends the program.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    NoteTerminationRequest();
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[0], &c, 1);
}

// Before anything else: the signals are noted and held until the application can act on them.
// SIGHUP and SIGINT that were ignored when the program was started (nohup, a background job of a
// script) stay ignored; SIGTERM is always caught.
void catchTerminationRequests()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before = {};
        if (sig != SIGTERM && sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(sig, &sa, nullptr);
    }
}

// During the start a request closes every box the start shows, as it comes up; the start then
// ends (no spooler) or goes on to its end, where the request closes the program.
class CloseStartBoxes : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && ProgramEnding())
            if (auto *w = qobject_cast<QWidget *>(watched); w && w->isWindow() && w->isModal())
                // After the show: the box's own event loop runs by then and ends with it.
                QTimer::singleShot(0, w, [w] { w->close(); });
        return false;
    }
};

// Once the application is made: a request held or to come closes the program.
void closeOnTermination(AppContext &ctx, bool &ready, bool &pending)
{
    if (signalPipe[1] < 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [&ctx, &ready, &pending] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[1], &c, 1);
        if (!ready) {
            pending = true;
            // A message of the load (no printer, no spooler) is closed, so the program can end.
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        } else if (ctx.state.MainForm && !ctx.state.MainForm->unloading())
            ctx.state.MainForm->close();
        else
            EndProgram();
    });
}

// Qt's X11 layer ends the process with exit(1) when the display goes (the X server ends, an
// ssh -X session or the desktop closes). What the session chose is written then, as a close
// would; nobody can be told when that fails but the terminal.
frmMain *g_shownForm = nullptr;

void saveSettingsAtExit()
{
    if (!g_shownForm || g_shownForm->unloading())
        return;
    if (const QString e = g_shownForm->SaveSettings(); !e.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(e));
}

} // namespace

int main(int argc, char **argv)
{
    catchTerminationRequests();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorv-printer-utility"));

    CupsSpooler spooler;
    CupsPrinterList printers;
    QSettingsStore settings;
    QtDialogs dialogs;
    QtPagePrinter pagePrinter;
    ChmHelpViewer help;
    QtShell shell;
    SteadyClock clock;
    StdRandom random;
    QtTcpFactory tcp;

    AppContext ctx;
    RegisterWindowLibraries();
    ctx.platform = {&spooler, &printers, &settings, &dialogs, &pagePrinter, &help, &shell, &clock, &random, &tcp};

    const QString appPath = QCoreApplication::applicationDirPath();
    // An installed, read-only program folder keeps user files in the per-user data folder.
    const QString writableBase =
        WritableBaseFor(appPath, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    bool ready = false, pending = false;
    closeOnTermination(ctx, ready, pending);
    CloseStartBoxes startBoxes;
    app.installEventFilter(&startBoxes);

    // No printer or no spooler: the load has told the user and the program ends.
    if (!Main(ctx, QCoreApplication::arguments().mid(1), appPath, MainFormHooks(), writableBase))
        return 1;
    std::unique_ptr<frmMain> mainForm(ctx.state.MainForm);
    // Best effort: without it the Save dialogs start elsewhere, and File output makes its own.
    (void)PrepareUserDataFolder(ctx.state);
    ready = true;
    app.removeEventFilter(&startBoxes);
    if (pending)
        QTimer::singleShot(0, mainForm.get(), [&mainForm] { mainForm->close(); });
    g_shownForm = mainForm.get();
    std::atexit(saveSettingsAtExit);
    const int rc = app.exec();
    g_shownForm = nullptr;
    ctx.state.MainForm = nullptr;
    return rc;
}
