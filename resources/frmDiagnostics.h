#pragma once
// The "Diagnostics" window: input and output routing values and a job count for ten slots, one
// set of controls serving the slot of the selected tab, sent in one settings job.
#include "WindowShell.h"
#include "routingDiagnostics.h"

#include <array>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

// Made as Loaded<frmDiagnostics>; a plain dialog on the shell, without Help.
class frmDiagnostics : public WindowShell {
    Q_OBJECT
public:
    frmDiagnostics(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);

    RoutingSlots Slots;
    int CurrentSlot = 1;
    qint16 CurrentInput = 0, CurrentOutput = 0, CurrentCount = 0;
    const RoutingSlot &slot(int k) const { return Slots[size_t(k - 1)]; }

    QAction *mnuFileClearCurrent = nullptr, *mnuFileClearAll = nullptr, *mnuFileExit = nullptr;
    QTabBar *tsDiagnostics = nullptr;
    QGroupBox *fraInput = nullptr, *fraOutput = nullptr;
    std::array<QCheckBox *, diagnostics::InputBits> chkBitInput{};
    std::array<QCheckBox *, diagnostics::OutputBits> chkBitOutput{};
    QLineEdit *txtBitInput = nullptr, *txtBitOutput = nullptr, *txtBitCount = nullptr;
    QLabel *lblCount = nullptr;
    QPushButton *cmdDownload = nullptr;

    void Form_Unload() {}
    void cmdDownload_Click();
    void mnuFileClearCurrent_Click();
    void mnuFileClearAll_Click();
    void mnuFileExit_Click();
    void chkBitInput_Click(int index);
    void chkBitOutput_Click(int index);
    void tsDiagnostics_BeforeClick();
    void tsDiagnostics_Click();
    void txtBitInput_KeyPress();
    void txtBitOutput_KeyPress();
    void txtBitInput_LostFocus();
    void txtBitOutput_LostFocus();
    void txtBitCount_LostFocus();

    void bitInputCheck();
    void bitOutputCheck();
    void flagTag();

protected:
    void Form_Load();

private:
    RoutingSlot &current() { return Slots[size_t(CurrentSlot - 1)]; }
    bool focusInValueBox() const;
    // Runs the LostFocus of the value box that has the focus.
    void takeInFocusedBox();
    // Sets a check box; a change runs its click handler once.
    static void setBox(QCheckBox *box, bool on);
    void showCurrent();
};
