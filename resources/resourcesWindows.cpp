#include "resourcesWindows.h"

#include "frmDeleteCurrentResources.h"
#include "frmDiagnostics.h"
#include "frmDownloadPCL.h"
#include "frmFirmwareUpdate.h"
#include "frmTestPrinter2.h"
#include "windowRegistry.h"

void RegisterResourcesWindows()
{
    RegisterWindow(QStringLiteral("frmDownloadPCL"),
                   [](AppContext &ctx, QWidget *owner) { return new frmDownloadPCL(ctx, owner); });
    RegisterWindow(QStringLiteral("frmFirmwareUpdate"),
                   [](AppContext &ctx, QWidget *owner) { return new frmFirmwareUpdate(ctx, owner); });
    RegisterWindow(QStringLiteral("frmDeleteCurrentResources"),
                   [](AppContext &ctx, QWidget *owner) { return new frmDeleteCurrentResources(ctx, owner); });
    RegisterWindow(QStringLiteral("frmTestPrinter2"), [](AppContext &ctx, QWidget *owner) {
        auto *w = new frmTestPrinter2(ctx, owner);
        w->Form_Load();
        return w;
    });
    RegisterWindow(QStringLiteral("frmDiagnostics"), [](AppContext &ctx, QWidget *owner) {
        auto *w = new frmDiagnostics(ctx, owner);
        w->Form_Load();
        return w;
    });
}
