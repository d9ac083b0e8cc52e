#pragma once
// The "Seal Options" window: the secure seal's check-field values, company ID, resolution and
// options of the selected printer.
#include "SettingsWindow.h"
#include "sealOptions.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;

class frmSeal : public SettingsWindow {
    Q_OBJECT
public:
    frmSeal(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmSeal() override;

    // Controls, named as the window names them.
    QLineEdit *edtTemplate = nullptr, *edtPayee = nullptr, *edtValue = nullptr, *edtAccountNum = nullptr,
              *edtRoutingNum = nullptr, *edtDate = nullptr, *edtTransaction = nullptr, *edtCheckNum = nullptr,
              *edtXOffset = nullptr, *edtYOffset = nullptr, *edtComID = nullptr;
    QComboBox *cboResolution = nullptr;
    QGroupBox *fraOptions = nullptr;
    QCheckBox *cboxMetaData = nullptr, *cboxAutoApply = nullptr, *cboxLocation = nullptr, *cboxDisplayError = nullptr;
    QLabel *lblNote = nullptr;

    // The boxes in seal::Box order, the option boxes in seal::Option order.
    QLineEdit *box(int b) const { return m_boxes.at(size_t(b)); }
    QCheckBox *option(int o) const { return m_options.at(size_t(o)); }
    // What the controls hold now.
    seal::SealValues Values() const;

    void UpdatePrinterProperties() override;
    void DownloadValidate() override;
    void cmdDownload_Click() override;

    // Change of any of the eleven boxes and of the resolution.
    void edtBox_Change() { DownloadValidate(); }
    void cboResolution_Change();
    // Ticking or clearing an option box.
    void cboxOption_Click();

protected:
    void LoadControls() override;
    void ResetOptions() override;
    void WriteKeyVal(clsKeyVal &kv) const override;
    void ReadKeyVal(const clsKeyVal &kv) override;
    QString WriteFile(const QString &path) override;
    bool BuildReport(ReportForm &form) override;
    QString ReportInfoText() const override;

private:
    void setResolutionText(const QString &text);

    std::array<QLineEdit *, seal::BoxCount> m_boxes{};
    std::array<QCheckBox *, seal::OptionCount> m_options{};
    // An option box changed since the last New, Open or Save.
    bool m_optionsChanged = false;
};
