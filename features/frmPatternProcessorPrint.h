#pragma once
// The pattern processor report: one Letter page, never shown on screen.
#include "patternProcessor.h"

#include <QRect>

class ReportForm;
struct AppState;

class frmPatternProcessorPrint {
public:
    // Adds the page's elements, the status and the list (cut to the list area, see
    // pattern::ReportListPage). lblFileName, lblDateTime and lblInfo are filled by the window.
    static void Form_Load(ReportForm &form, const AppState &s, bool enabled, const pattern::PatternList &items);
    // The list area of the page, in twips, and how many lines of its face fit into it.
    static QRect ListArea();
    static int ListAreaLines();
};
