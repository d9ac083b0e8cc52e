/*
 * Builds the routing window. A tab bar holds routing slots, each with an input value, an output
 * value and a count, shown as bit check boxes beside number boxes. Ticking a box recomputes the
 * value from all boxes and stores it in the current slot. Typing a number unticks the boxes, and
 * leaving the number box stores the number and ticks the matching boxes. Switching tabs first
 * takes in the number being typed, then loads the new slot. Each change retitles the slot's tab
 * through TabCaption, and Update Printer sends RoutingBody of all slots as a settings job.
 */
#include "frmDiagnostics.h"

#include "KeyFilter.h"
#include "modConstants.h"
#include "modOutput.h"
#include "twips.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

namespace {

// Runs a handler for every key press that a box's KeyPress would see (typing keys, Backspace,
// Return, Esc and the Ctrl combinations), whether the box takes the key or not.
class KeyPressWatcher : public QObject {
public:
    KeyPressWatcher(QLineEdit *box, std::function<void()> handler) : QObject(box), m_handler(std::move(handler))
    {
        // The watcher is parented to the box, so it is deleted with it. It is installed after
        // KeyFilter::attach, and Qt runs the most recently installed filter first, so the handler
        // also sees keys that KeyFilter may later refuse.
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            const bool ctrlLetter =
                (k->modifiers() & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z;
            if (keyAsciiOf(k) != -1 || ctrlLetter || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
                k->key() == Qt::Key_Escape)
                m_handler();
        }
        // The filter never consumes the event. The handler runs before the box sees the key, so
        // the box still holds its old text when the check boxes are unticked.
        return false;
    }

private:
    std::function<void()> m_handler;
};

// LostFocus of a box, run inside the focus change, so that it comes before the click that took
// the focus away. Focus moved by window activation, popups and the menu bar does not count.
class LostFocusWatcher : public QObject {
public:
    LostFocusWatcher(QWidget *box, std::function<void()> handler) : QObject(box), m_handler(std::move(handler))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const auto *f = static_cast<QFocusEvent *>(event);
            // Focus lost to another window, a popup or the menu bar does not store the value, so
            // opening the File menu leaves the box as typed.
            if (f->reason() != Qt::ActiveWindowFocusReason && f->reason() != Qt::PopupFocusReason &&
                f->reason() != Qt::MenuBarFocusReason)
                m_handler();
        }
        return false;
    }

private:
    std::function<void()> m_handler;
};

// The window size is in twips. The tab bar and frames keep 120 twips at each side, which gives a
// width of WidthTwips - 240 = 8160.
constexpr int WidthTwips = 8400, HeightTwips = 4800;

}  // namespace

frmDiagnostics::frmDiagnostics(const LoadKey &, AppContext &context, QWidget *parent)
    : WindowShell(context, {.caption = diagnostics::Caption, .widthTwips = WidthTwips, .heightTwips = HeightTwips},
                  parent)
{
    using namespace diagnostics;
    setObjectName(QStringLiteral("frmDiagnostics"));

    mnuFileClearCurrent = addMenuItem(mnuFile, QStringLiteral("mnuFileClearCurrent"),
                                      {QStringLiteral("Clear &Current Tab")}, [this] { mnuFileClearCurrent_Click(); });
    mnuFileClearAll = addMenuItem(mnuFile, QStringLiteral("mnuFileClearAll"), {QStringLiteral("Clear &All Tabs")},
                                  [this] { mnuFileClearAll_Click(); });
    mnuFile->addSeparator();
    mnuFileExit = addMenuItem(mnuFile, QStringLiteral("mnuFileExit"), {QStringLiteral("E&xit")},
                              [this] { mnuFileExit_Click(); });

    QWidget *form = formArea();

    tsDiagnostics = new QTabBar(form);
    tsDiagnostics->setObjectName(QStringLiteral("tsDiagnostics"));
    tsDiagnostics->setExpanding(false);
    tsDiagnostics->setDrawBase(true);
    for (const QString &tag : TabTags)
        tsDiagnostics->addTab(tag);
    tsDiagnostics->setGeometry(TwipsRect(120, 120, WidthTwips - 240, 375));
    // Both handlers run on one signal, BeforeClick first. Swapping them would load the new slot
    // into the boxes before the old slot took the typed number.
    connect(tsDiagnostics, &QTabBar::currentChanged, this, [this] {
        tsDiagnostics_BeforeClick();
        tsDiagnostics_Click();
    });

    // Each number box starts at "0", takes only digits up to its limit, and is right-aligned.
    auto valueBox = [&](QWidget *parent, const char *name, int limit, const QString &tip, QRect r) {
        auto *b = new QLineEdit(QStringLiteral("0"), parent);
        b->setObjectName(QLatin1String(name));
        b->setAlignment(Qt::AlignRight);
        b->setToolTip(tip);
        b->setMaxLength(limit);
        b->setGeometry(r);
        KeyFilter::attach(b, {KeyChars::Digits, limit});
        return b;
    };

    fraInput = new QGroupBox(QStringLiteral("Input Routing"), form);
    fraInput->setObjectName(QStringLiteral("fraInput"));
    fraInput->setGeometry(TwipsRect(120, 600, WidthTwips - 240, 1500));
    for (int k = 0; k < InputBits; ++k) {
        auto *c = new QCheckBox(InputCaptions.at(k), fraInput);
        c->setObjectName(QStringLiteral("chkBitInput_%1").arg(k));
        c->setGeometry(TwipsRect(240, 300 + 285 * k, 6840, 255));
        // Every toggle runs the click rule, ticking or unticking, including toggles made by code.
        connect(c, &QCheckBox::toggled, this, [this, k] { chkBitInput_Click(k); });
        chkBitInput[size_t(k)] = c;
    }
    txtBitInput = valueBox(fraInput, "txtBitInput", InputLimit, QStringLiteral("Input Bit Value"),
                           TwipsRect(7320, 300, 615, 315));

    fraOutput = new QGroupBox(QStringLiteral("Output Routing"), form);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    fraOutput->setGeometry(TwipsRect(120, 2220, WidthTwips - 240, 1215));
    for (int k = 0; k < OutputBits; ++k) {
        auto *c = new QCheckBox(OutputCaptions.at(k), fraOutput);
        c->setObjectName(QStringLiteral("chkBitOutput_%1").arg(k));
        c->setGeometry(TwipsRect(240, 300 + 285 * k, 6840, 255));
        connect(c, &QCheckBox::toggled, this, [this, k] { chkBitOutput_Click(k); });
        chkBitOutput[size_t(k)] = c;
    }
    txtBitOutput = valueBox(fraOutput, "txtBitOutput", OutputLimit, QStringLiteral("Output Bit Value"),
                            TwipsRect(7320, 300, 615, 315));

    lblCount = new QLabel(CountLabel, form);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setGeometry(TwipsRect(120, 3600, 7080, 255));
    txtBitCount = valueBox(form, "txtBitCount", CountLimit, QStringLiteral("Valid range is 1 to 99"),
                           TwipsRect(7440, 3555, 495, 315));

    cmdDownload = new QPushButton(QStringLiteral("Update Printer"), form);
    cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    cmdDownload->setToolTip(QStringLiteral("Sends the routing commands to the selected printer"));
    cmdDownload->setAutoDefault(false);
    cmdDownload->setGeometry(TwipsRect(WidthTwips - 120 - 1695, 4110, 1695, 495));
    connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });

    // The watchers are parented to their boxes, so nothing here needs deleting.
    new KeyPressWatcher(txtBitInput, [this] { txtBitInput_KeyPress(); });
    new KeyPressWatcher(txtBitOutput, [this] { txtBitOutput_KeyPress(); });
    new LostFocusWatcher(txtBitInput, [this] { txtBitInput_LostFocus(); });
    new LostFocusWatcher(txtBitOutput, [this] { txtBitOutput_LostFocus(); });
    new LostFocusWatcher(txtBitCount, [this] { txtBitCount_LostFocus(); });
}

void frmDiagnostics::Form_Load()
{
    repaint();
    ctx.state.CommandBuffer.clear();
    Slots = {};
    CurrentInput = CurrentOutput = CurrentCount = 0;
    CurrentSlot = 1;
    // Each box's tip shows its bit's weight, 1 << k, so the third box reads "Value: 4".
    for (int k = 0; k < diagnostics::InputBits; ++k)
        chkBitInput[size_t(k)]->setToolTip(QStringLiteral("Value: %1").arg(1 << k));
    for (int k = 0; k < diagnostics::OutputBits; ++k)
        chkBitOutput[size_t(k)]->setToolTip(QStringLiteral("Value: %1").arg(1 << k));
    for (QLineEdit *b : {txtBitInput, txtBitOutput, txtBitCount})
        b->setText(QStringLiteral("0"));
    for (int i = 0; i < diagnostics::SlotCount; ++i)
        tsDiagnostics->setTabText(i, diagnostics::TabTags.at(i));
    ctx.state.HelpTopic = QStringLiteral("0");
}

bool frmDiagnostics::focusInValueBox() const
{
    const QWidget *f = focusWidget();
    // focusWidget alone also names the box that would get the focus back while the window is
    // inactive. hasFocus requires that the box holds the focus now.
    return f && (f == txtBitInput || f == txtBitOutput || f == txtBitCount) && f->hasFocus();
}

// Runs the leave rule of whichever number box holds the focus. This stores a number still being
// typed in the current slot before the slot changes or the job is built.
void frmDiagnostics::takeInFocusedBox()
{
    const QWidget *f = focusWidget();
    if (f == txtBitInput)
        txtBitInput_LostFocus();
    else if (f == txtBitOutput)
        txtBitOutput_LostFocus();
    else if (f == txtBitCount)
        txtBitCount_LostFocus();
}

void frmDiagnostics::setBox(QCheckBox *box, bool on)
{
    box->setChecked(on);  // a change runs the click handler through toggled
}

void frmDiagnostics::chkBitInput_Click(int)
{
    qint16 sum = 0;
    for (int k = 0; k < diagnostics::InputBits; ++k)
        if (chkBitInput[size_t(k)]->isChecked())
            sum = qint16(sum + (1 << k));
    CurrentInput = sum;
    // While a number box has the focus, its text is left alone. Typing unticks every box and each
    // untick runs this rule, so without this check the box would be reset to 0 under the user's
    // keys.
    if (!focusInValueBox())
        txtBitInput->setText(QString::number(sum));
    current().input = sum;
    flagTag();
}

void frmDiagnostics::chkBitOutput_Click(int)
{
    qint16 sum = 0;
    for (int k = 0; k < diagnostics::OutputBits; ++k)
        if (chkBitOutput[size_t(k)]->isChecked())
            sum = qint16(sum + (1 << k));
    CurrentOutput = sum;
    if (!focusInValueBox())
        txtBitOutput->setText(QString::number(sum));
    current().output = sum;
    flagTag();
}

void frmDiagnostics::txtBitInput_KeyPress()
{
    for (QCheckBox *c : chkBitInput)
        setBox(c, false);
}

void frmDiagnostics::txtBitOutput_KeyPress()
{
    for (QCheckBox *c : chkBitOutput)
        setBox(c, false);
}

void frmDiagnostics::txtBitInput_LostFocus()
{
    if (txtBitInput->text().isEmpty())
        txtBitInput->setText(QStringLiteral("0"));
    // The text is read as LeadingDigitsValue gives it and stored in the slot before the boxes are
    // ticked to match.
    CurrentInput = LeadingDigitsValue(txtBitInput->text());
    current().input = CurrentInput;
    bitInputCheck();
    flagTag();
}

void frmDiagnostics::txtBitOutput_LostFocus()
{
    if (txtBitOutput->text().isEmpty())
        txtBitOutput->setText(QStringLiteral("0"));
    CurrentOutput = LeadingDigitsValue(txtBitOutput->text());
    current().output = CurrentOutput;
    bitOutputCheck();
    flagTag();
}

void frmDiagnostics::txtBitCount_LostFocus()
{
    if (txtBitCount->text().isEmpty())
        txtBitCount->setText(QStringLiteral("0"));
    CurrentCount = LeadingDigitsValue(txtBitCount->text());
    current().count = CurrentCount;
    flagTag();
}

void frmDiagnostics::bitInputCheck()
{
    // This branch covers values from 16 up or below 0. The signal blocker is what keeps the slot's
    // value, since chkBitInput_Click would otherwise sum the cleared boxes to 0 and store that.
    if (CurrentInput >= 16 || CurrentInput < 0) {
        // No box can show it: none ticked, and the slot keeps its value.
        for (QCheckBox *c : chkBitInput) {
            const QSignalBlocker block(c);
            c->setChecked(false);
        }
        return;
    }
    // Each box set runs its click rule, which sums the boxes anew: read the value once.
    const qint16 value = CurrentInput;
    // For 5 the loop ticks bit 0, which makes CurrentInput 1 through the click rule, leaves bit 1,
    // then ticks bit 2, which makes it 5 again. Boxes that do not change emit nothing.
    for (int k = 0; k < diagnostics::InputBits; ++k)
        setBox(chkBitInput[size_t(k)], (value >> k) & 1);
}

void frmDiagnostics::bitOutputCheck()
{
    // The output boxes can show only values below 8. Above that, or below 0, they are cleared
    // silently, as for input.
    if (CurrentOutput >= 8 || CurrentOutput < 0) {
        for (QCheckBox *c : chkBitOutput) {
            const QSignalBlocker block(c);
            c->setChecked(false);
        }
        return;
    }
    const qint16 value = CurrentOutput;
    for (int k = 0; k < diagnostics::OutputBits; ++k)
        setBox(chkBitOutput[size_t(k)], (value >> k) & 1);
}

// Retitles the tab of CurrentSlot with TabCaption of its contents; tabs count from 0 and slots
// from 1.
void frmDiagnostics::flagTag() { tsDiagnostics->setTabText(CurrentSlot - 1, TabCaption(CurrentSlot, current())); }

void frmDiagnostics::tsDiagnostics_BeforeClick()
{
    // CurrentSlot is still the tab selected before; what is typed there counts first.
    takeInFocusedBox();
}

void frmDiagnostics::tsDiagnostics_Click()
{
    const int k = tsDiagnostics->currentIndex() + 1;
    // currentIndex is -1 when no tab is current, and then nothing loads.
    if (k < 1)
        return;
    const RoutingSlot s = Slots[size_t(k - 1)];
    txtBitInput->setText(QString::number(s.input));
    txtBitOutput->setText(QString::number(s.output));
    txtBitCount->setText(QString::number(s.count));
    CurrentInput = s.input;
    CurrentOutput = s.output;
    CurrentCount = s.count;
    CurrentSlot = k;
    // showCurrent ticks the boxes to match. For an in-range value, the click rules this triggers
    // recompute the same number and write it back to the slot unchanged.
    showCurrent();
}

void frmDiagnostics::showCurrent()
{
    bitInputCheck();
    bitOutputCheck();
}

void frmDiagnostics::mnuFileClearCurrent_Click()
{
    // Only the current slot is emptied; its tab title is refreshed and its boxes are cleared.
    current() = {};
    CurrentInput = CurrentOutput = CurrentCount = 0;
    for (QLineEdit *b : {txtBitInput, txtBitOutput, txtBitCount})
        b->setText(QStringLiteral("0"));
    flagTag();
    showCurrent();
}

void frmDiagnostics::mnuFileClearAll_Click()
{
    // CurrentSlot steps through every slot, so current() and flagTag act on each one in turn.
    for (int k = 1; k <= diagnostics::SlotCount; ++k) {
        CurrentSlot = k;
        current() = {};
        for (QLineEdit *b : {txtBitInput, txtBitOutput, txtBitCount})
            b->setText(QStringLiteral("0"));
        flagTag();
    }
    CurrentSlot = 1;
    CurrentInput = CurrentOutput = CurrentCount = 0;
    // The tab is moved silently so that BeforeClick does not run. tsDiagnostics_Click is then
    // called directly, which also runs it when tab 0 was already current.
    if (tsDiagnostics->currentIndex() != 0) {
        const QSignalBlocker block(tsDiagnostics);
        tsDiagnostics->setCurrentIndex(0);
    }
    tsDiagnostics_Click();
}

void frmDiagnostics::mnuFileExit_Click()
{
    ctx.state.CommandBuffer.clear();
    close();
}

void frmDiagnostics::cmdDownload_Click()
{
    // A number the focus has not yet left is stored first, so it still counts in the job.
    takeInFocusedBox();
    AppState &s = ctx.state;
    s.CommandBuffer.clear();
    const QByteArray body = RoutingBody(Slots);
    // When RoutingBody gives nothing, NoneMessage is shown and nothing is sent.
    if (body.isEmpty()) {
        tell(diagnostics::NoneMessage, diagnostics::Title);
        return;
    }
    s.CommandBuffer = SettingsJob(s, body);
    const OutputResult r = SendOutput(ctx, s.CommandBuffer);
    // The job holds the administrator password: nothing keeps it.
    s.CommandBuffer.clear();
    if (r.ok())
        tell(diagnostics::SentMessage, diagnostics::Title);
}
