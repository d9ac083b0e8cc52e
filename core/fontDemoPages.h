#pragma once
#include "ReportForm.h"

struct AppContext;

// The two Windows font demo pages: each row shows a font's name, a reference picture of how it
// must print, and a sample drawn in the font itself.
ReportForm SecFontPrintPage(AppContext &ctx);  // frmSecFontPrint, filled as its load does
ReportForm BarcodePrintPage(AppContext &ctx);  // frmBarcodePrint

// Print one page on the printer selected in the main window, with no dialog. False when the page
// could not be printed (the caller may tell the user); a page not begun as the program ends is
// no failure.
bool PrintSecurityFontDemo(AppContext &ctx);
bool PrintBarcodeFontDemo(AppContext &ctx);

// Deployment settings for the support contact in the pages' notes.
inline const QString DeploymentSection = QStringLiteral("Deployment");
QString SupportPhone(AppContext &ctx);
QString SupportEmail(AppContext &ctx);
