/*
 * Builds the e-mail account report page: the standard frame titled for the e-mail account, then
 * four rows, each a printed heading, the name of its value label and the value taken from an
 * EmailAccount. ReportInfoText supplies the fixed explanatory text for the page's info label.
 */
#include "frmEmailSerSettingPrint.h"

#include "emailAccount.h"
#include "ReportForm.h"

QString frmEmailSerSettingPrint::ReportInfoText()
{
    return SettingsReportInfoText(QStringLiteral("Email Account Configuration Options"),
                                  QStringLiteral("Email Account Setting"));
}

void frmEmailSerSettingPrint::Form_Load(ReportForm &form, const AppState &s, const EmailAccount &v)
{
    form.addStandardFrame(s, QStringLiteral("Printer Utility Email Account Setting"));
    // Any empty value prints as "None". The password is masked before that check, so its
    // characters never reach the page.
    const auto orNone = [](const QString &text) { return text.isEmpty() ? QStringLiteral("None") : text; };
    AddReportRows(form, {
                            {QStringLiteral("Server Address:"), QStringLiteral("lblServerName"), orNone(v.server)},
                            {QStringLiteral("Account User:"), QStringLiteral("lblUserName"), orNone(v.user)},
                            {QStringLiteral("Account Password:"), QStringLiteral("lblUserPassword"),
                             orNone(MaskSecret(v.password))},
                            {QStringLiteral("Port Number:"), QStringLiteral("lblPortNumber"), orNone(v.port)},
                        });
}
