/*
 * Fills the network services report page: a standard frame with a title, then one row per setting,
 * each with a caption, a label name and a value. Empty values print as "None", and the two
 * passwords are masked before that check, so an empty password also shows as "None".
 */
#include "frmNetworkServicesPrint.h"

#include "networkServices.h"
#include "ReportForm.h"

QString frmNetworkServicesPrint::ReportInfoText()
{
    // The page names the PCL window: it was made from that window's report.
    return SettingsReportInfoText(QStringLiteral("PCL Menu Configuration Options"),
                                  QStringLiteral("PCL Menu Configurations"));
}

void frmNetworkServicesPrint::Form_Load(ReportForm &form, const AppState &s, const NetServicesReportValues &v)
{
    form.addStandardFrame(s, QStringLiteral("Printer Utility Network Service Settings"));
    // The address has no "None" substitute and prints blank when empty.
    const auto orNone = [](const QString &text) { return text.isEmpty() ? QStringLiteral("None") : text; };
    AddReportRows(form, {
                            {QStringLiteral("Device Address:"), QStringLiteral("lblIPAddress"), v.address},
                            {QStringLiteral("User Name:"), QStringLiteral("lblUserName"), orNone(v.userName)},
                            {QStringLiteral("Device Password:"), QStringLiteral("lblDevicePassword"),
                             orNone(MaskSecret(v.devicePassword))},
                            {QStringLiteral("Password Set:"), QStringLiteral("lblPasswordSet"),
                             orNone(MaskSecret(v.passwordSet))},
                            {QStringLiteral("Network Service Mode:"), QStringLiteral("lblServiceMode"),
                             v.enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled")},
                        });
}
