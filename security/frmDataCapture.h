#pragma once
// The "Data Capture Fonts" window: for each of the ten data-capture fields the printer font that
// prints it and its four capture attributes; saved as ".dcf" and turned into the driver's
// printer cartridge metrics file by "Create Metrics". It sends no job.
#include "SettingsWindow.h"
#include "dataCapture.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

class frmDataCapture : public SettingsWindow {
    Q_OBJECT
public:
    frmDataCapture(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmDataCapture() override;

    // Controls, named as the window names them.
    QGroupBox *fraFields = nullptr, *fraSettings = nullptr;
    std::array<QRadioButton *, datacapture::FieldCount> optField{};
    QLabel *lblPrinterFontName = nullptr, *lblWindowsFontName = nullptr, *txtWindowsFontName = nullptr;
    QComboBox *cboPrinterFontName = nullptr;
    QCheckBox *chkAudit = nullptr, *chkZORVmark = nullptr, *chkSeal = nullptr, *chkInvisible = nullptr;
    QCheckBox *cbxWizard = nullptr;
    QPushButton *cmdCreatePCM = nullptr;

    // What the window holds: the ten fields and the legacy box.
    CaptureSettings Settings() const;
    int CurrentField() const { return m_field; }
    // The metrics file offered by "Create Metrics" and the one it wrote last.
    QString DefaultMetricsTarget() const { return m_defaultTarget; }
    QString MetricsTarget() const { return m_target; }

    void optField_Click(int index);
    void cboPrinterFontName_Click();
    void chkAudit_Click() { attributeClicked(0); }
    void chkZORVmark_Click() { attributeClicked(1); }
    void chkSeal_Click() { attributeClicked(2); }
    void chkInvisible_Click() { attributeClicked(3); }
    void cmdCreatePCM_Click();
    // Builds the metrics file from the font folder's templates and writes it to MetricsTarget().
    // Returns an empty text, or what went wrong (naming the file); the old target then stays whole.
    QString CreatePCMFile();

protected:
    void LoadControls() override;
    void ResetOptions() override;
    void WriteLines(LineSettingsText &lines) const override;
    bool ReadLines(const LineSettingsText &lines) override;

private:
    void FormRefresh();
    void attributeClicked(int attribute);
    QCheckBox *attributeBox(int attribute) const;
    // Sets a box or the list from code; the click handler runs when the state changes.
    void setAttributeBox(int attribute, bool checked);
    void selectFont(const QString &font);
    bool noFontSelected() const;
    void setAttributeBoxesEnabled(bool enabled);

    QStringList m_fonts;  // the list's entries
    CaptureSettings m_settings;
    int m_field = 0;
    QString m_defaultTarget, m_target;
};
