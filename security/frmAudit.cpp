/*
 * Shows the audit options in a settings window built on SettingsWindow with the parameters from
 * auditParams. The constructor lays out seven lists and a tray counter, and LoadControls fills the
 * lists from the shared AuditTables. Options reads the controls back into an AuditOptions value
 * that the other steps use. DownloadValidate uses it to enable the download button and set
 * FileSaved; UpdatePrinterProperties builds the job into CommandBuffer; WriteKeyVal and ReadKeyVal
 * store and restore the records. BuildReport passes the shown captions and the tray label to the
 * print form.
 */
#include "frmAudit.h"

#include "UpDown.h"
#include "clsKeyVal.h"
#include "frmAuditPrint.h"

#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace {

SettingsWindowParams auditParams()
{
    SettingsWindowParams p;
    p.baseCaption = audit::Caption;
    p.tag = QStringLiteral("Audit Options");
    p.fileTag = audit::FileTag;
    p.filter = audit::Filter;
    p.fileTitle = audit::FileTitle;
    p.questionNew = audit::SaveQuestion;
    p.helpTopic = audit::HelpTopic;
    p.helpGated = true;
    p.layout = SettingsLayout::KeyVal;
    p.scrambled = false;
    p.hasPrint = true;
    p.reportHeightTwips = frmAuditPrint::HeightTwips;
    p.confirmation = audit::Confirmation;
    p.ownKeys = audit::Keys;
    // The window is 6120 by 3930 twips.
    p.widthTwips = 6120;
    p.heightTwips = 3930;
    return p;
}

}  // namespace

frmAudit::frmAudit(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, auditParams(), parent)
{
    setObjectName(QStringLiteral("frmAudit"));
    QWidget *form = formArea();

    // A list with its label 240 twips above it.
    auto list = [form](QComboBox *&box, const char *name, QLabel *&label, const char *labelName,
                       const QString &caption, int x, int y, const char *tip) {
        label = new QLabel(caption, form);
        label->setObjectName(QLatin1String(labelName));
        // Every list shares the width 1695; the label is 240 tall and the list 315.
        label->setGeometry(TwipsRect(x, y - 240, 1695, 240));
        box = new QComboBox(form);
        box->setObjectName(QLatin1String(name));
        box->setEditable(false);
        box->setGeometry(TwipsRect(x, y, 1695, 315));
        box->setToolTip(QLatin1String(tip));
    };
    // Three columns at x 240, 2160 and 4080 (1920 apart) and rows at y 600, 1560 and 2520 (960
    // apart). Sort Order sits alone at the start of the third row.
    list(cboAuditMode, "cboAuditMode", lblAuditMode, "lblAuditMode", QStringLiteral("Audit Data Capture"), 240, 600,
         "Defines if and how audit data received is to be stored in the audit log");
    list(cboPrint, "cboPrint", lblPrint, "lblPrint", QStringLiteral("Auto-Report"), 2160, 600,
         "Defines if an audit report should be automatically printed after each job");
    list(cboPrintRange, "cboPrintRange", lblRange, "lblRange", QStringLiteral("Print Range"), 4080, 600,
         "Select to include only un-printed (Recent) or All audit records");
    list(cboSortBy, "cboSortBy", lblSortBy, "lblSortBy", QStringLiteral("Sort By"), 240, 1560,
         "Select an audit field by which audit records will be sorted before printing");
    list(cboDelete, "cboDelete", lblDelete, "lblDelete", QStringLiteral("Auto-Delete"), 2160, 1560,
         "Defines if the audit data should be automatically deleted after each job");
    list(cboReportType, "cboReportType", lblReportType, "lblReportType", QStringLiteral("Report Type"), 4080, 1560,
         "Select to print all audit data (Detail) or just the Summary line");
    list(cboSortDirection, "cboSortDirection", lblSortDirection, "lblSortDirection", QStringLiteral("Sort Order"),
         240, 2520, "Sets the order of audit record sorting");

    const QString trayTip = QStringLiteral("Sets the paper tray used to print audit reports");
    // The tray takes the middle cell of the third row; its label at 2280 is 240 above the row,
    // like the lists' labels.
    lblPaperTray = new QLabel(QStringLiteral("Paper Tray"), form);
    lblPaperTray->setObjectName(QStringLiteral("lblPaperTray"));
    lblPaperTray->setGeometry(TwipsRect(2160, 2280, 1695, 240));
    lblTrayID = new QLabel(form);
    lblTrayID->setObjectName(QStringLiteral("lblTrayID"));
    // The display box is 1500 wide, and the up-down at 3660 (2160 + 1500) is 195 wide, so together
    // they span the 1695 of a list.
    lblTrayID->setGeometry(TwipsRect(2160, 2520, 1500, 315));
    lblTrayID->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblTrayID->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblTrayID->setIndent(3);
    lblTrayID->setAutoFillBackground(true);
    lblTrayID->setBackgroundRole(QPalette::Base);
    lblTrayID->setToolTip(trayTip);
    udTRAY = new UpDown(form);
    udTRAY->setObjectName(QStringLiteral("udTRAY"));
    udTRAY->setGeometry(TwipsRect(3660, 2520, 195, 315));
    // Range -1 to 79 without wrap, matching what StoredTray accepts; -1 is the no-change position.
    udTRAY->setRange(audit::TrayNone, audit::TrayMax);
    udTRAY->setIncrement(1);
    udTRAY->setWrap(false);
    udTRAY->setToolTip(trayTip);

    addSeparatorLine(240, 5880, 3120);

    // Tab order as the controls read: rows left to right, then the button.
    const QList<QWidget *> order = {cboAuditMode, cboPrint, cboPrintRange, cboSortBy, cboDelete, cboReportType,
                                    cboSortDirection, udTRAY, cmdDownload};
    // Each call links one control to the next, so focus follows the list's order exactly.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // User changes; changes from code run the handlers through SetListIndex.
    connect(cboAuditMode, &QComboBox::activated, this, [this] { cboAuditMode_Click(); });
    connect(cboPrint, &QComboBox::activated, this, [this] { cboPrint_Click(); });
    connect(cboPrintRange, &QComboBox::activated, this, [this] { cboPrintRange_Click(); });
    connect(cboSortBy, &QComboBox::activated, this, [this] { cboSortBy_Click(); });
    connect(cboDelete, &QComboBox::activated, this, [this] { cboDelete_Click(); });
    connect(cboReportType, &QComboBox::activated, this, [this] { cboReportType_Click(); });
    connect(cboSortDirection, &QComboBox::activated, this, [this] { cboSortDirection_Click(); });
    connect(udTRAY, &UpDown::upClick, this, [this] { udTRAY_UpClick(); });
    connect(udTRAY, &UpDown::downClick, this, [this] { udTRAY_DownClick(); });
}

frmAudit::~frmAudit() = default;

void frmAudit::LoadControls()
{
    // The counter starts at -1, shown as the no-change caption.
    setTray(audit::TrayNone);
    FillList(cboAuditMode, m_tables.AuditModeTable);
    // Sort By gets only as many entries as the product code allows, and that count later limits
    // what ReadKeyVal accepts.
    FillList(cboSortBy, m_tables.SortByTable, AuditSortByEntries(m_tables, ctx.state.ProductCode));
    FillList(cboSortDirection, m_tables.SortDirectionTable);
    FillList(cboPrint, m_tables.PrintTable);
    FillList(cboDelete, m_tables.DeleteTable);
    FillList(cboReportType, m_tables.ReportTypeTable);
    FillList(cboPrintRange, m_tables.PrintRangeTable);
}

void frmAudit::ResetOptions()
{
    // Each list is reset through SetListIndex with DownloadValidate, so the download button
    // follows every reset list.
    const auto validate = [this] { DownloadValidate(); };
    for (QComboBox *list : {cboAuditMode, cboSortBy, cboSortDirection, cboPrint, cboDelete, cboReportType,
                            cboPrintRange})
        SetListIndex(list, 0, validate);
    setTray(audit::TrayNone);
}

AuditOptions frmAudit::Options() const
{
    AuditOptions o;
    // currentIndex is -1 for a list with nothing selected, which AuditNothingSet counts as unset.
    o.auditMode = cboAuditMode->currentIndex();
    o.sortBy = cboSortBy->currentIndex();
    o.sortDirection = cboSortDirection->currentIndex();
    o.print = cboPrint->currentIndex();
    o.autoDelete = cboDelete->currentIndex();
    o.reportType = cboReportType->currentIndex();
    o.printRange = cboPrintRange->currentIndex();
    o.tray = udTRAY->value();
    return o;
}

void frmAudit::DownloadValidate()
{
    // With everything at no change, the download is disabled and the window counts as saved; any
    // choice enables the button and marks the window unsaved.
    const bool nothingSet = AuditNothingSet(Options());
    cmdDownload->setEnabled(!nothingSet);
    FileSaved = nothingSet;
}

void frmAudit::UpdatePrinterProperties()
{
    // The job is rebuilt from the controls on each call, so it matches what the window shows at
    // that moment.
    ctx.state.CommandBuffer = AuditJob(ctx.state, m_tables, Options());
}

void frmAudit::setTray(int tray)
{
    udTRAY->setValue(tray);
    // The label shows the counter's value after setValue, not the argument.
    lblTrayID->setText(TrayLabelText(udTRAY->value()));
}

void frmAudit::trayClicked()
{
    // This enable is provisional: DownloadValidate then disables the button again if the tray is
    // back at -1 and every list is at no change.
    cmdDownload->setEnabled(true);
    lblTrayID->setText(TrayLabelText(udTRAY->value()));
    DownloadValidate();
}

void frmAudit::WriteKeyVal(clsKeyVal &kv) const
{
    // Captions are written rather than indexes, and ReadKeyVal looks them up again by text.
    WriteAuditRecords(kv, m_tables, Options());
}

void frmAudit::ReadKeyVal(const clsKeyVal &kv)
{
    // Uses the Sort By list's current count, so LoadControls must have filled the lists first; a
    // caption beyond that count reads as index 0.
    const AuditOptions o = ReadAuditRecords(kv, m_tables, cboSortBy->count());
    const auto validate = [this] { DownloadValidate(); };
    SetListIndex(cboAuditMode, o.auditMode, validate);
    SetListIndex(cboSortBy, o.sortBy, validate);
    SetListIndex(cboSortDirection, o.sortDirection, validate);
    SetListIndex(cboPrint, o.print, validate);
    SetListIndex(cboDelete, o.autoDelete, validate);
    SetListIndex(cboPrintRange, o.printRange, validate);
    SetListIndex(cboReportType, o.reportType, validate);
    // setTray sets the counter and label without validating, so the final DownloadValidate also
    // covers the tray.
    setTray(o.tray);
    DownloadValidate();
}

bool frmAudit::BuildReport(ReportForm &form)
{
    AuditReportValues v;
    // The report takes the captions as displayed, and the tray as its label text, such as "ID #
    // 12" or the no-change caption.
    v.recordMode = cboAuditMode->currentText();
    v.printReport = cboPrint->currentText();
    v.deleteReport = cboDelete->currentText();
    v.sortBy = cboSortBy->currentText();
    v.sortDirection = cboSortDirection->currentText();
    v.printRange = cboPrintRange->currentText();
    v.reportType = cboReportType->currentText();
    v.paperTray = lblTrayID->text();
    frmAuditPrint::Form_Load(form, ctx.state, v);
    // Always reports success once the print form is loaded.
    return true;
}

QString frmAudit::ReportInfoText() const { return frmAuditPrint::ReportInfoText(); }
