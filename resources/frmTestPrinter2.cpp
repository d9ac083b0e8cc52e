/*
 * Builds the product script window: three base-location rows that are shown only in the advanced
 * mode, a list of the products found, a checklist of the chosen product's steps, and an Execute
 * button. ProductScriptData lives in the run state, so the locations and product tables outlive
 * the window, while m_script holds only the steps of the product now selected. Form_Load reads the
 * mode from the settings, applies it and refreshes the products; every product refresh rebuilds
 * the step list, and every change of checks reruns the rule that enables Execute. While a script
 * runs, m_running blocks a second run and any closing of the window.
 */
#include "frmTestPrinter2.h"

#include "appstate.h"
#include "dialogs.h"
#include "frmDirBrowser.h"
#include "scriptRunner.h"
#include "settingsstore.h"
#include "twips.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

// Places, in twips.
constexpr int WidthTwips = 7440;
// Row k starts at 120 + k * 660 twips: a 255-twip label with a 315-twip box under it.
constexpr int RowTop = 120, RowStep = 660, LabelHeight = 255, BoxHeight = 315;
constexpr int BoxWidth = 6000, SetLeft = 6240, SetWidth = 1080;
// In the advanced mode the frames start below the three rows, at 120 + 3 * 660 = 2100; in the
// plain mode they start at 120.
constexpr int FramesTopAdvanced = RowTop + 3 * RowStep, FramesTopPlain = 120;
constexpr int FrameHeight = 3600, ButtonHeight = 375;

int heightFor(bool advanced)
{
    // Advanced: 2100 + 3600 + 120 + 375 + 120 = 6315 twips; plain: 120 + 3600 + 120 + 375 + 120 =
    // 4335.
    return (advanced ? FramesTopAdvanced : FramesTopPlain) + FrameHeight + 120 + ButtonHeight + 120;
}

}  // namespace

// The shell is created at the advanced height; placeControls at the end sets the size for the
// stored mode.
frmTestPrinter2::frmTestPrinter2(const LoadKey &, AppContext &context, QWidget *parent)
    : WindowShell(context, {.caption = scripts::Caption, .widthTwips = WidthTwips, .heightTwips = heightFor(true)},
                  parent),
      // Creation, once in a run: the empty tables, and the help topic.
      m_data(context.run
                 .get<TestPrinter2RunState>(
                     [&context](TestPrinter2RunState &) { context.state.HelpTopic = QStringLiteral("0"); })
                 .data)
{
    setObjectName(QStringLiteral("frmTestPrinter2"));

    mnuEnableAdvanced = mnuFile->addAction(QStringLiteral("Enable &Advanced Interface"));
    mnuEnableAdvanced->setObjectName(QStringLiteral("mnuEnableAdvanced"));
    mnuEnableAdvanced->setCheckable(true);
    // The handler flips the mark itself.
    connect(mnuEnableAdvanced, &QAction::triggered, this, [this](bool checked) {
        // The checkable action has already toggled before triggered fires, so it is turned back.
        // Example: it was unchecked, Qt checks it, this unchecks it, and the handler then reads
        // "off", checks it and saves "1".
        mnuEnableAdvanced->setChecked(!checked);
        mnuEnableAdvanced_Click();
    });
    mnuFile->addSeparator();
    mnuFileExit = addMenuItem(mnuFile, QStringLiteral("mnuFileExit"), {QStringLiteral("E&xit")},
                              [this] { mnuFileExit_Click(); });
    mnuOptions = addWindowMenu(QStringLiteral("&Options"), QStringLiteral("mnuOptions"));
    mnuOptionsSelect = addMenuItem(mnuOptions, QStringLiteral("mnuOptionsSelect"),
                                   {QStringLiteral("&Select All Script Items")}, [this] { mnuOptionsSelect_Click(); });
    mnuOptionsDeselect = addMenuItem(mnuOptions, QStringLiteral("mnuOptionsDeselect"),
                                     {QStringLiteral("&Deselect All Script Items")},
                                     [this] { mnuOptionsDeselect_Click(); });

    QWidget *form = formArea();

    // Builds one location row (label, read-only box, Set button) and hands the new widgets back
    // through the reference parameters; the button calls the given member function.
    auto row = [&](int k, const QString &caption, const char *label, const char *box, const char *button, QLabel *&l,
                   QLineEdit *&t, QPushButton *&b, void (frmTestPrinter2::*handler)()) {
        const int top = RowTop + k * RowStep;
        l = new QLabel(caption, form);
        l->setObjectName(QLatin1String(label));
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(TwipsRect(120, top, BoxWidth, LabelHeight));
        t = new QLineEdit(form);
        t->setObjectName(QLatin1String(box));
        // The box is read-only; a location changes only through its Set button and the folder
        // browser.
        t->setReadOnly(true);
        t->setGeometry(TwipsRect(120, top + LabelHeight, BoxWidth, BoxHeight));
        b = new QPushButton(QStringLiteral("Set"), form);
        b->setObjectName(QLatin1String(button));
        b->setAutoDefault(false);
        b->setGeometry(TwipsRect(SetLeft, top + LabelHeight, SetWidth, BoxHeight));
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    row(0, QStringLiteral("Base Script & Firmware 1"), "lblBaseScript1", "txtBaseScript1", "cmdBaseScript1",
        lblBaseScript1, txtBaseScript1, cmdBaseScript1, &frmTestPrinter2::cmdBaseScript1_Click);
    row(1, QStringLiteral("Base Script 2"), "lblBaseScript2", "txtBaseScript2", "cmdBaseScript2", lblBaseScript2,
        txtBaseScript2, cmdBaseScript2, &frmTestPrinter2::cmdBaseScript2_Click);
    row(2, QStringLiteral("Base Firmware 2"), "lblBaseFirmware2", "txtBaseFirmware2", "cmdBaseFirmware2",
        lblBaseFirmware2, txtBaseFirmware2, cmdBaseFirmware2, &frmTestPrinter2::cmdBaseFirmware2_Click);

    fraProducts = new QGroupBox(QStringLiteral("Select Product"), form);
    fraProducts->setObjectName(QStringLiteral("fraProducts"));
    lstProducts = new QListWidget(fraProducts);
    lstProducts->setObjectName(QStringLiteral("lstProducts"));
    lstProducts->setGeometry(TwipsRect(120, 300, 3240, FrameHeight - 420));
    connect(lstProducts, &QListWidget::currentRowChanged, this, [this] { lstProducts_Click(); });

    fraScript = new QGroupBox(QStringLiteral("Product Script"), form);
    fraScript->setObjectName(QStringLiteral("fraScript"));
    lstScript = new QListWidget(fraScript);
    lstScript->setObjectName(QStringLiteral("lstScript"));
    lstScript->setGeometry(TwipsRect(120, 300, 3360, FrameHeight - 420));
    // Carries a check the user toggles into the matching step. Refresh and setAllChecks block this
    // signal and update the steps themselves; the row test skips items with no step behind them.
    connect(lstScript, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = lstScript->row(item);
        if (row >= 0 && row < m_script.steps.size())
            m_script.steps[row].checked = item->checkState() == Qt::Checked;
        lstScript_Click();
    });

    cmdDownload = new QPushButton(QStringLiteral("Execute Script"), form);
    cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    cmdDownload->setAutoDefault(false);
    // Disabled until applyExecuteRule finds a checked step.
    cmdDownload->setEnabled(false);
    connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });

    // The switch outputs: never shown, set by the load.
    fraAutoSwitch = new QGroupBox(QStringLiteral("Auto Switch"), form);
    fraAutoSwitch->setObjectName(QStringLiteral("fraAutoSwitch"));
    fraAutoSwitch->setGeometry(TwipsRect(120, 120, 4800, 600));
    const char *ports[] = {"1 - A", "1 - B", "1 - C", "1 - D", "2 - A", "2 - B", "2 - C", "2 - D"};
    // chkPort is filled from index 1 to 8; index 0 stays null.
    for (int k = 1; k <= 8; ++k) {
        auto *c = new QCheckBox(QLatin1String(ports[k - 1]), fraAutoSwitch);
        c->setObjectName(QStringLiteral("chkPort_%1").arg(k));
        // Each box is 585 twips wide, so output 8 starts at 120 + 7 * 585 = 4215.
        c->setGeometry(TwipsRect(120 + (k - 1) * 585, 240, 585, 255));
        c->setEnabled(false);
        chkPort[size_t(k)] = c;
    }
    fraAutoSwitch->setEnabled(false);
    fraAutoSwitch->hide();

    placeControls();
}

frmTestPrinter2::~frmTestPrinter2() = default;

void frmTestPrinter2::placeControls()
{
    // Plain mode hides all nine row widgets and moves the frames up to the top of the form.
    const bool advanced = m_data.advanced;
    for (QWidget *w : std::initializer_list<QWidget *>{lblBaseScript1, lblBaseScript2, lblBaseFirmware2, txtBaseScript1,
                                                       txtBaseScript2, txtBaseFirmware2, cmdBaseScript1, cmdBaseScript2,
                                                       cmdBaseFirmware2})
        w->setVisible(advanced);
    const int top = advanced ? FramesTopAdvanced : FramesTopPlain;
    fraProducts->setGeometry(TwipsRect(120, top, 3480, FrameHeight));
    fraScript->setGeometry(TwipsRect(3720, top, 3600, FrameHeight));
    // The button is right-aligned: 7440 - 120 - 1800 = 5520 twips from the left, 120 below the
    // frames.
    cmdDownload->setGeometry(TwipsRect(WidthTwips - 120 - 1800, top + FrameHeight + 120, 1800, ButtonHeight));
    formArea()->setFixedSize(ClientPixels(WidthTwips, heightFor(advanced)));
    // The layout is activated at once so the window takes the new fixed size now.
    layout()->activate();
}

void frmTestPrinter2::Form_Load()
{
    repaint();
    ctx.state.CommandBuffer.clear();
    // The switch outputs that have a printer behind them.
    if (ctx.state.PrinterPort.toUpper().contains(QLatin1String("AUTO SWITCH")))
        for (int k = 1; k <= 8; ++k) {
            const bool found = ctx.state.SwitchPrinter[size_t(k)] != -1;
            chkPort[size_t(k)]->setChecked(found);
            chkPort[size_t(k)]->setEnabled(found);
        }
    // LoadInterfaceMode treats a missing value as advanced. setChecked does not emit triggered, so
    // the handler is not run here.
    m_data.LoadInterfaceMode(*ctx.platform.settings);
    mnuEnableAdvanced->setChecked(m_data.advanced);
    ApplyInterfaceMode();
    Products_Refresh();
}

void frmTestPrinter2::ApplyInterfaceMode()
{
    // Advanced mode loads the saved locations; plain mode resets them to the defaults under
    // ZorvDataDir, without touching the saved values.
    m_data.ApplyInterfaceMode(*ctx.platform.settings, ctx.state.ZorvDataDir);
    placeControls();
    showLocations();
}

void frmTestPrinter2::showLocations()
{
    txtBaseScript1->setText(m_data.ScriptLocM1);
    txtBaseScript2->setText(m_data.ScriptLocM2);
    txtBaseFirmware2->setText(m_data.FirmwareLocM2);
}

void frmTestPrinter2::mnuEnableAdvanced_Click()
{
    // The mark is read before it is flipped, which is why the triggered handler first puts it back
    // to its state before the click.
    const bool wasOn = mnuEnableAdvanced->isChecked();
    mnuEnableAdvanced->setChecked(!wasOn);
    m_data.advanced = !wasOn;
    (void)ctx.platform.settings->save(scripts::Section, scripts::IfcAdvanced,
                                      wasOn ? QStringLiteral("0") : QStringLiteral("1"));
    ApplyInterfaceMode();
    // The locations may have changed with the mode, so the products are searched again.
    Products_Refresh();
}

void frmTestPrinter2::setLocation(QString ProductScriptData::*location, const QString &valueName, QLineEdit *box)
{
    // The browser opens at the current location for the row chosen through the pointer to member.
    Loaded<frmDirBrowser> browser(ctx, m_data.*location, this);
    ctx.platform.dialogs->runModal(&browser);
    const QString chosen = browser.path;
    // An unchanged path returns without saving or searching again.
    if (chosen == m_data.*location)
        return;
    m_data.*location = chosen;
    box->setText(chosen);
    (void)ctx.platform.settings->save(scripts::Section, valueName, chosen);
    Products_Refresh();
}

void frmTestPrinter2::cmdBaseScript1_Click()
{
    setLocation(&ProductScriptData::ScriptLocM1, scripts::ScriptLocM1, txtBaseScript1);
}

void frmTestPrinter2::cmdBaseScript2_Click()
{
    setLocation(&ProductScriptData::ScriptLocM2, scripts::ScriptLocM2, txtBaseScript2);
}

void frmTestPrinter2::cmdBaseFirmware2_Click()
{
    setLocation(&ProductScriptData::FirmwareLocM2, scripts::FirmwareLocM2, txtBaseFirmware2);
}

void frmTestPrinter2::Products_Refresh()
{
    m_data.Products_Refresh();
    {
        // Signals are blocked so that clearing and filling the list does not run lstProducts_Click
        // for every item.
        const QSignalBlocker block(lstProducts);
        lstProducts->clear();
        for (const Product &p : m_data.productList())
            lstProducts->addItem(p.name);
        // No product is left selected, so the following Product_Script_Refresh empties the steps
        // and disables Execute.
        lstProducts->setCurrentRow(-1);
        lstProducts->clearSelection();
    }
    Product_Script_Refresh();
}

void frmTestPrinter2::Product_Script_Refresh()
{
    // The steps are emptied before the list so that no row ever points past m_script.steps.
    m_script = {};
    {
        const QSignalBlocker block(lstScript);
        lstScript->clear();
    }
    const QListWidgetItem *current = lstProducts->currentRow() >= 0 ? lstProducts->currentItem() : nullptr;
    SelectedProduct = current ? current->text() : QString();
    // product() looks the name up in lower case, as addProduct stored it.
    const Product *p = SelectedProduct.isEmpty() ? nullptr : m_data.product(SelectedProduct);
    if (!p) {
        applyExecuteRule();
        return;
    }
    const QString path = m_data.scriptPath(*p);
    QByteArray bytes;
    // A read that fails or goes over scripts::MaxScriptBytes leaves the script empty, so the rule
    // below disables Execute.
    if (ReadResourceFile(ctx, this, path, &bytes, scripts::MaxScriptBytes) != ResourceRead::Ok) {
        applyExecuteRule();
        return;
    }
    m_script = ReadScript(bytes);
    {
        const QSignalBlocker block(lstScript);
        // One insertion for all steps: items added one at a time have the shown list laid out
        // anew for each, which grows with the square of the steps.
        QStringList names;
        names.reserve(m_script.steps.size());
        for (const ScriptStep &s : std::as_const(m_script.steps))
            names << s.name;
        lstScript->addItems(names);
        for (int i = 0; i < lstScript->count(); ++i) {
            QListWidgetItem *item = lstScript->item(i);
            if (!(item->flags() & Qt::ItemIsUserCheckable))  // list items are checkable already
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Every row starts checked, matching the checked flag ReadScript gives every step.
            item->setCheckState(Qt::Checked);
        }
        // The first step is made current, as long as there is one.
        if (lstScript->count() > 0)
            lstScript->setCurrentRow(0);
    }
    applyExecuteRule();
}

void frmTestPrinter2::applyExecuteRule()
{
    // Execute is enabled when at least one step is checked; an empty script disables it.
    bool any = false;
    for (const ScriptStep &s : std::as_const(m_script.steps))
        any = any || s.checked;
    cmdDownload->setEnabled(any);
}

void frmTestPrinter2::lstProducts_Click() { Product_Script_Refresh(); }

void frmTestPrinter2::lstScript_Click() { applyExecuteRule(); }

void frmTestPrinter2::setAllChecks(bool checked)
{
    {
        // itemChanged is blocked here, so the steps in m_script are set by hand next to the list
        // items.
        const QSignalBlocker block(lstScript);
        for (int i = 0; i < lstScript->count(); ++i)
            lstScript->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        for (ScriptStep &s : m_script.steps)
            s.checked = checked;
        if (lstScript->count() > 0)
            lstScript->setCurrentRow(0);
    }
    applyExecuteRule();
}

void frmTestPrinter2::mnuOptionsSelect_Click() { setAllChecks(true); }

void frmTestPrinter2::mnuOptionsDeselect_Click() { setAllChecks(false); }

void frmTestPrinter2::cmdDownload_Click()
{
    // A click arriving while a run is going returns at once.
    if (m_running)
        return;
    const Product *found = m_data.product(SelectedProduct);
    if (!found)
        return;
    // The runner gets a copy of the product, not the pointer into m_data's table.
    const Product product = *found;
    ScriptRunner runner(ctx, m_data, product, m_script, this);
    for (int k = 1; k <= 8; ++k)
        runner.outputs[size_t(k)] = chkPort[size_t(k)]->isChecked();
    runner.onStep = [this](int step) {
        // The running step is made current and repainted at once, so it shows while the run goes
        // on.
        lstScript->setCurrentRow(step);
        lstScript->repaint();
    };
    m_running = true;
    runner.run();
    m_running = false;
}

void frmTestPrinter2::mnuFileExit_Click() { close(); }

void frmTestPrinter2::Form_Unload() { ctx.state.CommandBuffer.clear(); }

void frmTestPrinter2::closeEvent(QCloseEvent *e)
{
    // No close while a run is going; it ends first.
    if (m_running) {
        e->ignore();
        return;
    }
    // The command buffer is cleared only when the close goes ahead.
    Form_Unload();
    QDialog::closeEvent(e);
}

void frmTestPrinter2::reject()
{
    // Escape reaches a QDialog through reject, so it gets the same guard as closing the window.
    if (m_running)
        return;
    Form_Unload();
    QDialog::reject();
}
