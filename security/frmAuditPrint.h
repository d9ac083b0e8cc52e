#pragma once
// The audit options report: one page, shorter than Letter, never shown on screen.
#include <QString>

class ReportForm;
struct AppState;

// The window's values as it shows them.
struct AuditReportValues {
    QString recordMode, printReport, deleteReport, sortBy, sortDirection, printRange, reportType, paperTray;
};

class frmAuditPrint {
public:
    static constexpr int WidthTwips = 12240, HeightTwips = 14745;
    // Adds the page's elements and fills the value labels. lblFileName, lblDateTime and lblInfo
    // are filled by the settings window.
    static void Form_Load(ReportForm &form, const AppState &s, const AuditReportValues &values);
    static QString ReportInfoText();
};
