// ZORV Printer Utility: wires the real platform services and starts the program.
#include "appstate.h"
#include "modMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorv-printer-utility"));

    CupsSpooler spooler;
    CupsPrinterList printers;
    QSettingsStore settings;
    QtDialogs dialogs;
    QtPagePrinter pagePrinter;
    QtShell shell;
    SteadyClock clock;
    StdRandom random;

    AppContext ctx;
    ctx.platform = {&spooler, &printers, &settings, &dialogs, &pagePrinter, nullptr, &shell, &clock, &random};

    const QString appPath = QCoreApplication::applicationDirPath();
    // An installed, read-only program folder keeps user files in the per-user data folder.
    QString writableBase;
    if (!QFileInfo(appPath).isWritable())
        writableBase = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);

    MainHooks hooks;
    if (!Main(ctx, QCoreApplication::arguments().mid(1), appPath, hooks, writableBase))
        return 0;
    return ctx.state.MainForm ? app.exec() : 0;
}
