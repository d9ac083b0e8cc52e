#include "frmSequentialMICRPrint.h"

#include "ReportForm.h"
#include "sequentialMicr.h"

QString frmSequentialMICRPrint::ReportInfoText()
{
    return JoinReportParagraphs({
        QStringLiteral("The Sequential MICR Options printed were generated from the current settings "
                       "loaded into the ZORV Printer Utility, not from within a ZORV Printer.  "),
        QStringLiteral("To update the Sequential MICR Options within a ZORV Printer, click the "
                       "Update Printer button located on the ZORV Printer Utility Sequential MICR Options window.  "),
        QStringLiteral("Important:  The ADMIN password entered on the main window of the ZORV Printer Utility "
                       "MUST match the current ADMIN password set within the ZORV Printer.  If "
                       "the password does not match, the options will not be updated."),
    });
}

void frmSequentialMICRPrint::Form_Load(ReportForm &form, const AppState &s, const SequentialValues &v)
{
    form.addStandardFrame(s, QStringLiteral("Printer Utility Sequential MICR Options"));
    struct Row {
        const char *heading;
        const char *valueName;
        QString value;
    };
    const Row rows[] = {
        {"Field:", "lblFieldNum", v.field},
        {"Position:", "lblPosition", v.position},
        {"Length:", "lblLength", v.length},
        {"Prior Check No:", "lblPrevCheckNum", v.prevCheckNum},
        {"Save Period:", "lblSavePer", v.savePeriod},
    };
    int y = 3600;
    int n = 0;
    for (const Row &r : rows) {
        form.addLabel(QStringLiteral("lblHeading_%1").arg(n++), QRect(960, y, 3135, 375), QString::fromLatin1(r.heading),
                      ArialFont(12, true));
        form.addLabel(QString::fromLatin1(r.valueName), QRect(4320, y, 6135, 375), r.value, ArialFont(12));
        y += 720;
    }
}
