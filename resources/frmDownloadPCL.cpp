/*
 * Sends one file of any kind. The file box names it, and the three check boxes pick the framing
 * pieces PiecesJobFrame puts around it. cmdDownload_Click builds head, file bytes and tail in
 * ctx.state.CommandBuffer, then calls SendOutput. That buffer is shared state, cleared on load, on
 * Exit, after a failed read and after each send. Focus_GotFocus opens the file chooser and then
 * focuses Download.
 */
#include "frmDownloadPCL.h"

#include "FocusFilter.h"
#include "modOutput.h"
#include "twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Geometry is given in twips and converted with TwipsRect.
QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, QRect twips)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return box;
}

}  // namespace

frmDownloadPCL::frmDownloadPCL(const LoadKey &key, AppContext &context, QWidget *parent)
    : ResourceWindow(key, context,
                     {.caption = downloadPCL::Caption, .tag = downloadPCL::Tag, .helpTopic = downloadPCL::HelpTopic,
                      .openAtShow = true, .widthTwips = 6300, .heightTwips = 2700},
                     parent)
{
    setObjectName(QStringLiteral("frmDownloadPCL"));
    QWidget *form = formArea();

    // Enter in the file box moves on as Tab does; it does not send.
    const FileBox file = addFileBox("txtPCLFile", downloadPCL::RefusedChars, [this] { focusNextChild(); });
    lblFileName = file.label;
    txtPCLFile = file.box;
    cmdBrowse = file.browse;
    // Leaving the box trims spaces off the path.
    FocusHandlers::attach(txtPCLFile, {}, [this] { txtPCLFile_LostFocus(); });

    chkUEL = checkBox(form, "chkUEL", QStringLiteral("Include job initialize and job exit data to file"),
                      QRect(120, 900, 6000, 285));
    chkAdmin = checkBox(form, "chkAdmin", QStringLiteral("Include Administrator and Password data to file"),
                        QRect(120, 1230, 6000, 285));
    fraDownload = new QFrame(form);
    fraDownload->setObjectName(QStringLiteral("fraDownload"));
    fraDownload->setFrameShape(QFrame::Box);
    fraDownload->setFrameShadow(QFrame::Sunken);
    fraDownload->setGeometry(TwipsRect(60, 1530, 6180, 450));
    // chkDownload is a child of fraDownload, so its position is measured inside the frame.
    chkDownload =
        checkBox(fraDownload, "chkDownload", QStringLiteral("Include NVRAM download enter and exit data to file"),
                 QRect(60, 90, 6000, 285));

    cmdDownload = new QPushButton(QStringLiteral("Download"), form);
    cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    cmdDownload->setGeometry(TwipsRect(2543, 2160, 1215, 375));
    cmdDownload->setAutoDefault(true);  // Enter on the focused button sends
    connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });

    // Tab runs file box, Download, Admin, NVRAM box, UEL, Browse, which is not the order the
    // widgets were made in.
    setTabOrder(txtPCLFile, cmdDownload);
    setTabOrder(cmdDownload, chkAdmin);
    setTabOrder(chkAdmin, chkDownload);
    setTabOrder(chkDownload, chkUEL);
    setTabOrder(chkUEL, cmdBrowse);
}

void frmDownloadPCL::Form_Load()
{
    repaint();
    ctx.state.CommandBuffer.clear();
    loadHelp();
    const qint16 code = ctx.state.ProductCode;
    // Codes 0 and 4 disable the login and NVRAM boxes, and codes 1, 2, 3 and 5 enable them. Any
    // other code leaves them as they were.
    if (code == 0 || code == 4) {
        chkAdmin->setEnabled(false);
        chkDownload->setEnabled(false);
    } else if (code >= 1 && code <= 5) {
        chkAdmin->setEnabled(true);
        chkDownload->setEnabled(true);
    }
}

void frmDownloadPCL::Focus_GotFocus()
{
    mnuFileOpen_Click();
    // Download is auto-default, so Enter then sends.
    cmdDownload->setFocus(Qt::OtherFocusReason);
}

void frmDownloadPCL::txtPCLFile_LostFocus()
{
    const QString trimmed = txtPCLFile->text().trimmed();
    // The text is set only when trimming changed it.
    if (trimmed != txtPCLFile->text())
        txtPCLFile->setText(trimmed);
}

void frmDownloadPCL::mnuFileOpen_Click()
{
    const QString path = chooseFile(downloadPCL::Filter);
    // An empty result leaves the box as it was.
    if (!path.isEmpty())
        txtPCLFile->setText(path);
}

void frmDownloadPCL::mnuFileExit_Click()
{
    ctx.state.CommandBuffer.clear();
    close();
}

void frmDownloadPCL::cmdDownload_Click()
{
    // A click can come before the box's own focus-out has run: the path used is the trimmed one.
    txtPCLFile_LostFocus();
    const QString path = txtPCLFile->text();
    if (path.isEmpty()) {
        tell(downloadPCL::NoFileMessage, AppTitle, MsgIcon::None);
        return;
    }
    FileFraming framing;
    framing.jobHeader = chkUEL->isChecked();
    framing.login = chkAdmin->isChecked();
    framing.bracket = chkDownload->isChecked();
    // The file is read straight into its job.
    const JobFrame frame = PiecesJobFrame(ctx.state, framing);
    ctx.state.CommandBuffer = frame.head;
    // The file bytes go after the head; the tail is appended only after a good read.
    switch (AppendResourceFile(ctx, this, path, &ctx.state.CommandBuffer, frame.tail.size())) {
    case ResourceRead::Ok:
        break;
    // A missing file empties the buffer and returns the focus to the file box for another path. An
    // unreadable file only empties the buffer.
    case ResourceRead::NotFound:
        ctx.state.CommandBuffer.clear();
        txtPCLFile->setFocus(Qt::OtherFocusReason);
        return;
    case ResourceRead::Unreadable:
        ctx.state.CommandBuffer.clear();
        return;
    }
    ctx.state.CommandBuffer += frame.tail;
    const OutputResult result = SendOutput(ctx, ctx.state.CommandBuffer);
    if (result.ok())
        tell(downloadPCL::Confirmation);
    // The buffer is cleared whether or not the send worked; the confirmation shows only when it
    // did.
    ctx.state.CommandBuffer.clear();
}
