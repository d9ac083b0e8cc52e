/*
 * Builds the one-page security options report: the standard frame, then a bold heading and a value
 * label for each option, and a taller block for the decryption password. Form_Load takes the
 * values as the window formats them. The PINs go through MaskUnlessIdle with security::NoChange,
 * and the password goes through MaskedPassword.
 */
#include "frmSecurityPrint.h"

#include "ReportForm.h"
#include "securityOptions.h"

namespace {
constexpr int HeadingX = 960, ValueX = 4320;
constexpr int PasswordLineChars = 64;  // a run of asterisks has no word break to wrap at
}  // namespace

// Masks first, then cuts the star run into pieces of PasswordLineChars joined by newlines: a run
// of 130 stars gives lines of 64, 64 and 2. An empty run never enters the loop, so the join
// returns an empty string.
QString frmSecurityPrint::MaskedPassword(const QString &password)
{
    const QString stars = MaskSecret(password);
    QStringList lines;
    for (qsizetype i = 0; i < stars.size(); i += PasswordLineChars)
        lines << stars.mid(i, PasswordLineChars);
    return lines.join(QLatin1Char('\n'));
}

QString frmSecurityPrint::ReportInfoText()
{
    return SettingsReportInfoText(QStringLiteral("Security Options"), QStringLiteral("Security"));
}

void frmSecurityPrint::Form_Load(ReportForm &form, const AppState &s, const SecurityReportValues &v)
{
    form.addStandardFrame(s, QStringLiteral("Printer Utility Security Options"));
    struct Row {
        int heading;
        const char *headingText;
        int headingWidth;
        const char *valueName;
        QString value;
        int y;
    };
    // Each row pairs a heading named lblHeadingUser_ plus its number with a value label at the
    // same y, stepping down 540 from 3600. The heading numbers do not follow display order, and 4
    // is left for the password heading added after the loop.
    const Row rows[] = {
        {0, "Printer Type:", 1935, "lblMICRMode", v.micrMode, 3600},
        {2, "Tray Mapping:", 1935, "lblTrayRemap", v.trayRemap, 4140},
        {3, "Alt Escape Character:", 2775, "lblESCCHR", v.escapeChr, 4680},
        {1, "Decryption Mode:", 2655, "lblDecryptionMode", v.decryptionMode, 5220},
        {5, "Languages Supported:", 2775, "lblLanguagesSupported", v.languages, 5760},
        {6, "Printer Unlock Pin:", 2775, "lblPrinterPin", MaskUnlessIdle(v.printerPin, security::NoChange), 6300},
        {7, "MICR Unlock Pin:", 2775, "lblMICRPin", MaskUnlessIdle(v.micrPin, security::NoChange), 6840},
        {8, "Alt Command Set:", 2775, "lblAltCommandSet", v.altCommandSet, 7380},
        {9, "Toner Sensor Response:", 2955, "lblTonerSensorResponse", v.tonerResponse, 7920},
    };
    for (const Row &r : rows) {
        form.addLabel(QStringLiteral("lblHeadingUser_%1").arg(r.heading), QRect(HeadingX, r.y, r.headingWidth, 375),
                      QString::fromLatin1(r.headingText), ArialFont(12, true));
        form.addLabel(QString::fromLatin1(r.valueName), QRect(ValueX, r.y, 3855, 375), r.value, ArialFont(12));
    }
    // The password label is wider (6855) and taller (1515 against 375) than the others, so the
    // several lines from MaskedPassword fit under one heading.
    form.addLabel(QStringLiteral("lblHeadingUser_4"), QRect(HeadingX, 8460, 2895, 615),
                  QStringLiteral("Decryption Password:"), ArialFont(12, true));
    form.addLabel(QStringLiteral("lblDecryptionPassword"), QRect(ValueX, 8460, 6855, 1515),
                  MaskedPassword(v.decryptionPassword), ArialFont(12));
}
