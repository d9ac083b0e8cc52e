/*
 * Builds the audit options report page from the values the window shows. The shared settings frame
 * is added first and then its elements are moved to fit this shorter page. Eight heading and value
 * label pairs follow, one row each. ReportInfoText gets the info text from the shared settings
 * helper, with the same title for both of its texts.
 */
#include "frmAuditPrint.h"

#include "ReportForm.h"

namespace {
// Left edges of the heading and value columns; every row uses both, so the columns line up down
// the page.
constexpr int HeadingX = 960, ValueX = 4320;

// The shared elements sit higher on this shorter page.
void moveFrame(ReportForm &form)
{
    // Only elements the frame already holds are moved; a name the form lacks is skipped with no
    // effect.
    const auto place = [&form](const char *name, const QRect &r) {
        if (ReportItem *it = form.item(QLatin1String(name)))
            it->place = r;
    };
    const auto line = [&form](const char *name, int x1, int y1, int x2, int y2) {
        if (ReportItem *it = form.item(QLatin1String(name)))
            it->line = QLine(x1, y1, x2, y2);
    };
    // The top rule and Line1_1 at y 13920 bound the content inside the page height of 14745.
    line("Line1_0", 720, 360, 11160, 360);
    place("Image2", QRect(840, 600, 3555, 1290));
    place("Label2", QRect(1080, 9240, 2460, 285));
    place("Shape1", QRect(720, 9360, 10455, 3015));
    place("lblInfo", QRect(1320, 9840, 9495, 2295));
    place("lblFileName", QRect(600, 13560, 8655, 375));
    place("lblDateTime", QRect(9000, 13560, 2175, 375));
    line("Line1_1", 600, 13920, 11160, 13920);
}

}  // namespace

QString frmAuditPrint::ReportInfoText()
{
    return SettingsReportInfoText(QStringLiteral("Audit Options"), QStringLiteral("Audit Options"));
}

void frmAuditPrint::Form_Load(ReportForm &form, const AppState &s, const AuditReportValues &v)
{
    form.addStandardFrame(s, QStringLiteral("Printer Utility Audit Options"));
    // Must come after addStandardFrame, since moveFrame only repositions items that already exist
    // in the form.
    moveFrame(form);
    // heading is the number in the label name lblHeadingAudit_N, not the row's place on the page.
    struct Row {
        int heading;
        const char *headingText;
        int headingWidth;
        const char *valueName;
        QString value;
        int y;
    };
    // Rows step down 720 from y 3600; the last row sits only 600 below Report Type, at 8520.
    // Heading numbers run 0, 3, 4, 1, 2, 5, 6, 7 in page order.
    const Row rows[] = {
        {0, "Record Mode:", 1935, "lblRecordMode", v.recordMode, 3600},
        {3, "Auto Report:", 1935, "lblPrintReport", v.printReport, 4320},
        {4, "Auto Delete:", 2295, "lblDeleteReport", v.deleteReport, 5040},
        {1, "Sort By:", 1935, "lblSortBy", v.sortBy, 5760},
        {2, "Sort Direction:", 1935, "lblSortDirection", v.sortDirection, 6480},
        {5, "Print Range:", 2295, "lblPrintRange", v.printRange, 7200},
        {6, "Report Type:", 2295, "lblReportType", v.reportType, 7920},
        {7, "Paper Tray:", 2295, "lblPaperTray", v.paperTray, 8520},
    };
    for (const Row &r : rows) {
        // Each row gives a bold 12-point heading of its own width, and a 12-point value label 3855
        // wide, both 375 high.
        form.addLabel(QStringLiteral("lblHeadingAudit_%1").arg(r.heading), QRect(HeadingX, r.y, r.headingWidth, 375),
                      QString::fromLatin1(r.headingText), ArialFont(12, true));
        form.addLabel(QString::fromLatin1(r.valueName), QRect(ValueX, r.y, 3855, 375), r.value, ArialFont(12));
    }
}
