#pragma once
// The sequential MICR report: one letter-size page, never shown on screen.
#include <QString>

class ReportForm;
struct AppState;
struct SequentialValues;

class frmSequentialMICRPrint {
public:
    // Adds the page's elements and puts the five texts into the value labels as they are.
    // lblFileName, lblDateTime and lblInfo are filled by the window.
    static void Form_Load(ReportForm &form, const AppState &s, const SequentialValues &values);
    static QString ReportInfoText();
};
