/*
 * Settings window for one printer series: a page counter reset list, a pages-per-cartridge box and
 * a toner low warning list, with three notes and the Update Printer button cmdDownload. Options()
 * gathers the controls into SeriesOptions, which SeriesPending turns into the button's state and
 * FileSaved, SeriesJob into CommandBuffer, and SeriesFileBytes into the file. The pages box shows
 * NoChange when not being edited: gaining focus empties it, and losing focus parses it into
 * PagesValue. Its key presses reach txtPagesCartridge_KeyPress through the window's eventFilter.
 */
#include "frm4400options.h"

#include "FocusFilter.h"
#include "KeyFilter.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace series;

namespace {

// The client area is 6120 × 3930 twips, which TwipsToPixels makes (6120+7)/15 = 408 by (3930+7)/15
// = 262 px.
SettingsWindowParams seriesParams()
{
    SettingsWindowParams p;
    p.baseCaption = Caption;
    p.tag = WindowTag;
    p.fileTag = FileTag;
    p.filter = Filter;
    p.fileTitle = FileTitle;
    p.questionNew = SaveQuestion;
    p.helpTopic = HelpTopic;
    p.helpGated = true;
    p.layout = SettingsLayout::Custom;
    p.scrambled = true;
    p.ownerOnly = true;
    p.hasPrint = false;
    p.confirmation = Confirmation;
    p.widthTwips = 6120;
    p.heightTwips = 3930;
    return p;
}

// QLineEdit's default maximum length; it is set when the box is left, so the NoChange text is not
// cut to PagesMaxLength.
constexpr int NoLengthLimit = 32767;

}  // namespace

frm4400options::frm4400options(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, seriesParams(), parent)
{
    setObjectName(QStringLiteral("frm4400options"));
    QWidget *form = formArea();

    const auto label = [form](QLabel *&member, const char *name, const QString &caption, int x, int width) {
        member = new QLabel(caption, form);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(TwipsRect(x, 240, width, 240));
    };
    // The lists are not editable, so their value is always one of the filled entries, read by
    // index.
    const auto list = [form](QComboBox *&member, const char *name, int x, const QString &tip) {
        member = new QComboBox(form);
        member->setObjectName(QLatin1String(name));
        member->setEditable(false);
        member->setGeometry(TwipsRect(x, 480, 1815, 315));
        member->setToolTip(tip);
    };
    label(lblPageCounter, "lblPageCounter", QStringLiteral("Reset Page Counter"), 240, 1815);
    list(cboPageCounter, "cboPageCounter", 240,
         QStringLiteral("Sets page counter to zero (0) or factory default (5000)"));
    label(lblPagesCartridge, "lblPagesCartridge", QStringLiteral("Pages per Cartridge"), 2280, 1575);
    txtPagesCartridge = new QLineEdit(form);
    txtPagesCartridge->setObjectName(QStringLiteral("txtPagesCartridge"));
    txtPagesCartridge->setGeometry(TwipsRect(2280, 480, 1575, 315));
    txtPagesCartridge->setToolTip(QStringLiteral("Set pages to printer per toner cartridge"));
    label(lblTonerLowWarning, "lblTonerLowWarning", QStringLiteral("Toner Low Warning"), 4080, 1815);
    list(cboTonerLowWarning, "cboTonerLowWarning", 4080,
         QStringLiteral("Enables or disables \"Toner Low\" warning message"));
    lblPageCounter->setBuddy(cboPageCounter);
    lblPagesCartridge->setBuddy(txtPagesCartridge);
    lblTonerLowWarning->setBuddy(cboTonerLowWarning);

    const QString notes[3] = {
        QStringLiteral("The Reset Page Counter option allows the operator to reset the page counter.  The reset "
                       "value is defined by the current Pages per Cartridge value."),
        QStringLiteral("The Pages per Cartridge option allows the operator to set how many pages a toner "
                       "cartridge prints before printing stops.  This flexibilty allows maximum yield per "
                       "cartridge without compromising quality.  The factory default is 5000 pages."),
        QStringLiteral("The 4600 printer does not have a front panel display, therefore, some messages may be "
                       "displayed in printed form.  The Toner Low Warning option allows the operator to choose "
                       "if this information is printed or supressed. "),
    };
    // The second text wraps to four lines in the faces drawn here, so it starts a little higher
    // and the third a little lower.
    const QRect places[3] = {{240, 960, 5655, 615}, {240, 1440, 5655, 840}, {240, 2340, 5655, 615}};
    // Notes are named lblNote_0 to lblNote_2 and wrap inside their rectangles.
    for (int i = 0; i < 3; ++i) {
        auto *note = new QLabel(notes[i], form);
        note->setObjectName(QStringLiteral("lblNote_%1").arg(i));
        const QRect &r = places[i];
        note->setGeometry(TwipsRect(r.x(), r.y(), r.width(), r.height()));
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblNote[size_t(i)] = note;
    }

    addSeparatorLine(240, 5880, 3120);

    // Digits only, typed, pasted and dropped alike; the box's own key rules run first (eventFilter).
    KeyFilter::attach(txtPagesCartridge, {KeyChars::Digits, PagesMaxLength});
    txtPagesCartridge->installEventFilter(this);
    // Leaving the box takes its number at once, before a click on "Update Printer" is handled.
    FocusHandlers::attach(
        txtPagesCartridge, [this] { txtPagesCartridge_GotFocus(); }, [this] { txtPagesCartridge_LostFocus(); },
        FocusHandlers::Call::Now);

    // Tab runs from the page counter list to the pages box, the toner low list and then the Update
    // Printer button.
    setTabOrder(cboPageCounter, txtPagesCartridge);
    setTabOrder(txtPagesCartridge, cboTonerLowWarning);
    setTabOrder(cboTonerLowWarning, cmdDownload);

    // User changes; changes from code run the handlers through SetListIndex and SetBoxText.
    connect(cboPageCounter, &QComboBox::activated, this, [this] { cboPageCounter_Click(); });
    connect(cboTonerLowWarning, &QComboBox::activated, this, [this] { cboTonerLowWarning_Click(); });
    connect(txtPagesCartridge, &QLineEdit::textChanged, this, [this] { txtPagesCartridge_Change(); });
}

frm4400options::~frm4400options() = default;

// The list values are indexes, not captions; pagesValue is the number taken when the box was last
// left or a file was read, so it lags behind text typed since.
SeriesOptions frm4400options::Options() const
{
    SeriesOptions o;
    o.pageCounter = cboPageCounter->currentIndex();
    o.tonerLow = cboTonerLowWarning->currentIndex();
    o.pagesText = txtPagesCartridge->text();
    o.pagesValue = PagesValue;
    return o;
}

void frm4400options::LoadControls()
{
    FillList(cboPageCounter, m_tables.PageCounterTable);
    FillList(cboTonerLowWarning, m_tables.TonerLowTable);
    setPagesText(NoChange);
}

void frm4400options::ResetOptions()
{
    // Going through SetListIndex with the click handlers makes a reset act like a user choice of
    // each list's first entry.
    SetListIndex(cboPageCounter, 0, [this] { cboPageCounter_Click(); });
    SetListIndex(cboTonerLowWarning, 0, [this] { cboTonerLowWarning_Click(); });
    setPagesText(NoChange);
    // PagesValue keeps its number: the box shows "(no change)", so it is not sent.
}

void frm4400options::setPagesText(const QString &text)
{
    SetBoxText(txtPagesCartridge, text, [this] { txtPagesCartridge_Change(); });
}

void frm4400options::DownloadValidate()
{
    const bool pending = SeriesPending(Options());
    // Update Printer is enabled exactly while something is pending, and FileSaved is its opposite.
    cmdDownload->setEnabled(pending);
    FileSaved = !pending;
}

void frm4400options::UpdatePrinterProperties() { ctx.state.CommandBuffer = SeriesJob(ctx.state, m_tables, Options()); }

void frm4400options::txtPagesCartridge_GotFocus()
{
    // Only the NoChange placeholder is cleared; a number already there stays, and selectAll lets
    // the first digit replace it. The limit goes back to PagesMaxLength, which is lifted while the
    // box is left.
    if (txtPagesCartridge->text() == NoChange)
        setPagesText(QString());
    txtPagesCartridge->setMaxLength(PagesMaxLength);
    txtPagesCartridge->selectAll();
}

void frm4400options::txtPagesCartridge_KeyPress(int &KeyAscii)
{
    // Codes 0 to 26 are control characters such as Backspace (8); they reach the box unchanged
    // after DownloadValidate runs.
    if (KeyAscii >= 0 && KeyAscii <= 26) {
        DownloadValidate();
        return;
    }
    // Escape (27) empties the box and is consumed, so the dialog never sees it.
    if (KeyAscii == 27) {
        setPagesText(QString());
        KeyAscii = 0;
        return;
    }
    // Setting KeyAscii to 0 tells eventFilter to consume the key; any non-digit is dropped.
    if (KeyAscii < '0' || KeyAscii > '9') {
        KeyAscii = 0;
        return;
    }
    // A full box takes a digit only in place of its whole text.
    if (txtPagesCartridge->text().size() >= PagesMaxLength && txtPagesCartridge->selectedText().size() < PagesMaxLength)
        KeyAscii = 0;
}

void frm4400options::txtPagesCartridge_LostFocus()
{
    // The limit is lifted before the text is set because QLineEdit truncates set text to its
    // maximum length.
    txtPagesCartridge->setMaxLength(NoLengthLimit);
    const QString text = txtPagesCartridge->text();
    PagesValue = LeadingPages(text);
    // An empty box shows NoChange again, while PagesValue still takes LeadingPages of the empty
    // text; any other text is replaced by the number taken from it.
    setPagesText(text.isEmpty() ? NoChange : QString::number(PagesValue));
}

bool frm4400options::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPagesCartridge && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Escape empties the box and leaves the window open.
        int KeyAscii = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier ? 27 : keyAsciiOf(key);
        // A negative code means a key with no character, left to SettingsWindow.
        if (KeyAscii < 0)
            return SettingsWindow::eventFilter(watched, event);  // navigation, Return, Tab, shortcuts
        txtPagesCartridge_KeyPress(KeyAscii);
        if (KeyAscii == 0)
            return true;
    }
    return SettingsWindow::eventFilter(watched, event);
}

QString frm4400options::WriteFile(const QString &path)
{
    // The bytes come from the current Options and the platform's random source.
    return WriteFileSafely(path, SeriesFileBytes(m_tables, Options(), *ctx.platform.random), true);
}

ReadStatus frm4400options::ReadFile(const QString &path, QString *error)
{
    QByteArray bytes;
    // error is written without a null check, so callers must pass one.
    if (const QString e = ReadWholeFile(path, &bytes); !e.isEmpty()) {
        *error = e;
        return ReadStatus::Unreadable;
    }
    SeriesFileValues v;
    // Any status other than Ok leaves every control as it was.
    if (const ReadStatus st = ReadSeriesFile(std::move(bytes), &v); st != ReadStatus::Ok)
        return st;
    // A caption a list does not hold leaves that list as it was.
    if (v.tonerLow)
        SelectListCaption(cboTonerLowWarning, *v.tonerLow, [this] { cboTonerLowWarning_Click(); });
    if (v.pageCounter)
        SelectListCaption(cboPageCounter, *v.pageCounter, [this] { cboPageCounter_Click(); });
    // A file without a page count gives PagesValue 0 and the box NoChange.
    PagesValue = v.pages.value_or(0);
    setPagesText(v.pages ? QString::number(*v.pages) : NoChange);
    return ReadStatus::Ok;
}
