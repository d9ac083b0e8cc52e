#pragma once
// The "4600 Series Options" window, for printers without a front panel: the page counter reset,
// the pages per toner cartridge and the printed toner-low warning.
#include "SettingsWindow.h"
#include "seriesOptions.h"

#include <array>

class QLabel;

class frm4400options : public SettingsWindow {
    Q_OBJECT
public:
    frm4400options(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frm4400options() override;

    // Controls, named as the window names them.
    QLabel *lblPageCounter = nullptr, *lblPagesCartridge = nullptr, *lblTonerLowWarning = nullptr;
    QComboBox *cboPageCounter = nullptr, *cboTonerLowWarning = nullptr;
    QLineEdit *txtPagesCartridge = nullptr;
    // The three explanatory texts, top to bottom.
    std::array<QLabel *, 3> lblNote{};

    // The number last taken from the pages box (when it loses the focus) or from a file; the
    // job sends it, not the box's text.
    int PagesValue = 0;

    const SeriesTables &tables() const { return m_tables; }
    // What the controls hold now.
    SeriesOptions Options() const;

    void UpdatePrinterProperties() override;
    void DownloadValidate() override;

    void cboPageCounter_Click() { DownloadValidate(); }
    void cboTonerLowWarning_Click() { DownloadValidate(); }
    void txtPagesCartridge_Change() { DownloadValidate(); }
    void txtPagesCartridge_GotFocus();
    // KeyAscii 0 drops the key.
    void txtPagesCartridge_KeyPress(int &KeyAscii);
    void txtPagesCartridge_LostFocus();

protected:
    void LoadControls() override;
    void ResetOptions() override;
    [[nodiscard]] QString WriteFile(const QString &path) override;
    [[nodiscard]] ReadStatus ReadFile(const QString &path, QString *error) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPagesText(const QString &text);

    SeriesTables m_tables;
};
