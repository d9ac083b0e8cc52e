#include "securityWindows.h"

#include "frmSecurity.h"
#include "windowRegistry.h"

void RegisterSecurityWindows()
{
    RegisterWindow(QStringLiteral("frmSecurity"), [](AppContext &ctx, QWidget *owner) { return new Loaded<frmSecurity>(ctx, owner); });
}
