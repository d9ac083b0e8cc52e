// Direct commands, help, pages and the windows the main window opens.
#include "frmAbout.h"
#include "fontDemoPages.h"
#include "frmMain.h"
#include "mainCommands.h"
#include "modUtilHelp.h"
#include "windowRegistry.h"

#include <QDialog>
#include <memory>

namespace {

// Shows a feature window modally, owned by the main window; nothing happens while the
// window's library has not registered it.
void showWindow(frmMain *owner, const char *name)
{
    std::unique_ptr<QDialog> window(CreateWindow(QString::fromLatin1(name), owner->ctx(), owner));
    if (window)
        owner->ctx().platform.dialogs->runModal(window.get());
}

// A printed demo page gets no message; one that could not be printed does.
void tellDemoNotPrinted(AppContext &ctx, QWidget *parent)
{
    ctx.platform.dialogs->message(parent, {QStringLiteral("The font demo page could not be printed on the selected printer."),
                                           AppTitle, MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok});
}

} // namespace

// File > Audit
void frmMain::mnuDataCaptureAuditReport_Click() { PrintAuditReport(m_ctx, this); }
void frmMain::mnuDataCaptureAuditDelete_Click() { DeleteAuditData(m_ctx, this); }

// File > Print
void frmMain::mnuFilePrintQualityDocE13B_Click() { PrintQualityDocE13B(m_ctx, this); }
void frmMain::mnuFilePrintQualityDocCMC7_Click() { PrintQualityDocCMC7(m_ctx, this); }
void frmMain::mnuFilePrintConfPage_Click() { PrintConfigurationPage(m_ctx, this); }
void frmMain::mnuMaintenanceWinSecurityDemo_Click()
{
    if (!PrintSecurityFontDemo(m_ctx))
        tellDemoNotPrinted(m_ctx, this);
}

void frmMain::mnuMaintenanceWinBarcodeDemo_Click()
{
    if (!PrintBarcodeFontDemo(m_ctx))
        tellDemoNotPrinted(m_ctx, this);
}

void frmMain::mnuMaintenancePCLFontDemo_Click() { PrintPclFontDemo(m_ctx, this); }

// File > Download File
void frmMain::mnuResourcesDownloadPCLFile_Click() { showWindow(this, "frmDownloadPCL"); }

// Settings
void frmMain::mnuSecurityUsers_Click() { showWindow(this, "frmUsers"); }

void frmMain::mnuSecuritySecurity_Click() { showWindow(this, "frmSecurity"); }

void frmMain::mnuSettingsSeal_Click() { showWindow(this, "frmSeal"); }

void frmMain::mnuSettingsTrayMapping_Click() { showWindow(this, "frmTrayMap"); }

void frmMain::mnuDataCaptureConfigureFonts_Click() { showWindow(this, "frmDataCapture"); }

void frmMain::mnuSettingsZORVmark_Click() { showWindow(this, "frmMarkPattern"); }

void frmMain::mnuSettingsPageOffset_Click() { showWindow(this, "frmPageOffset"); }

void frmMain::mnuSettingsAudit_Click() { showWindow(this, "frmAudit"); }

void frmMain::mnuSettingsRegional_Click() { showWindow(this, "frmRegional"); }

void frmMain::mnuSettingsPatternProcessor_Click() { showWindow(this, "frmPatternProcessor"); }

void frmMain::mnuSettings4400Options_Click() { showWindow(this, "frm4400options"); }

// Resources
void frmMain::mnuResourcesDownloadSoftFont_Click() { showWindow(this, "frmDownloadSoftfont"); }

void frmMain::mnuResourcesDownloadData_Click() { showWindow(this, "frmDownloadData"); }

void frmMain::mnuResourcesDownloadMacro_Click() { showWindow(this, "frmDownloadMacro"); }

void frmMain::mnuResourcesPrint_Click() { PrintCurrentResources(m_ctx, this); }

void frmMain::mnuResourcesDeleteB_Click() { showWindow(this, "frmDeleteCurrentResources"); }

// PCL Tools
void frmMain::mnuPCLToolsDownloadSoftFonts_Click() { showWindow(this, "frmDownloadSoftfont_nonNVRAM"); }

void frmMain::mnuPCLToolsDownloadMacros_Click() { showWindow(this, "frmDownloadMacro_nonNVRAM"); }

void frmMain::mnuPCLToolsDownloadPCLFile_Click() { showWindow(this, "frmDownloadPCL"); }

void frmMain::mnuPCLToolsDFMEnable_Click() { SetDisplayFunctionsMode(m_ctx, this, true); }
void frmMain::mnuPCLToolsDFMDisable_Click() { SetDisplayFunctionsMode(m_ctx, this, false); }
void frmMain::mnuPCLToolsEOLWrapEnable_Click() { SetEndOfLineWrap(m_ctx, this, true); }
void frmMain::mnuPCLToolsEOLWrapDisable_Click() { SetEndOfLineWrap(m_ctx, this, false); }

void frmMain::mnuPCLToolsRedirectOutputPSF_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    m_ctx.state.RedirectOutput[size_t(index)] = !m_ctx.state.RedirectOutput[size_t(index)];
    syncRedirectToggles();
}

// KVB Settings
void frmMain::mnuKVBSettingSequential_Click() { showWindow(this, "frmSequentialMICR"); }

void frmMain::mnuKVBSettingEmail_Click() { showWindow(this, "frmEmailSerSetting"); }

void frmMain::mnuKVBSettingNetwork_Click() { showWindow(this, "frmNetworkServices"); }

// Every run of the wizard gets a freshly created start page.
void frmMain::mnuKVBSettingsWizard_Click() { showWindow(this, "frmKVBWizard"); }

// Manufacturing
void frmMain::mnuManufacturijngScripts_Click() { showWindow(this, "frmTestPrinter2"); }

// Help
void frmMain::mnuHelpZPUHelp_Click()
{
    m_ctx.state.HelpTopic = QStringLiteral("0");
    ShowHelp(m_ctx, this);
}

void frmMain::mnuHelpZORVWEB_Click() { OpenWebPage(m_ctx, this); }
void frmMain::mnuHelpTechSupport_Click() { OpenSupportPage(m_ctx, this); }
void frmMain::mnuMaintenanceSystemInfo_Click() { StartSysInfo(m_ctx, this); }

void frmMain::mnuMaintenanceFlashUpdate_Click() { showWindow(this, "frmFirmwareUpdate"); }

void frmMain::mnuHelpDiagnostics_Click() { showWindow(this, "frmDiagnostics"); }

void frmMain::mnuHelpAbout_Click()
{
    frmAbout about(m_ctx, this);
    m_ctx.platform.dialogs->runModal(&about);
}
