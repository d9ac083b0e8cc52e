#pragma once
// The e-mail account report: one letter-size page, never shown on screen.
#include <QString>

class ReportForm;
struct AppState;
struct EmailAccount;

class frmEmailSerSettingPrint {
public:
    // Adds the page's elements and fills the four value labels ("None" for an empty value, one
    // "*" per password character). lblFileName, lblDateTime and lblInfo are filled by the window.
    static void Form_Load(ReportForm &form, const AppState &s, const EmailAccount &values);
    static QString ReportInfoText();
};
