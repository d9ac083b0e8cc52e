/*
 * Lays out the wizard report page and fills its value labels; positions are twips on the page.
 * Form_Load places the fixed parts. For each entry of the sections table it adds a section
 * heading, then one row per setting: a heading label and an empty value label. SetValues later
 * fills those value labels by the names the table gave them, so a label name must match in both
 * places.
 */
#include "frmKVBWizardPrint.h"

#include "ReportForm.h"

namespace {

// Arial at the given size and weight with italic on, used for every heading on the page.
ReportFont italicFont(qreal points, bool bold)
{
    ReportFont f = ArialFont(points, bold);
    f.italic = true;
    return f;
}

// A row's printed heading and the name of the label that later receives its value.
struct Row {
    const char *heading;
    const char *valueName;
};

// name is the element name of the section's heading; its rows follow it in print order.
struct Section {
    const char *name;
    const char *heading;
    QList<Row> rows;
};

// Built once on first call and shared by every report; the order here is the order on the page.
const QList<Section> &sections()
{
    static const QList<Section> list = {
        {"lblSequential",
         "Sequential MICR Settings",
         {{"Field:", "lblFieldNum"},
          {"Position:", "lblPosition"},
          {"Length:", "lblLength"},
          {"Prior Check No:", "lblPrevCheckNum"},
          {"Save Period:", "lblSavePer"}}},
        {"lblEmail",
         "Server Email Account Settings",
         {{"Server Address:", "lblServerName"},
          {"Account User:", "lblServerUsername"},
          {"Account Password:", "lblUserPassword"},
          {"Port Number:", "lblPortNumber"}}},
        {"lblNetwork",
         "Network Service Settings",
         {{"Device Address:", "lblIPAddress"},
          {"User Name:", "lblUserName"},
          {"Password Set:", "lblPassword"},
          {"Network Service Mode:", "lblNetworkServiceMode"}}},
    };
    return list;
}

}  // namespace

QString frmKVBWizardPrint::ReportInfoText()
{
    // The page keeps the product name of its layout.
    const QString crlf = QStringLiteral("\r\n");
    // Paragraphs are separated by a CRLF pair, leaving a blank line between them.
    return QStringLiteral("The KVB Wizard printed were generated from the current settings ") +
           QStringLiteral("loaded into the KVB Printer Utility, not from within a KVB Printer.  ") + crlf + crlf +
           QStringLiteral("To update the KVB Settings within a KVB Printer, go to ") +
           QStringLiteral("KVB Setting options from the Menu bar and select appropriate option to configure.  ") +
           crlf + crlf +
           QStringLiteral("Important:  The ADMIN password entered on the main window of the KVB Printer Utility ") +
           QStringLiteral("MUST match the current ADMIN password set within the ZORV Printer.  If ") +
           QStringLiteral("the password does not match, the options will not be updated.");
}

void frmKVBWizardPrint::Form_Load(ReportForm &form, const AppState &s, const QDateTime &now)
{
    form.addLine(QStringLiteral("Line1_0"), 720, 360, 11160, 360, 4);
    form.addPicture(QStringLiteral("Image2"), QRect(720, 600, 3555, 1275), ReportLogoPath(s));
    form.addLabel(QStringLiteral("Label1"), QRect(4560, 840, 6615, 495),
                  QStringLiteral("Printer Utility KVB Wizard Settings"), ArialFont(18));
    // addLabel returns the element, so wordWrap can be switched off here to keep "Profile: " on
    // one line.
    form.addLabel(QStringLiteral("lblProfile"), QRect(4560, 1440, 960, 285), QStringLiteral("Profile: "),
                  italicFont(12, false))
        .wordWrap = false;
    form.addLabel(QStringLiteral("lblBankProfileName"), QRect(5520, 1440, 5655, 285), QString(), ArialFont(12));

    // Each section takes 480 twips for its heading, 360 per row and 240 after. The sequential
    // section (5 rows) runs from 2280 to 4800 and the e-mail section from 4800 to 6960. The
    // network section ends at 9120, above the info box at 10440.
    int y = 2280;
    int n = 0;
    for (const Section &sec : sections()) {
        form.addLabel(QString::fromLatin1(sec.name), QRect(960, y, 6000, 375), QString::fromLatin1(sec.heading),
                      italicFont(14, true));
        y += 480;
        for (const Row &r : sec.rows) {
            // Heading labels are numbered across all sections, lblHeading_0 to lblHeading_12;
            // SetValues never refers to them.
            form.addLabel(QStringLiteral("lblHeading_%1").arg(n++), QRect(1320, y, 3000, 300),
                          QString::fromLatin1(r.heading), italicFont(12, true));
            form.addLabel(QString::fromLatin1(r.valueName), QRect(4440, y, 6735, 300), QString(), ArialFont(12));
            y += 360;
        }
        y += 240;
    }

    // The info box and the footer sit at fixed positions, whatever the sections take.
    form.addBox(QStringLiteral("Shape1"), QRect(720, 10440, 10455, 3015));
    form.addLabel(QStringLiteral("lblInfo"), QRect(1080, 10680, 9735, 2535), ReportInfoText(), ArialFont(9.75));
    form.addLabel(QStringLiteral("lblFileName"), QRect(600, 14640, 8415, 375), QString(), ArialFont(9.75));
    form.addLabel(QStringLiteral("lblDateTime"), QRect(9120, 14640, 2055, 255), ReportDateTimeText(now),
                  ArialFont(9.75), Qt::AlignRight | Qt::AlignTop)
        .wordWrap = false;
    form.addLine(QStringLiteral("Line1_1"), 600, 15000, 11160, 15000, 4);
}

void frmKVBWizardPrint::SetValues(ReportForm &form, const KVBWizardReportValues &v)
{
    const auto orNoChange = [](const QString &t) { return t.isEmpty() ? QStringLiteral("No Change") : t; };
    const auto orNone = [](const QString &t) { return t.isEmpty() ? QStringLiteral("None") : t; };
    form.setText(QStringLiteral("lblBankProfileName"), v.clientName);
    form.setText(QStringLiteral("lblFieldNum"), orNoChange(v.field));
    form.setText(QStringLiteral("lblPosition"), orNoChange(v.position));
    form.setText(QStringLiteral("lblLength"), orNoChange(v.length));
    form.setText(QStringLiteral("lblPrevCheckNum"), orNoChange(v.prevCheckNum));
    form.setText(QStringLiteral("lblSavePer"), orNoChange(v.savePeriod));
    form.setText(QStringLiteral("lblServerName"), orNone(v.emailServer));
    form.setText(QStringLiteral("lblServerUsername"), orNone(v.accountUser));
    // The password is masked before the empty check, so its characters never appear on the page.
    form.setText(QStringLiteral("lblUserPassword"), orNone(MaskSecret(v.accountPassword)));
    form.setText(QStringLiteral("lblPortNumber"), orNone(v.portNumber));
    form.setText(QStringLiteral("lblIPAddress"), orNone(v.ipAddress));
    form.setText(QStringLiteral("lblUserName"), orNone(v.userName));
    form.setText(QStringLiteral("lblPassword"), orNone(MaskSecret(v.newPassword)));
    // Only the enable flag decides: optDisable checked and neither option checked both print
    // "Disabled".
    form.setText(QStringLiteral("lblNetworkServiceMode"),
                 v.enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
    // The footer shows the client profile's path, built when the profile was loaded.
    form.setText(QStringLiteral("lblFileName"), v.profilePath);
}
