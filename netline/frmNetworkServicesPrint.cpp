#include "frmNetworkServicesPrint.h"

#include "ReportForm.h"
#include "networkServices.h"

QString frmNetworkServicesPrint::ReportInfoText()
{
    // The page names the PCL window: it was made from that window's report.
    return JoinReportParagraphs({
        QStringLiteral("The PCL Menu Configuration Options printed were generated from the current settings "
                       "loaded into the ZORV Printer Utility, not from within a ZORV Printer.  "),
        QStringLiteral("To update the PCL Menu Configuration Options within a ZORV Printer, click the "
                       "Update Printer button located on the ZORV Printer Utility PCL Menu Configurations window.  "),
        QStringLiteral("Important:  The ADMIN password entered on the main window of the ZORV Printer Utility "
                       "MUST match the current ADMIN password set within the ZORV Printer.  If "
                       "the password does not match, the options will not be updated."),
    });
}

void frmNetworkServicesPrint::Form_Load(ReportForm &form, const AppState &s, const NetServicesReportValues &v)
{
    form.addStandardFrame(s, QStringLiteral("Printer Utility Network Service Settings"));
    const auto orNone = [](const QString &text) { return text.isEmpty() ? QStringLiteral("None") : text; };
    struct Row {
        const char *heading;
        const char *valueName;
        QString value;
    };
    const Row rows[] = {
        {"Device Address:", "lblIPAddress", v.address},
        {"User Name:", "lblUserName", orNone(v.userName)},
        {"Device Password:", "lblDevicePassword", orNone(MaskSecret(v.devicePassword))},
        {"Password Set:", "lblPasswordSet", orNone(MaskSecret(v.passwordSet))},
        {"Network Service Mode:", "lblServiceMode", v.enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled")},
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
