/*
 * Builds the seal settings window: line edits made from the Boxes() specs, an editable resolution
 * list, and check boxes from the Options() specs inside a group. Values gathers all of them into a
 * SealValues that feeds the printer job, the file records and the report. DownloadValidate enables
 * the download button only when something is set. It marks the window saved only when nothing is
 * set and m_optionsChanged is false. m_optionsChanged is set by clicking an option and cleared by
 * a reset, by reading a file and by a write that succeeds.
 */
#include "frmSeal.h"

#include "KeyFilter.h"
#include "clsKeyVal.h"
#include "frmSealPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <algorithm>

using namespace seal;

namespace {

// This window's files are scrambled and marked ownerOnly, with separate filters for opening and
// for Save As.
SettingsWindowParams sealParams()
{
    SettingsWindowParams p;
    p.baseCaption = Caption;
    p.tag = WindowTag;
    p.fileTag = FileTag;
    p.filter = OpenFilter;
    p.saveAsFilter = SaveAsFilter;
    p.fileTitle = FileTitle;
    p.questionNew = SaveQuestion;
    p.helpTopic = HelpTopic;
    p.helpGated = true;
    p.layout = SettingsLayout::KeyVal;
    p.scrambled = true;
    p.ownerOnly = true;
    p.hasPrint = true;
    p.confirmation = Confirmation;
    // Security options, networked-line files and client profiles carry the same tag.
    p.ownKeys = FileKeys();
    p.widthTwips = 6120;
    p.heightTwips = 3930;
    return p;
}

// A combo box style whose arrow gives `extra` pixels of its width to the edit field.
class WiderFieldStyle : public QProxyStyle {
public:
    // Wraps a base style and changes only the edit field and arrow rectangles of combo boxes;
    // every other rectangle passes through unchanged.
    WiderFieldStyle(QStyle *base, int extra) : QProxyStyle(base), m_extra(extra) {}
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *opt, SubControl sc,
                         const QWidget *widget) const override
    {
        QRect r = QProxyStyle::subControlRect(cc, opt, sc, widget);
        if (cc != CC_ComboBox || (sc != SC_ComboBoxEditField && sc != SC_ComboBoxArrow))
            return r;
        const bool field = sc == SC_ComboBoxEditField;
        // Left to right with an arrow at x 100 to 119 and extra 6: the arrow becomes 106 to 119
        // and the field's right edge moves from 99 to 105. Right to left mirrors this.
        if ((opt->direction == Qt::RightToLeft) == field)
            r.setLeft(r.left() + (field ? -m_extra : m_extra));
        else
            r.setRight(r.right() + (field ? m_extra : -m_extra));
        return r;
    }

private:
    int m_extra;
};

// The list keeps the layout's width; when the style's arrow leaves too narrow a field for the
// widest caption in the face used ("(no change)"), the arrow gives up to half its width.
void fitCaptions(QComboBox *list, const QStringList &captions)
{
    // The option describes an editable list with all its subcontrols, matching how cboResolution
    // is set up.
    QStyleOptionComboBox opt;
    opt.initFrom(list);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list);
    const QRect arrow = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, list);
    int widest = 0;
    for (const QString &c : captions)
        widest = std::max(widest, list->lineEdit()->fontMetrics().horizontalAdvance(c));
    // The line edit keeps 2 pixels on each side of its text, and one for the cursor.
    const int extra = std::min(widest + 5 - field.width(), arrow.width() / 2);
    if (extra <= 0)
        return;
    // A new instance of the application's style serves as the base, and QProxyStyle takes
    // ownership of it. Parenting the proxy to the list deletes the proxy along with the list.
    auto *style = new WiderFieldStyle(QStyleFactory::create(QApplication::style()->name()), extra);
    style->setParent(list);
    list->setStyle(style);
}

}  // namespace

frmSeal::frmSeal(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, sealParams(), parent)
{
    setObjectName(QStringLiteral("frmSeal"));
    QWidget *form = formArea();

    // The pointers follow the order of the Boxes() specs, so spec b fills member b and m_boxes[b].
    QLineEdit **members[BoxCount] = {&edtTemplate,    &edtPayee,    &edtValue,   &edtAccountNum,
                                     &edtRoutingNum,  &edtDate,     &edtTransaction, &edtCheckNum,
                                     &edtXOffset,     &edtYOffset,  &edtComID};
    for (int b = 0; b < BoxCount; ++b) {
        const BoxSpec &spec = Boxes()[b];
        auto *label = new QLabel(QLatin1String(spec.label), form);
        // The label's name is "lbl" followed by the spec name without its first three characters.
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(spec.name + 3));
        label->setGeometry(TwipsRect(spec.labelLeft, spec.top - 240, 1215, 255));
        auto *edit = new QLineEdit(form);
        edit->setObjectName(QLatin1String(spec.name));
        edit->setGeometry(TwipsRect(spec.left, spec.top, 1215, 315));
        edit->setToolTip(QLatin1String(spec.tooltip));
        // The limit is the filter's, not the box's: a longer text from a file is shown whole.
        KeyFilter::attach(edit, {spec.accepted, spec.maxLength});
        label->setBuddy(edit);
        *members[b] = edit;
        m_boxes[size_t(b)] = edit;
        // textEdited fires only for the user's edits, never for setText, so filling the boxes from
        // code doesn't call edtBox_Change.
        connect(edit, &QLineEdit::textEdited, this, [this] { edtBox_Change(); });
    }

    auto *resolutionLabel = new QLabel(QStringLiteral("Resolution"), form);
    resolutionLabel->setObjectName(QStringLiteral("lblResolution"));
    resolutionLabel->setGeometry(TwipsRect(1725, 2280, 1230, 255));
    cboResolution = new QComboBox(form);
    cboResolution->setObjectName(QStringLiteral("cboResolution"));
    // Editable so that any resolution can be typed. NoInsert keeps typed text out of the list's
    // entries.
    cboResolution->setEditable(true);
    cboResolution->setInsertPolicy(QComboBox::NoInsert);
    cboResolution->setCompleter(nullptr);  // what is typed stays as typed
    cboResolution->setGeometry(TwipsRect(1725, 2520, 1230, 315));
    fitCaptions(cboResolution, ResolutionTable().captions());
    resolutionLabel->setBuddy(cboResolution);
    // A choice from the drop-down and typing in the field both lead to cboResolution_Change.
    connect(cboResolution, &QComboBox::activated, this, [this] { cboResolution_Change(); });
    connect(cboResolution->lineEdit(), &QLineEdit::textEdited, this, [this] { cboResolution_Change(); });

    fraOptions = new QGroupBox(QStringLiteral("Seal Options"), form);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    fraOptions->setGeometry(TwipsRect(3200, 1560, 2655, 1455));
    // The pointers follow the order of the Options() specs. The tops are twips inside the group
    // box.
    QCheckBox **options[OptionCount] = {&cboxMetaData, &cboxAutoApply, &cboxLocation, &cboxDisplayError};
    const int tops[OptionCount] = {300, 580, 850, 1120};
    for (int o = 0; o < OptionCount; ++o) {
        const OptionSpec &spec = Options()[o];
        auto *check = new QCheckBox(fraOptions);
        check->setObjectName(QLatin1String(spec.name));
        check->setGeometry(TwipsRect(200, tops[o], 255, 255));
        auto *label = new QLabel(QLatin1String(spec.label), fraOptions);
        // The label's name is "lbl" followed by the spec name without its first four characters.
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(spec.name + 4));
        label->setGeometry(TwipsRect(550, tops[o], 1995, 255));
        label->setBuddy(check);
        *options[o] = check;
        m_options[size_t(o)] = check;
        connect(check, &QCheckBox::clicked, this, [this] { cboxOption_Click(); });
    }

    lblNote = new QLabel(QStringLiteral("(*) Each unit is 1/720th of an inch"), form);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setGeometry(TwipsRect(240, 2880, 2895, 255));

    addSeparatorLine(240, 5880, 3180);

    // Tab order as the boxes read: rows left to right, then the options and the button.
    QList<QWidget *> order;
    for (QLineEdit *b : m_boxes)
        order << b;
    order << cboResolution;
    for (QCheckBox *c : m_options)
        order << c;
    order << cmdDownload;
    // Chains each widget to the next, so Tab visits them in the list's order.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

frmSeal::~frmSeal() = default;

// The resolution is the text shown, not an index, so typed text that matches no entry comes
// through as typed.
SealValues frmSeal::Values() const
{
    SealValues v;
    for (int b = 0; b < BoxCount; ++b)
        v.boxes[size_t(b)] = m_boxes[size_t(b)]->text();
    v.resolution = cboResolution->currentText();
    for (int o = 0; o < OptionCount; ++o)
        v.options[size_t(o)] = m_options[size_t(o)]->isChecked();
    return v;
}

void frmSeal::DownloadValidate()
{
    const bool nothingSet = NothingSet(Values());
    cmdDownload->setEnabled(!nothingSet);
    FileSaved = nothingSet && !m_optionsChanged;
}

void frmSeal::cboResolution_Change()
{
    // A typed caption chooses its entry.
    const QString text = cboResolution->currentText();
    // Only an exact, case-sensitive match selects an entry. Blocking signals stops setCurrentIndex
    // from calling this method again. The cursor is restored because replacing the text would move
    // it.
    const int k = cboResolution->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (k >= 0 && k != cboResolution->currentIndex()) {
        const QSignalBlocker block(cboResolution);
        const int cursor = cboResolution->lineEdit()->cursorPosition();
        cboResolution->setCurrentIndex(k);
        cboResolution->lineEdit()->setCursorPosition(cursor);
    }
    DownloadValidate();
}

// Doesn't call DownloadValidate, so clicking an option leaves the download button as it was.
void frmSeal::cboxOption_Click()
{
    m_optionsChanged = true;
    FileSaved = false;
}

void frmSeal::setResolutionText(const QString &text)
{
    // When no entry's caption matches, the text goes into the field as given, with signals
    // blocked.
    if (!SelectListCaption(cboResolution, text)) {
        const QSignalBlocker block(cboResolution);
        cboResolution->setEditText(text);
    }
    cboResolution->lineEdit()->setCursorPosition(0);  // show the text from its start
}

void frmSeal::LoadControls() { FillList(cboResolution, ResolutionTable()); }

// Puts NoChange in every box and in the resolution, unchecks every option and clears the option
// flag.
void frmSeal::ResetOptions()
{
    const auto validate = [this] { DownloadValidate(); };
    for (QLineEdit *b : m_boxes)
        SetBoxText(b, NoChange, validate);
    setResolutionText(NoChange);
    for (QCheckBox *c : m_options)
        c->setChecked(false);
    m_optionsChanged = false;
}

void frmSeal::UpdatePrinterProperties() { ctx.state.CommandBuffer = Job(ctx.state, Values()); }

// This check runs before the base download, so nothing reaches CommandBuffer while
// ResolutionProblem reports text.
void frmSeal::cmdDownload_Click()
{
    // A resolution the list does not offer is not sent, nor anything else.
    if (const QString problem = ResolutionProblem(cboResolution->currentText()); !problem.isEmpty()) {
        tell(problem, Caption, MsgIcon::Exclamation);
        cboResolution->setFocus();
        return;
    }
    SettingsWindow::cmdDownload_Click();
}

void frmSeal::WriteKeyVal(clsKeyVal &kv) const { WriteRecords(kv, Values()); }

QString frmSeal::WriteFile(const QString &path)
{
    // The option flag is cleared only when the base returns an empty string.
    const QString e = SettingsWindow::WriteFile(path);
    if (e.isEmpty())
        m_optionsChanged = false;
    return e;
}

void frmSeal::ReadKeyVal(const clsKeyVal &kv)
{
    const SealValues v = ReadRecords(kv);
    const auto validate = [this] { DownloadValidate(); };
    // A box is set only when its text differs from the file's value.
    for (int b = 0; b < BoxCount; ++b)
        if (m_boxes[size_t(b)]->text() != v.boxes[size_t(b)])
            SetBoxText(m_boxes[size_t(b)], v.boxes[size_t(b)], validate);
    setResolutionText(v.resolution);
    for (int o = 0; o < OptionCount; ++o)
        m_options[size_t(o)]->setChecked(v.options[size_t(o)]);
    // Cleared before DownloadValidate, so FileSaved then depends only on whether anything is set.
    m_optionsChanged = false;
    DownloadValidate();
}

bool frmSeal::BuildReport(ReportForm &form)
{
    frmSealPrint::Form_Load(form, ctx.state, Values());
    return true;
}

QString frmSeal::ReportInfoText() const { return seal::ReportInfoText(); }
