/*
 * Builds the names-and-passwords report page: the standard frame with some of its items moved, two
 * bold column headings with rules under them, and two unwrapped monospaced labels. One label holds
 * one name per line and the other one masked password per line. ReportInfoText joins the
 * explanatory paragraphs and passes them through LabelCaptionText.
 */
#include "frmUsersPrint.h"

#include "ReportForm.h"
#include "usersList.h"

QString frmUsersPrint::ReportInfoText()
{
    return LabelCaptionText(JoinReportParagraphs({
        QStringLiteral("This Names && Passwords list was generated from the current list "
                       "loaded into the ZORV Printer Utility, not from within your printer.  "),
        QStringLiteral("To update the Names && Passwords list within your printer, click the "
                       "Update Printer button located on the ZORV Printer Utility Names && Passwords window.  "),
        QStringLiteral("Important:  The ADMIN password supplied within the main window of the ZORV Printer Utility "
                       "MUST match the current ADMIN password set within your printer.  If "
                       "the password does not match, the list will not be updated."),
    }));
}

void frmUsersPrint::Form_Load(ReportForm &form, const AppState &s, const UserList &list)
{
    form.addStandardFrame(s, LabelCaptionText(QStringLiteral("Printer Utility Names && Passwords")));
    // Repositions items that addStandardFrame created, found by their names.
    form.item(QStringLiteral("Image2"))->place = QRect(840, 600, 3555, 1290);
    form.item(QStringLiteral("lblFileName"))->place = QRect(600, 14640, 8655, 375);
    form.item(QStringLiteral("lblDateTime"))->place = QRect(9000, 14640, 2175, 255);

    form.addLabel(QStringLiteral("lblHeadingName"), QRect(2280, 2880, 1935, 375), QStringLiteral("Name"),
                  ArialFont(12, true));
    form.addLabel(QStringLiteral("lblHeadingPassword"), QRect(4440, 2880, 1935, 375), QStringLiteral("Password"),
                  ArialFont(12, true));
    form.addLine(QStringLiteral("Line2_0"), 2280, 3240, 4080, 3240);
    form.addLine(QStringLiteral("Line2_1"), 4440, 3240, 6240, 3240);

    QString names, passwords;
    // Both columns are built in step, line k of each coming from entry k, so names and masked
    // passwords sit on the same lines. value(k) gives an empty string when an entry has no
    // password.
    for (qsizetype k = 0; k < list.size(); ++k) {
        names += list.names.at(k) + QStringLiteral("\r\n");
        passwords += MaskSecret(list.passwords.value(k)) + QStringLiteral("\r\n");
    }
    const ReportFont mono{QStringLiteral("Courier New"), 12};
    // Word wrap is off so a long name stays on one line and the two columns keep their line
    // alignment.
    form.addLabel(QStringLiteral("txtUserName"), QRect(2280, 3360, 1815, 5895), names, mono).wordWrap = false;
    form.addLabel(QStringLiteral("txtUserPassword"), QRect(4440, 3360, 1815, 5895), passwords, mono).wordWrap = false;
}
