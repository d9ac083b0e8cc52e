/*
 * Runs the tray mapping window, which shows one page of lstMap at a time in a grid of Positions
 * tray labels and edit boxes. TRAYLIST copies lstMap into the boxes for the current FirstTray.
 * Each edit goes back through txtMap_Change into lstMap and clears FileSaved, and pageTo moves the
 * page and sets the four paging buttons. ResetOptions and ReadLines replace lstMap and return to
 * the first page. WriteLines, UpdatePrinterProperties and BuildReport only read lstMap.
 */
#include "frmTrayMap.h"

#include "FocusFilter.h"
#include "frmTrayMapPrint.h"
#include "KeyFilter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

using namespace traymap;

namespace {

// Settings for the base window: a line-based settings file, a print command, gated help and
// ellipsis captions on New and Open.
SettingsWindowParams trayMapParams()
{
    SettingsWindowParams p;
    p.baseCaption = Caption;
    p.tag = Caption;
    p.fileTag = FileTag;
    p.filter = Filter;
    p.fileTitle = FileTitle;
    p.questionNew = SaveQuestion;
    p.helpTopic = HelpTopic;
    p.helpGated = true;
    p.layout = SettingsLayout::Lines;
    p.hasPrint = true;
    p.confirmation = Confirmation;
    p.newItem.caption = QStringLiteral("&New...");
    p.openItem.caption = QStringLiteral("&Open...");
    return p;
}

// Every label is 255 high, placed through TwipsRect. By default it is left-aligned and vertically
// centred.
QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int width,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(TwipsRect(x, y, width, 255));
    label->setAlignment(align);
    return label;
}

}  // namespace

frmTrayMap::frmTrayMap(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, trayMapParams(), parent)
{
    setObjectName(QStringLiteral("frmTrayMap"));
    QWidget *form = formArea();

    lblNote = addLabel(form, QStringLiteral("lblNote"), Note, 120, 120, 5895, Qt::AlignCenter);
    // One Tray/Map heading pair for each column, the columns 1200 apart. There are Positions /
    // Rows columns.
    for (int c = 0; c < Positions / Rows; ++c) {
        addLabel(form, QStringLiteral("lblHeadTray_%1").arg(c), QStringLiteral("Tray"), 240 + 1200 * c, 480, 375);
        addLabel(form, QStringLiteral("lblHeadMap_%1").arg(c), QStringLiteral("Map"), 600 + 1200 * c, 480, 495,
                 Qt::AlignCenter);
    }
    for (int i = 0; i < Positions; ++i) {
        // Positions fill each column top to bottom before moving right. For example, position 7
        // with five rows is column 1, row 2, so x = 1200 and y = 840 + 720 = 1560.
        const int x = 1200 * (i / Rows), y = 840 + 360 * (i % Rows);
        lblTray[size_t(i)] = addLabel(form, QStringLiteral("lblTray_%1").arg(i), QString(), 120 + x, y, 375,
                                      Qt::AlignRight | Qt::AlignVCenter);
        auto *box = new QLineEdit(form);
        box->setObjectName(QStringLiteral("txtMap_%1").arg(i));
        box->setGeometry(TwipsRect(600 + x, y, 495, 285));
        box->setAlignment(Qt::AlignRight);
        box->setMaxLength(MaxDigits);
        // Digits only, typed, pasted and dropped alike; entering the box selects its text.
        KeyFilter::attach(box, {KeyChars::Digits, MaxDigits});
        FocusHandlers::attach(box, [this, i] { txtMap_GotFocus(i); });
        // The window's own eventFilter watches each box so that Enter can move the focus.
        box->installEventFilter(this);
        // The change rule runs for every change of the text; code sets texts through SetBoxText.
        connect(box, &QLineEdit::textChanged, this, [this, i] { txtMap_Change(i); });
        txtMap[size_t(i)] = box;
    }

    // Neither autoDefault nor default is set on these buttons, so none of them becomes the button
    // that Enter presses.
    const auto pager = [form](QPushButton *&member, const char *name, const QString &caption, int x) {
        member = new QPushButton(caption, form);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(TwipsRect(x, 2760, 495, 255));
        member->setAutoDefault(false);
        member->setDefault(false);
    };
    pager(cmd25Home, "cmd25Home", HomeCaption, 1800);
    pager(cmd25Reverse, "cmd25Reverse", ReverseCaption, 2520);
    pager(cmd25Forward, "cmd25Forward", ForwardCaption, 3000);
    pager(cmd25End, "cmd25End", EndCaption, 3720);
    connect(cmd25Home, &QPushButton::clicked, this, [this] { cmd25Home_Click(); });
    connect(cmd25Reverse, &QPushButton::clicked, this, [this] { cmd25Reverse_Click(); });
    connect(cmd25Forward, &QPushButton::clicked, this, [this] { cmd25Forward_Click(); });
    connect(cmd25End, &QPushButton::clicked, this, [this] { cmd25End_Click(); });

    addSeparatorLine(120, 5880, 3120);

    // The tray order: down each column, then on to the next; then the paging buttons.
    QList<QWidget *> order(txtMap.begin(), txtMap.end());
    // cmdDownload comes from the base window and ends the chain after the paging buttons.
    order << cmd25Home << cmd25Reverse << cmd25Forward << cmd25End << cmdDownload;
    // setTabOrder is applied pair by pair, so each widget's Tab goes to the one after it in the
    // list.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

frmTrayMap::~frmTrayMap() = default;

void frmTrayMap::TRAYLIST()
{
    for (int i = 0; i < Positions; ++i) {
        lblTray[size_t(i)]->setText(QString::number(FirstTray + i));
        // The label shows tray ID FirstTray + i, and the box shows lstMap's entry for that same
        // ID.
        SetBoxText(txtMap[size_t(i)], lstMap.value(FirstTray + i), [this, i] { txtMap_Change(i); });
    }
}

void frmTrayMap::pageTo(int firstTray)
{
    // The requested first tray is clamped to 1 .. LastFirstTray. For example, Reverse from tray 1
    // asks for 1 - Step and gets 1, and Forward from the last page stays there.
    FirstTray = qint16(qBound(1, firstTray, int(LastFirstTray)));
    TRAYLIST();
    // PagingFor decides the buttons as two pairs: Home with Reverse, and Forward with End.
    const PagingState state = PagingFor(FirstTray);
    cmd25Home->setEnabled(state.homeAndReverse);
    cmd25Reverse->setEnabled(state.homeAndReverse);
    cmd25Forward->setEnabled(state.forwardAndEnd);
    cmd25End->setEnabled(state.forwardAndEnd);
}

void frmTrayMap::cmd25Home_Click() { pageTo(1); }
void frmTrayMap::cmd25Reverse_Click() { pageTo(FirstTray - Step); }
void frmTrayMap::cmd25Forward_Click() { pageTo(FirstTray + Step); }
void frmTrayMap::cmd25End_Click() { pageTo(LastFirstTray); }

void frmTrayMap::txtMap_Change(int index)
{
    QLineEdit *box = txtMap[size_t(index)];
    const QString text = MapBoxText(box->text());
    // When MapBoxText alters the text, the box is rewritten with its signals blocked, so the
    // rewrite does not call this method again.
    if (box->text() != text) {
        // The caret stays at the end, so a digit typed next extends the number.
        const QSignalBlocker block(box);
        box->setText(text);
        box->setCursorPosition(int(text.size()));
    }
    const int id = FirstTray + index;
    // An ID outside lstMap is not stored, yet FileSaved is still cleared.
    if (id < lstMap.size())
        lstMap[id] = text;
    FileSaved = false;
}

void frmTrayMap::txtMap_GotFocus(int index) { txtMap[size_t(index)]->selectAll(); }

void frmTrayMap::txtMap_KeyPress(int index, int &KeyAscii)
{
    // Only Enter (13) is handled; every other key passes through unchanged.
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    // In the last position Enter is still dropped, but the focus stays put.
    if (index < Positions - 1)
        focusNextChild();
}

bool frmTrayMap::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and Enter both reach txtMap_KeyPress as 13. When it sets KeyAscii to 0 the event
        // is eaten; events for other widgets go on to the base filter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            for (int i = 0; i < Positions; ++i) {
                if (watched != txtMap[size_t(i)])
                    continue;
                int KeyAscii = 13;
                txtMap_KeyPress(i, KeyAscii);
                if (KeyAscii == 0)
                    return true;
                break;
            }
        }
    }
    return SettingsWindow::eventFilter(watched, event);
}

void frmTrayMap::ResetOptions()
{
    // The new map starts from the settings file tag, and the view returns to the first page.
    lstMap = NewTrayMap(SettingsFileTag);
    pageTo(1);
}

void frmTrayMap::WriteLines(LineSettingsText &lines) const { WriteTrayMapLines(lines, lstMap); }

bool frmTrayMap::ReadLines(const LineSettingsText &lines)
{
    std::optional<TrayMapList> map = ReadTrayMapLines(lines);
    // On a failed read lstMap and the page stay as they were.
    if (!map)
        return false;
    lstMap = std::move(*map);
    pageTo(1);
    return true;
}

// The job built from lstMap replaces the shared CommandBuffer, which the base window then uses.
void frmTrayMap::UpdatePrinterProperties() { ctx.state.CommandBuffer = TrayMapJob(ctx.state, lstMap); }

bool frmTrayMap::BuildReport(ReportForm &form)
{
    frmTrayMapPrint::Form_Load(form, ctx.state, lstMap);
    return true;
}

QString frmTrayMap::ReportInfoText() const { return frmTrayMapPrint::ReportInfoText(); }
