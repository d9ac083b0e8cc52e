/*
 * Builds and runs the window that deletes soft fonts, data files or macros from the selected
 * printer. The constructor lays out a type frame, an area frame with two range boxes, and a hidden
 * progress frame. Form_Load disables the range boxes and the button and sets the secure areas by
 * ProductCode. Choosing an area enables the boxes only for Range, and the button for anything but
 * None. cmdDownload_Click checks the range, asks for confirmation, builds the body with
 * DeleteAreaBody or DeleteRangeBody, sends it as a settings job and empties CommandBuffer.
 */
#include "frmDeleteCurrentResources.h"

#include "FocusFilter.h"
#include "KeyFilter.h"
#include "modConstants.h"
#include "modOutput.h"
#include "twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsRect(left, top, width, height));
}

// The number in a range box; an empty box counts as 0.
int idOf(const QLineEdit *box) { return box->text().isEmpty() ? 0 : box->text().toInt(); }

}  // namespace

frmDeleteCurrentResources::frmDeleteCurrentResources(const LoadKey &key, AppContext &context, QWidget *parent)
    : ResourceWindow(key, context,
                     {.caption = deleteResources::Caption, .helpTopic = deleteResources::HelpTopic, .hasOpen = false,
                      .widthTwips = 5040, .heightTwips = 3000},
                     parent)
{
    setObjectName(QStringLiteral("frmDeleteCurrentResources"));
    QWidget *form = formArea();

    fraResrcType = new QGroupBox(deleteResources::TypeFrameCaption, form);
    fraResrcType->setObjectName(QStringLiteral("fraResrcType"));
    place(fraResrcType, 120, 60, 1860, 1335);
    for (int i = 0; i < 3; ++i) {
        auto *o = new QRadioButton(deleteResources::TypeCaptions.at(i), fraResrcType);
        o->setObjectName(QStringLiteral("optResrcType_%1").arg(i));
        place(o, 120, 300 + i * 330, 1650, 285);
        // toggled fires both for the button being cleared and for the one being checked. Only the
        // checked one runs the click handler, so each choice runs it once.
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optResrcType_Click(i);
        });
        optResrcType[i] = o;
    }

    frameSecFileSys = new QGroupBox(form);
    frameSecFileSys->setObjectName(QStringLiteral("frameSecFileSys"));
    place(frameSecFileSys, 2100, 60, 2820, 2175);
    for (int i = 0; i < 5; ++i) {
        auto *o = new QRadioButton(deleteResources::AreaCaptions.at(i), frameSecFileSys);
        o->setObjectName(QStringLiteral("optMemArea_%1").arg(i));
        // Rows are 360 twips apart, so Range sits at top 1740. It is only 900 wide, so the two
        // boxes at left 1080 and 1995 fit on its row.
        place(o, 120, 300 + i * 360, i == 4 ? 900 : 2580, 285);
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optMemArea_Click(i);
        });
        optMemArea[i] = o;
    }
    optMemArea[4]->setToolTip(deleteResources::RangeTip);
    const auto idBox = [this](const char *name, int left) {
        auto *box = new QLineEdit(frameSecFileSys);
        box->setObjectName(QLatin1String(name));
        place(box, left, 1725, 720, 315);
        box->setAlignment(Qt::AlignRight);
        // Five digits allow values up to 99999, above MaxID, so leaving a box must check the
        // number.
        box->setMaxLength(deleteResources::IdLength);
        KeyFilter::attach(box, {KeyChars::Digits, deleteResources::IdLength});
        return box;
    };
    txtIDfrom = idBox("txtIDfrom", 1080);
    lblDash = new QLabel(QStringLiteral("_"), frameSecFileSys);
    lblDash->setObjectName(QStringLiteral("lblDash"));
    lblDash->setAlignment(Qt::AlignCenter);
    place(lblDash, 1830, 1740, 150, 285);
    txtIDto = idBox("txtIDto", 1995);
    FocusHandlers::attach(txtIDfrom, {}, [this] { txtIDfrom_LostFocus(); });
    FocusHandlers::attach(txtIDto, {}, [this] { txtIDto_LostFocus(); });

    fraProcessing = new QGroupBox(deleteResources::ProcessingCaption, form);
    fraProcessing->setObjectName(QStringLiteral("fraProcessing"));
    place(fraProcessing, 120, 1500, 1860, 735);
    PB = new QProgressBar(fraProcessing);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, 100);
    PB->setValue(0);
    PB->setTextVisible(false);
    place(PB, 120, 330, 1620, 285);
    fraProcessing->hide();

    cmdDownload = new QPushButton(QStringLiteral("Update Printer"), form);
    cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    cmdDownload->setToolTip(QStringLiteral("Sends the information on this screen to the selected printer"));
    place(cmdDownload, 1913, 2475, 1215, 375);
    cmdDownload->setAutoDefault(true);
    connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });

    // These are checked after the handlers are connected. The area frame therefore takes the "Soft
    // Fonts" title, and optMemArea_Click(0) disables the boxes and the button from the start.
    optResrcType[0]->setChecked(true);
    optMemArea[0]->setChecked(true);
}

void frmDeleteCurrentResources::Form_Load()
{
    txtIDfrom->setEnabled(false);
    txtIDto->setEnabled(false);
    cmdDownload->setEnabled(false);
    const qint16 code = ctx.state.ProductCode;
    // Only product codes 0 to 5 are handled. Codes 1, 2 and 5 enable the two secure areas, codes
    // 0, 3 and 4 disable them, and any other code leaves them as they are.
    if (code >= 0 && code <= 5) {
        const bool secure = code == 1 || code == 2 || code == 5;
        optMemArea[1]->setEnabled(secure);
        optMemArea[2]->setEnabled(secure);
    }
    loadHelp();
}

ResourceType frmDeleteCurrentResources::selectedType() const
{
    // The button index is the ResourceType value, since TypeCaptions follows the enum's order.
    // With nothing checked it falls back to SoftFonts.
    for (int i = 0; i < 3; ++i)
        if (optResrcType[i]->isChecked())
            return ResourceType(i);
    return ResourceType::SoftFonts;
}

DeleteArea frmDeleteCurrentResources::selectedArea() const
{
    for (int i = 0; i < 5; ++i)
        if (optMemArea[i]->isChecked())
            return DeleteArea(i);
    return DeleteArea::None;
}

void frmDeleteCurrentResources::optResrcType_Click(int index)
{
    frameSecFileSys->setTitle(deleteResources::TypeCaptions.at(index));
}

void frmDeleteCurrentResources::optMemArea_Click(int index)
{
    const bool range = index == int(DeleteArea::Range);
    txtIDfrom->setEnabled(range);
    txtIDto->setEnabled(range);
    cmdDownload->setEnabled(index != int(DeleteArea::None));
}

void frmDeleteCurrentResources::txtIDfrom_LostFocus() { idBoxLeft(txtIDfrom, txtIDto); }

void frmDeleteCurrentResources::txtIDto_LostFocus() { idBoxLeft(txtIDto, txtIDfrom); }

void frmDeleteCurrentResources::idBoxLeft(QLineEdit *box, QLineEdit *partner)
{
    // Putting the focus back into one box leaves the other: that move checks nothing, so the
    // focus does not bounce between two boxes and no message comes twice.
    if (m_refocusing)
        return;
    // For example, leaving the box with "40000" shows IdMessage, clears the box and puts the focus
    // back in it.
    if (idOf(box) > deleteResources::MaxID) {
        tell(deleteResources::IdMessage, AppTitle, MsgIcon::Exclamation);
        box->clear();
        m_refocusing = true;
        box->setFocus(Qt::OtherFocusReason);
        // After the focus handlers that move queued.
        QTimer::singleShot(0, this, [this] { m_refocusing = false; });
    }
    // For example, leaving From with "12" while To is empty makes To "12", a range of one
    // identifier.
    if (partner->text().isEmpty()) {
        partner->setText(box->text());
        // Entered already: its text is selected, as on entering it.
        if (partner->hasFocus())
            partner->selectAll();
    }
}

void frmDeleteCurrentResources::cmdDownload_Click()
{
    const DeleteArea area = selectedArea();
    if (area == DeleteArea::Range) {
        const int from = idOf(txtIDfrom), to = idOf(txtIDto);
        // Both boxes must be filled, and To must be at least From and at most MaxID, which bounds
        // From too. From 5 with To 3 is refused and the focus goes to From.
        if (txtIDfrom->text().isEmpty() || txtIDto->text().isEmpty() || to < from || to > deleteResources::MaxID) {
            tell(deleteResources::RangeMessage, AppTitle, MsgIcon::None);
            txtIDfrom->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Only Yes goes on; No and Cancel leave without sending anything.
    if (tell(deleteResources::Question, deleteResources::QuestionTitle, MsgIcon::Exclamation, MsgButtons::YesNoCancel,
             MsgResult::Yes) != MsgResult::Yes)
        return;

    const ResourceType type = selectedType();
    QByteArray body;
    if (area == DeleteArea::Range) {
        PB->setValue(0);
        fraProcessing->show();
        // The body is built without returning to the event loop, so the frame must be painted now
        // or it would not appear before the build ends.
        repaint();
        body = DeleteRangeBody(ctx.state, type, idOf(txtIDfrom), idOf(txtIDto), [this](int percent) {
            // The bar repaints only when the whole percentage changes: from 0 to 999 it repaints
            // about 100 times, not 1000.
            if (percent != PB->value()) {
                PB->setValue(percent);
                PB->repaint();
            }
        });
        fraProcessing->hide();
    } else {
        body = DeleteAreaBody(ctx.state, type, area);
    }
    // The body goes out inside SettingsJob. It is held in CommandBuffer for SendOutput and emptied
    // afterwards whether or not the send worked. The confirmation shows only on success.
    ctx.state.CommandBuffer = SettingsJob(ctx.state, body);
    const OutputResult result = SendOutput(ctx, ctx.state.CommandBuffer);
    if (result.ok())
        tell(deleteResources::Confirmation);
    ctx.state.CommandBuffer.clear();
}
