/*
 * Registers each window of the resources library with the window registry under its own class
 * name. The main window can then create any of them from that name.
 */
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

// Every window here is made loaded.
template <class W>
void registerLoaded(const char *name)
{
    // The stored factory makes a new Loaded<W> from the context and owner it is given each time it
    // is called.
    RegisterWindow(QLatin1String(name), [](AppContext &ctx, QWidget *owner) { return new Loaded<W>(ctx, owner); });
}

}  // namespace

void RegisterResourcesWindows()
{
    // Each registered text equals the class name, so renaming a class means changing its text here
    // too.
    registerLoaded<frmDownloadPCL>("frmDownloadPCL");
    registerLoaded<frmFirmwareUpdate>("frmFirmwareUpdate");
    registerLoaded<frmDeleteCurrentResources>("frmDeleteCurrentResources");
    registerLoaded<frmTestPrinter2>("frmTestPrinter2");
    registerLoaded<frmDiagnostics>("frmDiagnostics");
    registerLoaded<frmDownloadSoftfont>("frmDownloadSoftfont");
    registerLoaded<frmDownloadMacro>("frmDownloadMacro");
    registerLoaded<frmDownloadData>("frmDownloadData");
    registerLoaded<frmDownloadSoftfont_nonNVRAM>("frmDownloadSoftfont_nonNVRAM");
    registerLoaded<frmDownloadMacro_nonNVRAM>("frmDownloadMacro_nonNVRAM");
}
