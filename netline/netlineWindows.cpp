#include "netlineWindows.h"

#include "frmNetworkServices.h"
#include "frmSequentialMICR.h"
#include "windowRegistry.h"

void RegisterNetlineWindows()
{
    RegisterWindow(QStringLiteral("frmNetworkServices"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmNetworkServices>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmSequentialMICR"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmSequentialMICR>(ctx, owner); });
}
