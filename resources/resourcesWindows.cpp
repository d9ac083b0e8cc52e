#include "resourcesWindows.h"

#include "frmDeleteCurrentResources.h"
#include "frmDiagnostics.h"
#include "frmDownloadData.h"
#include "frmDownloadMacro.h"
#include "frmDownloadMacro_nonNVRAM.h"
#include "frmDownloadPCL.h"
#include "frmDownloadSoftfont.h"
#include "frmDownloadSoftfont_nonNVRAM.h"
#include "frmFirmwareUpdate.h"
#include "frmTestPrinter2.h"
#include "windowRegistry.h"

namespace {

template <class W>
void registerDownload(const char *name)
{
    RegisterWindow(QLatin1String(name), [](AppContext &ctx, QWidget *owner) { return new W(ctx, owner); });
}

}  // namespace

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
    registerDownload<frmDownloadSoftfont>("frmDownloadSoftfont");
    registerDownload<frmDownloadMacro>("frmDownloadMacro");
    registerDownload<frmDownloadData>("frmDownloadData");
    registerDownload<frmDownloadSoftfont_nonNVRAM>("frmDownloadSoftfont_nonNVRAM");
    registerDownload<frmDownloadMacro_nonNVRAM>("frmDownloadMacro_nonNVRAM");
}
