/*
 * Builds the security options window. It has six option lists, an up-down for the alternate escape
 * character, two PIN boxes and a password box. LoadControls fills the lists from the product
 * code's tables and enables controls by the product's gating, and ReadKeyVal applies only the
 * values of enabled features. Every change runs DownloadValidate, which enables Download when
 * anything is set and marks the file saved only when nothing is. Options() feeds the job, the
 * saved records and the validation, while the report takes the controls' texts. PINs are checked
 * before a download and before a file is written.
 */
#include "frmSecurity.h"

#include "FocusFilter.h"
#include "KeyFilter.h"
#include "UpDown.h"
#include "clsKeyVal.h"
#include "frmSecurityPrint.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Settings for the shared window: a key/value file using the security record keys, with a report
// and a confirmation text.
SettingsWindowParams securityParams()
{
    SettingsWindowParams p;
    p.baseCaption = security::Caption;
    p.tag = QStringLiteral("Security Options");
    p.fileTag = security::FileTag;
    p.filter = security::Filter;
    p.fileTitle = security::FileTitle;
    p.questionNew = security::SaveQuestion;
    p.helpTopic = QStringLiteral("1");
    p.helpGated = true;
    p.layout = SettingsLayout::KeyVal;
    p.scrambled = true;
    p.ownerOnly = true;
    p.hasPrint = true;
    p.confirmation = security::Confirmation;
    p.ownKeys = SecurityRecordKeys();
    p.widthTwips = 6120;
    p.heightTwips = 3930;
    return p;
}

}  // namespace

frmSecurity::frmSecurity(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, securityParams(), parent)
{
    setObjectName(QStringLiteral("frmSecurity"));
    QWidget *form = formArea();

    // Every label is 1815 wide and 240 high; lists are 1815 by 315 and boxes 315 high at the width
    // given.
    auto label = [form](QLabel *&member, const char *name, const QString &caption, int x, int y) {
        member = new QLabel(caption, form);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(TwipsRect(x, y, 1815, 240));
    };
    auto list = [form](QComboBox *&member, const char *name, int x, int y, const char *tip) {
        member = new QComboBox(form);
        member->setObjectName(QLatin1String(name));
        member->setEditable(false);
        member->setGeometry(TwipsRect(x, y, 1815, 315));
        member->setToolTip(QLatin1String(tip));
    };
    auto box = [form](QLineEdit *&member, const char *name, int x, int y, int width, int maxLength, const char *tip) {
        member = new QLineEdit(form);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(TwipsRect(x, y, width, 315));
        member->setMaxLength(maxLength);
        member->setToolTip(QLatin1String(tip));
    };

    label(lblMICRMode, "lblMICRMode", QStringLiteral("Printer Type"), 240, 120);
    list(cboMICRmode, "cboMICRmode", 240, 360, "Sets the default printer state for MICR mode and toner sensing");
    label(lblTrayRemap, "lblTrayRemap", QStringLiteral("Tray Mapping"), 2160, 120);
    list(cboTrayRemap, "cboTrayRemap", 2160, 360, "Enables or disables default paper tray remapping");
    label(lblAltEscape, "lblAltEscape", QStringLiteral("Alt Escape Character"), 4080, 120);

    const QString escTip = QStringLiteral("Defines a replacement escape character for PCL5e commands");
    lblEscapeCHR = new QLabel(form);
    lblEscapeCHR->setObjectName(QStringLiteral("lblEscapeCHR"));
    lblEscapeCHR->setGeometry(TwipsRect(4080, 360, 1785, 315));
    lblEscapeCHR->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblEscapeCHR->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblEscapeCHR->setIndent(3);
    lblEscapeCHR->setToolTip(escTip);
    udESC = new UpDown(form);
    udESC->setObjectName(QStringLiteral("udESC"));
    udESC->setGeometry(TwipsRect(5700, 360, 195, 315));
    // The escape value is limited to 0 through EscMax with steps of 1.
    udESC->setRange(0, security::EscMax);
    udESC->setIncrement(1);
    udESC->setToolTip(escTip);
    // The label runs from 4080 to 5865 and the up-down starts at 5700. Raising it keeps the 165
    // twips where they overlap on the up-down's side.
    udESC->raise();

    label(lblDecryptionMode, "lblDecryptionMode", QStringLiteral("Decryption Mode"), 240, 840);
    list(cboDecryptionMode, "cboDecryptionMode", 240, 1080, "Sets which printer jobs will be decrypted");
    label(lblLanguagesSupported, "lblLanguagesSupported", QStringLiteral("Languages Supported"), 2160, 840);
    list(cboLanguagesSupported, "cboLanguagesSupported", 2160, 1080,
         "Sets which printer languages are enabled for printing");
    label(lblAltCommandSet, "lblAltCommandSet", QStringLiteral("Alt Command Set **"), 4080, 840);
    list(cboAltCommandSet, "cboAltCommandSet", 4080, 1080, "Enables support for the alternate (&%) command set");

    // Two separator lines, at y 1560 and y 3180, set the PIN and password rows apart from the
    // lists above and the note below.
    addSeparatorLine(240, 5880, 1560);

    label(lblPrinterPin, "lblPrinterPin", QStringLiteral("Printer Lock PIN"), 240, 1740);
    box(edtPrinterPin, "edtPrinterPin", 240, 1980, 1815, security::PinMaxLength, "Sets the printer soft key lock PIN");
    label(lblMICRPin, "lblMICRPin", QStringLiteral("MICR Lock PIN"), 2160, 1740);
    box(edtMICRPin, "edtMICRPin", 2160, 1980, 1815, security::PinMaxLength, "Sets the printer MICR lock PIN");
    label(lblTonerSensorResponse, "lblTonerSensorResponse", QStringLiteral("Toner Sensor Response"), 4080, 1740);
    list(cboTonerSensorResponse, "cboTonerSensorResponse", 4080, 1980,
         "How the printer responds when MICR toner is required but not present");

    label(lblPassword, "lblPassword", QStringLiteral("Decryption Password"), 240, 2460);
    box(edtDecryptionPassword, "edtDecryptionPassword", 240, 2700, 5655, security::PasswordMaxLength,
        "Sets the decryption password (must match the encryption password)");
    MakePasswordBox(edtDecryptionPassword);
    // The validator limits what the password box accepts as it is typed.
    edtDecryptionPassword->setValidator(new PasswordValidator(edtDecryptionPassword));
    for (QLineEdit *pin : {edtPrinterPin, edtMICRPin}) {
        // Four typed or pasted digits; entering the box selects "(no change)", so typing replaces it.
        KeyFilter::attach(pin, {KeyChars::Digits, security::PinMaxDigits});
        // The range check when the focus has moved on.
        FocusHandlers::attach(pin, {}, [this, pin] {
            // Checks only when the window is shown and the box has lost focus, so a hidden window
            // shows no range message.
            if (isVisible() && !pin->hasFocus())
                pin == edtPrinterPin ? edtPrinterPin_Validate() : edtMICRPin_Validate();
        });
    }

    addSeparatorLine(240, 5880, 3180);

    lblOptionNote = new QLabel(QStringLiteral("** Optional feature"), form);
    lblOptionNote->setObjectName(QStringLiteral("lblOptionNote"));
    lblOptionNote->setGeometry(TwipsRect(4560, 3420, 1395, 255));

    // Tab order as the controls read: rows left to right, then the button.
    const QList<QWidget *> order = {cboMICRmode, cboTrayRemap, udESC, cboDecryptionMode, cboLanguagesSupported,
                                    cboAltCommandSet, edtPrinterPin, edtMICRPin, cboTonerSensorResponse,
                                    edtDecryptionPassword, cmdDownload};
    // Each control is chained to the one before it; cmdDownload comes from the shared window.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // User changes; changes from code run the handlers through SetListIndex / SetBoxText.
    connect(cboMICRmode, &QComboBox::activated, this, [this] { cboMICRmode_Click(); });
    connect(cboTrayRemap, &QComboBox::activated, this, [this] { cboTrayRemap_Click(); });
    connect(cboDecryptionMode, &QComboBox::activated, this, [this] { cboDecryptionMode_Click(); });
    connect(cboLanguagesSupported, &QComboBox::activated, this, [this] { cboLanguagesSupported_Click(); });
    connect(cboAltCommandSet, &QComboBox::activated, this, [this] { cboAltCommandSet_Click(); });
    connect(cboTonerSensorResponse, &QComboBox::activated, this, [this] { cboTonerSensorResponse_Click(); });
    // textEdited, unlike textChanged, is not emitted by setText, so code changes run the handler
    // through SetBoxText.
    connect(edtDecryptionPassword, &QLineEdit::textEdited, this, [this] { edtDecryptionPassword_Change(); });
    connect(edtPrinterPin, &QLineEdit::textEdited, this, [this] { edtPrinterPin_Change(); });
    connect(edtMICRPin, &QLineEdit::textEdited, this, [this] { edtMICRPin_Change(); });
    connect(udESC, &UpDown::upClick, this, [this] { udESC_UpClick(); });
    connect(udESC, &UpDown::downClick, this, [this] { udESC_DownClick(); });
    // Key presses in the password box pass through eventFilter, which can drop them.
    edtDecryptionPassword->installEventFilter(this);
}

frmSecurity::~frmSecurity() = default;

void frmSecurity::LoadControls()
{
    // emplace replaces any earlier tables, so a second LoadControls rebuilds them for the current
    // product code.
    m_tables.emplace(ctx.state.ProductCode);
    FillList(cboMICRmode, m_tables->MicrModeTable);
    FillList(cboTrayRemap, m_tables->TrayRemapTable);
    FillList(cboDecryptionMode, m_tables->DecryptionModeTable);
    FillList(cboLanguagesSupported, m_tables->LanguagesTable);
    FillList(cboAltCommandSet, m_tables->AltCommandSetTable);
    FillList(cboTonerSensorResponse, m_tables->TonerResponseTable);
    // The gating is kept in m_gating because ReadKeyVal also uses it to decide which read values
    // to apply.
    m_gating = SecurityGatingFor(ctx.state.ProductCode);
    applyGating();
}

void frmSecurity::applyGating()
{
    const SecurityGating &g = m_gating;
    const auto on = [](bool enabled, std::initializer_list<QWidget *> widgets) {
        for (QWidget *w : widgets)
            w->setEnabled(enabled);
    };
    // Printer type is always enabled; every other control follows its gating flag, and its labels
    // dim with it.
    on(true, {cboMICRmode, lblMICRMode});
    on(g.altEscape, {udESC, lblEscapeCHR, lblAltEscape});
    on(g.trayRemap, {cboTrayRemap, lblTrayRemap});
    on(g.decryptionMode, {cboDecryptionMode, lblDecryptionMode});
    on(g.languages, {cboLanguagesSupported, lblLanguagesSupported});
    on(g.decryptionPassword, {edtDecryptionPassword, lblPassword});
    on(g.printerPin, {edtPrinterPin, lblPrinterPin});
    on(g.micrPin, {edtMICRPin, lblMICRPin});
    on(g.altCommandSet, {cboAltCommandSet, lblAltCommandSet});
    on(g.tonerResponse, {cboTonerSensorResponse, lblTonerSensorResponse});
}

void frmSecurity::ResetOptions()
{
    // Each setter runs DownloadValidate; the PIN boxes return to the no-change text rather than an
    // empty one.
    const auto validate = [this] { DownloadValidate(); };
    SetListIndex(cboMICRmode, 0, validate);
    SetListIndex(cboTrayRemap, 0, validate);
    SetBoxText(edtDecryptionPassword, QString(), validate);
    SetBoxText(edtPrinterPin, security::NoChange, validate);
    SetBoxText(edtMICRPin, security::NoChange, validate);
    SetListIndex(cboLanguagesSupported, 0, validate);
    SetListIndex(cboDecryptionMode, 0, validate);
    SetListIndex(cboAltCommandSet, 0, validate);
    SetListIndex(cboTonerSensorResponse, 0, validate);
    setEscapeValue(0);
}

SecurityOptions frmSecurity::Options() const
{
    SecurityOptions o;
    // Lists store their index, which is -1 for an empty list.
    o.micrMode = cboMICRmode->currentIndex();
    o.trayRemap = cboTrayRemap->currentIndex();
    o.decryptionMode = cboDecryptionMode->currentIndex();
    o.languages = cboLanguagesSupported->currentIndex();
    o.altCommandSet = cboAltCommandSet->currentIndex();
    o.tonerResponse = cboTonerSensorResponse->currentIndex();
    o.escValue = udESC->value();
    o.decryptionPassword = edtDecryptionPassword->text();
    o.printerPin = edtPrinterPin->text();
    o.micrPin = edtMICRPin->text();
    return o;
}

void frmSecurity::DownloadValidate()
{
    // When nothing is set, Download is disabled and the file counts as saved; any setting enables
    // Download and marks it unsaved.
    const bool nothingSet = SecurityNothingSet(Options());
    cmdDownload->setEnabled(!nothingSet);
    FileSaved = nothingSet;
}

void frmSecurity::UpdatePrinterProperties()
{
    // The job is built into CommandBuffer from the product's tables and the current options.
    ctx.state.CommandBuffer = SecurityJob(ctx.state, *m_tables, Options());
}

void frmSecurity::cmdDownload_Click()
{
    // A PIN box left with a text the range check refuses keeps the job from going out.
    if (!validatePin(edtPrinterPin) || !validatePin(edtMICRPin))
        return;
    // Only after both PINs pass does the shared download run.
    SettingsWindow::cmdDownload_Click();
}

void frmSecurity::setEscapeValue(int value)
{
    udESC->setValue(value);
    // The label is built from the up-down's own value after it has been set.
    lblEscapeCHR->setText(EscapeLabelText(udESC->value()));
}

void frmSecurity::udESC_UpClick()
{
    // While the label shows the no-change text, the first up click sets EscFirstUpValue in place
    // of the stepped value.
    if (lblEscapeCHR->text() == security::NoChange)
        udESC->setValue(security::EscFirstUpValue);
    lblEscapeCHR->setText(EscapeLabelText(udESC->value()));
    DownloadValidate();
}

void frmSecurity::udESC_DownClick()
{
    // A down click only relabels; the up-down's range bounds the value.
    lblEscapeCHR->setText(EscapeLabelText(udESC->value()));
    DownloadValidate();
}

void frmSecurity::edtDecryptionPassword_KeyPress(int &KeyAscii)
{
    // Character codes above 126 become 0, which eventFilter treats as a dropped key. For example,
    // 233 is dropped and 126 ('~') is kept.
    if (KeyAscii > 126)
        KeyAscii = 0;
}

bool frmSecurity::validatePin(QLineEdit *box)
{
    if (IsAcceptablePinText(box->text()))
        return true;
    // While the message is open, a second check, such as one from a focus change, fails without
    // showing it again.
    if (m_pinMessageShowing)
        return false;
    m_pinMessageShowing = true;
    tell(security::PinRangeMessage, security::PinRangeTitle, MsgIcon::Exclamation);
    m_pinMessageShowing = false;
    // The box gets the focus back with its text selected, so typing replaces it.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return false;
}

bool frmSecurity::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtDecryptionPassword && event->type() == QEvent::KeyPress) {
        // A negative code means the key has no character; such keys go straight to the shared
        // filter.
        int KeyAscii = keyAsciiOf(static_cast<QKeyEvent *>(event));
        if (KeyAscii >= 0) {
            edtDecryptionPassword_KeyPress(KeyAscii);
            // Returning true eats the key, so the box never sees it.
            if (KeyAscii == 0)
                return true;
        }
    }
    return SettingsWindow::eventFilter(watched, event);
}

void frmSecurity::WriteKeyVal(clsKeyVal &kv) const
{
    WriteSecurityRecords(kv, *m_tables, Options());
}

QString frmSecurity::WriteFile(const QString &path)
{
    // The window writes only values it would accept when the file is opened again.
    for (QLineEdit *b : {edtPrinterPin, edtMICRPin})
        if (!IsAcceptablePinText(b->text()))
            return security::PinRangeMessage;
    // A password problem is returned as the error, and nothing is written.
    if (const QString e = PasswordFileProblem(edtDecryptionPassword->text()); !e.isEmpty())
        return e;
    return SettingsWindow::WriteFile(path);
}

void frmSecurity::ReadKeyVal(const clsKeyVal &kv)
{
    // Only features the gating enables are applied below; the others keep what the controls held.
    // MICR mode is always applied.
    const SecurityOptions o = ReadSecurityRecords(kv, *m_tables, m_gating, Options());
    const auto validate = [this] { DownloadValidate(); };
    const SecurityGating &g = m_gating;
    SetListIndex(cboMICRmode, o.micrMode, validate);
    if (g.trayRemap)
        SetListIndex(cboTrayRemap, o.trayRemap, validate);
    if (g.altEscape)
        setEscapeValue(o.escValue);
    if (g.decryptionPassword)
        SetBoxText(edtDecryptionPassword, o.decryptionPassword, validate);
    if (g.decryptionMode)
        SetListIndex(cboDecryptionMode, o.decryptionMode, validate);
    if (g.languages)
        SetListIndex(cboLanguagesSupported, o.languages, validate);
    if (g.printerPin)
        SetBoxText(edtPrinterPin, o.printerPin, validate);
    if (g.micrPin)
        SetBoxText(edtMICRPin, o.micrPin, validate);
    if (g.altCommandSet)
        SetListIndex(cboAltCommandSet, o.altCommandSet, validate);
    if (g.tonerResponse)
        SetListIndex(cboTonerSensorResponse, o.tonerResponse, validate);
    // Runs once more because setEscapeValue does not validate, and because no setter may have
    // changed anything.
    DownloadValidate();
}

bool frmSecurity::BuildReport(ReportForm &form)
{
    // The report takes the texts the controls show, the escape label's text among them.
    SecurityReportValues v;
    v.micrMode = cboMICRmode->currentText();
    v.trayRemap = cboTrayRemap->currentText();
    v.escapeChr = lblEscapeCHR->text();
    v.decryptionMode = cboDecryptionMode->currentText();
    v.languages = cboLanguagesSupported->currentText();
    v.printerPin = edtPrinterPin->text();
    v.micrPin = edtMICRPin->text();
    v.altCommandSet = cboAltCommandSet->currentText();
    v.tonerResponse = cboTonerSensorResponse->currentText();
    v.decryptionPassword = edtDecryptionPassword->text();
    frmSecurityPrint::Form_Load(form, ctx.state, v);
    // The report is always built.
    return true;
}

QString frmSecurity::ReportInfoText() const { return frmSecurityPrint::ReportInfoText(); }
