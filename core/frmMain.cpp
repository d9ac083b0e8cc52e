/*
 * Main window: a menu bar whose items are enabled by product type, a grid of installed printers,
 * and a panel showing the selected printer's admin password, product type and driver. Form_Load
 * shows the window and a splash screen, reveals menus chosen by command-line keywords, lists the
 * printers from the platform, sorts them with PrinterListLess and fills the grid, whose hidden
 * columns keep each printer's listing index, driver and product type. It then selects the default
 * printer and runs ProductChange. Later row changes copy the hidden cells into AppState and apply
 * the product type again. Clicking the product box, or tabbing into cboFake, opens the mnuProduct
 * popup, and the chosen caption is written back into the row. Passwords are kept per printer index
 * in m_passwords, and the product column is written to the settings store on unload.
 */
#include "frmMain.h"

#include "modMain.h"

#include "KeyFilter.h"
#include "clock.h"
#include "dialogs.h"
#include "ending.h"
#include "frmSplash.h"
#include "mainCommands.h"
#include "faces.h"
#include "settingsstore.h"
#include "twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextDocument>
#include <QTime>
#include <algorithm>
#include <optional>

namespace {

// Caption given to printers with no saved type; ProductChange maps it to product code 0.
const QString OtherPrinter = QStringLiteral("Other Printer");
// Text that marks a port as an output of an automatic switch; SwitchOutputOfPort looks for it.
const QString AutoSwitchMark = QStringLiteral("(auto switch)");
// The driver box's tooltip while no driver is shown.
const QString DriverToolTip = QStringLiteral("Driver associated with printer selected");
// Ports of an automatic switch: "LP", one character, then these (two blanks after the dash).
const QStringList SwitchOutputs = {
    QStringLiteral("1-  PA"), QStringLiteral("1-  PB"), QStringLiteral("1-  PC"), QStringLiteral("1-  PD"),
    QStringLiteral("2-  PA"), QStringLiteral("2-  PB"), QStringLiteral("2-  PC"), QStringLiteral("2-  PD"),
};

// The grid: a drag over several rows leaves the row where it began selected.
class PrinterGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    // Moves with a button held are dropped, so a drag neither extends nor moves the selection;
    // moves without a button still pass, so hover works as usual.
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (e->buttons() != Qt::NoButton)
            return;
        QTableWidget::mouseMoveEvent(e);
    }
};

}  // namespace

namespace {

// A name that is a decimal number: an optional sign, digits, an optional point with digits.
// Only the digits 0-9 make a number ("inf", "nan", "1e5" and other scripts' digits are texts).
std::optional<double> decimalNumber(const QString &text)
{
    // Blanks around the name are ignored, and the rest must be a number from its first character
    // to its last.
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < t.size() && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'))
            ++i;
        return i - from;
    };
    // Counts digits on both sides of the point together. Examples: "-12.5" gives 3 and is a
    // number; ".5" gives 1 and is a number; "." and "-" give 0 and are texts.
    qsizetype count = digits();
    if (i < t.size() && t.at(i) == QLatin1Char('.')) {
        ++i;
        count += digits();
    }
    // Anything left over makes a text, so "1,000" stops at the comma and "12 a" stops at the
    // blank.
    if (count == 0 || i != t.size())
        return std::nullopt;
    bool ok = false;
    // The C locale makes "." the decimal point whatever the user's locale is.
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

// Orders the printer names: numbers come first, by value, then texts. Examples: "2" before "10"
// before "Alpha". "01" and "1" have the same value, so they are compared as texts, and "01" comes
// first. "ABC" and "abc" are equal without case, and the case-sensitive tie-break puts "ABC"
// first, so distinct names never compare equal.
bool PrinterListLess(const QString &a, const QString &b)
{
    const std::optional<double> an = decimalNumber(a), bn = decimalNumber(b);
    if (an && bn && *an != *bn)
        return *an < *bn;
    // When exactly one name is a number, that name sorts first.
    if (an.has_value() != bn.has_value())
        return an.has_value();
    // Texts, and numbers of one value written apart ("1", "01"), as texts.
    const int c = a.compare(b, Qt::CaseInsensitive);
    if (c != 0)
        return c < 0;
    return a.compare(b, Qt::CaseSensitive) < 0;
}

// Gives the output number, 1 to 8, of a port on an automatic switch, and 0 for any other port.
// Trace: "LPx1-  PA (auto switch)" keeps the nine characters "LPx1-  PA" before the blank and "(";
// their part from the fourth character is "1-  PA", the first entry of SwitchOutputs, so the
// result is 1.
int SwitchOutputOfPort(const QString &port)
{
    if (!port.contains(AutoSwitchMark))
        return 0;
    const qsizetype paren = port.indexOf(QLatin1Char('('));
    // No "(" at all, or one at the very start, leaves no name before it.
    if (paren < 1)
        return 0;
    const QString before = port.left(paren - 1);  // less the blank before "("
    if (before.size() < 9)
        return 0;
    const QString name = before.right(9);
    // On a URI the name is the last part: it must start the text or follow a non-alphanumeric.
    if (before.size() > 9 && before.at(before.size() - 10).isLetterOrNumber())
        return 0;
    if (!name.startsWith(QLatin1String("LP")))
        return 0;
    // Any third character is accepted; only the remaining six characters have to match a known
    // output.
    const int k = int(SwitchOutputs.indexOf(name.mid(3)));
    return k < 0 ? 0 : k + 1;
}

namespace {

// One menu entry and what each product code does to it. ProductChange finds the entry by object
// name, so name must match a name set in buildMenus; an entry whose name is not found changes
// nothing.
struct GateRow {
    const char *name;
    int state[6];  // by product code: 1 on, 0 off, -1 untouched
};
// Marks an entry that a product code leaves as it was.
constexpr int U = -1;
// Example: mnuSettingsZORVmark is disabled for codes 1 to 3, enabled for code 5, and left alone
// for codes 0 and 4.
const GateRow Gates[] = {
    {"mnuSettings", {0, 1, 1, 1, 0, 1}},
    {"mnuSecurityUsers", {U, 1, 1, 1, U, 1}},
    {"mnuSettingsSeal", {U, 1, 1, 0, U, 1}},
    {"mnuSettingsTrayMapping", {U, 1, 1, 0, U, 1}},
    {"mnuDataCaptureConfigureFonts", {0, 1, 1, 0, 0, 1}},
    {"mnuSettingsZORVmark", {U, 0, 0, 0, U, 1}},
    {"mnuSettingsPageOffset", {U, 1, 1, 1, U, 1}},
    {"mnuSettingsAudit", {U, 0, 1, 0, U, 1}},
    {"mnuSettingsRegional", {U, 1, 1, 0, U, 1}},
    {"mnuResources", {1, 1, 1, 1, 1, 1}},
    {"mnuResourcesPrint", {0, 1, 1, 1, 0, 1}},
    {"mnuResourcesDeleteB", {0, 1, 1, 1, 0, 1}},
    {"mnuFileAudit", {0, 1, 1, 0, 0, 1}},
    {"mnuFileDocuments", {0, 1, 1, 1, 1, 1}},
    {"mnuFilePrintQualityDocE13B", {0, 1, 1, 1, 1, 1}},
    {"mnuFilePrintQualityDocCMC7", {0, 1, 1, 1, 1, 1}},
    {"mnuFilePrintConfPage", {0, 1, 1, 1, 1, 1}},
    {"mnuHelpZPUHelp", {U, 1, 1, 1, U, 1}},
    {"mnuMaintenanceFlashUpdate", {U, 1, 1, 1, U, 1}},
};

// Upper-case caption -> product code, in the order they are compared.
const QList<QPair<QString, qint16>> ProductCodes = {
    {QStringLiteral("OTHER PRINTER"), 0},           {QStringLiteral("MICR PRINTER"), 3},
    {QStringLiteral("MICR SECURE PRINTER"), 2},     {QStringLiteral("MICR SECURE CARD / DIMM"), 1},
    {QStringLiteral("MICR FONT CARD / DIMM"), 4},   {QStringLiteral("VQ MICR SECURE PRINTER"), 5},
};

// A framed label that looks like a text box. It fills its own background so that its palette's
// Window colour shows, and it uses plain text so that printer names containing markup are shown
// literally.
QLabel *boxLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setFrameShape(QFrame::Box);
    l->setFrameShadow(QFrame::Plain);
    l->setLineWidth(1);
    l->setAutoFillBackground(true);
    l->setIndent(3);
    return l;
}

QLabel *plainLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// The product popup's captions, one for each mnuProductList entry by position; Form_Load reads one
// for every entry, so the list must be at least that long. Empty captions are hidden and never
// match in setCheckedProduct. The order here is not the order of the product codes.
const QStringList &frmMain::ProductCaptions()
{
    static const QStringList captions = {
        OtherPrinter,
        QStringLiteral("VQ MICR Secure Printer"),
        QStringLiteral("MICR Secure Printer"),
        QStringLiteral("MICR Secure Card / DIMM"),
        QStringLiteral("MICR Printer"),
        QStringLiteral("MICR Font Card / DIMM"),
        QString(), QString(), QString(), QString(), QString(),
    };
    return captions;
}

frmMain::frmMain(AppContext &ctx, QWidget *parent) : QMainWindow(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The popup runner and the program-end call are kept in members; txtProduct_Click and
    // Form_Unload call them.
    runPopup = [](QMenu *menu, const QPoint &pos) { return menu->exec(pos); };
    endProgram = EndProgram;
    buildMenus();
    buildControls();
    // A fixed outer size of MeWidth x MeHeight twips: the client area below the menu bar is that
    // less the frame allowance.
    const QSize client = ClientPixelsOfOuter(MeWidth, MeHeight);
    setFixedSize(client.width(), menuBar()->sizeHint().height() + client.height());
}

// The focusChanged lambda reads cboFake and the members of this class; it is disconnected before
// they are destroyed. m_splash is null unless the load stopped early, and deleting null does
// nothing.
frmMain::~frmMain()
{
    // QWidget's own destructor still moves the focus, when this part is gone already.
    disconnect(m_focusWatch);
    delete m_splash;
}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    // The object name goes on both the menu and its action, so a findChild by name finds either
    // one. The menu is parented to the window, which owns it.
    auto menu = [this](QWidget *parentMenu, const QString &caption, const char *name) {
        auto *m = new QMenu(caption, this);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        if (auto *bar = qobject_cast<QMenuBar *>(parentMenu))
            bar->addMenu(m);
        else if (auto *pm = qobject_cast<QMenu *>(parentMenu))
            pm->addMenu(m);
        return m;
    };
    // An item given no slot is connected to nothing; the items built without a slot below are also
    // disabled or hidden.
    auto item = [this](QMenu *m, const QString &caption, const char *name, void (frmMain::*slot)()) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };

    // File
    mnuFile = menu(bar, QStringLiteral("&File"), "mnuFile");
    mnuFileAudit = menu(mnuFile, QStringLiteral("&Audit"), "mnuFileAudit");
    mnuDataCaptureAuditReport = item(mnuFileAudit, QStringLiteral("&Print Audit Report"), "mnuDataCaptureAuditReport",
                                     &frmMain::mnuDataCaptureAuditReport_Click);
    mnuDataCaptureAuditDelete = item(mnuFileAudit, QStringLiteral("&Delete Audit Data"), "mnuDataCaptureAuditDelete",
                                     &frmMain::mnuDataCaptureAuditDelete_Click);
    mnuFileDocuments = menu(mnuFile, QStringLiteral("&Print"), "mnuFileDocuments");
    mnuFilePrintQualityDocE13B = item(mnuFileDocuments, QStringLiteral("&Quality Document ( E-13B )"),
                                      "mnuFilePrintQualityDocE13B", &frmMain::mnuFilePrintQualityDocE13B_Click);
    mnuFilePrintQualityDocCMC7 = item(mnuFileDocuments, QStringLiteral("Quality Document ( CMC-&7 )"),
                                      "mnuFilePrintQualityDocCMC7", &frmMain::mnuFilePrintQualityDocCMC7_Click);
    mnuFilePrintConfPage = item(mnuFileDocuments, QStringLiteral("&Configuration Page"), "mnuFilePrintConfPage",
                                &frmMain::mnuFilePrintConfPage_Click);
    mnuMaintenanceWinSecurityDemo = item(mnuFileDocuments, QStringLiteral("Windows &Security (MICR) Font  Demo"),
                                         "mnuMaintenanceWinSecurityDemo", &frmMain::mnuMaintenanceWinSecurityDemo_Click);
    mnuMaintenanceWinBarcodeDemo = item(mnuFileDocuments, QStringLiteral("Windows &Barcode Font Demo"),
                                        "mnuMaintenanceWinBarcodeDemo", &frmMain::mnuMaintenanceWinBarcodeDemo_Click);
    mnuMaintenancePCLFontDemo = item(mnuFileDocuments, QStringLiteral("&PCL Security / Barcode Font  Demo"),
                                     "mnuMaintenancePCLFontDemo", &frmMain::mnuMaintenancePCLFontDemo_Click);
    mnuResourcesDownloadPCLFile = item(mnuFile, QStringLiteral("&Download File"), "mnuResourcesDownloadPCLFile",
                                       &frmMain::mnuResourcesDownloadPCLFile_Click);
    mnuFile->addSeparator();
    mnuFileExit = item(mnuFile, QStringLiteral("E&xit"), "mnuFileExit", &frmMain::mnuFileExit_Click);

    // Settings
    mnuSettings = menu(bar, QStringLiteral("&Settings"), "mnuSettings");
    mnuSecurityUsers =
        item(mnuSettings, QStringLiteral("&Names && Passwords"), "mnuSecurityUsers", &frmMain::mnuSecurityUsers_Click);
    mnuSecuritySecurity = item(mnuSettings, QStringLiteral("&Security Options"), "mnuSecuritySecurity",
                               &frmMain::mnuSecuritySecurity_Click);
    mnuSettingsSeal = item(mnuSettings, QStringLiteral("S&ecure Seal"), "mnuSettingsSeal", &frmMain::mnuSettingsSeal_Click);
    mnuSettingsTrayMapping = item(mnuSettings, QStringLiteral("&Tray Mapping"), "mnuSettingsTrayMapping",
                                  &frmMain::mnuSettingsTrayMapping_Click);
    mnuDataCaptureConfigureFonts = item(mnuSettings, QStringLiteral("&Data Capture Fonts"),
                                        "mnuDataCaptureConfigureFonts", &frmMain::mnuDataCaptureConfigureFonts_Click);
    mnuSettingsZORVmark = item(mnuSettings, QStringLiteral("ZORV&mark Pattern"), "mnuSettingsZORVmark",
                               &frmMain::mnuSettingsZORVmark_Click);
    mnuSettingsPageOffset = item(mnuSettings, QStringLiteral("QuMB &Offsets"), "mnuSettingsPageOffset",
                                 &frmMain::mnuSettingsPageOffset_Click);
    mnuSettingsAudit =
        item(mnuSettings, QStringLiteral("&Audit Options"), "mnuSettingsAudit", &frmMain::mnuSettingsAudit_Click);
    mnuSettingsRegional = item(mnuSettings, QStringLiteral("&Regional Options"), "mnuSettingsRegional",
                               &frmMain::mnuSettingsRegional_Click);
    mnuSettingsPatternProcessor = item(mnuSettings, QStringLiteral("&Pattern Processor"), "mnuSettingsPatternProcessor",
                                       &frmMain::mnuSettingsPatternProcessor_Click);
    mnuSettings4400Options = item(mnuSettings, QStringLiteral("&4600 Series Options"), "mnuSettings4400Options",
                                  &frmMain::mnuSettings4400Options_Click);

    // Resources
    mnuResources = menu(bar, QStringLiteral("&Resources"), "mnuResources");
    mnuResourcesDownload = menu(mnuResources, QStringLiteral("&Install New Resources"), "mnuResourcesDownload");
    mnuResourcesDownloadSoftFont = item(mnuResourcesDownload, QStringLiteral("&Soft Fonts"),
                                        "mnuResourcesDownloadSoftFont", &frmMain::mnuResourcesDownloadSoftFont_Click);
    mnuResourcesDownloadData = item(mnuResourcesDownload, QStringLiteral("&Data Files"), "mnuResourcesDownloadData",
                                    &frmMain::mnuResourcesDownloadData_Click);
    mnuResourcesDownloadMacro = item(mnuResourcesDownload, QStringLiteral("&Macros / Forms"),
                                     "mnuResourcesDownloadMacro", &frmMain::mnuResourcesDownloadMacro_Click);
    mnuResourcesPrint = item(mnuResources, QStringLiteral("&Print Current Resources"), "mnuResourcesPrint",
                             &frmMain::mnuResourcesPrint_Click);
    mnuResourcesDeleteB = item(mnuResources, QStringLiteral("&Delete Current Resources"), "mnuResourcesDeleteB",
                               &frmMain::mnuResourcesDeleteB_Click);

    // PCL Tools
    mnuPCLTools = menu(bar, QStringLiteral("PCL &Tools"), "mnuPCLTools");
    mnuPCLToolsDownload = menu(mnuPCLTools, QStringLiteral("&Download"), "mnuPCLToolsDownload");
    mnuPCLToolsDownloadSoftFonts = item(mnuPCLToolsDownload, QStringLiteral("Soft &Fonts"),
                                        "mnuPCLToolsDownloadSoftFonts", &frmMain::mnuPCLToolsDownloadSoftFonts_Click);
    mnuPCLToolsDownloadMacros = item(mnuPCLToolsDownload, QStringLiteral("&Macros"), "mnuPCLToolsDownloadMacros",
                                     &frmMain::mnuPCLToolsDownloadMacros_Click);
    mnuPCLToolsDownloadPCLFile = item(mnuPCLToolsDownload, QStringLiteral("&PCL File"), "mnuPCLToolsDownloadPCLFile",
                                      &frmMain::mnuPCLToolsDownloadPCLFile_Click);
    mnuPCLToolsDFM = menu(mnuPCLTools, QStringLiteral("Display Functions Mode"), "mnuPCLToolsDFM");
    mnuPCLToolsDFMEnable =
        item(mnuPCLToolsDFM, QStringLiteral("&Enable"), "mnuPCLToolsDFMEnable", &frmMain::mnuPCLToolsDFMEnable_Click);
    mnuPCLToolsDFMDisable = item(mnuPCLToolsDFM, QStringLiteral("&Disable"), "mnuPCLToolsDFMDisable",
                                 &frmMain::mnuPCLToolsDFMDisable_Click);
    mnuPCLToolsEOLWrap = menu(mnuPCLTools, QStringLiteral("End-of-Line Wrap"), "mnuPCLToolsEOLWrap");
    mnuPCLToolsEOLWrapEnable = item(mnuPCLToolsEOLWrap, QStringLiteral("&Enable"), "mnuPCLToolsEOLWrapEnable",
                                    &frmMain::mnuPCLToolsEOLWrapEnable_Click);
    mnuPCLToolsEOLWrapDisable = item(mnuPCLToolsEOLWrap, QStringLiteral("&Disable"), "mnuPCLToolsEOLWrapDisable",
                                     &frmMain::mnuPCLToolsEOLWrapDisable_Click);
    mnuPCLTools->addSeparator();
    mnuPCLToolsRedirectOutput = menu(mnuPCLTools, QStringLiteral("Redirect Output"), "mnuPCLToolsRedirectOutput");
    // Three checkable output toggles, Printer checked at first; each click passes its index.
    // syncRedirectToggles later sets them from AppState.
    const QString toggles[3] = {QStringLiteral("&Printer"), QStringLiteral("&Screen"), QStringLiteral("&File")};
    for (int i = 0; i < 3; ++i) {
        QAction *a = mnuPCLToolsRedirectOutput->addAction(toggles[i]);
        a->setObjectName(QStringLiteral("mnuPCLToolsRedirectOutputPSF_%1").arg(i));
        a->setCheckable(true);
        a->setChecked(i == 0);
        connect(a, &QAction::triggered, this, [this, i] { mnuPCLToolsRedirectOutputPSF_Click(i); });
        mnuPCLToolsRedirectOutputPSF[size_t(i)] = a;
    }
    // The same three actions are also reachable under separate names.
    mnuPCLToolsRedirectOutputPSF_0 = mnuPCLToolsRedirectOutputPSF[0];
    mnuPCLToolsRedirectOutputPSF_1 = mnuPCLToolsRedirectOutputPSF[1];
    mnuPCLToolsRedirectOutputPSF_2 = mnuPCLToolsRedirectOutputPSF[2];

    // KVB Settings
    mnuKVBSetting = menu(bar, QStringLiteral("KV&B Settings"), "mnuKVBSetting");
    mnuKVBSettingSequential = item(mnuKVBSetting, QStringLiteral("&Sequential MICR Configuration"),
                                   "mnuKVBSettingSequential", &frmMain::mnuKVBSettingSequential_Click);
    mnuKVBSettingEmail = item(mnuKVBSetting, QStringLiteral("&Email Account Configuration"), "mnuKVBSettingEmail",
                              &frmMain::mnuKVBSettingEmail_Click);
    mnuKVBSettingNetwork = item(mnuKVBSetting, QStringLiteral("&Network Configuration"), "mnuKVBSettingNetwork",
                                &frmMain::mnuKVBSettingNetwork_Click);
    mnuKVBSetting->addSeparator();
    mnuKVBSettingsWizard = item(mnuKVBSetting, QStringLiteral("KVB Settings &Wizard"), "mnuKVBSettingsWizard",
                                &frmMain::mnuKVBSettingsWizard_Click);

    // Manufacturing
    mnuManufacturing = menu(bar, QStringLiteral("&Manufacturing"), "mnuManufacturing");
    mnuManufacturijngScripts = item(mnuManufacturing, QStringLiteral("&Product Script Files"),
                                    "mnuManufacturijngScripts", &frmMain::mnuManufacturijngScripts_Click);
    mnuManufacturingEntity =
        item(mnuManufacturing, QStringLiteral("&Entity / Feature Manager"), "mnuManufacturingEntity", nullptr);
    mnuManufacturingEntity->setEnabled(false);
    mnuManufacturingFactory = menu(mnuManufacturing, QStringLiteral("&Factory Settings"), "mnuManufacturingFactory");
    mnuManufacturingFactoryDownload =
        item(mnuManufacturingFactory, QStringLiteral("&Download"), "mnuManufacturingFactoryDownload", nullptr);
    mnuManufacturingFactoryConfigure =
        item(mnuManufacturingFactory, QStringLiteral("&Configure"), "mnuManufacturingFactoryConfigure", nullptr);
    mnuManufacturingCustomer = menu(mnuManufacturing, QStringLiteral("&Customer Settings"), "mnuManufacturingCustomer");
    mnuManufacturingCustomerDownload =
        item(mnuManufacturingCustomer, QStringLiteral("&Download"), "mnuManufacturingCustomerDownload", nullptr);
    mnuManufacturingCustomerConfigure =
        item(mnuManufacturingCustomer, QStringLiteral("&Configure"), "mnuManufacturingCustomerConfigure", nullptr);
    // The factory and customer submenus stay both disabled and hidden, even when PLANTREVEAL shows
    // the Manufacturing menu.
    for (QMenu *m : {mnuManufacturingFactory, mnuManufacturingCustomer}) {
        m->menuAction()->setEnabled(false);
        m->menuAction()->setVisible(false);
    }

    // Help
    mnuHelp = menu(bar, QStringLiteral("&Help"), "mnuHelp");
    mnuHelpZPUHelp =
        item(mnuHelp, QStringLiteral("ZORV Printer Utility &Help"), "mnuHelpZPUHelp", &frmMain::mnuHelpZPUHelp_Click);
    mnuHelpZPUHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 works whenever this window is active, not only while the Help menu is open.
    mnuHelpZPUHelp->setShortcutContext(Qt::WindowShortcut);
    mnuHelp->addSeparator();
    mnuHelpZORVWEB = item(mnuHelp, QStringLiteral("ZORV on the &WEB"), "mnuHelpZORVWEB", &frmMain::mnuHelpZORVWEB_Click);
    mnuHelpTechSupport =
        item(mnuHelp, QStringLiteral("&Technical Support"), "mnuHelpTechSupport", &frmMain::mnuHelpTechSupport_Click);
    mnuMaintenanceSystemInfo = item(mnuHelp, QStringLiteral("&System Information"), "mnuMaintenanceSystemInfo",
                                    &frmMain::mnuMaintenanceSystemInfo_Click);
    mnuMaintenanceFlashUpdate = item(mnuHelp, QStringLiteral("&Firmware Update"), "mnuMaintenanceFlashUpdate",
                                     &frmMain::mnuMaintenanceFlashUpdate_Click);
    mnuHelpDiagnostics =
        item(mnuHelp, QStringLiteral("&Diagnostics"), "mnuHelpDiagnostics", &frmMain::mnuHelpDiagnostics_Click);
    // Hidden until the About box's logo trigger shows it.
    mnuHelpDiagnostics->setVisible(false);
    mnuHelp->addSeparator();
    mnuHelpAbout = item(mnuHelp, QStringLiteral("&About "), "mnuHelpAbout", &frmMain::mnuHelpAbout_Click);

    // The product popup: never in the menu bar.
    mnuProduct = new QMenu(QStringLiteral("Product"), this);
    mnuProduct->setObjectName(QStringLiteral("mnuProduct"));
    mnuProduct->menuAction()->setObjectName(QStringLiteral("mnuProduct"));
    for (int i = 0; i < int(mnuProductList.size()); ++i) {
        QAction *a = mnuProduct->addAction(QString());
        a->setObjectName(QStringLiteral("mnuProductList_%1").arg(i));
        a->setCheckable(true);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { mnuProductList_Click(i); });
        mnuProductList[size_t(i)] = a;
    }
}

void frmMain::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    // The places are made for "MS Sans Serif" 8 at 96 dpi.
    central->setFont(FaceFontPixels(QStringLiteral("MS Sans Serif"), 11));
    setCentralWidget(central);

    // Kept hidden until Form_Load has filled it, so an empty grid is never shown.
    fgPrinters = new PrinterGrid(2, ColCount, central);
    fgPrinters->setObjectName(QStringLiteral("fgPrinters"));
    fgPrinters->setGeometry(TwipsRect(120, 240, 7575, 330));
    fgPrinters->setSelectionBehavior(QAbstractItemView::SelectRows);
    fgPrinters->setSelectionMode(QAbstractItemView::SingleSelection);
    fgPrinters->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgPrinters->setWordWrap(false);
    fgPrinters->setTabKeyNavigation(false);  // Tab leaves the list for the next control
    fgPrinters->verticalHeader()->hide();
    // A fixed row height of 18 pixels.
    fgPrinters->verticalHeader()->setDefaultSectionSize(18);
    fgPrinters->horizontalHeader()->setHighlightSections(false);
    fgPrinters->horizontalHeader()->setSectionsClickable(false);
    fgPrinters->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fgPrinters->hide();
    // While m_filling is set, the load's own selection change is ignored; Form_Load then sets the
    // state itself.
    connect(fgPrinters->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] {
                if (!m_filling)
                    fgPrinters_SelChange();
            });
    connect(fgPrinters, &QTableWidget::cellClicked, this, [this] { fgPrinters_Click(); });

    // Sized later by adjustSize from its text, so only its top-left corner is placed here.
    lblLoading = new QLabel(central);
    lblLoading->setObjectName(QStringLiteral("lblLoading"));
    lblLoading->setTextFormat(Qt::PlainText);
    lblLoading->setAlignment(Qt::AlignCenter);
    lblLoading->setFrameShape(QFrame::Box);
    lblLoading->setLineWidth(1);
    lblLoading->setAutoFillBackground(true);
    {
        QPalette p = lblLoading->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
        lblLoading->setPalette(p);
        lblLoading->setFont(FaceFont(QStringLiteral("MS Sans Serif"), 9.75));
    }
    lblLoading->move(TwipsToPixels(3900), TwipsToPixels(1440));
    lblLoading->hide();

    fraPrinterInformation = new QGroupBox(QStringLiteral("Selected Printer Information"), central);
    fraPrinterInformation->setObjectName(QStringLiteral("fraPrinterInformation"));
    fraPrinterInformation->setGeometry(TwipsRect(120, 3360, 7575, 1095));
    QWidget *fr = fraPrinterInformation;

    lblAdminPassword = plainLabel(fr, "lblAdminPassword", QStringLiteral("Admin Password"));
    lblAdminPassword->setGeometry(TwipsRect(120, 360, 1815, 255));
    txtAdminPassword = new QLineEdit(fr);
    txtAdminPassword->setObjectName(QStringLiteral("txtAdminPassword"));
    txtAdminPassword->setGeometry(TwipsRect(120, 600, 1935, 315));
    MakePasswordBox(txtAdminPassword);
    // No context menu on the password box.
    txtAdminPassword->setContextMenuPolicy(Qt::NoContextMenu);
    txtAdminPassword->setToolTip(QStringLiteral("Enter administrator password for selected printer"));
    connect(txtAdminPassword, &QLineEdit::textChanged, this, [this] { txtAdminPassword_Change(); });
    // The filter turns focus-in on this box into txtAdminPassword_GotFocus.
    txtAdminPassword->installEventFilter(this);

    lblProductType = plainLabel(fr, "lblProductType", QStringLiteral("ZORV Security Printing Solution"));
    lblProductType->setGeometry(TwipsRect(2280, 360, 2715, 195));
    // A label used as the product box: clicks reach txtProduct_Click through eventFilter, and the
    // text comes from the grid row or the popup.
    txtProduct = boxLabel(fr, "txtProduct");
    txtProduct->setGeometry(TwipsRect(2280, 600, 2895, 315));
    txtProduct->setToolTip(QStringLiteral("Click to change Product Type"));
    txtProduct->setBackgroundRole(QPalette::Base);
    txtProduct->setForegroundRole(QPalette::Text);
    txtProduct->setCursor(Qt::PointingHandCursor);
    txtProduct->installEventFilter(this);

    // A small borderless frame over the right end of the product box. cboFake sits inside it at a
    // negative x, so the frame clips away the combo's left part and only its right end shows.
    fraFake = new QFrame(fr);
    fraFake->setObjectName(QStringLiteral("fraFake"));
    fraFake->setFrameShape(QFrame::NoFrame);
    fraFake->setGeometry(TwipsRect(4720, 540, 495, 435));
    cboFake = new QComboBox(fraFake);
    cboFake->setObjectName(QStringLiteral("cboFake"));
    cboFake->setGeometry(-TwipsToPixels(120), TwipsToPixels(60), TwipsToPixels(390), TwipsToPixels(315));
    // Tab focus only, so the mouse never focuses the combo; eventFilter handles its mouse clicks
    // instead.
    cboFake->setFocusPolicy(Qt::TabFocus);
    cboFake->installEventFilter(this);
    // Records where the focus came from each time the combo receives it; eventFilter uses this to
    // ignore focus that a control passes on when it is disabled or hidden.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *from, QWidget *to) {
        if (to == cboFake)
            m_cboFakeEnteredFrom = from;
    });
    // Raised so that it stays above the product box it overlaps.
    fraFake->raise();

    lblPrinterDriver = plainLabel(fr, "lblPrinterDriver", QStringLiteral("Windows Printer Driver"));
    lblPrinterDriver->setGeometry(TwipsRect(5280, 360, 1935, 255));
    txtPrinterDriver = boxLabel(fr, "txtPrinterDriver");
    txtPrinterDriver->setGeometry(TwipsRect(5280, 600, 1935, 315));
    txtPrinterDriver->setToolTip(DriverToolTip);
    {
        QPalette p = txtPrinterDriver->palette();
        p.setColor(QPalette::Window, QColor(224, 224, 224));
        p.setColor(QPalette::WindowText, QColor(64, 64, 64));
        txtPrinterDriver->setPalette(p);
    }

    // Tab goes from the list to the password box and then to the combo.
    setTabOrder(fgPrinters, txtAdminPassword);
    setTabOrder(txtAdminPassword, cboFake);
}

// Returns false after telling the user why; MainFormHooks then deletes the form.
bool frmMain::Form_Load()
{
    AppState &s = m_ctx.state;
    // These sizes are set after the constructor has already fixed the window size.
    MeHeight = 5350;
    MeWidth = 7950;
    setWindowTitle(windowTitle() + QStringLiteral(" v%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision));
    // The combo shares the product box's tooltip.
    cboFake->setToolTip(txtProduct->toolTip());

    // Main window and splash at once.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    show();
    repaint();
    m_splash = new Loaded<frmSplash>;
    m_splash->show();
    m_splash->repaint();
    // Paints the window and the splash screen before the slow printer listing, without handling
    // user input in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // Menus that command-line keywords show.
    mnuManufacturing->menuAction()->setVisible(false);
    mnuPCLTools->menuAction()->setVisible(false);
    mnuKVBSetting->menuAction()->setVisible(false);
    // Substring tests on the command line. PLANTREVEAL also marks all eight switch outputs with
    // -1; the loop below fills in the outputs whose ports are found.
    const bool plant = s.CommandLine.contains(QLatin1String("PLANTREVEAL"));
    if (plant) {
        mnuManufacturing->menuAction()->setVisible(true);
        for (int k = 1; k <= 8; ++k)
            s.SwitchPrinter[size_t(k)] = -1;
    }
    if (s.CommandLine.contains(QLatin1String("BENCHKIT")))
        mnuPCLTools->menuAction()->setVisible(true);
    if (s.CommandLine.contains(QLatin1String("NETLINEADMINMODE")))
        mnuKVBSetting->menuAction()->setVisible(true);

    mnuSettings4400Options->setEnabled(false);
    mnuSettings4400Options->setVisible(false);

    const QStringList &captions = ProductCaptions();
    for (int i = 0; i < int(mnuProductList.size()); ++i) {
        mnuProductList[size_t(i)]->setText(captions.at(i));
        // Only captions 1 to 5 are offered; "Other Printer" and the empty entries stay hidden.
        mnuProductList[size_t(i)]->setVisible(i >= 1 && i <= 5);
    }

    lblLoading->setText(QStringLiteral("\n  Please wait... Loading Window's Installed Printer Collection.  \n"));
    lblLoading->adjustSize();
    lblLoading->show();
    lblLoading->raise();

    // The grid.
    fgPrinters->setColumnWidth(ColName, TwipsToPixels(4500));
    fgPrinters->setColumnWidth(ColPort, TwipsToPixels(3000));
    for (int c = ColIndex; c < ColCount; ++c)
        fgPrinters->setColumnHidden(c, true);
    fgPrinters->setHorizontalHeaderItem(
        ColName, new QTableWidgetItem(QStringLiteral("Select the printer to configure from the following list.")));
    fgPrinters->setHorizontalHeaderItem(ColPort,
                                        new QTableWidgetItem(QStringLiteral("Selected printer location (port).")));
    for (int c = ColName; c <= ColPort; ++c)
        fgPrinters->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The saved types must be read before the rows are built, because each row takes its product
    // from them.
    LoadProductTypes();

    const PrinterListResult listed = m_ctx.platform.printers->list();
    // The splash screen is only hidden here; the destructor deletes it.
    auto fail = [this](const QString &text) {
        if (m_splash)
            m_splash->hide();
        m_ctx.platform.dialogs->message(this, {text, NotificationTitle, MsgIcon::Critical,
                                               MsgButtons::Ok, MsgResult::Ok});
        return false;
    };
    if (!listed.ok)
        return fail(QStringLiteral("The %1 could not reach the print spooler, so the installed printers cannot be "
                                   "listed.\n%2\nPlease make sure the printing service (CUPS) is running and then "
                                   "try again.")
                        .arg(AppTitle, listed.error.isEmpty() ? QStringLiteral("No answer from the spooler.")
                                                               : listed.error));

    s.Printers = listed.printers;
    // When a name is saved more than once, the first entry wins.
    QHash<QString, QString> saved;
    for (const auto &kv : std::as_const(s.SavedProductTypes))
        if (!saved.contains(kv.first))
            saved.insert(kv.first, kv.second);

    struct Row {
        QString name, port, driver, product;
        int index;
    };
    QList<Row> rows;
    rows.reserve(s.Printers.size());
    QString defaultName;
    bool haveDefault = false;
    for (int i = 0; i < s.Printers.size(); ++i) {
        const PrinterInfo &p = s.Printers.at(i);
        // The listing position i goes into a hidden column, so each row keeps its printer after
        // the sort; a printer with no saved type gets "Other Printer".
        Row r{p.name, p.port, p.driver, saved.value(p.name, OtherPrinter), i};
        // Several printers on the same switch output leave the last one listed in SwitchPrinter.
        if (plant)
            if (const int k = SwitchOutputOfPort(p.port))
                s.SwitchPrinter[size_t(k)] = qint16(i);
        // Only the first printer marked as default counts.
        if (p.isDefault && !haveDefault) {
            defaultName = p.name;
            haveDefault = true;
        }
        rows.append(r);
    }

    if (rows.isEmpty())
        return fail(QStringLiteral("The %1 has detected that no printer drivers are installed in Windows.\n"
                                   "In order to use this application, you must have at least one printer driver "
                                   "installed.\nPlease add a printer driver to the Windows Printer Collection and then "
                                   "try again.")
                        .arg(AppTitle));

    // The sort is stable, so rows whose names compare equal keep the platform's order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return PrinterListLess(a.name, b.name); });
    {
        m_filling = true;  // the load applies the selection itself, at its end
        fgPrinters->setUpdatesEnabled(false);
        fgPrinters->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const Row &row = rows.at(r);
            // Cells are placed by position, so this order must follow the column constants.
            const QString cells[ColCount] = {row.name, row.port, QString::number(row.index), row.driver, row.product};
            for (int c = 0; c < ColCount; ++c) {
                auto *item = new QTableWidgetItem(cells[c]);
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                // The full port text is put in the tooltip.
                if (c == ColPort)
                    item->setToolTip(cells[c]);  // the column shows only the start of a long address
                fgPrinters->setItem(r, c, item);
            }
        }
        fgPrinters->setUpdatesEnabled(true);

        // The default printer, or the first row when there is none.
        int selected = 0;
        if (haveDefault)
            for (int r = 0; r < rows.size(); ++r)
                if (rows.at(r).name == defaultName) {
                    selected = r;
                    break;
                }
        // Runs while m_filling is set, so fgPrinters_SelChange does not run; the next lines copy
        // the row into AppState themselves.
        fgPrinters->setCurrentCell(selected, ColName, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        s.PrinterIndex = qint16(rows.at(selected).index);
        s.PrinterPort = rows.at(selected).port;
        showDriver(rows.at(selected).driver);
        txtProduct->setText(rows.at(selected).product);
        // The grid grows to its working height only after it is filled, and the selected row is
        // scrolled to the top.
        fgPrinters->resize(fgPrinters->width(), TwipsToPixels(3000));
        fgPrinters->scrollToItem(fgPrinters->item(selected, ColName), QAbstractItemView::PositionAtTop);
        m_filling = false;
    }

    lblLoading->hide();
    // Checks the popup entry whose caption matches the selected row; a caption that matches none
    // leaves every entry unchecked.
    setCheckedProduct(txtProduct->text());

    // About two seconds: until two seconds after the current time rounded to the second.
    const int msec = m_ctx.platform.clock->now().time().msec();
    m_ctx.platform.clock->wait(2000 - msec + (msec >= 500 ? 1000 : 0), false);

    delete m_splash;
    m_splash = nullptr;
    fgPrinters->show();
    // The focus is set before ProductChange, which may then disable the password box.
    if (txtAdminPassword->isEnabled())
        txtAdminPassword->setFocus();
    ProductChange();
    // A type without password disables the box, which hands the focus on to the drop-down
    // button; the button takes no keys, so the keyboard starts in the list instead.
    if (!txtAdminPassword->isEnabled())
        fgPrinters->setFocus();

    // A settings problem is reported only once the window is ready.
    const QString problem = m_ctx.platform.settings->problem();
    if (!problem.isEmpty())
        m_ctx.platform.dialogs->message(this, {problem, AppTitle, MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok});
    return true;
}

// Shows the driver name; a blank name brings back the default tooltip. Example: a driver named
// "<b>X</b>" gets an escaped tooltip, so it shows those characters instead of bold text.
void frmMain::showDriver(const QString &driver)
{
    txtPrinterDriver->setText(driver);
    // A tooltip that looks like markup would be drawn as markup: such a name goes escaped, kept
    // on one line with every blank, as a plain one shows.
    txtPrinterDriver->setToolTip(driver.trimmed().isEmpty()    ? DriverToolTip
                                 : Qt::mightBeRichText(driver) ? QStringLiteral("<p style='white-space:pre'>") +
                                                                     driver.toHtmlEscaped() + QStringLiteral("</p>")
                                                               : driver);
}

// Unchecks the last checked entry, then checks the entry with exactly this caption. When none
// matches, ProductListChecked keeps its old index even though that entry is no longer checked.
void frmMain::setCheckedProduct(const QString &caption)
{
    if (ProductListChecked >= 0 && ProductListChecked < int(mnuProductList.size()))
        mnuProductList[size_t(ProductListChecked)]->setChecked(false);
    for (int i = 0; i < int(mnuProductList.size()); ++i) {
        QAction *a = mnuProductList[size_t(i)];
        const bool match = !a->text().isEmpty() && a->text() == caption;
        a->setChecked(match);
        if (match)
            ProductListChecked = i;
    }
}

void frmMain::fgPrinters_SelChange()
{
    const int row = fgPrinters->currentRow();
    if (row < 0 || !fgPrinters->item(row, ColName))
        return;
    AppState &s = m_ctx.state;
    // Selects the whole row again, so a click in any column or on a hidden cell leaves one full
    // row selected.
    fgPrinters->selectionModel()->select(fgPrinters->model()->index(row, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The listing index comes back from the text of its hidden cell.
    s.PrinterIndex = qint16(qRound(fgPrinters->item(row, ColIndex)->text().toDouble()));
    s.PrinterPort = fgPrinters->item(row, ColPort)->text();
    showDriver(fgPrinters->item(row, ColDriver)->text());
    txtProduct->setText(fgPrinters->item(row, ColProduct)->text());
    setCheckedProduct(txtProduct->text());
    // Every selection applies its own printer's product type.
    ProductChange();
    // A printer whose type needs a password gets back the one last typed for it.
    const QString password = txtAdminPassword->isEnabled() ? m_passwords.value(s.PrinterIndex) : QString();
    {
        // Blocked so that setText does not start the change handler; the handler is called once by
        // hand right after.
        const QSignalBlocker block(txtAdminPassword);
        txtAdminPassword->setText(password);
    }
    txtAdminPassword_Change();
}

// A click in the list moves the typing focus to the password box when that box is enabled.
void frmMain::fgPrinters_Click()
{
    if (txtAdminPassword->isEnabled())
        txtAdminPassword->setFocus();
}

void frmMain::txtProduct_Click()
{
    // The popup opens 60 twips to the right of the product box's left edge, at a fixed height
    // inside the central widget.
    const QPoint local(txtProduct->x() + TwipsToPixels(60), TwipsToPixels(2900));
    // exec blocks until the popup closes; a chosen entry runs mnuProductList_Click before this
    // returns.
    runPopup(mnuProduct, centralWidget()->mapToGlobal(local));
    // Runs whether or not an entry was chosen.
    ProductChange();
    fraPrinterInformation->repaint();
    if (fgPrinters->isEnabled() && fgPrinters->isVisible())
        fgPrinters->setFocus();
}

void frmMain::cboFake_GotFocus()
{
    // Moves the focus off the combo before the popup opens, so the combo never keeps it.
    focusNextChild();
    txtProduct_Click();
}

void frmMain::mnuProductList_Click(int index)
{
    // Indexes outside the list are ignored.
    if (index < 0 || index >= int(mnuProductList.size()))
        return;
    if (ProductListChecked >= 0 && ProductListChecked < int(mnuProductList.size()))
        mnuProductList[size_t(ProductListChecked)]->setChecked(false);
    ProductListChecked = index;
    mnuProductList[size_t(index)]->setChecked(true);
    const QString caption = mnuProductList[size_t(index)]->text();
    txtProduct->setText(caption);
    const int row = fgPrinters->currentRow();
    // Writing the caption into the row's product cell is what SaveProductTypes stores later;
    // ProductChange is left to the caller.
    if (row >= 0 && fgPrinters->item(row, ColProduct))
        fgPrinters->item(row, ColProduct)->setText(caption);
}

// Maps the product box's caption to a code, sets UseLogin, and enables or disables the password
// box and the gated menu entries. Example: "MICR Font Card / DIMM" gives code 4, so no login: the
// password box is cleared and disabled, and mnuSettings is disabled.
void frmMain::ProductChange()
{
    AppState &s = m_ctx.state;
    const QString upper = txtProduct->text().toUpper();
    // A caption that names none of the types counts as "Other Printer"; the text itself stays.
    qint16 code = 0;
    for (const auto &pc : ProductCodes)
        if (upper == pc.first) {
            code = pc.second;
            break;
        }
    s.ProductCode = code;
    // Codes 1, 2, 3 and 5 need an admin password; codes 0 and 4 do not.
    s.UseLogin = code == 1 || code == 2 || code == 3 || code == 5;

    const bool passwordOn = s.UseLogin;
    if (!passwordOn) {
        txtAdminPassword->setText(QString());  // runs txtAdminPassword_Change
        // The printer's remembered password goes too, so a later type with a login starts empty.
        m_passwords.remove(s.PrinterIndex);
    }
    txtAdminPassword->setEnabled(passwordOn);
    lblAdminPassword->setEnabled(passwordOn);

    for (const GateRow &g : Gates) {
        // code is always one of the table's codes, 0 to 5, so it indexes state directly.
        const int st = g.state[code];
        if (st < 0)
            continue;
        const QString name = QLatin1String(g.name);
        // The menu is searched first, so a submenu is switched through its menu action rather than
        // a plain action of the same name.
        if (auto *m = findChild<QMenu *>(name))
            m->menuAction()->setEnabled(st == 1);
        else if (auto *a = findChild<QAction *>(name))
            a->setEnabled(st == 1);
    }
    // Set on every call, including the one at load, so SaveSettings always writes the product
    // types back.
    s.ProductTypesChanged = true;
}

void frmMain::txtAdminPassword_Change()
{
    AppState &s = m_ctx.state;
    // The stored password is whatever ApplyPasswordRule returns for the box, not the raw text.
    const QString filtered = ApplyPasswordRule(txtAdminPassword, s.PasswordChars, m_lastPassword);
    s.AdminPassword = filtered;
    // Only a printer that is shown has its password kept, and an empty password removes the entry,
    // so m_passwords holds only non-empty values.
    if (fgPrinters->currentRow() >= 0) {
        if (filtered.isEmpty())
            m_passwords.remove(s.PrinterIndex);
        else
            m_passwords.insert(s.PrinterIndex, filtered);
    }
}

void frmMain::SetAdminPassword(const QString &password) { txtAdminPassword->setText(password); }

// Moves the cursor to the end without selecting. It is queued from eventFilter, so it runs after
// the line edit's own focus-in handling.
void frmMain::txtAdminPassword_GotFocus() { txtAdminPassword->end(false); }

void frmMain::mnuFileExit_Click() { close(); }

void frmMain::syncRedirectToggles()
{
    for (int i = 0; i < 3; ++i)
        mnuPCLToolsRedirectOutputPSF[size_t(i)]->setChecked(m_ctx.state.RedirectOutput[size_t(i)]);
}

// Reads every name-to-type pair in the section and clears the changed flag.
void frmMain::LoadProductTypes()
{
    AppState &s = m_ctx.state;
    s.ProductTypesChanged = false;
    s.ProductTypeSection = QStringLiteral("Product Type");
    s.SavedProductTypes = m_ctx.platform.settings->getAll(s.ProductTypeSection);
}

void frmMain::SaveProductTypes()
{
    AppState &s = m_ctx.state;
    ISettingsStore *store = m_ctx.platform.settings;
    // The whole section is deleted first, so only printers now in the grid keep a saved type.
    store->deleteSection(s.ProductTypeSection);
    for (int r = 0; r < fgPrinters->rowCount(); ++r) {
        const QTableWidgetItem *name = fgPrinters->item(r, ColName);
        const QTableWidgetItem *product = fgPrinters->item(r, ColProduct);
        if (name && product)
            store->save(s.ProductTypeSection, name->text(), product->text());
    }
}

// Returns the flush's error text; an empty text means success.
QString frmMain::SaveSettings()
{
    if (m_ctx.state.ProductTypesChanged)
        SaveProductTypes();
    return m_ctx.platform.settings->flush();
}

void frmMain::Form_Unload()
{
    // Runs once, however many times a close reaches it.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The store is written now, while the user can still be told that it failed.
    if (const QString e = SaveSettings(); !e.isEmpty())
        m_ctx.platform.dialogs->message(this, {e, AppTitle, MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok});
    endProgram();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    // The close is always accepted.
    event->accept();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // All mouse releases on the product box are consumed; a left-button release opens the popup
    // once the event has been handled.
    if (watched == txtProduct && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            QMetaObject::invokeMethod(this, &frmMain::txtProduct_Click, Qt::QueuedConnection);
        return true;
    }
    if (watched == cboFake) {
        // Mouse presses, keys and the wheel are consumed, so the combo never opens its own list; a
        // left press or double click opens the product popup instead.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                QMetaObject::invokeMethod(this, &frmMain::txtProduct_Click, Qt::QueuedConnection);
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            return true;
        case QEvent::FocusIn: {
            // Only Tab or Backtab into the button opens the popup: not window activation, a popup
            // closing or code. Disabling or hiding the focused control also moves the focus on as
            // a Tab; that move comes from a control now disabled or hidden (known once
            // focusChanged has run).
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // The check is queued until focusChanged has recorded where the focus came from. Focus
            // that came from a disabled, hidden or other-window control does not open the popup.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                QMetaObject::invokeMethod(this, [this] {
                    const QWidget *from = m_cboFakeEnteredFrom;
                    if (cboFake->hasFocus() && from && from->isEnabled() && from->isVisible() && from->window() == this)
                        cboFake_GotFocus();
                }, Qt::QueuedConnection);
            return false;
        }
        default:
            break;
        }
    }
    if (watched == txtAdminPassword && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &frmMain::txtAdminPassword_GotFocus, Qt::QueuedConnection);
    // Focus-in on the password box is not consumed.
    return QMainWindow::eventFilter(watched, event);
}

MainHooks MainFormHooks()
{
    MainHooks hooks;
    // MainForm is set before Form_Load, so code that runs during the load can reach the window. On
    // failure it is cleared before the form is deleted.
    hooks.createMainForm = [](AppContext &ctx) {
        auto *form = new frmMain(ctx);
        ctx.state.MainForm = form;
        if (!form->Form_Load()) {
            ctx.state.MainForm = nullptr;
            delete form;
            return false;
        }
        return true;
    };
    // Shows the window and copies the output toggles from AppState.
    hooks.afterStartUp = [](AppContext &ctx) {
        if (frmMain *form = ctx.state.MainForm) {
            form->show();
            form->syncRedirectToggles();
        }
    };
    return hooks;
}
