#include "resourcesWindows.h"

#include "frmDownloadPCL.h"
#include "windowRegistry.h"

void RegisterResourcesWindows()
{
    RegisterWindow(QStringLiteral("frmDownloadPCL"),
                   [](AppContext &ctx, QWidget *owner) { return new frmDownloadPCL(ctx, owner); });
}
