#pragma once
// The "Security Options" window: MICR mode, tray remapping, decryption, languages, alternate
// command set and escape character, lock PINs and toner response of the selected printer.
#include "SettingsWindow.h"
#include "securityOptions.h"

#include <optional>

class QLabel;
class UpDown;

class frmSecurity : public SettingsWindow {
    Q_OBJECT
public:
    frmSecurity(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmSecurity() override;

    // Controls, named as the window names them.
    QLabel *lblMICRMode = nullptr, *lblTrayRemap = nullptr, *lblAltEscape = nullptr, *lblEscapeCHR = nullptr,
           *lblDecryptionMode = nullptr, *lblLanguagesSupported = nullptr, *lblAltCommandSet = nullptr,
           *lblPrinterPin = nullptr, *lblMICRPin = nullptr, *lblTonerSensorResponse = nullptr,
           *lblPassword = nullptr, *lblOptionNote = nullptr;
    QComboBox *cboMICRmode = nullptr, *cboTrayRemap = nullptr, *cboDecryptionMode = nullptr,
              *cboLanguagesSupported = nullptr, *cboAltCommandSet = nullptr, *cboTonerSensorResponse = nullptr;
    UpDown *udESC = nullptr;
    QLineEdit *edtPrinterPin = nullptr, *edtMICRPin = nullptr, *edtDecryptionPassword = nullptr;

    // The tables built at load for the product type.
    const SecurityTables &tables() const { return *m_tables; }
    const SecurityGating &gating() const { return m_gating; }
    // What the controls hold now.
    SecurityOptions Options() const;

    void UpdatePrinterProperties() override;
    void DownloadValidate() override;
    void cmdDownload_Click() override;

    void cboMICRmode_Click() { DownloadValidate(); }
    void cboTrayRemap_Click() { DownloadValidate(); }
    void cboDecryptionMode_Click() { DownloadValidate(); }
    void cboLanguagesSupported_Click() { DownloadValidate(); }
    void cboAltCommandSet_Click() { DownloadValidate(); }
    void cboTonerSensorResponse_Click() { DownloadValidate(); }
    void edtDecryptionPassword_Change() { DownloadValidate(); }
    void edtPrinterPin_Change() { DownloadValidate(); }
    void edtMICRPin_Change() { DownloadValidate(); }
    void udESC_UpClick();
    void udESC_DownClick();
    // Key filter of the password box: set KeyAscii to 0 to drop the key. The PIN boxes carry the
    // core KeyFilter (four digits, typed or pasted; entering selects the whole text).
    void edtDecryptionPassword_KeyPress(int &KeyAscii);
    // Range check on leaving a PIN box: false (message shown, focus kept in the box) when the
    // text is neither the idle text, empty, nor 1 to 4 digits.
    bool edtPrinterPin_Validate() { return validatePin(edtPrinterPin); }
    bool edtMICRPin_Validate() { return validatePin(edtMICRPin); }

protected:
    void LoadControls() override;
    void ResetOptions() override;
    void WriteKeyVal(clsKeyVal &kv) const override;
    void ReadKeyVal(const clsKeyVal &kv) override;
    QString WriteFile(const QString &path) override;
    bool BuildReport(ReportForm &form) override;
    QString ReportInfoText() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool validatePin(QLineEdit *box);
    void setEscapeValue(int value);
    void applyGating();

    std::optional<SecurityTables> m_tables;
    SecurityGating m_gating;
    bool m_pinMessageShowing = false;
};
