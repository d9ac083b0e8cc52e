#pragma once
// The security options report: one Letter page, never shown on screen.
#include <QString>

class ReportForm;
struct AppState;

// The window's values as it shows them; the report masks the password and the PINs itself.
struct SecurityReportValues {
    QString micrMode, trayRemap, escapeChr, decryptionMode, languages, printerPin, micrPin, altCommandSet,
        tonerResponse, decryptionPassword;
};

class frmSecurityPrint {
public:
    // Adds the page's elements and fills the value labels. lblFileName, lblDateTime and lblInfo
    // are filled by the settings window.
    static void Form_Load(ReportForm &form, const AppState &s, const SecurityReportValues &values);
    static QString ReportInfoText();
    // One "*" per character, broken into lines that fit the password's value label.
    static QString MaskedPassword(const QString &password);
};
