#include "frmEmailSerSettingPrint.h"

#include "ReportForm.h"
#include "emailAccount.h"

QString frmEmailSerSettingPrint::ReportInfoText()
{
    return JoinReportParagraphs({
        QStringLiteral("The Email Account Configuration Options printed were generated from the current settings "
                       "loaded into the ZORV Printer Utility, not from within a ZORV Printer.  "),
        QStringLiteral("To update the Email Account Configuration Options within a ZORV Printer, click the "
                       "Update Printer button located on the ZORV Printer Utility Email Account Setting window.  "),
        QStringLiteral("Important:  The ADMIN password entered on the main window of the ZORV Printer Utility "
                       "MUST match the current ADMIN password set within the ZORV Printer.  If "
                       "the password does not match, the options will not be updated."),
    });
}

void frmEmailSerSettingPrint::Form_Load(ReportForm &form, const AppState &s, const EmailAccount &v)
{
    form.addStandardFrame(s, QStringLiteral("Printer Utility Email Account Setting"));
    const auto orNone = [](const QString &text) { return text.isEmpty() ? QStringLiteral("None") : text; };
    struct Row {
        const char *heading;
        const char *valueName;
        QString value;
    };
    const Row rows[] = {
        {"Server Address:", "lblServerName", orNone(v.server)},
        {"Account User:", "lblUserName", orNone(v.user)},
        {"Account Password:", "lblUserPassword", orNone(MaskSecret(v.password))},
        {"Port Number:", "lblPortNumber", orNone(v.port)},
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
