#pragma once
#include "appstate.h"
#include "modMain.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;
class frmSplash;

// The main window: the printer list, the selected printer's product type and
// administrator password, and the menus that lead to every feature.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(AppContext &ctx, QWidget *parent = nullptr);
    ~frmMain() override;

    AppContext &ctx() { return m_ctx; }

    // The load sequence. Returns false when the program must end (no printer, no spooler).
    bool Form_Load();
    // Saves the product types (when changed) and ends the program.
    void Form_Unload();
    // Puts the product types (when changed) into the settings store and writes it; what went
    // wrong, or empty. The unload's first step; also used when the program ends without one.
    QString SaveSettings();
    // Whether Form_Unload has begun (its message of a failed save may be waiting).
    bool unloading() const { return m_unloaded; }
    // Applies the product type shown in txtProduct.
    void ProductChange();
    void LoadProductTypes();
    void SaveProductTypes();
    // Sets the Redirect Output check marks from ctx().state.RedirectOutput.
    void syncRedirectToggles();

    // Grid columns.
    enum { ColName = 0, ColPort = 1, ColIndex = 2, ColDriver = 3, ColProduct = 4, ColCount = 5 };

    // Product popup captions, by popup item index.
    static const QStringList &ProductCaptions();

    // Shows the product popup at a global position and returns the chosen item (or null).
    // Tests replace it; by default the menu runs modally.
    std::function<QAction *(QMenu *, const QPoint &)> runPopup;
    // Ends the program; by default EndProgram.
    std::function<void()> endProgram;

    // Window-level values.
    int MeWidth = 7950, MeHeight = 5350;
    int ProductListChecked = -1;

    // Controls
    QTableWidget *fgPrinters = nullptr;
    QLabel *lblLoading = nullptr;
    QGroupBox *fraPrinterInformation = nullptr;
    QLabel *lblAdminPassword = nullptr;
    QLineEdit *txtAdminPassword = nullptr;
    QLabel *lblProductType = nullptr;
    QLabel *txtProduct = nullptr;
    QFrame *fraFake = nullptr;
    QComboBox *cboFake = nullptr;
    QLabel *lblPrinterDriver = nullptr;
    QLabel *txtPrinterDriver = nullptr;

    // Menus (submenu headings are QMenu; their menuAction() carries the same objectName)
    QMenu *mnuFile = nullptr, *mnuFileAudit = nullptr, *mnuFileDocuments = nullptr;
    QMenu *mnuSettings = nullptr;
    QMenu *mnuResources = nullptr, *mnuResourcesDownload = nullptr;
    QMenu *mnuPCLTools = nullptr, *mnuPCLToolsDownload = nullptr, *mnuPCLToolsDFM = nullptr,
          *mnuPCLToolsEOLWrap = nullptr, *mnuPCLToolsRedirectOutput = nullptr;
    QMenu *mnuKVBSetting = nullptr;
    QMenu *mnuManufacturing = nullptr, *mnuManufacturingFactory = nullptr, *mnuManufacturingCustomer = nullptr;
    QMenu *mnuHelp = nullptr;
    QMenu *mnuProduct = nullptr;  // the product popup, never in the menu bar

    // File
    QAction *mnuDataCaptureAuditReport = nullptr, *mnuDataCaptureAuditDelete = nullptr;
    QAction *mnuFilePrintQualityDocE13B = nullptr, *mnuFilePrintQualityDocCMC7 = nullptr,
            *mnuFilePrintConfPage = nullptr;
    QAction *mnuMaintenanceWinSecurityDemo = nullptr, *mnuMaintenanceWinBarcodeDemo = nullptr,
            *mnuMaintenancePCLFontDemo = nullptr;
    QAction *mnuResourcesDownloadPCLFile = nullptr, *mnuFileExit = nullptr;
    // Settings
    QAction *mnuSecurityUsers = nullptr, *mnuSecuritySecurity = nullptr, *mnuSettingsSeal = nullptr,
            *mnuSettingsTrayMapping = nullptr, *mnuDataCaptureConfigureFonts = nullptr, *mnuSettingsZORVmark = nullptr,
            *mnuSettingsPageOffset = nullptr, *mnuSettingsAudit = nullptr, *mnuSettingsRegional = nullptr,
            *mnuSettingsPatternProcessor = nullptr, *mnuSettings4400Options = nullptr;
    // Resources
    QAction *mnuResourcesDownloadSoftFont = nullptr, *mnuResourcesDownloadData = nullptr,
            *mnuResourcesDownloadMacro = nullptr, *mnuResourcesPrint = nullptr, *mnuResourcesDeleteB = nullptr;
    // PCL Tools
    QAction *mnuPCLToolsDownloadSoftFonts = nullptr, *mnuPCLToolsDownloadMacros = nullptr,
            *mnuPCLToolsDownloadPCLFile = nullptr;
    QAction *mnuPCLToolsDFMEnable = nullptr, *mnuPCLToolsDFMDisable = nullptr;
    QAction *mnuPCLToolsEOLWrapEnable = nullptr, *mnuPCLToolsEOLWrapDisable = nullptr;
    // Redirect Output toggles: 0 "&Printer", 1 "&Screen", 2 "&File"
    QAction *mnuPCLToolsRedirectOutputPSF_0 = nullptr, *mnuPCLToolsRedirectOutputPSF_1 = nullptr,
            *mnuPCLToolsRedirectOutputPSF_2 = nullptr;
    std::array<QAction *, 3> mnuPCLToolsRedirectOutputPSF{};
    // KVB Settings
    QAction *mnuKVBSettingSequential = nullptr, *mnuKVBSettingEmail = nullptr, *mnuKVBSettingNetwork = nullptr,
            *mnuKVBSettingsWizard = nullptr;
    // Manufacturing (the three placeholders have no action)
    QAction *mnuManufacturijngScripts = nullptr, *mnuManufacturingEntity = nullptr;
    QAction *mnuManufacturingFactoryDownload = nullptr, *mnuManufacturingFactoryConfigure = nullptr,
            *mnuManufacturingCustomerDownload = nullptr, *mnuManufacturingCustomerConfigure = nullptr;
    // Help
    QAction *mnuHelpZPUHelp = nullptr, *mnuHelpZORVWEB = nullptr, *mnuHelpTechSupport = nullptr,
            *mnuMaintenanceSystemInfo = nullptr, *mnuMaintenanceFlashUpdate = nullptr, *mnuHelpDiagnostics = nullptr,
            *mnuHelpAbout = nullptr;
    // Product popup items 0 to 10
    std::array<QAction *, 11> mnuProductList{};

public Q_SLOTS:
    // Selection, product popup and password box (frmMain.cpp)
    void fgPrinters_SelChange();
    void fgPrinters_Click();
    void txtProduct_Click();
    void cboFake_GotFocus();
    void mnuProductList_Click(int index);
    void txtAdminPassword_Change();
    void txtAdminPassword_GotFocus();
    void mnuFileExit_Click();

    // Menu commands (frmMain_commands.cpp)
    void mnuDataCaptureAuditReport_Click();
    void mnuDataCaptureAuditDelete_Click();
    void mnuFilePrintQualityDocE13B_Click();
    void mnuFilePrintQualityDocCMC7_Click();
    void mnuFilePrintConfPage_Click();
    void mnuMaintenanceWinSecurityDemo_Click();
    void mnuMaintenanceWinBarcodeDemo_Click();
    void mnuMaintenancePCLFontDemo_Click();
    void mnuResourcesDownloadPCLFile_Click();
    void mnuSecurityUsers_Click();
    void mnuSecuritySecurity_Click();
    void mnuSettingsSeal_Click();
    void mnuSettingsTrayMapping_Click();
    void mnuDataCaptureConfigureFonts_Click();
    void mnuSettingsZORVmark_Click();
    void mnuSettingsPageOffset_Click();
    void mnuSettingsAudit_Click();
    void mnuSettingsRegional_Click();
    void mnuSettingsPatternProcessor_Click();
    void mnuSettings4400Options_Click();
    void mnuResourcesDownloadSoftFont_Click();
    void mnuResourcesDownloadData_Click();
    void mnuResourcesDownloadMacro_Click();
    void mnuResourcesPrint_Click();
    void mnuResourcesDeleteB_Click();
    void mnuPCLToolsDownloadSoftFonts_Click();
    void mnuPCLToolsDownloadMacros_Click();
    void mnuPCLToolsDownloadPCLFile_Click();
    void mnuPCLToolsDFMEnable_Click();
    void mnuPCLToolsDFMDisable_Click();
    void mnuPCLToolsEOLWrapEnable_Click();
    void mnuPCLToolsEOLWrapDisable_Click();
    // Inverts toggle `index`: flip ctx().state.RedirectOutput[index], then syncRedirectToggles().
    void mnuPCLToolsRedirectOutputPSF_Click(int index);
    void mnuKVBSettingSequential_Click();
    void mnuKVBSettingEmail_Click();
    void mnuKVBSettingNetwork_Click();
    void mnuKVBSettingsWizard_Click();
    void mnuManufacturijngScripts_Click();
    void mnuHelpZPUHelp_Click();
    void mnuHelpZORVWEB_Click();
    void mnuHelpTechSupport_Click();
    void mnuMaintenanceSystemInfo_Click();
    void mnuMaintenanceFlashUpdate_Click();
    void mnuHelpDiagnostics_Click();
    void mnuHelpAbout_Click();

public:
    // The menu items that open a window of a feature library, each with the name the library
    // registers the window under (windowRegistry.h).
    struct WindowItem {
        const char *item;
        const char *window;
    };
    static const QList<WindowItem> &WindowItems();

    // The password typed for the printer at system position `printerIndex` during this run.
    QString rememberedPassword(int printerIndex) const { return m_passwords.value(printerIndex); }
    // Puts a password into the password box as typing would: through its change handling, so
    // AdminPassword and the selected printer's remembered password follow.
    void SetAdminPassword(const QString &password);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    void setCheckedProduct(const QString &caption);
    // The selected printer's driver in its box, the whole name also as the box's tooltip (the
    // box shows only the start of a long one).
    void showDriver(const QString &driver);
    void selectRow(int row);

    AppContext &m_ctx;
    frmSplash *m_splash = nullptr;
    QHash<int, QString> m_passwords;  // by system position; never shown anywhere
    QString m_lastPassword;           // the box's last accepted text
    bool m_unloaded = false;
    bool m_filling = false;
    QMetaObject::Connection m_focusWatch;  // notes where the focus came from into cboFake
    QPointer<QWidget> m_cboFakeEnteredFrom;  // the control the focus last came from into cboFake
};

// The grid's generic ascending order of printer names: decimal numbers as numbers (before
// texts), texts as texts; a strict weak order.
bool PrinterListLess(const QString &a, const QString &b);
// The switch output (1 to 8) that a printer's port text names, or 0.
int SwitchOutputOfPort(const QString &port);

// The hooks with which Main creates and loads the main window, and afterwards shows
// it with the Redirect Output toggles in step with the state.
MainHooks MainFormHooks();
