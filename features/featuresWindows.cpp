#include "featuresWindows.h"

#include "frmMarkPattern.h"
#include "frmSeal.h"
#include "windowRegistry.h"

void RegisterFeaturesWindows()
{
    RegisterWindow(QStringLiteral("frmSeal"), [](AppContext &ctx, QWidget *owner) { return new Loaded<frmSeal>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmMarkPattern"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmMarkPattern>(ctx, owner); });
}
