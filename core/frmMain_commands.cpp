// Direct commands, help, pages and the windows the main window opens.
#include "dialogs.h"
#include "frmAbout.h"
#include "fontDemoPages.h"
#include "frmMain.h"
#include "mainCommands.h"
#include "modUtilHelp.h"
#include "windowRegistry.h"

#include <QDialog>
#include <algorithm>
#include <memory>

namespace {

// Shows the window of a menu item modally, owned by the main window; nothing happens while the
// window's library has not registered it.
void showItemWindow(frmMain *owner, const char *item)
{
    // WindowItems is searched linearly, comparing each entry's menu name with qstrcmp, so every
    // literal passed by a _Click handler below must match a table entry exactly, including odd
    // spellings such as mnuManufacturijngScripts.
    const QList<frmMain::WindowItem> &items = frmMain::WindowItems();
    const auto it = std::find_if(items.cbegin(), items.cend(),
                                 [item](const frmMain::WindowItem &w) { return qstrcmp(w.item, item) == 0; });
    // A menu name missing from the table trips the assertion in debug builds; release builds skip
    // it and fall through to the silent return below.
    Q_ASSERT(it != items.cend());
    if (it == items.cend())
        return;
    // CreateWindow is looked up by the window name from the table. The unique_ptr deletes the
    // dialog once runModal returns. Deleting a QObject detaches it from its owner, so the parent
    // does not delete it a second time.
    std::unique_ptr<QDialog> window(CreateWindow(QString::fromLatin1(it->window), owner->ctx(), owner));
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

const QList<frmMain::WindowItem> &frmMain::WindowItems()
{
    // The function-local static is built once, on first use. Each entry pairs a menu item name
    // with the window name handed to CreateWindow. Two menu items, mnuResourcesDownloadPCLFile and
    // mnuPCLToolsDownloadPCLFile, open the same frmDownloadPCL window.
    static const QList<WindowItem> items = {
        {"mnuResourcesDownloadPCLFile", "frmDownloadPCL"},
        {"mnuSecurityUsers", "frmUsers"},
        {"mnuSecuritySecurity", "frmSecurity"},
        {"mnuSettingsSeal", "frmSeal"},
        {"mnuSettingsTrayMapping", "frmTrayMap"},
        {"mnuDataCaptureConfigureFonts", "frmDataCapture"},
        {"mnuSettingsZORVmark", "frmMarkPattern"},
        {"mnuSettingsPageOffset", "frmPageOffset"},
        {"mnuSettingsAudit", "frmAudit"},
        {"mnuSettingsRegional", "frmRegional"},
        {"mnuSettingsPatternProcessor", "frmPatternProcessor"},
        {"mnuSettings4400Options", "frm4400options"},
        {"mnuResourcesDownloadSoftFont", "frmDownloadSoftfont"},
        {"mnuResourcesDownloadData", "frmDownloadData"},
        {"mnuResourcesDownloadMacro", "frmDownloadMacro"},
        {"mnuResourcesDeleteB", "frmDeleteCurrentResources"},
        {"mnuPCLToolsDownloadSoftFonts", "frmDownloadSoftfont_nonNVRAM"},
        {"mnuPCLToolsDownloadMacros", "frmDownloadMacro_nonNVRAM"},
        {"mnuPCLToolsDownloadPCLFile", "frmDownloadPCL"},
        {"mnuKVBSettingSequential", "frmSequentialMICR"},
        {"mnuKVBSettingEmail", "frmEmailSerSetting"},
        {"mnuKVBSettingNetwork", "frmNetworkServices"},
        {"mnuKVBSettingsWizard", "frmKVBWizard"},
        {"mnuManufacturijngScripts", "frmTestPrinter2"},
        {"mnuMaintenanceFlashUpdate", "frmFirmwareUpdate"},
        {"mnuHelpDiagnostics", "frmDiagnostics"},
    };
    return items;
}

// File > Audit
void frmMain::mnuDataCaptureAuditReport_Click() { PrintAuditReport(m_ctx, this); }
void frmMain::mnuDataCaptureAuditDelete_Click() { DeleteAuditData(m_ctx, this); }

// File > Print
void frmMain::mnuFilePrintQualityDocE13B_Click() { PrintQualityDocE13B(m_ctx, this); }
void frmMain::mnuFilePrintQualityDocCMC7_Click() { PrintQualityDocCMC7(m_ctx, this); }
void frmMain::mnuFilePrintConfPage_Click() { PrintConfigurationPage(m_ctx, this); }
void frmMain::mnuMaintenanceWinSecurityDemo_Click()
{
    // PrintSecurityFontDemo and PrintBarcodeFontDemo report success only by their return value.
    // This handler therefore shows the failure message itself, while PrintPclFontDemo gets the
    // window and shows its own messages.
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
void frmMain::mnuResourcesDownloadPCLFile_Click() { showItemWindow(this, "mnuResourcesDownloadPCLFile"); }

// Settings
void frmMain::mnuSecurityUsers_Click() { showItemWindow(this, "mnuSecurityUsers"); }

void frmMain::mnuSecuritySecurity_Click() { showItemWindow(this, "mnuSecuritySecurity"); }

void frmMain::mnuSettingsSeal_Click() { showItemWindow(this, "mnuSettingsSeal"); }

void frmMain::mnuSettingsTrayMapping_Click() { showItemWindow(this, "mnuSettingsTrayMapping"); }

void frmMain::mnuDataCaptureConfigureFonts_Click() { showItemWindow(this, "mnuDataCaptureConfigureFonts"); }

void frmMain::mnuSettingsZORVmark_Click() { showItemWindow(this, "mnuSettingsZORVmark"); }

void frmMain::mnuSettingsPageOffset_Click() { showItemWindow(this, "mnuSettingsPageOffset"); }

void frmMain::mnuSettingsAudit_Click() { showItemWindow(this, "mnuSettingsAudit"); }

void frmMain::mnuSettingsRegional_Click() { showItemWindow(this, "mnuSettingsRegional"); }

void frmMain::mnuSettingsPatternProcessor_Click() { showItemWindow(this, "mnuSettingsPatternProcessor"); }

void frmMain::mnuSettings4400Options_Click() { showItemWindow(this, "mnuSettings4400Options"); }

// Resources
void frmMain::mnuResourcesDownloadSoftFont_Click() { showItemWindow(this, "mnuResourcesDownloadSoftFont"); }

void frmMain::mnuResourcesDownloadData_Click() { showItemWindow(this, "mnuResourcesDownloadData"); }

void frmMain::mnuResourcesDownloadMacro_Click() { showItemWindow(this, "mnuResourcesDownloadMacro"); }

void frmMain::mnuResourcesPrint_Click() { PrintCurrentResources(m_ctx, this); }

void frmMain::mnuResourcesDeleteB_Click() { showItemWindow(this, "mnuResourcesDeleteB"); }

// PCL Tools
void frmMain::mnuPCLToolsDownloadSoftFonts_Click() { showItemWindow(this, "mnuPCLToolsDownloadSoftFonts"); }

void frmMain::mnuPCLToolsDownloadMacros_Click() { showItemWindow(this, "mnuPCLToolsDownloadMacros"); }

void frmMain::mnuPCLToolsDownloadPCLFile_Click() { showItemWindow(this, "mnuPCLToolsDownloadPCLFile"); }

// Each Enable/Disable pair of handlers shares one command function and differs only in the bool
// passed.
void frmMain::mnuPCLToolsDFMEnable_Click() { SetDisplayFunctionsMode(m_ctx, this, true); }
void frmMain::mnuPCLToolsDFMDisable_Click() { SetDisplayFunctionsMode(m_ctx, this, false); }
void frmMain::mnuPCLToolsEOLWrapEnable_Click() { SetEndOfLineWrap(m_ctx, this, true); }
void frmMain::mnuPCLToolsEOLWrapDisable_Click() { SetEndOfLineWrap(m_ctx, this, false); }

// The index selects one of the three RedirectOutput flags, and out-of-range values are ignored.
// Each click flips the flag, so index 1 going from true to false turns that redirect off.
// syncRedirectToggles must follow, so the menu's checked states match the new state.
void frmMain::mnuPCLToolsRedirectOutputPSF_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    m_ctx.state.RedirectOutput[size_t(index)] = !m_ctx.state.RedirectOutput[size_t(index)];
    syncRedirectToggles();
}

// KVB Settings
void frmMain::mnuKVBSettingSequential_Click() { showItemWindow(this, "mnuKVBSettingSequential"); }

void frmMain::mnuKVBSettingEmail_Click() { showItemWindow(this, "mnuKVBSettingEmail"); }

void frmMain::mnuKVBSettingNetwork_Click() { showItemWindow(this, "mnuKVBSettingNetwork"); }

// Every run of the wizard gets a freshly created start page.
void frmMain::mnuKVBSettingsWizard_Click() { showItemWindow(this, "mnuKVBSettingsWizard"); }

// Manufacturing
void frmMain::mnuManufacturijngScripts_Click() { showItemWindow(this, "mnuManufacturijngScripts"); }

// Help
void frmMain::mnuHelpZPUHelp_Click()
{
    // HelpTopic lives in shared state, so it is overwritten with "0" before ShowHelp runs. This
    // replaces any topic an earlier caller left there.
    m_ctx.state.HelpTopic = QStringLiteral("0");
    ShowHelp(m_ctx, this);
}

void frmMain::mnuHelpZORVWEB_Click() { OpenWebPage(m_ctx, this); }
void frmMain::mnuHelpTechSupport_Click() { OpenSupportPage(m_ctx, this); }
void frmMain::mnuMaintenanceSystemInfo_Click() { StartSysInfo(m_ctx, this); }

void frmMain::mnuMaintenanceFlashUpdate_Click() { showItemWindow(this, "mnuMaintenanceFlashUpdate"); }

void frmMain::mnuHelpDiagnostics_Click() { showItemWindow(this, "mnuHelpDiagnostics"); }

void frmMain::mnuHelpAbout_Click()
{
    // about is a local object, so the About window exists only for the modal run and is destroyed
    // when the handler returns.
    Loaded<frmAbout> about(m_ctx, this);
    m_ctx.platform.dialogs->runModal(&about);
}
