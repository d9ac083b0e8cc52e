#pragma once
// The "Audit Options" window: audit log capture, automatic report and deletion, and how the
// audit report is made (records, sort key and order, type, paper tray).
#include "SettingsWindow.h"
#include "auditOptions.h"

class QLabel;
class UpDown;

class frmAudit : public SettingsWindow {
    Q_OBJECT
public:
    frmAudit(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmAudit() override;

    // Controls, named as the window names them.
    QLabel *lblAuditMode = nullptr, *lblPrint = nullptr, *lblRange = nullptr, *lblSortBy = nullptr,
           *lblDelete = nullptr, *lblReportType = nullptr, *lblSortDirection = nullptr, *lblPaperTray = nullptr,
           *lblTrayID = nullptr;
    QComboBox *cboAuditMode = nullptr, *cboPrint = nullptr, *cboPrintRange = nullptr, *cboSortBy = nullptr,
              *cboDelete = nullptr, *cboReportType = nullptr, *cboSortDirection = nullptr;
    UpDown *udTRAY = nullptr;

    const AuditTables &tables() const { return m_tables; }
    // What the controls hold now.
    AuditOptions Options() const;

    void UpdatePrinterProperties() override;
    void DownloadValidate() override;

    void cboAuditMode_Click() { DownloadValidate(); }
    void cboDelete_Click() { DownloadValidate(); }
    void cboPrint_Click() { DownloadValidate(); }
    void cboPrintRange_Click() { DownloadValidate(); }
    void cboReportType_Click() { DownloadValidate(); }
    void cboSortBy_Click() { DownloadValidate(); }
    void cboSortDirection_Click() { DownloadValidate(); }
    void udTRAY_UpClick() { trayClicked(); }
    void udTRAY_DownClick() { trayClicked(); }

protected:
    void LoadControls() override;
    void ResetOptions() override;
    void WriteKeyVal(clsKeyVal &kv) const override;
    void ReadKeyVal(const clsKeyVal &kv) override;
    bool BuildReport(ReportForm &form) override;
    QString ReportInfoText() const override;

private:
    void trayClicked();
    void setTray(int tray);

    AuditTables m_tables;
};
