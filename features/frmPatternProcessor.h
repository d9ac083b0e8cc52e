#pragma once
// The "Pattern Processor" window: the printer's list of regular expressions and substitution
// patterns, its on/off status, the two "Update Printer" jobs, the ".ppx" file and the report.
#include "patternProcessor.h"
#include "SettingsWindow.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class UpDown;

class frmPatternProcessor : public SettingsWindow {
    Q_OBJECT
public:
    frmPatternProcessor(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmPatternProcessor() override;

    // Window state. The list box is the list model: item k is lines 3k (expression), 3k + 1
    // (substitution) and 3k + 2 (an empty spacer).
    qint16 CurrentItem = -1;  // -1 or an existing item
    qint16 ClickDepth = 0;    // above 0 while the window changes the list's selection itself

    // Controls.
    QGroupBox *fraStatus = nullptr, *fraPatterns = nullptr, *fraItem = nullptr;
    QRadioButton *optStatusEnable = nullptr, *optStatusDisable = nullptr;
    QLineEdit *txtRegex = nullptr, *txtSub = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdModify = nullptr, *cmdDelete = nullptr, *cmdClear = nullptr;
    QListWidget *lstPattern = nullptr;
    UpDown *updAdjust = nullptr;
    QAction *mnuFilePrintInternal = nullptr, *mnuFilePrintExternal = nullptr;

    int ItemCount() const;
    pattern::PatternList Items() const;
    bool StatusEnabled() const;

    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdDelete_Click() { DeleteSelectedItem(); }
    void cmdClear_Click();
    void lstPattern_Click();
    void updAdjust_UpClick();
    void updAdjust_DownClick();
    void txtRegex_Change() { boxChangeRule(); }
    void txtSub_Change() { boxChangeRule(); }
    // Leaving a box: false (the focus stays) when its text is too long to send.
    bool txtRegex_Validate();
    bool txtSub_Validate();
    void optStatusEnable_Click();
    void optStatusDisable_Click();
    void cmdDownload_Click() override;
    void mnuFileSave_Click() override;
    void mnuFileSaveAs_Click() override;
    void mnuFilePrintInternal_Click() { mnuFilePrint_Click(); }
    void mnuFilePrintExternal_Click();
    void mnuFileSecondPrint_Click() override { mnuFilePrintExternal_Click(); }

    // Job 1 into CommandBuffer.
    void UpdatePrinterProperties() override;

protected:
    void LoadControls() override;
    void ResetOptions() override;
    void WriteKeyVal(clsKeyVal &kv) const override;
    bool ReadKeyValChecked(const clsKeyVal &kv) override;
    QString WriteFile(const QString &path) override;
    void AfterOpen() override;
    bool BuildReport(ReportForm &form) override;
    QString ReportInfoText() const override;

private:
    void SetSelectedItem(qint16 index);
    void DeleteSelectedItem();
    void SwapItems(int a, int b);
    void boxChangeRule();
    // The current item's two lines highlighted again, without touching the boxes.
    void showCurrentItem();
    // The list's lines at once, three per item.
    void setLines(const QStringList &lines);
    bool validateLength(QLineEdit *box, const QString &message);
};
