#pragma once
// The "Regional Options" window: the printer's currency symbol and decimal symbol.
#include "SettingsWindow.h"
#include "regionalOptions.h"

class QLabel;

class frmRegional : public SettingsWindow {
    Q_OBJECT
public:
    frmRegional(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmRegional() override;

    // Controls, named as the window names them.
    QLabel *lblCurrency = nullptr, *lblDecimal = nullptr;
    QComboBox *cboCurrency = nullptr, *cboDecimal = nullptr;

    const RegionalTables &tables() const { return m_tables; }
    // What the lists hold now.
    RegionalOptions Options() const;

    void UpdatePrinterProperties() override;

protected:
    void LoadControls() override;
    void ResetOptions() override;
    void WriteKeyVal(clsKeyVal &kv) const override;
    void ReadKeyVal(const clsKeyVal &kv) override;
    bool BuildReport(ReportForm &form) override;
    QString ReportInfoText() const override;

private:
    RegionalTables m_tables;
};
