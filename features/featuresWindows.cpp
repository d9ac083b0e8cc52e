#include "featuresWindows.h"

#include "frmSeal.h"
#include "windowRegistry.h"

void RegisterFeaturesWindows()
{
    RegisterWindow(QStringLiteral("frmSeal"), [](AppContext &ctx, QWidget *owner) { return new Loaded<frmSeal>(ctx, owner); });
}
