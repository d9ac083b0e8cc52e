#include "frmPatternProcessor.h"

#include "clsKeyVal.h"
#include "FocusFilter.h"
#include "frmPatternProcessorPrint.h"
#include "KeyFilter.h"
#include "modConstants.h"
#include "modOutput.h"
#include "UpDown.h"

#include <QAction>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace pattern;

namespace {

// Settings for the shared window: a key/value file layout, two print items, an unload question and
// a resizable window.
SettingsWindowParams patternParams()
{
    SettingsWindowParams p;
    p.baseCaption = Caption;
    p.tag = Caption;
    p.fileTag = FileTag;
    p.filter = Filter;
    p.fileTitle = FileTitle;
    p.questionNew = SaveQuestion;
    p.questionUnload = UnloadQuestion;
    p.helpTopic = HelpTopic;
    p.helpGated = false;
    p.layout = SettingsLayout::KeyVal;
    p.scrambled = false;
    p.separator = Separator;
    p.hasPrint = true;
    p.updatePrinterTwips = QRect(3360, 8640, 1215, 375);
    p.confirmation = Confirmation;
    // New empties the list and keeps the flag: an answered No still asks again later.
    p.newMarksSaved = false;
    p.widthTwips = 9030;
    p.heightTwips = 9210;
    p.resizable = true;
    p.newItem = {QStringLiteral("New..."), QKeySequence(Qt::CTRL | Qt::Key_N)};
    p.openItem = {QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O)};
    p.saveItem = {QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S)};
    p.saveAsItem = {QStringLiteral("Save As...")};
    p.printName = QStringLiteral("mnuFilePrintInternal");
    p.printItem = {PrintInternalCaption, QKeySequence(Qt::CTRL | Qt::Key_P)};
    p.secondPrintName = QStringLiteral("mnuFilePrintExternal");
    p.secondPrintItem = {PrintExternalCaption};
    p.exitItem = {QStringLiteral("&Exit")};
    return p;
}

// Built once on first use and shared by both boxes and the list.
const QFont &boxFont()
{
    static const QFont f = FaceFont(QStringLiteral("Courier New"), 9.75);
    return f;
}

QPushButton *button(const QString &name, const QString &caption, const QString &tip, QWidget *parent, int left, int top)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setGeometry(TwipsRect(left, top, 1215, 375));
    b->setAutoDefault(false);  // Enter in a box presses nothing
    return b;
}

}  // namespace

frmPatternProcessor::frmPatternProcessor(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, patternParams(), parent)
{
    setObjectName(QStringLiteral("frmPatternProcessor"));
    mnuFilePrintInternal = mnuFilePrint;
    mnuFilePrintExternal = mnuFileSecondPrint;
    QWidget *form = formArea();

    fraStatus = new QGroupBox(QStringLiteral("Specify Status"), form);
    fraStatus->setObjectName(QStringLiteral("fraStatus"));
    fraStatus->setGeometry(TwipsRect(240, 120, 5655, 1215));
    // The layout's tops 240 and 600, both 60 lower: the frame's title takes more height here
    // than in the layout, and at 240 the first button would sit on the frame's top border.
    optStatusEnable = new QRadioButton(StatusEnableCaption, fraStatus);
    optStatusEnable->setObjectName(QStringLiteral("optStatusEnable"));
    optStatusEnable->setGeometry(TwipsRect(360, 300, 4815, 315));
    optStatusDisable = new QRadioButton(StatusDisableCaption, fraStatus);
    optStatusDisable->setObjectName(QStringLiteral("optStatusDisable"));
    optStatusDisable->setGeometry(TwipsRect(360, 660, 4815, 315));
    // toggled also fires for the button being turned off. Only the button turned on runs its
    // handler, so one choice marks the window unsaved once.
    connect(optStatusEnable, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optStatusEnable_Click();
    });
    connect(optStatusDisable, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optStatusDisable_Click();
    });

    fraPatterns = new QGroupBox(QStringLiteral("Specify Patterns"), form);
    fraPatterns->setObjectName(QStringLiteral("fraPatterns"));
    fraPatterns->setGeometry(TwipsRect(240, 1680, 8535, 6735));

    fraItem = new QGroupBox(QStringLiteral("Item"), fraPatterns);
    fraItem->setObjectName(QStringLiteral("fraItem"));
    fraItem->setGeometry(TwipsRect(240, 480, 8055, 2295));
    const auto boxLabel = [this](const QString &name, const QString &caption, int top) {
        auto *l = new QLabel(caption, fraItem);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Right-aligned up to the box; the left edge leaves room for the face's wider letters.
        l->setGeometry(TwipsRect(90, top, 1605, 255));
        return l;
    };
    // Both boxes share one font, one length limit and one key rule. The rule lets any character
    // through except BoxRefusedChars and does not select the text on entry.
    const auto box = [this](const QString &name, int top) {
        auto *b = new QLineEdit(fraItem);
        b->setObjectName(name);
        b->setGeometry(TwipsRect(1800, top, 6015, 375));
        b->setFont(boxFont());
        b->setMaxLength(MaxLength);
        // A paste or drop holding a control character is refused, as typing refuses one.
        KeyFilterRule rule;
        rule.anyCharacter = true;
        rule.refused = BoxRefusedChars();
        rule.selectAllOnEntry = false;
        KeyFilter::attach(b, rule);
        return b;
    };
    QLabel *lblRegex = boxLabel(QStringLiteral("lblRegex"), QStringLiteral("Regular Expression:"), 480);
    txtRegex = box(QStringLiteral("txtRegex"), 360);
    lblRegex->setBuddy(txtRegex);
    QLabel *lblSub = boxLabel(QStringLiteral("lblSub"), QStringLiteral("Substition Pattern:"), 1080);
    txtSub = box(QStringLiteral("txtSub"), 960);
    lblSub->setBuddy(txtSub);
    // Every change, typed or set by the window, runs the rule.
    connect(txtRegex, &QLineEdit::textChanged, this, [this] { txtRegex_Change(); });
    connect(txtSub, &QLineEdit::textChanged, this, [this] { txtSub_Change(); });
    // Neither box has a GotFocus handler. On leaving, a text longer than MaxLength is reported and
    // the box takes the focus back.
    FocusHandlers::attach(txtRegex, {}, [this] { txtRegex_Validate(); });
    FocusHandlers::attach(txtSub, {}, [this] { txtSub_Validate(); });

    cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("Add"), QStringLiteral("Add item to end of list."),
                    fraItem, 120, 1680);
    cmdModify = button(QStringLiteral("cmdModify"), QStringLiteral("Modify"),
                       QStringLiteral("Modify currently selected item in list."), fraItem, 1560, 1680);
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("Delete"),
                       QStringLiteral("Delete currently selected item from list."), fraItem, 3120, 1680);
    cmdClear = button(QStringLiteral("cmdClear"), QStringLiteral("Clear"), QStringLiteral("Clear item values. "),
                      fraItem, 4800, 1680);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { cmdModify_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });

    lstPattern = new QListWidget(fraPatterns);
    lstPattern->setObjectName(QStringLiteral("lstPattern"));
    lstPattern->setGeometry(TwipsRect(240, 2880, 8055, 2940));
    lstPattern->setFont(boxFont());
    // Extended selection is allowed, but the window itself keeps the highlight on the two text
    // lines of CurrentItem.
    lstPattern->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstPattern->setToolTip(QStringLiteral("Select a pattern item. "));
    lstPattern->setUniformItemSizes(true);  // 60,000 lines lay out at once
    // A selection changed by the user or by the window; ClickDepth tells them apart.
    connect(lstPattern, &QListWidget::itemSelectionChanged, this, [this] { lstPattern_Click(); });

    auto *lblAdjust =
        new QLabel(QStringLiteral("Click up or down button to adjust position of selected item: "), fraPatterns);
    lblAdjust->setObjectName(QStringLiteral("lblAdjust"));
    lblAdjust->setGeometry(TwipsRect(240, 6120, 4395, 255));
    updAdjust = new UpDown(fraPatterns);
    updAdjust->setObjectName(QStringLiteral("updAdjust"));
    updAdjust->setGeometry(TwipsRect(4680, 6000, 240, 615));
    updAdjust->setToolTip(
        QStringLiteral("Adjust position of item in list either one position up or one position down. "));
    updAdjust->setRange(0, 0);  // the arrows move items; the control keeps no value
    connect(updAdjust, &UpDown::upClick, this, [this] { updAdjust_UpClick(); });
    connect(updAdjust, &UpDown::downClick, this, [this] { updAdjust_DownClick(); });

    setTabOrder(optStatusEnable, optStatusDisable);
    setTabOrder(optStatusDisable, txtRegex);
    setTabOrder(txtRegex, txtSub);
    setTabOrder(txtSub, cmdAdd);
    setTabOrder(cmdAdd, cmdModify);
    setTabOrder(cmdModify, cmdDelete);
    setTabOrder(cmdDelete, cmdClear);
    setTabOrder(cmdClear, lstPattern);
    setTabOrder(lstPattern, updAdjust);
    setTabOrder(updAdjust, cmdDownload);
}

frmPatternProcessor::~frmPatternProcessor() = default;

// This is integer division, so a stray line count such as 7 still counts as two items.
int frmPatternProcessor::ItemCount() const { return lstPattern->count() / 3; }

PatternList frmPatternProcessor::Items() const
{
    PatternList items;
    const int n = ItemCount();
    items.reserve(n);
    for (int k = 0; k < n; ++k)
        items.append({lstPattern->item(3 * k)->text(), lstPattern->item(3 * k + 1)->text()});
    return items;
}

bool frmPatternProcessor::StatusEnabled() const { return optStatusEnable->isChecked(); }

void frmPatternProcessor::LoadControls()
{
    // Opening starts with the status off, no item selected and empty boxes; ClickDepth is reset to
    // 0 before any selection work.
    optStatusDisable->setChecked(true);
    cmdAdd->setEnabled(true);
    cmdClear->setEnabled(true);
    ClickDepth = 0;
    SetSelectedItem(-1);
}

void frmPatternProcessor::ResetOptions()
{
    // New empties the list only: the status, the boxes and FileSaved stay.
    ++ClickDepth;
    lstPattern->clear();
    --ClickDepth;
    // The boxes keep their text, but no item is current, so Modify, Delete and the arrows are
    // turned off.
    CurrentItem = -1;
    cmdModify->setEnabled(false);
    cmdDelete->setEnabled(false);
    updAdjust->hide();
}

void frmPatternProcessor::SetSelectedItem(qint16 index)
{
    CurrentItem = index;
    ++ClickDepth;
    lstPattern->clearSelection();
    // No line keeps the focus mark.
    lstPattern->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    if (index < 0) {
        txtRegex->setText(QString());
        txtSub->setText(QString());
        cmdModify->setEnabled(false);
        cmdDelete->setEnabled(false);
        updAdjust->hide();
    } else {
        txtRegex->setText(lstPattern->item(3 * index)->text());
        txtSub->setText(lstPattern->item(3 * index + 1)->text());
        showCurrentItem();
        cmdModify->setEnabled(true);
        cmdDelete->setEnabled(true);
        updAdjust->show();
    }
    lstPattern->viewport()->update();
    --ClickDepth;
}

// Highlights both text lines of the current item. It scrolls the substitution line into view first
// and then the expression line, so the expression line is always shown. Does nothing for -1.
void frmPatternProcessor::showCurrentItem()
{
    ++ClickDepth;
    if (CurrentItem >= 0) {
        lstPattern->item(3 * CurrentItem)->setSelected(true);
        lstPattern->item(3 * CurrentItem + 1)->setSelected(true);
        lstPattern->scrollToItem(lstPattern->item(3 * CurrentItem + 1));
        lstPattern->scrollToItem(lstPattern->item(3 * CurrentItem));
    }
    --ClickDepth;
}

void frmPatternProcessor::lstPattern_Click()
{
    if (ClickDepth > 0)
        return;
    ++ClickDepth;
    const int line = lstPattern->currentRow();
    // A click beside the lines clears the selection and leaves the focus mark where it was.
    if (line >= 0 && line < lstPattern->count() && lstPattern->selectionModel()->hasSelection()) {
        SetSelectedItem(qint16(line / 3));
        // The focus mark stays on the line the user chose, so the arrow keys go on from there.
        lstPattern->selectionModel()->setCurrentIndex(lstPattern->model()->index(line, 0),
                                                      QItemSelectionModel::NoUpdate);
    } else {
        // The current item keeps its highlight and the boxes what they hold.
        lstPattern->clearSelection();
        showCurrentItem();
    }
    --ClickDepth;
}

// Add and Clear are enabled only while at least one box holds text once trailing spaces are
// removed by WithoutTrailingSpaces.
void frmPatternProcessor::boxChangeRule()
{
    const bool anyText =
        !WithoutTrailingSpaces(txtRegex->text()).isEmpty() || !WithoutTrailingSpaces(txtSub->text()).isEmpty();
    cmdAdd->setEnabled(anyText);
    cmdClear->setEnabled(anyText);
}

// A text longer than MaxLength gets a message, the focus returns to the box, and the result is
// false.
bool frmPatternProcessor::validateLength(QLineEdit *box, const QString &message)
{
    if (box->text().size() <= MaxLength)
        return true;
    tell(message, Caption, MsgIcon::Exclamation);
    box->setFocus();
    return false;
}

bool frmPatternProcessor::txtRegex_Validate() { return validateLength(txtRegex, RegexTooLong); }

bool frmPatternProcessor::txtSub_Validate() { return validateLength(txtSub, SubTooLong); }

void frmPatternProcessor::optStatusEnable_Click() { FileSaved = false; }

void frmPatternProcessor::optStatusDisable_Click() { FileSaved = false; }

// Refuses a new item once MaxItems is reached. Otherwise the three lines are added with trailing
// spaces removed and a blank third line, and the new last item becomes current, so the boxes show
// the stored texts.
void frmPatternProcessor::cmdAdd_Click()
{
    if (ItemCount() >= MaxItems) {
        tell(LimitMessage);
        return;
    }
    ++ClickDepth;
    lstPattern->addItems({WithoutTrailingSpaces(txtRegex->text()), WithoutTrailingSpaces(txtSub->text()), QString()});
    --ClickDepth;
    FileSaved = false;
    SetSelectedItem(qint16(ItemCount() - 1));
}

// Rewrites the current item's two lines in place and reselects it so the boxes show the stored
// texts. Without a current item, nothing happens.
void frmPatternProcessor::cmdModify_Click()
{
    const qint16 c = CurrentItem;
    if (c < 0)
        return;
    lstPattern->item(3 * c)->setText(txtRegex->text());
    lstPattern->item(3 * c + 1)->setText(WithoutTrailingSpaces(txtSub->text()));
    SetSelectedItem(c);
    FileSaved = false;
}

// Each takeItem at 3c shifts the next line down to 3c, so three removals at the same row drop the
// whole item. The item that moves into slot c becomes current; if c was the last item, none is.
// With three items, deleting item 2 leaves two and gives -1, while deleting item 0 makes the
// former item 1 current.
void frmPatternProcessor::DeleteSelectedItem()
{
    const qint16 c = CurrentItem;
    if (c < 0)
        return;
    ++ClickDepth;
    for (int i = 0; i < 3; ++i)
        delete lstPattern->takeItem(3 * c);
    --ClickDepth;
    FileSaved = false;
    SetSelectedItem(c >= ItemCount() ? qint16(-1) : c);
}

void frmPatternProcessor::cmdClear_Click()
{
    // Empties the boxes and puts the focus in the expression box; the list and CurrentItem stay as
    // they are.
    txtRegex->setText(QString());
    txtSub->setText(QString());
    cmdAdd->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdClear->setEnabled(false);
    txtRegex->setFocus();
}

// Only the two text lines trade contents. The blank lines stay where they are, so the three-line
// layout holds.
void frmPatternProcessor::SwapItems(int a, int b)
{
    for (int line = 0; line < 2; ++line) {
        QListWidgetItem *x = lstPattern->item(3 * a + line), *y = lstPattern->item(3 * b + line);
        const QString t = x->text();
        x->setText(y->text());
        y->setText(t);
    }
    lstPattern->viewport()->update();
}

// Does nothing for the first item or when none is current; otherwise the item moves up one place
// and stays current.
void frmPatternProcessor::updAdjust_UpClick()
{
    const qint16 c = CurrentItem;
    if (c <= 0)
        return;
    SwapItems(c, c - 1);
    FileSaved = false;
    SetSelectedItem(qint16(c - 1));
}

void frmPatternProcessor::updAdjust_DownClick()
{
    const qint16 c = CurrentItem;
    // When 3 * (c + 1) reaches the line count, c is the last item: with 9 lines, item 2 cannot
    // move down.
    if (c < 0 || 3 * (c + 1) >= lstPattern->count())
        return;
    SwapItems(c, c + 1);
    FileSaved = false;
    SetSelectedItem(qint16(c + 1));
}

// Puts the status job in the command buffer; Download sends it before the list.
void frmPatternProcessor::UpdatePrinterProperties() { ctx.state.CommandBuffer = StatusJob(ctx.state, StatusEnabled()); }

void frmPatternProcessor::cmdDownload_Click()
{
    // Every item is checked before anything goes out, so the printer never gets half a list.
    QByteArray body;
    if (const QString problem = PatternsJobBody(Items(), &body); !problem.isEmpty()) {
        tell(problem, Caption, MsgIcon::Exclamation);
        return;
    }
    // The status goes out first, and the list follows only if that send succeeded.
    UpdatePrinterProperties();
    const OutputResult first = SendOutput(ctx, ctx.state.CommandBuffer);
    ctx.state.CommandBuffer.clear();
    // The output routine has told the user what failed; the list is not sent after it.
    if (!first.ok())
        return;
    // The checked body, wrapped as a settings job, is the second send; AfterSend handles its
    // result.
    ctx.state.CommandBuffer = SettingsJob(ctx.state, body);
    const OutputResult second = SendOutput(ctx, ctx.state.CommandBuffer);
    AfterSend(second);
    ctx.state.CommandBuffer.clear();
}

void frmPatternProcessor::mnuFilePrintExternal_Click()
{
    // Builds the job from ctx.state alone and sends it.
    ctx.state.CommandBuffer = ResidentListJob(ctx.state);
    SendOutput(ctx, ctx.state.CommandBuffer);
}

// ---- the file ----

void frmPatternProcessor::WriteKeyVal(clsKeyVal &kv) const { WriteRecords(kv, StatusEnabled(), Items()); }

QString frmPatternProcessor::WriteFile(const QString &path)
{
    // A list that SaveProblem objects to is not written; its message is returned instead.
    if (QString problem = SaveProblem(Items()); !problem.isEmpty())
        return problem;
    return SettingsWindow::WriteFile(path);
}

// A record that fails to parse leaves the window unchanged. Otherwise the lines replace the list,
// the matching status button is checked, and no item is current, which empties the boxes.
bool frmPatternProcessor::ReadKeyValChecked(const clsKeyVal &kv)
{
    bool enabled = false;
    QStringList lines;
    if (!ReadRecordLines(kv, &enabled, &lines))
        return false;
    setLines(lines);
    (enabled ? optStatusEnable : optStatusDisable)->setChecked(true);
    SetSelectedItem(-1);
    return true;
}

void frmPatternProcessor::setLines(const QStringList &lines)
{
    // Replaces all lines at once with ClickDepth raised, so neither the clear nor the insert
    // reaches lstPattern_Click.
    ++ClickDepth;
    lstPattern->clear();
    lstPattern->addItems(lines);
    --ClickDepth;
}

// After Open, Save and Save As, the focus returns to the expression box.
void frmPatternProcessor::AfterOpen() { txtRegex->setFocus(); }

void frmPatternProcessor::mnuFileSave_Click()
{
    SettingsWindow::mnuFileSave_Click();
    txtRegex->setFocus();
}

void frmPatternProcessor::mnuFileSaveAs_Click()
{
    SettingsWindow::mnuFileSaveAs_Click();
    txtRegex->setFocus();
}

// ---- the report ----

bool frmPatternProcessor::BuildReport(ReportForm &form)
{
    // Fills the report from the current status and items; building the report never fails here.
    frmPatternProcessorPrint::Form_Load(form, ctx.state, StatusEnabled(), Items());
    return true;
}

QString frmPatternProcessor::ReportInfoText() const { return pattern::ReportInfoText(); }
