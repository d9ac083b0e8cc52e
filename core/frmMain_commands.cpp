// Direct commands, help, pages and the windows the main window opens.
#include "frmMain.h"

void frmMain::mnuDataCaptureAuditReport_Click() {}
void frmMain::mnuDataCaptureAuditDelete_Click() {}
void frmMain::mnuFilePrintQualityDocE13B_Click() {}
void frmMain::mnuFilePrintQualityDocCMC7_Click() {}
void frmMain::mnuFilePrintConfPage_Click() {}
void frmMain::mnuMaintenanceWinSecurityDemo_Click() {}
void frmMain::mnuMaintenanceWinBarcodeDemo_Click() {}
void frmMain::mnuMaintenancePCLFontDemo_Click() {}
void frmMain::mnuResourcesDownloadPCLFile_Click() {}
void frmMain::mnuSecurityUsers_Click() {}
void frmMain::mnuSecuritySecurity_Click() {}
void frmMain::mnuSettingsSeal_Click() {}
void frmMain::mnuSettingsTrayMapping_Click() {}
void frmMain::mnuDataCaptureConfigureFonts_Click() {}
void frmMain::mnuSettingsZORVmark_Click() {}
void frmMain::mnuSettingsPageOffset_Click() {}
void frmMain::mnuSettingsAudit_Click() {}
void frmMain::mnuSettingsRegional_Click() {}
void frmMain::mnuSettingsPatternProcessor_Click() {}
void frmMain::mnuSettings4400Options_Click() {}
void frmMain::mnuResourcesDownloadSoftFont_Click() {}
void frmMain::mnuResourcesDownloadData_Click() {}
void frmMain::mnuResourcesDownloadMacro_Click() {}
void frmMain::mnuResourcesPrint_Click() {}
void frmMain::mnuResourcesDeleteB_Click() {}
void frmMain::mnuPCLToolsDownloadSoftFonts_Click() {}
void frmMain::mnuPCLToolsDownloadMacros_Click() {}
void frmMain::mnuPCLToolsDownloadPCLFile_Click() {}
void frmMain::mnuPCLToolsDFMEnable_Click() {}
void frmMain::mnuPCLToolsDFMDisable_Click() {}
void frmMain::mnuPCLToolsEOLWrapEnable_Click() {}
void frmMain::mnuPCLToolsEOLWrapDisable_Click() {}
void frmMain::mnuPCLToolsRedirectOutputPSF_Click(int /*index*/) {}
void frmMain::mnuKVBSettingSequential_Click() {}
void frmMain::mnuKVBSettingEmail_Click() {}
void frmMain::mnuKVBSettingNetwork_Click() {}
void frmMain::mnuKVBSettingsWizard_Click() {}
void frmMain::mnuManufacturijngScripts_Click() {}
void frmMain::mnuHelpZPUHelp_Click() {}
void frmMain::mnuHelpZORVWEB_Click() {}
void frmMain::mnuHelpTechSupport_Click() {}
void frmMain::mnuMaintenanceSystemInfo_Click() {}
void frmMain::mnuMaintenanceFlashUpdate_Click() {}
void frmMain::mnuHelpDiagnostics_Click() {}
void frmMain::mnuHelpAbout_Click() {}
