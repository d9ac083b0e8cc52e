#include "resourcesWindows.h"

#include "frmDownloadPCL.h"
#include "frmFirmwareUpdate.h"
#include "windowRegistry.h"

void RegisterResourcesWindows()
{
    RegisterWindow(QStringLiteral("frmDownloadPCL"),
                   [](AppContext &ctx, QWidget *owner) { return new frmDownloadPCL(ctx, owner); });
    RegisterWindow(QStringLiteral("frmFirmwareUpdate"),
                   [](AppContext &ctx, QWidget *owner) { return new frmFirmwareUpdate(ctx, owner); });
}
