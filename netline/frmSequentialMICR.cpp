/*
 * Builds the sequential MICR window on SettingsWindow: the constructor lays out five digit boxes,
 * a note frame and the wizard buttons in twips, and every edit of a box reruns DownloadValidate.
 * values() gathers the boxes into one SequentialValues, which feeds the job in CommandBuffer, the
 * settings file, the report and the client profile; setValues, ReadFile and applyProfile write
 * values back into the boxes. SetWizardLayout swaps the standalone menus and buttons for Back,
 * Cancel and Next. closeHandler runs once per showing: it asks the save question only outside the
 * wizard, then ends the wizard.
 */
#include "frmSequentialMICR.h"

#include "frmSequentialMICRPrint.h"
#include "netKeys.h"
#include "netlineRunState.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace seqmicr;

namespace {

// The window's fixed settings: a custom layout, owner-only files tagged FileTag, and a 5415 by
// 4035 twips window with "Update Printer" at 3840,3480, the same row as Back, Cancel and Next.
SettingsWindowParams sequentialParams()
{
    SettingsWindowParams p;
    p.baseCaption = Caption;
    p.tag = Caption;
    p.fileTag = FileTag;
    p.filter = Filter;
    p.fileTitle = Caption;
    p.questionNew = SaveQuestion;
    p.layout = SettingsLayout::Custom;
    p.scrambled = true;
    p.ownerOnly = true;
    p.confirmation = Confirmation;
    p.updatePrinterTwips = QRect(3840, 3480, 1335, 375);
    p.wrongFileIcon = MsgIcon::Exclamation;
    p.widthTwips = 5415;
    p.heightTwips = 4035;
    p.saveAsItem = {QStringLiteral("Save &As ...")};
    p.exitItem = {QStringLiteral("&Exit")};
    p.helpMenu = HelpMenu::About;
    p.aboutItem = {QStringLiteral("About")};
    return p;
}

}  // namespace

frmSequentialMICR::frmSequentialMICR(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, sequentialParams(), parent)
{
    setObjectName(QStringLiteral("frmSequentialMICR"));
    QWidget *form = formArea();

    // The rows: label and box.
    struct Row {
        QLabel *&label;
        QLineEdit *&box;
        const char *labelName, *boxName, *caption, *tip;
        int typedLimit;
    };
    // Every row takes TypedLimit as its typing limit except the previous check number, which takes
    // PrevCheckTypedLimit.
    const Row rows[] = {
        {lblField, edtField, "lblField", "edtField", "Field Number", "Set the Check Number field to be selected",
         TypedLimit},
        {lblPosition, edtPosition, "lblPosition", "edtPosition", "Position",
         "Set the first position of the Check Number field to be selected", TypedLimit},
        {lblLength, edtLength, "lblLength", "edtLength", "Length", nullptr, TypedLimit},
        {lblPrevCheckNum, edtPrevCheckNum, "lblPrevCheckNum", "edtPrevCheckNum", "Previous Check #",
         "Set the previous check number that has printed to be saved", PrevCheckTypedLimit},
        {lblSavePer, edtSavePer, "lblSavePer", "edtSavePer", "Save Period", nullptr, TypedLimit},
    };
    // Rows start at 360 twips and step 420, so the boxes sit at 360, 780, 1200, 1620 and 2040. The
    // last one ends at 2355, above the note frame at 2460. Each label sits 60 twips lower than its
    // box so it lines up with the box's text.
    int y = 360;
    for (const Row &r : rows) {
        r.label = new QLabel(QLatin1String(r.caption), form);
        r.label->setObjectName(QLatin1String(r.labelName));
        r.label->setGeometry(TwipsRect(480, y + 60, 1560, 255));
        r.box = new QLineEdit(form);
        r.box->setObjectName(QLatin1String(r.boxName));
        r.box->setGeometry(TwipsRect(2160, y, 1455, 315));
        if (r.tip)
            r.box->setToolTip(QLatin1String(r.tip));
        r.label->setBuddy(r.box);
        // Only netkeys::Digits, that is digits and ":", can be typed, up to the row's limit.
        KeyFilter::attach(r.box, KeyFilterRule{netkeys::Digits, r.typedLimit});
        // Any text change, typed or set from code, reruns DownloadValidate, so the button state
        // follows the boxes.
        connect(r.box, &QLineEdit::textChanged, this, [this] { DownloadValidate(); });
        y += 420;
    }

    fraNote = new QGroupBox(form);
    fraNote->setObjectName(QStringLiteral("fraNote"));
    fraNote->setGeometry(TwipsRect(240, 2460, 4935, 855));
    lblNote = new QLabel(NoteText, fraNote);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblNote->setGeometry(TwipsRect(120, 120, 4695, 615));

    // Buttons are made without auto-default, so only cmdDownload answers Enter.
    const auto button = [form](QPushButton *&b, const char *name, const QString &caption, const QRect &twips) {
        b = new QPushButton(caption, form);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
        b->setAutoDefault(false);
    };
    button(btnDefaults, "btnDefaults", QStringLiteral("Defaults"), QRect(240, 3480, 1215, 375));
    btnDefaults->setToolTip(QStringLiteral("Reset the sequential MICR settings back to defaults"));
    // Back shares the Defaults rectangle; SetWizardLayout shows exactly one of the two at a time.
    button(btnBack, "btnBack", QStringLiteral("<< Back"), QRect(240, 3480, 1215, 375));
    button(btnCancel, "btnCancel", QStringLiteral("Cancel"), QRect(2100, 3480, 1215, 375));
    button(btnNext, "btnNext", QStringLiteral("Next >>"), QRect(3960, 3480, 1215, 375));
    cmdDownload->setDefault(true);  // Enter presses "Update Printer"

    mnuFileSaveAsDef = new QAction(QStringLiteral("Save As &Default"), mnuFile);
    mnuFileSaveAsDef->setObjectName(QStringLiteral("mnuFileSaveAsDef"));
    // The item goes into the File menu just before mnuFileBarB.
    mnuFile->insertAction(mnuFileBarB, mnuFileSaveAsDef);

    connect(mnuFileSaveAsDef, &QAction::triggered, this, [this] { mnuFileSaveAsDef_Click(); });
    connect(btnDefaults, &QPushButton::clicked, this, [this] { btnDefaults_Click(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBack_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNext_Click(); });

    // The loop chains consecutive pairs, so ten widgets take nine setTabOrder calls.
    const QList<QWidget *> order = {edtField, edtPosition, edtLength, edtPrevCheckNum, edtSavePer,
                                    btnDefaults, cmdDownload, btnBack, btnCancel, btnNext};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

frmSequentialMICR::~frmSequentialMICR() = default;

NetlineRunState &frmSequentialMICR::run() const { return ctx.run.get<NetlineRunState>(); }

SequentialValues frmSequentialMICR::values() const
{
    return {edtField->text(), edtPosition->text(), edtLength->text(), edtPrevCheckNum->text(), edtSavePer->text()};
}

void frmSequentialMICR::setValues(const SequentialValues &v)
{
    // In the order the file is read; a box whose text changes runs DownloadValidate.
    edtField->setText(v.field);
    edtPosition->setText(v.position);
    edtPrevCheckNum->setText(v.prevCheckNum);
    edtLength->setText(v.length);
    edtSavePer->setText(v.savePeriod);
}

void frmSequentialMICR::setBoxTextAsTyped(QLineEdit *box, const QString &text)
{
    SetBoxText(box, SequentialBoxValue(text, ctx.state.NoChange), [this] { DownloadValidate(); });
}

void frmSequentialMICR::applyProfile(const SequentialValues &part)
{
    // Disabled boxes keep their text. The DownloadValidate runs inside setBoxTextAsTyped leave
    // FileSaved false whenever a value is not empty, which is why FileSaved is set only after the
    // loop.
    for (const auto &[box, value] :
         {std::pair{edtField, part.field}, std::pair{edtPosition, part.position}, std::pair{edtLength, part.length},
          std::pair{edtPrevCheckNum, part.prevCheckNum}, std::pair{edtSavePer, part.savePeriod}})
        if (box->isEnabled())
            setBoxTextAsTyped(box, value);
    FileSaved = true;
}

// ---- load, New, change rule ----

void frmSequentialMICR::LoadControls()
{
    // Loading starts from the idle values and the standalone layout. Defaults is enabled only when
    // the default file exists at that moment.
    setValues(SequentialValues::idle(ctx.state.NoChange));
    SetWizardLayout(false);
    DefaultFile = ctx.state.UserDataDir + QLatin1Char('/') + DefaultFileName;
    btnDefaults->setEnabled(QFileInfo::exists(DefaultFile));
}

void frmSequentialMICR::ResetOptions() { setValues(SequentialValues::idle(ctx.state.NoChange)); }

void frmSequentialMICR::DownloadValidate()
{
    // If only Field holds "3", "Update Printer" is enabled and FileSaved is false, so closing asks
    // to save. With every box empty, it is the other way round.
    const bool allEmpty = values().allEmpty();
    cmdDownload->setEnabled(!allEmpty);
    FileSaved = allEmpty;
}

// ---- job ----

void frmSequentialMICR::UpdatePrinterProperties() { ctx.state.CommandBuffer = SequentialJob(ctx.state, values()); }

// Only builds CommandBuffer; sending it is up to the caller.
void frmSequentialMICR::UpdatePrinter() { UpdatePrinterProperties(); }

// ---- files ----

QString frmSequentialMICR::WriteFile(const QString &path)
{
    // The five values become records under FileTag. An empty result means the file was written;
    // otherwise the result is the reason it was not.
    return WriteNetSettings(path, FileTag, SequentialRecords(values()), *ctx.platform.random);
}

ReadStatus frmSequentialMICR::ReadFile(const QString &path, QString *error)
{
    SequentialValues v;
    const ReadStatus st = ReadSequentialFile(path, ctx.state.NoChange, &v, error);
    // The boxes change only on Ok; a wrong, corrupt or unreadable file leaves them as they were.
    if (st == ReadStatus::Ok)
        setValues(v);
    return st;
}

void frmSequentialMICR::mnuFileSaveAsDef_Click()
{
    QString e;
    // A missing user data folder is created owner-only first. If that fails, the write is skipped
    // and the reason is shown the same way as a failed write.
    if (!QFileInfo(ctx.state.UserDataDir).isDir())
        e = MakeOwnerOnlyFolder(ctx.state.UserDataDir);
    if (e.isEmpty())
        e = WriteFile(DefaultFile);
    if (!e.isEmpty()) {
        tell(SaveFailedMessage(DefaultFile, e), Caption, MsgIcon::Exclamation);
        return;
    }
    // Marked saved only after the default file was written.
    FileSaved = true;
}

void frmSequentialMICR::btnDefaults_Click()
{
    // If the default file has disappeared since loading, the user is told and the button is
    // disabled.
    if (!QFileInfo::exists(DefaultFile)) {
        tell(WrongFileMessage, Caption, MsgIcon::Exclamation);
        btnDefaults->setEnabled(false);
        return;
    }
    SequentialValues v;
    QString error;
    bool tagFound = false;
    switch (ReadSequentialFile(DefaultFile, ctx.state.NoChange, &v, &error, &tagFound)) {
    case ReadStatus::Ok:
        setValues(v);
        return;
    case ReadStatus::Unreadable:
        // Kept: it may read another time.
        tell(QStringLiteral("The file \"%1\" could not be read: %2.").arg(QDir::toNativeSeparators(DefaultFile), error),
             Caption, MsgIcon::Exclamation);
        return;
    // Every other read status ends here with the wrong-file message and the button disabled.
    default:
        tell(WrongFileMessage, Caption, MsgIcon::Exclamation);
        // Only a file that is not one of the tagged settings files is ours to remove.
        if (!tagFound)
            QFile::remove(DefaultFile);
        btnDefaults->setEnabled(false);
        return;
    }
}

// ---- report ----

bool frmSequentialMICR::BuildReport(ReportForm &form)
{
    // The report always builds; the values go in as typed, not checked.
    frmSequentialMICRPrint::Form_Load(form, ctx.state, values());
    return true;
}

QString frmSequentialMICR::ReportInfoText() const { return frmSequentialMICRPrint::ReportInfoText(); }

// ---- wizard ----

void frmSequentialMICR::SetWizardLayout(bool on)
{
    // Recorded for wizardLayout(), which the other pages can query.
    m_wizardLayout = on;
    for (QPushButton *b : {btnBack, btnNext, btnCancel})
        b->setVisible(on);
    // In the wizard the File menu, Help and the whole menu bar are hidden, along with "Update
    // Printer" and Defaults.
    mnuFile->menuAction()->setVisible(!on);
    mnuHelp->setVisible(!on);
    menuBar->setVisible(!on);
    cmdDownload->setVisible(!on);
    btnDefaults->setVisible(!on);
}

void frmSequentialMICR::btnBack_Click() { WizardStep(ctx, this, WizardPage::Start); }

void frmSequentialMICR::btnNext_Click()
{
    // The e-mail page is put into its wizard layout before the step shows it.
    ctx.run.get<WizardPages>().setWizardLayout(ctx, WizardPage::Email);
    WizardStep(ctx, this, WizardPage::Email);
}

void frmSequentialMICR::btnCancel_Click() { EndWizard(ctx); }

// ---- closing ----

bool frmSequentialMICR::closeHandler()
{
    // A second close in the same showing returns at once without asking again, for example done()
    // after closeEvent or WizardUnload after EndWizard; showEvent clears the flag.
    if (m_closeHandlerRan)
        return true;
    // In the wizard, marking the window saved beforehand keeps Form_Unload from asking the save
    // question.
    if (run().isFromWizard)
        FileSaved = true;
    // When Form_Unload refuses, the flag stays clear, so the next attempt to close asks again.
    if (!Form_Unload())
        return false;
    m_closeHandlerRan = true;
    FileSaved = true;
    // In every mode: the wizard ends, its later pages are unloaded, and so is this window when
    // it is the wizard's page.
    EndWizard(ctx);
    return true;
}

// Both done() and closeEvent pass through closeHandler; a refused close leaves the window open.
void frmSequentialMICR::done(int r)
{
    if (!closeHandler())
        return;
    SettingsWindow::done(r);
}

void frmSequentialMICR::closeEvent(QCloseEvent *event)
{
    if (!closeHandler()) {
        event->ignore();
        return;
    }
    SettingsWindow::closeEvent(event);
}

void frmSequentialMICR::showEvent(QShowEvent *event)
{
    // Each new showing gets a fresh close handler.
    m_closeHandlerRan = false;
    SettingsWindow::showEvent(event);
}
