/*
 * Lets the user name a firmware image file, reads it straight into a job between a head and a tail
 * taken from FirmwareJobFrame, and sends that job to the printer from the "Update Printer" button.
 * FileOpen is the gate: the button is enabled only after it has loaded a non-empty image, and
 * entering the file box disables it again. cmdDownload_Click asks for confirmation, swaps the
 * button for the wait panel, rebuilds the job if the frame has changed since loading, sends it
 * through CommandBuffer and waits while the printer flashes. m_job and m_frame always change
 * together, because loadedImage cuts the image out of m_job using the head and tail sizes stored
 * in m_frame.
 */
#include "frmFirmwareUpdate.h"

#include "clock.h"
#include "FocusFilter.h"
#include "modOutput.h"
#include "twips.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The rectangle carries four twips numbers, not pixels; TwipsRect converts them. The label is
// parented, so Qt deletes it with its parent.
QLabel *centredLabel(const QString &text, QWidget *parent, const char *name, QRect twips)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return label;
}

// The size is set in pixels, not points. WindowText is the palette role a QLabel draws its text
// with.
void darkRedBold(QLabel *label, int pixelSize)
{
    QFont f = label->font();
    f.setBold(true);
    f.setPixelSize(pixelSize);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    label->setPalette(pal);
}

}  // namespace

frmFirmwareUpdate::frmFirmwareUpdate(const LoadKey &key, AppContext &context, QWidget *parent)
    : ResourceWindow(key, context,
                     {.caption = firmware::Caption, .tag = firmware::Tag, .helpTopic = firmware::HelpTopic,
                      .widthTwips = 6300, .heightTwips = 3480},
                     parent)
{
    setObjectName(QStringLiteral("frmFirmwareUpdate"));
    QWidget *form = formArea();

    // No character is refused; Enter loads the file.
    const FileBox file = addFileBox("txtFirmwareFile", {}, [this] { FileOpen(); });
    lblFileName = file.label;
    txtFirmwareFile = file.box;
    cmdBrowse = file.browse;
    // Entering the box disables the send, so an edited name must be loaded again (Enter or Browse)
    // before it can go.
    FocusHandlers::attach(txtFirmwareFile, [this] { txtFirmwareFile_GotFocus(); });

    fraWarning = new QFrame(form);
    fraWarning->setObjectName(QStringLiteral("fraWarning"));
    fraWarning->setFrameShape(QFrame::Box);
    fraWarning->setFrameShadow(QFrame::Sunken);
    // The warning labels below are placed relative to this frame, not to the form.
    fraWarning->setGeometry(TwipsRect(120, 840, 6060, 1860));
    lblWarning = centredLabel(firmware::Warning, fraWarning, "lblWarning", QRect(60, 90, 5940, 420));
    darkRedBold(lblWarning, 19);
    lblCaution = centredLabel(firmware::Caution, fraWarning, "lblCaution", QRect(120, 540, 5820, 1230));
    lblCaution->setWordWrap(true);

    cmdDownload = new QPushButton(QStringLiteral("Update Printer"), form);
    cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    cmdDownload->setToolTip(QStringLiteral("Sends the information on this screen to the selected printer"));
    const QRect buttonTwips(2543, 2910, 1215, 375);
    cmdDownload->setGeometry(TwipsRect(buttonTwips.x(), buttonTwips.y(), buttonTwips.width(), buttonTwips.height()));
    // With autoDefault, Enter pressed while the button has focus clicks it.
    cmdDownload->setAutoDefault(true);
    connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });

    // The wait panel lies over the button and the room beside it.
    fraWait = new QFrame(form);
    fraWait->setObjectName(QStringLiteral("fraWait"));
    fraWait->setFrameShape(QFrame::Box);
    fraWait->setFrameShadow(QFrame::Sunken);
    // In twips the panel spans x 1200 to 5100 and y 2850 to 3345, which holds the button's 2543 to
    // 3758 and 2910 to 3285.
    fraWait->setGeometry(TwipsRect(1200, 2850, 3900, 495));
    lblWait = centredLabel(firmware::PleaseWait, fraWait, "lblWait", QRect(30, 30, 3840, 435));
    darkRedBold(lblWait, 13);
    fraWait->hide();

    // Tab order: Update Printer, then the file box, then Browse.
    setTabOrder(cmdDownload, txtFirmwareFile);
    setTabOrder(txtFirmwareFile, cmdBrowse);
    txtFirmwareFile->setFocus(Qt::OtherFocusReason);
}

// Nothing left in CommandBuffer from an earlier window goes with this one, and the button stays
// off until a file is loaded.
void frmFirmwareUpdate::Form_Load()
{
    repaint();
    ctx.state.CommandBuffer.clear();
    cmdDownload->setEnabled(false);
    loadHelp();
}

void frmFirmwareUpdate::txtFirmwareFile_GotFocus() { cmdDownload->setEnabled(false); }

bool frmFirmwareUpdate::FileOpen()
{
    // The trimmed name is written back only when it differs, so the box shows the name that was
    // actually read.
    const QString path = txtFirmwareFile->text().trimmed();
    if (path != txtFirmwareFile->text())
        txtFirmwareFile->setText(path);
    if (path.isEmpty())
        return false;
    // The frame comes from the current state; the file is appended after the head, and the tail is
    // added only once the image has passed the checks below.
    const JobFrame frame = FirmwareJobFrame(ctx.state);
    QByteArray job = frame.head;
    switch (AppendResourceFile(ctx, this, path, &job, frame.tail.size())) {
    case ResourceRead::Ok:
        break;
    // A name that is not found sends the focus back to the box for retyping; an unreadable file
    // leaves the focus where it is.
    case ResourceRead::NotFound:
        cmdDownload->setEnabled(false);
        txtFirmwareFile->setFocus(Qt::OtherFocusReason);
        return false;
    case ResourceRead::Unreadable:
        cmdDownload->setEnabled(false);
        return false;
    }
    // An empty image is no firmware: the printer would be told of an update that never came.
    if (job.size() == frame.head.size()) {
        cmdDownload->setEnabled(false);
        tell(firmware::EmptyFile.arg(QDir::toNativeSeparators(path)), FileErrorTitle, MsgIcon::Exclamation);
        return false;
    }
    job += frame.tail;
    m_job = std::move(job);
    // The frame is stored with the job so that loadedImage later slices with the same head and
    // tail sizes.
    m_frame = frame;
    cmdDownload->setEnabled(true);
    cmdDownload->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmFirmwareUpdate::mnuFileOpen_Click()
{
    const QString path = chooseFile(firmware::Filter);
    // An empty path means the chooser was cancelled; the box keeps its old name.
    if (path.isEmpty())
        return;
    txtFirmwareFile->setText(path);
    FileOpen();
}

void frmFirmwareUpdate::mnuFileExit_Click()
{
    ctx.state.CommandBuffer.clear();
    close();
}

void frmFirmwareUpdate::cmdDownload_Click()
{
    // Cancel is the default answer; anything but Ok returns before anything is shown or sent.
    if (tell(firmware::Question, firmware::QuestionTitle, MsgIcon::Question, MsgButtons::OkCancel, MsgResult::Cancel) !=
        MsgResult::Ok)
        return;
    // The focus leaves the button before it is hidden, so it does not fall to the file box.
    fraWait->show();
    fraWait->setFocus(Qt::OtherFocusReason);
    cmdDownload->hide();
    repaint();

    // The loaded job goes as it is (shared, not copied) unless the framing has changed since.
    if (const JobFrame frame = FirmwareJobFrame(ctx.state); frame != m_frame) {
        // The image is cut out using the old m_frame, so m_frame must be replaced only after
        // FirmwareJob has built the new job.
        m_job = FirmwareJob(ctx.state, loadedImage());
        m_frame = frame;
    }
    // CommandBuffer holds the job only during the send and is emptied afterwards.
    ctx.state.CommandBuffer = m_job;
    const OutputResult result = SendOutput(ctx, ctx.state.CommandBuffer);
    ctx.state.CommandBuffer.clear();
    // Only an image the printer took makes it flash and restart.
    const bool flashing = result.printerTried && result.spool.ok();
    if (flashing)
        ctx.platform.clock->waitWithoutInput(firmware::WaitMilliseconds, this, ClosePolicy::Drop);

    // Again the other way round: the focus goes back to the button before the panel is hidden.
    cmdDownload->show();
    cmdDownload->setFocus(Qt::OtherFocusReason);
    fraWait->hide();
    repaint();

    QStringList lines;
    // Either line, both (one per line) or none may be shown: Sent when the send succeeded, Reboot
    // when the printer took the image.
    if (result.ok())
        lines << firmware::Sent;
    if (flashing)
        lines << firmware::Reboot;
    // A step left unbegun as the program ends: nothing is told.
    if (!lines.isEmpty() && !result.notBegun)
        tell(lines.join(QLatin1Char('\n')));
}
