#pragma once
// The "Tray Mapping" window: the printer's paper tray map, 25 of its 75 trays at a time.
#include "SettingsWindow.h"
#include "trayMap.h"

#include <array>

class QLabel;

class frmTrayMap : public SettingsWindow {
    Q_OBJECT
public:
    frmTrayMap(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmTrayMap() override;

    // The map: entry 0 the header line, entries 1 to 75 the values the boxes show and edit.
    TrayMapList lstMap;
    qint16 TrayCount = traymap::TrayCount;
    qint16 FirstTray = 1;  // the tray ID in position 0: 1, 6, ..., 51

    // Controls. Position i shows tray FirstTray + i, in column i / 5 and row i % 5.
    QLabel *lblNote = nullptr;
    std::array<QLabel *, traymap::Positions> lblTray{};
    std::array<QLineEdit *, traymap::Positions> txtMap{};
    QPushButton *cmd25Home = nullptr, *cmd25Reverse = nullptr, *cmd25Forward = nullptr, *cmd25End = nullptr;

    // Fills the 25 positions from lstMap, starting at FirstTray.
    void TRAYLIST();

    void cmd25Home_Click();
    void cmd25Reverse_Click();
    void cmd25Forward_Click();
    void cmd25End_Click();

    void txtMap_Change(int index);
    void txtMap_GotFocus(int index);
    // Enter: moves the focus on as Tab does, and does nothing in the last position. KeyAscii 0
    // drops the key. (The box's key filter takes digits only, at most two.)
    void txtMap_KeyPress(int index, int &KeyAscii);

    void UpdatePrinterProperties() override;

protected:
    void ResetOptions() override;
    void WriteLines(LineSettingsText &lines) const override;
    bool ReadLines(const LineSettingsText &lines) override;
    bool BuildReport(ReportForm &form) override;
    QString ReportInfoText() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Sets FirstTray, refills the positions and sets the buttons' states.
    void pageTo(int firstTray);
};
