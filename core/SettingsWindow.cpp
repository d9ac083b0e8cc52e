/*
 * A dialog base for settings windows, configured entirely by one SettingsWindowParams. It builds
 * the File menu and an optional Update Printer button, and runs New, Open, Save, Save As, Print
 * and Exit around hooks the window provides: reset, read, write, report and job body. Files are
 * read and written in the layout the params choose, key-value or lines. FileSaved and CurrentFile
 * record whether the settings match a file on disk, and every command that would discard changes
 * first offers to save. m_unloaded makes the unload question run once per showing, whether the
 * window closes through done or its close box. The free helpers set combo boxes and edit boxes
 * with signals blocked, then call the change handler explicitly.
 */
#include "SettingsWindow.h"

#include "clock.h"
#include "clsKeyVal.h"
#include "modConstants.h"
#include "modOutput.h"
#include "settingsstore.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>


// Turns a "description|patterns|description|patterns" filter into Qt's form. Example: "Settings
// (*.cfg)|*.cfg;*.bak|All Files (*.*)|*.*" becomes "Settings (*.cfg *.bak);;All Files (*)".
QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        // A trailing "|" leaves an empty last part, which is skipped. A non-empty description with
        // no pattern part gets "*".
        if (i + 1 >= parts.size() && parts.at(i).trimmed().isEmpty())
            break;
        QString desc = parts.at(i).trimmed();
        const QString patternText = i + 1 < parts.size() ? parts.at(i + 1) : QStringLiteral("*");
        QStringList patterns;
        for (QString p : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
            if (!p.isEmpty())
                patterns << p;
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // The description's own "(...)" is replaced by the patterns Qt filters with.
        if (desc.endsWith(QLatin1Char(')'))) {
            const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
            if (open >= 0)
                desc = desc.left(open).trimmed();
        }
        out << desc + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

namespace {

// Only the shell's fields are copied; the rest of the params stay with the window.
WindowShellParams shellOf(const SettingsWindowParams &p)
{
    WindowShellParams shell;
    shell.caption = p.baseCaption;
    shell.widthTwips = p.widthTwips;
    shell.heightTwips = p.heightTwips;
    shell.resizable = p.resizable;
    shell.fileMenuCaption = p.fileMenuCaption;
    shell.helpMenu = p.helpMenu;
    shell.helpCaption = p.helpCaption;
    shell.aboutItem = p.aboutItem;
    shell.helpTopic = p.helpTopic;
    shell.helpGated = p.helpGated;
    return shell;
}

}  // namespace

// The base class is built before m_params, so shellOf reads params before the move empties it.
SettingsWindow::SettingsWindow(const LoadKey &, AppContext &context, SettingsWindowParams params, QWidget *parent)
    : WindowShell(context, shellOf(params), parent), m_params(std::move(params))
{
    // These three fields are set again in Form_Load.
    BaseCaption = m_params.baseCaption;
    Tag = m_params.tag;
    SettingsFileTag = m_params.fileTag;

    buildMenus();

    // cmdDownload exists only when the params ask for it; every later use checks it for null.
    if (m_params.hasUpdatePrinter) {
        cmdDownload = new QPushButton(QStringLiteral("Update Printer"), formArea());
        cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
        const QRect &r = m_params.updatePrinterTwips;
        cmdDownload->setGeometry(TwipsRect(r.x(), r.y(), r.width(), r.height()));
        cmdDownload->setToolTip(QStringLiteral("Sends the information on this screen to the selected printer"));
        // Not auto-default, so pressing Enter in the dialog does not send settings to the printer.
        cmdDownload->setAutoDefault(false);
        cmdDownload->setDefault(false);
        connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });
    }
}

void SettingsWindow::buildMenus()
{
    // Wraps a member-function pointer into the callback that addMenuItem attaches to the menu
    // item.
    auto item = [this](const QString &name, const MenuItemText &text, void (SettingsWindow::*handler)()) {
        return addMenuItem(mnuFile, name, text, [this, handler] { (this->*handler)(); });
    };
    auto bar = [this](const char *name) {
        QAction *a = mnuFile->addSeparator();
        a->setObjectName(QLatin1String(name));
        return a;
    };
    const SettingsWindowParams &p = m_params;
    mnuFileNew = item(QStringLiteral("mnuFileNew"), p.newItem, &SettingsWindow::mnuFileNew_Click);
    mnuFileOpen = item(QStringLiteral("mnuFileOpen"), p.openItem, &SettingsWindow::mnuFileOpen_Click);
    mnuFileBarA = bar("mnuFileBarA");
    mnuFileSave = item(QStringLiteral("mnuFileSave"), p.saveItem, &SettingsWindow::mnuFileSave_Click);
    mnuFileSaveAs = item(QStringLiteral("mnuFileSaveAs"), p.saveAsItem, &SettingsWindow::mnuFileSaveAs_Click);
    mnuFileBarB = bar("mnuFileBarB");
    // The print items and their separator exist only with hasPrint, and the second print item only
    // with a name; otherwise these members are left unset here.
    if (p.hasPrint) {
        mnuFilePrint = item(p.printName, p.printItem, &SettingsWindow::mnuFilePrint_Click);
        if (!p.secondPrintName.isEmpty())
            mnuFileSecondPrint = item(p.secondPrintName, p.secondPrintItem, &SettingsWindow::mnuFileSecondPrint_Click);
        mnuFileBarC = bar("mnuFileBarC");
    }
    mnuFileExit = item(QStringLiteral("mnuFileExit"), p.exitItem, &SettingsWindow::mnuFileExit_Click);
}

// With no ownKeys, any file passes; otherwise at least one listed key must be present in it.
bool SettingsWindow::carriesOwnKeys(const clsKeyVal &kv) const
{
    if (m_params.ownKeys.isEmpty())
        return true;
    return std::any_of(m_params.ownKeys.cbegin(), m_params.ownKeys.cend(),
                       [&kv](const QString &key) { return kv.ItemExists(key); });
}

bool SettingsWindow::carriesOwnKeys(const QString &plainText) const
{
    if (m_params.ownKeys.isEmpty())
        return true;
    return std::any_of(m_params.ownKeys.cbegin(), m_params.ownKeys.cend(),
                       [&plainText](const QString &key) { return ReadTaggedValue(plainText, key).has_value(); });
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::Form_Load()
{
    // Controls are created before New resets them. FileSaved is set true before mnuFileNew_Click,
    // so its save question returns at once without asking.
    LoadControls();
    if (cmdDownload)
        cmdDownload->setEnabled(true);
    FileSaved = true;
    CurrentFile.clear();
    SettingsFileTag = m_params.fileTag;
    Tag = m_params.tag;
    loadHelp();
    mnuFileNew_Click();
}

// Open and Unload fall back to the New question when their own text is empty.
QString SettingsWindow::SaveQuestionText(SaveQuestionFor when) const
{
    switch (when) {
    case SaveQuestionFor::Open:
        return m_params.questionOpen.isEmpty() ? m_params.questionNew : m_params.questionOpen;
    case SaveQuestionFor::Unload:
        return m_params.questionUnload.isEmpty() ? m_params.questionNew : m_params.questionUnload;
    case SaveQuestionFor::New:
        break;
    }
    return m_params.questionNew;
}

// Returns true when the command may go on. Answering Yes and then cancelling Save As still goes
// on, so the unsaved changes are dropped.
bool SettingsWindow::askToSave(SaveQuestionFor when)
{
    if (FileSaved)
        return true;
    switch (tell(SaveQuestionText(when), QStringLiteral("Notification"), MsgIcon::Information,
                 MsgButtons::YesNoCancel, MsgResult::Yes)) {
    case MsgResult::Yes:
        // A cancelled Save As goes on; a write that failed stops the command, the settings
        // being still unsaved.
        return SaveSettingsAs() != SaveOutcome::Failed;
    case MsgResult::No:
        return true;
    default:
        return false;
    }
}

bool SettingsWindow::Form_Unload()
{
    if (FileSaved)
        return true;
    // Only Yes and No are offered here, so closing is stopped only when the chosen file cannot be
    // written.
    if (tell(SaveQuestionText(SaveQuestionFor::Unload), QStringLiteral("Notification"), MsgIcon::Information,
             MsgButtons::YesNo, MsgResult::Yes) == MsgResult::Yes)
        return SaveSettingsAs() != SaveOutcome::Failed;
    return true;
}

void SettingsWindow::done(int r)
{
    // m_unloaded is set only after the question is settled, so a close that passes through both
    // done and closeEvent asks once; a refusal leaves the window open.
    if (!m_unloaded) {
        if (!Form_Unload())
            return;
        m_unloaded = true;
    }
    QDialog::done(r);
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    // Each new showing gets its own unload question.
    m_unloaded = false;
    QDialog::showEvent(event);
}

void SettingsWindow::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded) {
        if (!Form_Unload()) {
            event->ignore();
            return;
        }
        m_unloaded = true;
    }
    QDialog::closeEvent(event);
}

QString SettingsWindow::captionFor(const QString &file) const
{
    if (file.isEmpty())
        return BaseCaption;
    return BaseCaption + QStringLiteral(" - ") + QFileInfo(file).fileName();
}

void SettingsWindow::updateCaption() { setWindowTitle(captionFor(CurrentFile)); }

QString SettingsWindow::LastFolder() const { return ::LastFolder(ctx, Tag); }

void SettingsWindow::setFolder(const QString &chosenPath) { RememberFolder(ctx, Tag, chosenPath); }

void SettingsWindow::mnuFileNew_Click()
{
    if (!askToSave(SaveQuestionFor::New))
        return;
    // The caption returns to the params' base caption, without a file name.
    BaseCaption = m_params.baseCaption;
    CurrentFile.clear();
    updateCaption();
    // The options are reset first and then validated. Without newMarksSaved, FileSaved keeps
    // whatever state these two calls leave.
    ResetOptions();
    DownloadValidate();
    if (m_params.newMarksSaved)
        FileSaved = true;
}

void SettingsWindow::mnuFileOpen_Click()
{
    if (!askToSave(SaveQuestionFor::Open))
        return;
    FileDialogSpec spec;
    spec.title = QStringLiteral("Open File");
    spec.directory = LastFolder();
    spec.filter = QtFileFilter(m_params.filter);
    const QString path = ctx.platform.dialogs->openFile(this, spec);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    OpenSettingsFile(path);
}

bool SettingsWindow::OpenSettingsFile(const QString &path)
{
    // The folder is remembered even when the file is then refused.
    setFolder(path);
    const QString before = CurrentFile;
    // CurrentFile is set before the read, so the caption and any hook run during the read see the
    // new path. A failed read restores the old path.
    CurrentFile = path;
    updateCaption();

    QString error;
    const ReadStatus status = ReadFile(path, &error);
    if (status != ReadStatus::Ok) {
        // A refused file does not stay the window's file.
        CurrentFile = before;
        updateCaption();
        // Only an unreadable file reports the raw error; other statuses go through WrongFileText
        // with the window's chosen icon.
        if (status == ReadStatus::Unreadable)
            tell(QStringLiteral("The file \"%1\" could not be read: %2.").arg(QDir::toNativeSeparators(path), error),
                 m_params.fileTitle, MsgIcon::Exclamation);
        else
            tell(WrongFileText(error), m_params.fileTitle, m_params.wrongFileIcon);
        return false;
    }
    // Without openMarksSaved, neither FileSaved nor AfterOpen is touched here.
    if (m_params.openMarksSaved) {
        FileSaved = true;
        AfterOpen();
    }
    return true;
}

void SettingsWindow::AfterOpen()
{
    if (cmdDownload && cmdDownload->isEnabled())
        cmdDownload->setFocus();
}

ReadStatus SettingsWindow::ReadFile(const QString &path, QString *error)
{
    switch (m_params.layout) {
    // The steps run in order: read the whole file, unpack it with the file tag, scrambling and
    // separator, check for the window's own keys, then hand it to the window's checked reader.
    // WrongFile from the key check leaves *error as it was.
    case SettingsLayout::KeyVal: {
        QByteArray bytes;
        if (const QString e = ReadWholeFile(path, &bytes); !e.isEmpty()) {
            *error = e;
            return ReadStatus::Unreadable;
        }
        clsKeyVal kv;
        const ReadStatus st =
            kv.DepersistBytes(std::move(bytes), SettingsFileTag, m_params.scrambled, m_params.separator);
        if (st != ReadStatus::Ok) {
            *error = kv.lastError();
            return st;
        }
        if (!carriesOwnKeys(kv))
            return ReadStatus::WrongFile;
        return ReadKeyValChecked(kv) ? ReadStatus::Ok : ReadStatus::Corrupt;
    }
    case SettingsLayout::Lines: {
        LineSettingsText lines;
        const ReadStatus st = lines.read(path, SettingsFileTag, error);
        if (st != ReadStatus::Ok)
            return st;
        return ReadLines(lines) ? ReadStatus::Ok : ReadStatus::Corrupt;
    }
    // Custom has no reader here and ends in the refusal below, reported as Unreadable.
    case SettingsLayout::Custom:
        break;
    }
    *error = QStringLiteral("this window cannot read settings files");
    return ReadStatus::Unreadable;
}

// Returns an empty string on success, else the reason the write failed.
QString SettingsWindow::WriteFile(const QString &path)
{
    switch (m_params.layout) {
    case SettingsLayout::KeyVal: {
        clsKeyVal kv;
        WriteKeyVal(kv);
        return kv.Persist(m_params.fileTitle, path, SettingsFileTag, m_params.scrambled, *ctx.platform.random,
                          m_params.separator);
    }
    case SettingsLayout::Lines: {
        LineSettingsText lines;
        WriteLines(lines);
        // A lines file that fails validation is never written to disk.
        if (const QString e = lines.validate(); !e.isEmpty())
            return e;
        return WriteFileSafely(path, lines.toBytes(SettingsFileTag), m_params.ownerOnly);
    }
    case SettingsLayout::Custom:
        break;
    }
    return QStringLiteral("This window cannot write settings files.");
}

// Example: the reason "disk full" gets a trailing period and goes on the line after the quoted
// native path.
QString SaveFailedMessage(const QString &path, const QString &reason)
{
    QString why = reason;
    if (!why.endsWith(QLatin1Char('.')))
        why += QLatin1Char('.');
    return QStringLiteral("The settings could not be saved to \"%1\".\n%2").arg(QDir::toNativeSeparators(path), why);
}

SettingsWindow::SaveOutcome SettingsWindow::writeSettings(const QString &path)
{
    if (const QString e = WriteFile(path); !e.isEmpty()) {
        // The message title falls back to the base caption when the params give no file title.
        tell(SaveFailedMessage(path, e), m_params.fileTitle.isEmpty() ? BaseCaption : m_params.fileTitle,
             MsgIcon::Exclamation);
        return SaveOutcome::Failed;
    }
    FileSaved = true;
    return SaveOutcome::Saved;
}

SettingsWindow::SaveOutcome SettingsWindow::SaveSettings()
{
    // With no current file, Save behaves as Save As.
    if (CurrentFile.isEmpty())
        return SaveSettingsAs();
    return writeSettings(CurrentFile);
}

SettingsWindow::SaveOutcome SettingsWindow::SaveSettingsAs()
{
    FileDialogSpec spec;
    spec.title = QStringLiteral("Save File");
    spec.directory = LastFolder();
    spec.fileName = CurrentFile;
    // A separate Save As filter is used when set, else the Open filter.
    spec.filter = QtFileFilter(m_params.saveAsFilter.isEmpty() ? m_params.filter : m_params.saveAsFilter);
    const QString path = ctx.platform.dialogs->saveFile(this, spec);
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    // Only a file that was written becomes the window's file and folder.
    const SaveOutcome outcome = writeSettings(path);
    // A failed write leaves the previous file, folder and caption in place.
    if (outcome == SaveOutcome::Saved) {
        setFolder(path);
        CurrentFile = path;
        updateCaption();
    }
    return outcome;
}

void SettingsWindow::mnuFileSave_Click() { SaveSettings(); }

void SettingsWindow::mnuFileSaveAs_Click() { SaveSettingsAs(); }

void SettingsWindow::mnuFilePrint_Click()
{
    // The printer is chosen first; cancelling stops before any report is built.
    const std::optional<QString> printer = ctx.platform.dialogs->choosePrinter(this, QStringLiteral("Page Setup"));
    if (!printer)
        return;
    ReportForm form(12240, m_params.reportHeightTwips);
    form.caption = BaseCaption;
    // A false BuildReport aborts without a message.
    if (!BuildReport(form))
        return;
    // These labels are filled after BuildReport. A form without them makes setText return false,
    // and nothing is changed.
    form.setText(QStringLiteral("lblFileName"), CurrentFile);
    form.setText(QStringLiteral("lblDateTime"), ReportDateTimeText(ctx.platform.clock->now()));
    // An empty ReportInfoText leaves lblInfo as BuildReport set it.
    if (const QString info = ReportInfoText(); !info.isEmpty())
        form.setText(QStringLiteral("lblInfo"), info);
    QString error;
    // The message is shown only with a reason, so printing stopped because the program is ending
    // stays silent.
    if (!PrintReportForm(ctx, *printer, form, &error) && !error.isEmpty())
        tell(QStringLiteral("The report could not be printed on \"%1\": %2.").arg(*printer, error), BaseCaption,
             MsgIcon::Exclamation);
}

void SettingsWindow::mnuFileExit_Click()
{
    if (m_params.exitClearsCommandBuffer)
        ctx.state.CommandBuffer.clear();
    OnExit();
    // reject goes through done, so Exit still asks about unsaved changes and can be stopped there.
    reject();
}

void SettingsWindow::UpdatePrinterProperties()
{
    // The window's job body, with its "<esc>" placeholders replaced, is wrapped by SettingsJob and
    // stored in CommandBuffer, which cmdDownload_Click then sends.
    ctx.state.CommandBuffer = SettingsJob(ctx.state, ReplaceEscPlaceholder(JobBody()));
}

void SettingsWindow::cmdDownload_Click()
{
    UpdatePrinterProperties();
    const OutputResult result = SendOutput(ctx, ctx.state.CommandBuffer);
    AfterSend(result);
}

void SettingsWindow::AfterSend(const OutputResult &result)
{
    // Confirmation appears only after a successful send, and only when the params give its text.
    if (result.ok() && !m_params.confirmation.isEmpty())
        tell(m_params.confirmation);
}

QFrame *SettingsWindow::addSeparatorLine(int x1, int x2, int y)
{
    auto *line = new QFrame(formArea());
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);
    // The line is a fixed 2 pixels tall, the height of a sunken one-pixel rule.
    line->setGeometry(TwipsToPixels(x1), TwipsToPixels(y), TwipsToPixels(x2 - x1), 2);
    return line;
}

// ---- helpers ----

void FillList(QComboBox *list, const OptionPairTable &table, int visibleEntries)
{
    // Blocking signals keeps clearing and refilling the list from firing its change handlers.
    const QSignalBlocker block(list);
    list->clear();
    const QStringList captions = table.captions();
    // A negative visibleEntries shows every caption; otherwise only the first n are shown. For
    // example, 3 on a five-entry table shows entries 0 to 2. List index k stays table entry k
    // either way, which OptionCommand relies on.
    list->addItems(visibleEntries >= 0 ? captions.first(std::min<qsizetype>(visibleEntries, captions.size())) : captions);
}

void SetListIndex(QComboBox *list, int index, const std::function<void()> &onClick)
{
    {
        // The blocker covers only the change of index, so onClick runs exactly once, even when the
        // index did not change.
        const QSignalBlocker block(list);
        list->setCurrentIndex(index);
    }
    if (onClick)
        onClick();
}

bool SelectListCaption(QComboBox *list, const QString &text, const std::function<void()> &onClick)
{
    // Matches the whole caption with case significant; a miss leaves the list and its handler
    // untouched.
    const int found = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0)
        return false;
    SetListIndex(list, found, onClick);
    return true;
}

void SetBoxText(QLineEdit *box, const QString &text, const std::function<void()> &onChange)
{
    {
        const QSignalBlocker block(box);
        box->setText(text);
    }
    if (onChange)
        onChange();
}

QByteArray OptionCommand(const QComboBox *list, const OptionPairTable &table)
{
    // No selection (-1) or the first entry gives an empty command, so the job adds nothing for
    // this list.
    return table.command(list->currentIndex());
}
