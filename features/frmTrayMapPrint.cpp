/*
 * Supplies the tray map report: its information paragraphs and its page layout. Form_Load adds the
 * standard frame and moves the logo, information and date labels. It then builds three columns,
 * each with Tray and Map headings, a rule under them and two multi-line text labels.
 * ReportTrayColumn and ReportMapColumn fill those labels with the tray IDs and map values for
 * column c.
 */
#include "frmTrayMapPrint.h"

#include "ReportForm.h"

QString frmTrayMapPrint::ReportInfoText()
{
    return JoinReportParagraphs({
        QStringLiteral("This Paper Tray Map list was generated from the current list "
                       "loaded into the ZORV Printer Utility, not from within a ZORV Printer.  "),
        QStringLiteral("To update the Paper Tray Map within a ZORV Printer, click the "
                       "Update Printer button located on the ZORV Printer Utility Tray Mapping window.  "),
        ReportAdminPasswordNote(),
    });
}

void frmTrayMapPrint::Form_Load(ReportForm &form, const AppState &s, const TrayMapList &map)
{
    form.addStandardFrame(s, traymap::ReportTitle);
    form.item(QStringLiteral("Image2"))->place = QRect(840, 720, 3555, 1290);
    form.item(QStringLiteral("lblInfo"))->place = QRect(1320, 11160, 9495, 2055);
    form.item(QStringLiteral("lblDateTime"))->place = QRect(8880, 14640, 2295, 255);

    // A fixed-width font keeps the right-aligned numbers lined up from line to line within each
    // column label.
    const ReportFont mono{QStringLiteral("Courier New"), 12};
    for (int c = 0; c < 3; ++c) {
        // The columns are 2520 apart, and each Map heading sits 960 to the right of its Tray
        // heading, the same offset as the Map text label below it.
        const int trayX = 2760 + 2520 * c, mapX = 3720 + 2520 * c;
        form.addLabel(QStringLiteral("lblHeadingTray_%1").arg(c), QRect(trayX, 2520, 735, 285), QStringLiteral("Tray"),
                      ArialFont(12, true), Qt::AlignHCenter | Qt::AlignTop);
        form.addLabel(QStringLiteral("lblHeadingMap_%1").arg(c), QRect(mapX, 2520, 735, 285), QStringLiteral("Map"),
                      ArialFont(12, true), Qt::AlignHCenter | Qt::AlignTop);
        form.addLine(QStringLiteral("Line2_%1").arg(c), trayX, 2880, trayX + 1800, 2880);
        const int columnX = 2400 + 2520 * c;
        form.addLabel(QStringLiteral("txtTray_%1").arg(c), QRect(columnX, 3000, 855, 6855), ReportTrayColumn(c), mono,
                      Qt::AlignRight | Qt::AlignTop)
            .wordWrap = false;
        form.addLabel(QStringLiteral("txtMap_%1").arg(c), QRect(columnX + 960, 3000, 855, 6855),
                      ReportMapColumn(map, c), mono, Qt::AlignRight | Qt::AlignTop)
            .wordWrap = false;
    }
}
