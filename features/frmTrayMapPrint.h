#pragma once
// The tray map report: one Letter page, never shown on screen, the 75 trays in three columns.
#include "trayMap.h"

class ReportForm;
struct AppState;

class frmTrayMapPrint {
public:
    // Adds the page's elements and fills the six columns. lblFileName, lblDateTime and lblInfo
    // are filled by the settings window.
    static void Form_Load(ReportForm &form, const AppState &s, const TrayMapList &map);
    static QString ReportInfoText();
};
