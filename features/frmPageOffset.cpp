/*
 * Edits four offset texts and a rotation choice and sends them to the printer. Each offset box
 * remembers its text when it gets the focus. When the focus leaves, a deferred check either
 * refuses an out-of-range text and brings back the earlier one, or passes all four texts to
 * m_preview, which OffsetPreviewWidget paints as black default outlines and blue shifted ones.
 * Download and Save repeat the range check over all four boxes, because a text may never have left
 * its box. Open sets the texts without moving the preview, and the command buffer is emptied on
 * load and after each download.
 */
#include "frmPageOffset.h"

#include "ending.h"
#include "FocusFilter.h"
#include "KeyFilter.h"
#include "mainCommands.h"
#include "modConstants.h"
#include "modOutput.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

// Settings for the shared window: a line-based file layout, no Print item, and Exit empties the
// command buffer.
SettingsWindowParams pageOffsetParams()
{
    SettingsWindowParams p;
    p.baseCaption = PageOffset::Caption;
    p.tag = PageOffset::Caption;
    p.fileTag = PageOffset::FileTag;
    p.filter = PageOffset::Filter;
    p.fileTitle = PageOffset::Caption;
    p.questionNew = PageOffset::SaveQuestion;
    p.helpTopic = PageOffset::HelpTopic;
    p.helpGated = true;
    p.layout = SettingsLayout::Lines;
    p.hasPrint = false;
    p.exitClearsCommandBuffer = true;
    p.openMarksSaved = false;  // the loaded values mark the window unsaved; the focus stays
    return p;
}

}  // namespace

// ---- the preview ----

OffsetPreviewWidget::OffsetPreviewWidget(const OffsetPreview &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
}

void OffsetPreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The widget covers the sheet; shapes are placed in the window's twips.
    const QPoint origin(TwipsToPixels(PageOffset::Paper.left()), TwipsToPixels(PageOffset::Paper.top()));
    const auto outline = [&](const QRect &twips, const QColor &colour) {
        const QRect px = TwipsRect(twips.left(), twips.top(), twips.width(), twips.height()).translated(-origin);
        p.setPen(QPen(colour, 1));
        p.setBrush(Qt::NoBrush);
        // Shrunk by one pixel so the 1 px pen's right and bottom edges stay inside the rectangle.
        p.drawRect(px.adjusted(0, 0, -1, -1));
    };
    p.fillRect(rect(), Qt::white);
    outline(PageOffset::StaticPage, Qt::black);
    outline(PageOffset::StaticMICR, Qt::black);
    // The blue outlines are read from the model on each paint, so calling picPreview->update()
    // after m_preview changes is enough.
    outline(m_model.shiftPage(), Qt::blue);
    outline(m_model.shiftMICR(), Qt::blue);
}

// ---- the window ----

frmPageOffset::frmPageOffset(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, pageOffsetParams(), parent)
{
    setObjectName(QStringLiteral("frmPageOffset"));
    QWidget *form = formArea();

    picPreview = new OffsetPreviewWidget(m_preview, form);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    const QRect paper = PageOffset::Paper;
    picPreview->setGeometry(TwipsRect(paper.left(), paper.top(), paper.width(), paper.height()));
    lblPaperHelp = new QLabel(form);
    lblPaperHelp->setObjectName(QStringLiteral("lblPaperHelp"));
    // A transparent label with the preview's exact geometry; it exists only to carry the tooltip.
    lblPaperHelp->setGeometry(picPreview->geometry());
    lblPaperHelp->setAttribute(Qt::WA_TranslucentBackground);
    lblPaperHelp->setToolTip(
        QStringLiteral("Black lines represent defaults - blue lines show image and MICR line after offsets"));

    const auto frame = [form](QGroupBox *&member, const char *name, const QString &caption, QRect twips) {
        member = new QGroupBox(caption, form);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(TwipsRect(twips.left(), twips.top(), twips.width(), twips.height()));
    };
    const auto label = [](QLabel *&member, QWidget *parent, const char *name, const QString &caption, int y,
                          int width = 1695) {
        member = new QLabel(caption, parent);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(TwipsRect(240, y, width, 255));
    };
    const auto offsetBox = [this](QLineEdit *&member, QWidget *parent, const char *name, OffsetBox b, int y,
                                  const char *tip) {
        member = new QLineEdit(parent);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(TwipsRect(2040, y, 615, 285));
        member->setAlignment(Qt::AlignRight);
        member->setMaxLength(PageOffset::MaxLength);
        // Digits, a minus sign only in front; typed, pasted and dropped alike. Entering the box
        // selects its text.
        KeyFilter::attach(member, {KeyChars::Digits, PageOffset::MaxLength, QStringLiteral("-")});
        member->setToolTip(QLatin1String(tip));
        // m_boxes is indexed by OffsetBox. box(b) and the loops over all four boxes rely on this.
        m_boxes[std::size_t(b)] = member;
        // GotFocus runs as the focus arrives. Leaving takes the text the box held when it got the
        // focus at once (the next box may take the shared one over) and checks once the focus
        // has settled.
        FocusHandlers::attach(
            member, [this, b] { boxGotFocus(b); },
            [this, b] {
                // While a refused text is being handled, its message box and the refocus cause
                // further leaves, and those must not start another check.
                if (m_checking)
                    return;
                // For example, clicking from txtImageY straight into txtMICRY runs MICRY's
                // GotFocus, which overwrites the shared vertical text before a deferred read could
                // see it.
                const QString earlier = remembered(b);
                // The check waits one turn of the event loop. It is skipped if the window has been
                // hidden or the focus has come back to the same box.
                QTimer::singleShot(0, this, [this, b, earlier] {
                    if (isVisible() && !box(b)->hasFocus())
                        boxLostFocus(b, earlier);
                });
            },
            FocusHandlers::Call::Now);
    };

    frame(fraImage, "fraImage", QStringLiteral("Image"), QRect(2940, 60, 2895, 1395));
    label(lblImageY, fraImage, "lblImageY", QStringLiteral("Vertical Offset"), 330);
    offsetBox(txtImageY, fraImage, "txtImageY", OffsetBox::ImageY, 300,
              "The distance to move each check image in the vertical direction");
    label(lblImageX, fraImage, "lblImageX", QStringLiteral("Horizontal Offset"), 690);
    offsetBox(txtImageX, fraImage, "txtImageX", OffsetBox::ImageX, 660,
              "The distance to move each check image in the horizontal direction");
    label(lblImageRotate, fraImage, "lblImageRotate", QStringLiteral("Image Rotate"), 1050, 1050);
    cboImageRotate = new QComboBox(fraImage);
    cboImageRotate->setObjectName(QStringLiteral("cboImageRotate"));
    cboImageRotate->setEditable(false);
    cboImageRotate->setGeometry(TwipsRect(1320, 1005, 1335, 315));
    cboImageRotate->setToolTip(QStringLiteral("Rotates the image 180 degrees for improved MICR readability"));

    lblNote = new QLabel(PageOffset::RangeNote, form);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setGeometry(TwipsRect(2940, 1560, 2895, 255));
    lblNote->setAlignment(Qt::AlignCenter);

    frame(fraMICR, "fraMICR", QStringLiteral("MICR line"), QRect(2940, 1920, 2895, 975));
    label(lblMICRY, fraMICR, "lblMICRY", QStringLiteral("Vertical Offset"), 330);
    offsetBox(txtMICRY, fraMICR, "txtMICRY", OffsetBox::MicrY, 300,
              "The distance to move each MICR line in the vertical direction");
    label(lblMICRX, fraMICR, "lblMICRX", QStringLiteral("Horizontal Offset"), 660);
    offsetBox(txtMICRX, fraMICR, "txtMICRX", OffsetBox::MicrX, 630,
              "The distance to move each MICR line in the horizontal direction");

    addSeparatorLine(240, 5880, 3120);

    // Consecutive pairs: each widget tabs to the next one, ending at Download.
    const QList<QWidget *> order = {txtImageY, txtImageX, cboImageRotate, txtMICRY, txtMICRX, cmdDownload};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Change runs for every change of the text, from code too.
    connect(txtImageY, &QLineEdit::textChanged, this, [this] { txtImageY_Change(); });
    connect(txtImageX, &QLineEdit::textChanged, this, [this] { txtImageX_Change(); });
    connect(txtMICRY, &QLineEdit::textChanged, this, [this] { txtMICRY_Change(); });
    connect(txtMICRX, &QLineEdit::textChanged, this, [this] { txtMICRX_Change(); });
    // activated fires only when the user chooses an entry, not when code sets the index.
    connect(cboImageRotate, &QComboBox::activated, this, [this] { cboImageRotate_Click(); });

}

frmPageOffset::~frmPageOffset() = default;

OffsetTexts frmPageOffset::Texts() const
{
    return {txtImageY->text(), txtImageX->text(), txtMICRY->text(), txtMICRX->text()};
}

void frmPageOffset::LoadControls()
{
    ctx.state.CommandBuffer.clear();
    // The rotation table is kept in m_rotate; the download and ReadLines pass it along with the
    // list position.
    m_rotate = RotateTable();
    FillList(cboImageRotate, m_rotate);
}

void frmPageOffset::ResetOptions()
{
    for (QLineEdit *b : m_boxes)
        b->clear();
    // Index 0 goes through the click handler, which leaves FileSaved alone for that index. The
    // preview model is then reset and repainted.
    SetListIndex(cboImageRotate, 0, [this] { cboImageRotate_Click(); });
    m_preview.reset();
    picPreview->update();
}

// Only an entry other than the first marks the window unsaved; choosing the first entry again does
// not.
void frmPageOffset::cboImageRotate_Click()
{
    if (cboImageRotate->currentIndex() > 0)
        FileSaved = false;
}

QString &frmPageOffset::remembered(OffsetBox b)
{
    // The two vertical boxes share one remembered text, and the two horizontal boxes share the
    // other.
    return (b == OffsetBox::ImageY || b == OffsetBox::MicrY) ? m_rememberedVertical : m_rememberedHorizontal;
}

void frmPageOffset::boxGotFocus(OffsetBox b) { remembered(b) = box(b)->text(); }

bool frmPageOffset::boxLostFocus(OffsetBox b, const QString &earlier)
{
    QLineEdit *edit = box(b);
    if (!IsOffsetInRange(edit->text())) {
        // The message box takes the focus and gives it back; that is no leaving of the box.
        if (m_checking)
            return false;
        // Set before the message box, so that any leave it causes returns at once instead of
        // nesting a second check.
        m_checking = true;
        tell(PageOffset::RangeMessage);
        // An earlier text that is itself out of range would only be refused again.
        edit->setText(IsOffsetInRange(earlier) ? earlier : QString());
        // The focus goes back to the refused box with its text selected, and m_checking is cleared
        // only after that.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        m_checking = false;
        return false;
    }
    // A good text moves the preview: the model gets the box that was left and all four current
    // texts.
    m_preview.follow(b, Texts());
    picPreview->update();
    return true;
}

void frmPageOffset::cmdDownload_Click()
{
    // A text that never left its box passes the same check before anything is sent.
    for (QLineEdit *edit : m_boxes) {
        if (!IsOffsetInRange(edit->text())) {
            tell(PageOffset::RangeMessage);
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    AppState &s = ctx.state;
    s.CommandBuffer.clear();
    s.CommandBuffer = OffsetJob(s, Texts(), m_rotate, cboImageRotate->currentIndex());
    const OutputResult result = SendOutput(ctx, s.CommandBuffer);
    // A request during the send: the program ends, without the question or the document.
    if (result.ok() && !ProgramEnding() &&
        tell(PageOffset::SentQuestion, QStringLiteral("Notification"), MsgIcon::Question, MsgButtons::YesNo,
             MsgResult::Yes) == MsgResult::Yes) {
        // The quality document is built in its own array, not in the command buffer, which is
        // cleared afterwards either way.
        QByteArray document = QualityDocE13BJob(s);
        SendOutput(ctx, document);
    }
    s.CommandBuffer.clear();
}

void frmPageOffset::WriteLines(LineSettingsText &lines) const
{
    WriteOffsetFields(lines, Texts(), cboImageRotate->currentText());
}

QString frmPageOffset::WriteFile(const QString &path)
{
    // Only values that Open takes back are written.
    for (QLineEdit *edit : m_boxes)
        if (!IsOffsetInRange(edit->text()))
            return PageOffset::RangeMessage;
    // With every box in range, the shared window writes the lines that WriteLines builds.
    return SettingsWindow::WriteFile(path);
}

bool frmPageOffset::ReadLines(const LineSettingsText &lines)
{
    OffsetTexts texts;
    int rotateIndex = 0;
    // A record that does not parse changes nothing in the window.
    if (!ReadOffsetFields(lines, m_rotate, &texts, &rotateIndex))
        return false;
    // The texts go in as they are; the preview follows a box only when it is left.
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(texts[i]);
    // Each setText above that changes a text fires textChanged, so boxChange marks the window
    // unsaved. The rotation index goes through the click handler like a user choice.
    SetListIndex(cboImageRotate, rotateIndex, [this] { cboImageRotate_Click(); });
    return true;
}

