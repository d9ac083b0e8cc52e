#pragma once
// The "Product Script Files" window: the products found under the three base locations, the
// steps of the one chosen, and the run of its checked steps.
#include "WindowShell.h"
#include "productScripts.h"

#include <array>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

// What the window keeps for the whole run: made when the window is first created.
struct TestPrinter2RunState {
    ProductScriptData data;
};

// Made as Loaded<frmTestPrinter2>; a plain dialog on the shell, without Help.
class frmTestPrinter2 : public WindowShell {
    Q_OBJECT
public:
    frmTestPrinter2(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);
    ~frmTestPrinter2() override;

    ProductScriptData &data() { return m_data; }
    const ProductScript &script() const { return m_script; }
    QString SelectedProduct;
    bool running() const { return m_running; }

    // Controls.
    QMenu *mnuOptions = nullptr;
    QAction *mnuEnableAdvanced = nullptr, *mnuFileExit = nullptr, *mnuOptionsSelect = nullptr,
            *mnuOptionsDeselect = nullptr;
    QLabel *lblBaseScript1 = nullptr, *lblBaseScript2 = nullptr, *lblBaseFirmware2 = nullptr;
    QLineEdit *txtBaseScript1 = nullptr, *txtBaseScript2 = nullptr, *txtBaseFirmware2 = nullptr;
    QPushButton *cmdBaseScript1 = nullptr, *cmdBaseScript2 = nullptr, *cmdBaseFirmware2 = nullptr;
    QGroupBox *fraProducts = nullptr, *fraScript = nullptr, *fraAutoSwitch = nullptr;
    QListWidget *lstProducts = nullptr, *lstScript = nullptr;
    QPushButton *cmdDownload = nullptr;
    std::array<QCheckBox *, 9> chkPort{};  // 1 to 8

    // Handlers.
    void Form_Unload();
    void lstProducts_Click();
    void lstScript_Click();
    void cmdDownload_Click();
    void mnuFileExit_Click();
    void mnuOptionsSelect_Click();
    void mnuOptionsDeselect_Click();
    void mnuEnableAdvanced_Click();
    void cmdBaseScript1_Click();
    void cmdBaseScript2_Click();
    void cmdBaseFirmware2_Click();

    void ApplyInterfaceMode();
    void Products_Refresh();
    void Product_Script_Refresh();

protected:
    void Form_Load();
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void setLocation(QString ProductScriptData::*location, const QString &valueName, QLineEdit *box);
    void showLocations();
    void placeControls();
    void applyExecuteRule();
    void setAllChecks(bool checked);

    ProductScriptData &m_data;
    ProductScript m_script;
    bool m_running = false;
};
