/*
 * Builds the data capture fonts window. Ten field option buttons choose which field the settings
 * frame edits (m_field). The frame's font list and four attribute boxes read from and write into
 * m_settings for that field. LoadControls fills the list from the font data folder and starts
 * fresh settings. ResetOptions and ReadLines restore a state and refresh the frame, and WriteLines
 * saves Settings(). Changes made from code go through setAttributeBox and selectFont, so the same
 * handlers run as for a user click. Create Metrics asks for a target path and writes the metrics
 * built from the font folder.
 */
#include "frmDataCapture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace datacapture;

namespace {

// Settings for the shared window: a line-based file layout, with no report and no printer update,
// so the window only opens, saves and builds metrics files.
SettingsWindowParams dataCaptureParams()
{
    SettingsWindowParams p;
    p.baseCaption = Caption;
    p.tag = QStringLiteral("Data Capture");
    p.fileTag = FileTag;
    p.filter = Filter;
    p.fileTitle = FileTitle;
    p.questionNew = QuestionNew;
    p.questionOpen = QuestionOpen;
    p.questionUnload = QuestionNew;
    p.helpTopic = HelpTopic;
    p.helpGated = true;
    p.layout = SettingsLayout::Lines;
    p.hasPrint = false;
    p.hasUpdatePrinter = false;
    p.widthTwips = 6120;
    p.heightTwips = 5130;
    return p;
}

// Option buttons: three to a row, the tenth alone in the fourth; each as wide as its column.
QRect fieldPlace(int index)
{
    static constexpr int xs[] = {360, 2040, 3600};
    static constexpr int widths[] = {1620, 1500, 1935};
    // Worked example: index 4 gives column 1, so x 2040, y 360 + 360 = 720 and width 1500. Index 9
    // gives x 360 (9 % 3 = 0) and y 1440, but takes column 2's width of 1935.
    const int column = index == 9 ? 2 : index % 3;
    return TwipsRect(xs[index % 3], 360 + 360 * (index / 3), widths[column], 315);
}

}  // namespace

frmDataCapture::frmDataCapture(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, dataCaptureParams(), parent)
{
    setObjectName(QStringLiteral("frmDataCapture"));
    QWidget *form = formArea();

    fraFields = new QGroupBox(QStringLiteral("Select Field to Define Settings"), form);
    fraFields->setObjectName(QStringLiteral("fraFields"));
    fraFields->setGeometry(TwipsRect(240, 120, 5655, 1815));
    // Each button captures its own index i, so its click handler knows which field to show.
    for (int i = 0; i < FieldCount; ++i) {
        auto *b = new QRadioButton(QLatin1String(Fields[size_t(i)].caption), fraFields);
        b->setObjectName(QStringLiteral("optField_%1").arg(i));
        b->setGeometry(fieldPlace(i));
        b->setToolTip(QLatin1String(Fields[size_t(i)].tooltip));
        optField[size_t(i)] = b;
        connect(b, &QRadioButton::clicked, this, [this, i] { optField_Click(i); });
    }
    // Field 0 starts checked, matching m_field's starting value of 0.
    optField[0]->setChecked(true);

    // The title is FrameTag plus the current field's caption; FormRefresh and ResetOptions keep it
    // in step with the field.
    fraSettings = new QGroupBox(FrameTag + QLatin1String(Fields[0].caption), form);
    fraSettings->setObjectName(QStringLiteral("fraSettings"));
    fraSettings->setGeometry(TwipsRect(240, 2040, 5655, 1815));
    lblPrinterFontName = new QLabel(QStringLiteral("Select Font to Print"), fraSettings);
    lblPrinterFontName->setObjectName(QStringLiteral("lblPrinterFontName"));
    lblPrinterFontName->setGeometry(TwipsRect(360, 315, 2295, 240));
    cboPrinterFontName = new QComboBox(fraSettings);
    cboPrinterFontName->setObjectName(QStringLiteral("cboPrinterFontName"));
    cboPrinterFontName->setEditable(false);
    cboPrinterFontName->setGeometry(TwipsRect(360, 550, 2295, 315));
    cboPrinterFontName->setToolTip(QStringLiteral("The font that will actually print when this data capture font is used"));
    lblWindowsFontName = new QLabel(QStringLiteral("Windows Font Name"), fraSettings);
    lblWindowsFontName->setObjectName(QStringLiteral("lblWindowsFontName"));
    lblWindowsFontName->setGeometry(TwipsRect(3120, 315, 2175, 240));
    txtWindowsFontName = new QLabel(QStringLiteral("Zorv - "), fraSettings);
    txtWindowsFontName->setObjectName(QStringLiteral("txtWindowsFontName"));
    txtWindowsFontName->setGeometry(TwipsRect(3120, 555, 2175, 315));
    txtWindowsFontName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    txtWindowsFontName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    txtWindowsFontName->setIndent(3);
    txtWindowsFontName->setAutoFillBackground(true);
    txtWindowsFontName->setBackgroundRole(QPalette::Button);
    txtWindowsFontName->setToolTip(QStringLiteral("The Windows Font Name is \"fixed\" and cannot be altered."));

    // Each attribute box goes in the settings frame, 2055 wide and 375 high.
    auto box = [this](QCheckBox *&member, const char *name, const QString &caption, int x, int y, const char *tip) {
        member = new QCheckBox(caption, fraSettings);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(TwipsRect(x, y, 2055, 375));
        member->setToolTip(QLatin1String(tip));
    };
    box(chkAudit, "chkAudit", QStringLiteral("Include in Audit Report"), 360, 960,
        "Include any text printed in this font in Secure Audit reports");
    box(chkZORVmark, "chkZORVmark", QStringLiteral("Include in ZORVmark"), 3120, 960,
        "Include any text printed in this font in ZORVmark background printing");
    box(chkSeal, "chkSeal", QStringLiteral("Include in Seal"), 360, 1320,
        "Include any text printed in this font in Seal feature");
    box(chkInvisible, "chkInvisible", QStringLiteral("Set As Invisible"), 3120, 1320,
        "Any text printed in this font will be invisible. ");

    cbxWizard = new QCheckBox(
        QStringLiteral("Check this box if you are using a legacy printer driver (see help for details)."), form);
    cbxWizard->setObjectName(QStringLiteral("cbxWizard"));
    // The caption is longer than the layout's 5535 twips in the installed face: the box starts
    // at the frames' edge and takes their width.
    cbxWizard->setGeometry(TwipsRect(240, 4080, 5760, 315));

    cmdCreatePCM = new QPushButton(QStringLiteral("Create Metrics"), form);
    cmdCreatePCM->setObjectName(QStringLiteral("cmdCreatePCM"));
    cmdCreatePCM->setGeometry(TwipsRect(2400, 4560, 1215, 375));
    cmdCreatePCM->setToolTip(QStringLiteral("Create the PCM font file for all selected data capture fonts"));
    cmdCreatePCM->setAutoDefault(false);
    cmdCreatePCM->setDefault(false);

    // User actions; changes from code run the handlers through setAttributeBox / selectFont.
    connect(cboPrinterFontName, &QComboBox::activated, this, [this] { cboPrinterFontName_Click(); });
    // clicked is not emitted by setChecked, so code changes run attributeClicked through
    // setAttributeBox instead.
    connect(chkAudit, &QCheckBox::clicked, this, [this] { chkAudit_Click(); });
    connect(chkZORVmark, &QCheckBox::clicked, this, [this] { chkZORVmark_Click(); });
    connect(chkSeal, &QCheckBox::clicked, this, [this] { chkSeal_Click(); });
    connect(chkInvisible, &QCheckBox::clicked, this, [this] { chkInvisible_Click(); });
    connect(cmdCreatePCM, &QPushButton::clicked, this, [this] { cmdCreatePCM_Click(); });
}

frmDataCapture::~frmDataCapture() = default;

void frmDataCapture::LoadControls()
{
    // The folder's font names become both the list entries and the basis of the fresh settings
    // built just after.
    m_fonts = FontListFromFolder(ctx.state.FontDataDir);
    {
        const QSignalBlocker block(cboPrinterFontName);
        cboPrinterFontName->clear();
        cboPrinterFontName->addItems(m_fonts);
    }
    m_settings = NewCaptureSettings(m_fonts);
    // m_target starts at the default and changes only when Create Metrics gets a path from the
    // dialog.
    m_defaultTarget = ctx.state.UserDataDir + QLatin1Char('/') + MetricsFileName;
    m_target = m_defaultTarget;
}

CaptureSettings frmDataCapture::Settings() const
{
    CaptureSettings s = m_settings;
    // The legacy flag is not kept in m_settings while editing; it is read from the box each time,
    // so saves and metrics see the box as it is now.
    s.legacyDriver = cbxWizard->isChecked();
    return s;
}

QCheckBox *frmDataCapture::attributeBox(int attribute) const
{
    // Attribute 0 to 3 maps to Audit, ZORVmark, Seal and Invisible, the same order the chk*_Click
    // handlers pass. There is no range check, so callers pass 0 to AttributeCount - 1.
    const std::array<QCheckBox *, AttributeCount> boxes = {chkAudit, chkZORVmark, chkSeal, chkInvisible};
    return boxes[size_t(attribute)];
}

// Index -1 (empty list) and index 0 (the first entry) both count as no font selected.
bool frmDataCapture::noFontSelected() const { return cboPrinterFontName->currentIndex() <= 0; }

void frmDataCapture::setAttributeBoxesEnabled(bool enabled)
{
    for (int j = 0; j < AttributeCount; ++j)
        attributeBox(j)->setEnabled(enabled);
}

void frmDataCapture::setAttributeBox(int attribute, bool checked)
{
    QCheckBox *b = attributeBox(attribute);
    // An unchanged box returns here, so attributeClicked does not mark the file unsaved for
    // nothing.
    if (b->isChecked() == checked)
        return;
    {
        const QSignalBlocker block(b);
        b->setChecked(checked);
    }
    // The handler runs once, here, after the box has changed.
    attributeClicked(attribute);
}

void frmDataCapture::selectFont(const QString &font)
{
    // Exact, case-sensitive match. A name not in the list, or one already selected, leaves the
    // list as it is and runs no handler.
    const int k = cboPrinterFontName->findText(font, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (k < 0 || k == cboPrinterFontName->currentIndex())
        return;
    // The handler stores the name into the current field and sets the boxes' enabled state.
    SetListIndex(cboPrinterFontName, k, [this] { cboPrinterFontName_Click(); });
}

void frmDataCapture::ResetOptions()
{
    m_settings = NewCaptureSettings(m_fonts);
    {
        // The reset state is set as it is; New ends clean, so no handler needs to run.
        const QSignalBlocker block(cboPrinterFontName);
        // -1 for an empty list and 0 otherwise; noFontSelected is true either way, hence the boxes
        // are disabled below.
        cboPrinterFontName->setCurrentIndex(m_fonts.isEmpty() ? -1 : 0);
    }
    for (int j = 0; j < AttributeCount; ++j) {
        const QSignalBlocker block(attributeBox(j));
        attributeBox(j)->setChecked(false);
    }
    setAttributeBoxesEnabled(false);
    cbxWizard->setChecked(false);
    m_field = 0;
    // optField_Click runs FormRefresh only when another field was checked. Otherwise the title and
    // font label are set directly below.
    if (!optField[0]->isChecked()) {
        optField[0]->setChecked(true);
        optField_Click(0);
    }
    fraSettings->setTitle(FrameTag + QLatin1String(Fields[0].caption));
    txtWindowsFontName->setText(QLatin1String(Fields[0].windowsFont));
}

void frmDataCapture::optField_Click(int index)
{
    // An out-of-range index is ignored, so m_field always indexes Fields and m_settings.
    if (index < 0 || index >= FieldCount)
        return;
    m_field = index;
    FormRefresh();
}

void frmDataCapture::FormRefresh()
{
    const size_t f = size_t(m_field);
    fraSettings->setTitle(FrameTag + QLatin1String(Fields[f].caption));
    txtWindowsFontName->setText(QLatin1String(Fields[f].windowsFont));
    // The boxes and the list take the field's values; each change runs its handler.
    const std::array<bool, AttributeCount> flags = m_settings.flags[f];
    for (int j = 0; j < AttributeCount; ++j)
        setAttributeBox(j, flags[size_t(j)]);
    selectFont(m_settings.fonts[f]);
    // Enabling comes after selectFont because it follows the list's index.
    setAttributeBoxesEnabled(!noFontSelected());
    cboPrinterFontName->setFocus();
}

void frmDataCapture::cboPrinterFontName_Click()
{
    const size_t f = size_t(m_field);
    // Stored even when no font is selected, so the field takes the first entry's text, or an empty
    // text for an empty list.
    m_settings.fonts[f] = cboPrinterFontName->currentText();
    if (noFontSelected()) {
        // With no font, all four flags of this field are cleared through setAttributeBox, which
        // writes false into m_settings.
        for (int j = 0; j < AttributeCount; ++j)
            setAttributeBox(j, false);
        setAttributeBoxesEnabled(false);
    } else {
        setAttributeBoxesEnabled(true);
    }
    FileSaved = false;
    // A font whose name contains NoPrintMark stays selected; only a notification is shown.
    if (cboPrinterFontName->currentText().contains(NoPrintMark))
        tell(NoPrintWarning, QStringLiteral("Notification"), MsgIcon::None);
}

void frmDataCapture::attributeClicked(int attribute)
{
    // Writes into the current field's row only.
    m_settings.flags[size_t(m_field)][size_t(attribute)] = attributeBox(attribute)->isChecked();
    FileSaved = false;
}

void frmDataCapture::WriteLines(LineSettingsText &lines) const { WriteCaptureLines(lines, Settings()); }

bool frmDataCapture::ReadLines(const LineSettingsText &lines)
{
    // Parsed against the current font list. On failure it returns false and the window is left
    // unchanged.
    const std::optional<CaptureSettings> read = ReadCaptureLines(lines, m_fonts);
    if (!read)
        return false;
    m_settings = *read;
    cbxWizard->setChecked(read->legacyDriver);
    // setChecked does not emit clicked, so FormRefresh is called directly to show field 0.
    m_field = 0;
    optField[0]->setChecked(true);
    FormRefresh();
    return true;
}

// The dialog opens on the default target. An empty path means the dialog was cancelled, and
// m_target keeps its old value.
void frmDataCapture::cmdCreatePCM_Click()
{
    FileDialogSpec spec;
    spec.title = QStringLiteral("Save File");
    spec.directory = ctx.state.UserDataDir;
    spec.fileName = m_defaultTarget;
    spec.filter = QtFileFilter(MetricsFilter);
    const QString path = ctx.platform.dialogs->saveFile(this, spec);
    if (path.isEmpty())
        return;
    // CreatePCMFile writes to m_target, so it is set before the call; the error message names this
    // path.
    m_target = path;
    if (const QString e = CreatePCMFile(); !e.isEmpty()) {
        tell(QStringLiteral("The Printer Metrics file \"%1\" was not created.\n%2")
                 .arg(QDir::toNativeSeparators(m_target), e),
             Caption, MsgIcon::Exclamation);
        return;
    }
    tell(QStringLiteral("The Printer Metrics file has been created.\n\n") + QDir::toNativeSeparators(m_target) +
         QStringLiteral("\n\nPlease see Help for installation information."));
}

QString frmDataCapture::CreatePCMFile()
{
    QString error;
    // Built from Settings(), so the legacy box's current state is included; error is filled when
    // no bytes come back.
    const std::optional<QByteArray> bytes = BuildMetricsFromFolder(ctx.state.FontDataDir, Settings(), &error);
    if (!bytes)
        return error;
    // An empty text from WriteMetricsFile means success.
    if (const QString e = WriteMetricsFile(m_target, *bytes); !e.isEmpty())
        return QStringLiteral("It could not be written: %1.").arg(e);
    return {};
}
