#pragma once
// The network services report: one letter-size page, never shown on screen.
#include <QString>

class ReportForm;
struct AppState;
struct NetServicesReportValues;

class frmNetworkServicesPrint {
public:
    // Adds the page's elements and fills the value labels ("None" for an empty value, one "*"
    // per password character). lblFileName, lblDateTime and lblInfo are filled by the window.
    static void Form_Load(ReportForm &form, const AppState &s, const NetServicesReportValues &values);
    static QString ReportInfoText();
};
