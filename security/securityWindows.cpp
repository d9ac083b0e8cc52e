/*
 * Registers four security windows with the window registry, each under its class name, with a
 * factory that builds the window, wrapped in Loaded, for a given context and owner.
 */
#include "securityWindows.h"

#include "frmAudit.h"
#include "frmDataCapture.h"
#include "frmSecurity.h"
#include "frmUsers.h"
#include "windowRegistry.h"

void RegisterSecurityWindows()
{
    RegisterWindow(QStringLiteral("frmSecurity"), [](AppContext &ctx, QWidget *owner) { return new Loaded<frmSecurity>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmAudit"), [](AppContext &ctx, QWidget *owner) { return new Loaded<frmAudit>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmUsers"), [](AppContext &ctx, QWidget *owner) { return new Loaded<frmUsers>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmDataCapture"), [](AppContext &ctx, QWidget *owner) { return new Loaded<frmDataCapture>(ctx, owner); });
}
