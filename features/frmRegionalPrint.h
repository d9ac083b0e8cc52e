#pragma once
// The regional options report: a page shorter than Letter, without the logo, never shown on
// screen.
#include <QString>

class ReportForm;

class frmRegionalPrint {
public:
    static constexpr int WidthTwips = 12240, HeightTwips = 8310;
    // Adds the page's elements and fills the two value labels. lblFileName, lblDateTime and
    // lblInfo are filled by the settings window.
    static void Form_Load(ReportForm &form, const QString &currencySymbol, const QString &decimalSymbol);
    static QString ReportInfoText();
};
