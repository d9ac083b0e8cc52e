// ZORV Printer Utility: wires the real platform services and starts the program.
#include "appstate.h"
#include "frmMain.h"
#include "frmSecurity.h"
#include "modMain.h"
#include "windowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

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
    RegisterWindow(QStringLiteral("frmSecurity"), [](AppContext &c, QWidget *owner) { return new frmSecurity(c, owner); });
    ctx.platform = {&spooler, &printers, &settings, &dialogs, &pagePrinter, nullptr, &shell, &clock, &random};

    const QString appPath = QCoreApplication::applicationDirPath();
    // An installed, read-only program folder keeps user files in the per-user data folder.
    QString writableBase;
    if (!QFileInfo(appPath).isWritable())
        writableBase = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);

    // No printer or no spooler: the load has told the user and the program ends.
    if (!Main(ctx, QCoreApplication::arguments().mid(1), appPath, MainFormHooks(), writableBase))
        return 1;
    std::unique_ptr<frmMain> mainForm(ctx.state.MainForm);
    const int rc = app.exec();
    ctx.state.MainForm = nullptr;
    return rc;
}
