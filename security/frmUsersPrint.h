#pragma once
// The names and passwords report: one Letter page, never shown on screen.
#include <QString>

class ReportForm;
struct AppState;
struct UserList;

class frmUsersPrint {
public:
    // Adds the page's elements: the names in one column and, in the other, one "*" per
    // character of each password. lblFileName, lblDateTime and lblInfo are filled by the window.
    static void Form_Load(ReportForm &form, const AppState &s, const UserList &list);
    static QString ReportInfoText();
};
