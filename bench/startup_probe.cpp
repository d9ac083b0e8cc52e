// Start-up probe: runs the program's real start-up (CUPS printer list, per-user settings, main
// window load) with the splash pause left out, and ends at a chosen point.
//   bench_startup list     stops once the load has filled the printer list
//   bench_startup window   stops once the event loop has painted the shown main window
// At that point it prints "mark_us=<wall clock in microseconds>" on stdout, so the caller can
// measure from the moment it started the process; the in-process steps go to stderr.
#include "benchsupport.h"
#include "frmMain.h"
#include "modMain.h"
#include "platform.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {
QElapsedTimer sinceMain;

class TimedPrinterList : public IPrinterList {
public:
    PrinterListResult list() override
    {
        const qint64 before = sinceMain.nsecsElapsed();
        PrinterListResult r = inner.list();
        listMs = double(sinceMain.nsecsElapsed() - before) / 1e6;
        return r;
    }
    CupsPrinterList inner;
    double listMs = 0;
};

void mark()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::printf("mark_us=%lld\n", static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    sinceMain.start();
    const bool toWindow = argc < 2 || QLatin1String(argv[1]) != QLatin1String("list");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorv-printer-utility"));
    const double appMs = double(sinceMain.nsecsElapsed()) / 1e6;

    CupsSpooler spooler;
    TimedPrinterList printers;
    QSettingsStore settings;
    QtDialogs dialogs;
    QtShell shell;
    bench::NoWaitClock clock;
    StdRandom random;
    AppContext ctx;
    ctx.platform = {&spooler, &printers, &settings, &dialogs, nullptr, nullptr, &shell, &clock, &random};

    if (!Main(ctx, {}, QCoreApplication::applicationDirPath(), MainFormHooks()))
        return 1;
    std::unique_ptr<frmMain> form(ctx.state.MainForm);
    form->endProgram = [] {};
    const double loadedMs = double(sinceMain.nsecsElapsed()) / 1e6;
    if (toWindow) {
        QTimer::singleShot(0, &app, [&] {
            form->repaint();
            mark();
            QCoreApplication::exit(0);  // not quit(): that would close, and so unload, the window
        });
        app.exec();
    } else {
        mark();
    }
    std::fprintf(stderr, "rows=%d qapp_ms=%.1f list_ms=%.1f loaded_ms=%.1f marked_ms=%.1f\n",
                 form->fgPrinters->rowCount(), appMs, printers.listMs, loadedMs,
                 double(sinceMain.nsecsElapsed()) / 1e6);
    std::fflush(stderr);
    std::_Exit(0);  // the figures are taken; leave out the teardown
}
