#include "resourcesWindows.h"

#include "frmDeleteCurrentResources.h"
#include "frmDownloadPCL.h"
#include "frmFirmwareUpdate.h"
#include "windowRegistry.h"

void RegisterResourcesWindows()
{
    RegisterWindow(QStringLiteral("frmDownloadPCL"),
                   [](AppContext &ctx, QWidget *owner) { return new frmDownloadPCL(ctx, owner); });
    RegisterWindow(QStringLiteral("frmFirmwareUpdate"),
                   [](AppContext &ctx, QWidget *owner) { return new frmFirmwareUpdate(ctx, owner); });
    RegisterWindow(QStringLiteral("frmDeleteCurrentResources"),
                   [](AppContext &ctx, QWidget *owner) { return new frmDeleteCurrentResources(ctx, owner); });
}
