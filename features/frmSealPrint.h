#pragma once
// The secure seal report: one Letter page, never shown on screen.
#include "sealOptions.h"

class ReportForm;
struct AppState;

class frmSealPrint {
public:
    // Adds the page's elements and fills the value labels. lblFileName, lblDateTime and lblInfo
    // are filled by the settings window.
    static void Form_Load(ReportForm &form, const AppState &s, const seal::SealValues &values);
};
