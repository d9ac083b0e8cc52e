#pragma once
// The wizard's report: one letter-size page with the values gathered on the wizard's pages and
// the client profile last chosen, never shown on screen.
#include <QDateTime>
#include <QString>

class ReportForm;
struct AppState;

// What the wizard's pages hold at the moment of printing.
struct KVBWizardReportValues {
    QString clientName;
    // The sequential page: edtField, edtPosition, edtLength, edtPrevCheckNum, edtSavePer.
    QString field, position, length, prevCheckNum, savePeriod;
    // The e-mail page: edtEmailServer, edtAccountUser, edtAccountPassword, edtPortNumber.
    QString emailServer, accountUser, accountPassword, portNumber;
    // The network page: edtIPAddress, edtUserName, edtPassword (the new password), optEnable.
    QString ipAddress, userName, newPassword;
    bool enabled = false;
    QString profilePath;
};

class frmKVBWizardPrint {
public:
    // The form's load: its elements, lblDateTime from now and lblInfo.
    static void Form_Load(ReportForm &form, const AppState &s, const QDateTime &now);
    // The value labels, in the form's order ("No Change" for an empty sequential value, "None" for
    // an empty e-mail or network value, one "*" per password character).
    static void SetValues(ReportForm &form, const KVBWizardReportValues &values);
    static QString ReportInfoText();
};
