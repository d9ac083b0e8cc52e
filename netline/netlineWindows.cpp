/*
 * Registers the networked line's windows with the main window's registry by name, and gives the
 * settings wizard one factory per page, so that WizardPages can make each page on its first
 * reference. Each factory makes a new object at every call: the registry's factories pass the
 * owner, and the wizard's make pages without one.
 */
#include "netlineWindows.h"

#include "frmEmailSerSetting.h"
#include "frmKVBWizard.h"
#include "frmNetworkServiceWizard.h"
#include "frmNetworkServices.h"
#include "frmSaveUpdate.h"
#include "frmSequentialMICR.h"
#include "windowRegistry.h"
#include "wizardPages.h"

void RegisterNetlineWindows()
{
    RegisterWindow(QStringLiteral("frmNetworkServices"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmNetworkServices>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmSequentialMICR"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmSequentialMICR>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmEmailSerSetting"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmEmailSerSetting>(ctx, owner); });
    // The start page: a new one for every run of the wizard, deleted by the main window's command.
    RegisterWindow(QStringLiteral("frmKVBWizard"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmKVBWizard>(ctx, owner); });
    // Start gets no factory here, because WizardPages::page returns nullptr for it. The start page
    // is made by the main window's command and announces itself.
    WizardPages::setFactory(WizardPage::Email,
                            [](AppContext &ctx) -> QDialog * { return new Loaded<frmEmailSerSetting>(ctx); });
    WizardPages::setFactory(WizardPage::Network, [](AppContext &ctx) { return new frmNetworkServiceWizard(ctx); });
    WizardPages::setFactory(WizardPage::Sequential,
                            [](AppContext &ctx) { return new Loaded<frmSequentialMICR>(ctx); });
    WizardPages::setFactory(WizardPage::SaveUpdate, [](AppContext &ctx) { return new Loaded<frmSaveUpdate>(ctx); });
}
