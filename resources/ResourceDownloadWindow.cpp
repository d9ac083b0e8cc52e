/*
 * Builds the window that sends macro, form, font or data files to the printer as one job, and the
 * two row descriptions that set its texts, file filter, resource kind and ID field. Choosing files
 * fills the folder box and list, draws a first ID and enables the storage options that suit the
 * product code. Pressing the download button checks the ID range, then builds the job in the
 * shared command buffer from a head, one block per readable file and a tail, and sends it. Each
 * file that goes in takes the next ID, and the window and the application state keep that ID in
 * step.
 */
#include "ResourceDownloadWindow.h"

#include "ending.h"
#include "files.h"
#include "FocusFilter.h"
#include "KeyFilter.h"
#include "modOutput.h"
#include "SettingsWindow.h"
#include "twips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QFileInfo>
#include <algorithm>
#include <new>

// The row for macros and forms. The ID it uses lives in AppState's MacroID member, reached through
// a pointer to member, so the value outlives the window.
ResourceWindowRow MacroWindowRow()
{
    ResourceWindowRow r;
    // Pairs of label and pattern separated by "|", in the form QtFileFilter converts when the open
    // dialog is shown.
    r.filter = QStringLiteral("Macro / Form Files (*.pcl;*.mac;*.frm;*.ovl)|*.pcl;*.mac;*.frm;*.ovl|All Files (*.*)|*.*");
    r.kind = ResourceKind::Macro;
    r.sharedId = &AppState::MacroID;
    r.idBoxName = QStringLiteral("txtMacroID");
    r.idLabelName = QStringLiteral("lblMacroID");
    r.folderTip = QStringLiteral("Location of form and macro files to be downloaded to the printer");
    r.listTip = QStringLiteral("List of form and macro files to be downloaded to the printer");
    r.idFrameTip = QStringLiteral("The first form or macro ID number to be used - automatically increments for next form or macro");
    r.idBoxTip = QStringLiteral("valid ID range is 0 to 32767");
    r.nothingChosen = QStringLiteral("Please click Open from the File menu to select Macros / Forms.");
    r.overflow = QStringLiteral("Macro ID will exceed maximum value of 32767.") + QLatin1Char('\n') + QStringLiteral("Please adjust to accomodate total number of Macros selected.");
    r.badId = QStringLiteral("Macro ID is not within the valid range of 0 to 32767.") + QLatin1Char('\n') + QStringLiteral("Reverting to previous Macro ID value.");
    r.confirmation = QStringLiteral("The Macros / Forms have been sent to the selected printer.");
    return r;
}

// The same row for soft fonts, keeping its ID in AppState's FontID member.
ResourceWindowRow SoftFontWindowRow()
{
    ResourceWindowRow r;
    r.filter = QStringLiteral("Font Files (*.sfp;*.sfl;*.z15)|*.sfp;*.sfl;*.z15|All Files (*.*)|*.*");
    r.kind = ResourceKind::SoftFont;
    r.sharedId = &AppState::FontID;
    r.idBoxName = QStringLiteral("txtFontID");
    r.idLabelName = QStringLiteral("lblFontID");
    r.folderTip = QStringLiteral("Location of font files to be downloaded to the printer");
    r.listTip = QStringLiteral("List of font files to be downloaded to the printer");
    r.idFrameTip = QStringLiteral("The first font ID number to be used - automatically increments for next font");
    r.idBoxTip = QStringLiteral("valid ID range is 0 to 32767");
    r.nothingChosen = QStringLiteral("Please click Open from the File menu to select Fonts.");
    r.overflow = QStringLiteral("Font ID will exceed maximum value of 32767.") + QLatin1Char('\n') + QStringLiteral("Please adjust to accomodate total number of Fonts selected.");
    r.badId = QStringLiteral("The Font ID is not within the valid range of 0 to 32767.") + QLatin1Char('\n') + QStringLiteral("Reverting to previous Font ID value.");
    r.confirmation = QStringLiteral("The Fonts have been sent to the selected printer.");
    return r;
}

namespace {

// Five digits, enough for the largest ID, 32767.
constexpr int IdMaxLength = 5;

QRect twips(int x, int y, int w, int h) { return TwipsRect(x, y, w, h); }

}  // namespace

// An empty list gives an empty folder, which cmdDownload_Click takes as nothing chosen. The folder
// comes from the first path only and always ends in "/", so folder + name rebuilds each path. For
// example, "/a/b/x.mac" gives folder "/a/b/" and name "x.mac".
ChosenFiles SplitChosenFiles(const QStringList &paths)
{
    ChosenFiles chosen;
    if (paths.isEmpty())
        return chosen;
    chosen.folder = QFileInfo(paths.constFirst()).absolutePath();
    if (!chosen.folder.endsWith(QLatin1Char('/')))
        chosen.folder += QLatin1Char('/');
    for (const QString &p : paths)
        chosen.names << QFileInfo(p).fileName();
    return chosen;
}

// Maps a rule and product code to the enabled state of three options and the one to select, where
// -1 selects none. Codes outside 0..5 give no gating for Stored and Data, and PlainFont never has
// gating. For example, Stored with code 3 enables the second and third options and selects index
// 1, and Data with code 0 enables nothing.
std::optional<OptionGating> OptionsFor(OptionRule rule, int code)
{
    const bool known = code >= 0 && code <= 5;
    switch (rule) {
    case OptionRule::Stored:
        if (!known)
            return std::nullopt;
        if (code == 0 || code == 4)
            return OptionGating{{false, false, true}, 2};
        if (code == 3)
            return OptionGating{{false, true, true}, 1};
        return OptionGating{{true, true, true}, 1};
    case OptionRule::Data:
        if (!known)
            return std::nullopt;
        if (code == 0 || code == 4)
            return OptionGating{{false, false, false}, -1};
        if (code == 3)
            return OptionGating{{false, true, false}, 1};
        return OptionGating{{true, true, false}, 1};
    case OptionRule::PlainMacro:
        // PlainMacro ignores the code, so it applies even when the code is unknown.
        return OptionGating{{true, true, false}, 0};
    case OptionRule::PlainFont:
        return std::nullopt;
    }
    return std::nullopt;
}

ResourceDownloadWindow::ResourceDownloadWindow(const LoadKey &key, AppContext &context, ResourceWindowRow row,
                                               QWidget *parent)
    : ResourceWindow(key, context,
                     {.caption = row.caption, .tag = row.tag, .helpTopic = QStringLiteral("2"), .openAtShow = true,
                      .widthTwips = 6000, .heightTwips = 3600, .helpShown = row.helpShown},
                     parent),
      m_row(std::move(row))
{
    setObjectName(m_row.name);
    QWidget *form = formArea();

    Focus = new QLineEdit(form);
    Focus->setObjectName(QStringLiteral("Focus"));
    Focus->setFrame(false);
    Focus->setGeometry(0, 0, 1, 1);
    Focus->setStyleSheet(QStringLiteral("background: transparent; border: none;"));

    txtFolder = new QLineEdit(form);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    txtFolder->setGeometry(twips(120, 120, 3600, 285));
    txtFolder->setReadOnly(true);
    txtFolder->setToolTip(m_row.folderTip);
    FocusHandlers::attach(txtFolder, [this] { txtFolder_GotFocus(); });

    lstFile = new QListWidget(form);
    lstFile->setObjectName(QStringLiteral("lstFile"));
    lstFile->setGeometry(twips(120, 480, 3600, 2895));
    lstFile->setSortingEnabled(false);
    lstFile->setToolTip(m_row.listTip);
    FocusHandlers::attach(lstFile, [this] { lstFile_GotFocus(); });

    // The options box grows by 300 twips per option. With three options it is 1215 twips high, and
    // the ID box starts at 60 + 1215 + 105 = 1380.
    const int n = int(m_row.options.size());
    const int optionsHeight = 300 * n + 315;
    fraOptions = new QGroupBox(form);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    fraOptions->setGeometry(twips(3840, 60, 2040, optionsHeight));
    m_group = new QButtonGroup(this);
    for (int i = 0; i < n; ++i) {
        auto *o = new QRadioButton(m_row.options.at(i), fraOptions);
        o->setObjectName(QStringLiteral("optSecure_%1").arg(i));
        o->setGeometry(twips(120, 240 + 300 * i, 1860, 255));
        // There may be fewer tips than options. Options past the last tip get none.
        if (i < m_row.optionTips.size())
            o->setToolTip(m_row.optionTips.at(i));
        // The button ID is the option's index, so checkedId() returns that index, or -1 when
        // nothing is checked.
        m_group->addButton(o, i);
        optSecure << o;
    }

    fraID = new QGroupBox(form);
    fraID->setObjectName(QStringLiteral("fraID"));
    fraID->setGeometry(twips(3840, 60 + optionsHeight + 105, 2040, 1005));
    fraID->setToolTip(m_row.idFrameTip);
    lblID = new QLabel(QStringLiteral("Starting ID Number"), fraID);
    lblID->setObjectName(m_row.idLabelName);
    lblID->setGeometry(twips(120, 270, 1800, 255));
    txtID = new QLineEdit(fraID);
    txtID->setObjectName(m_row.idBoxName);
    txtID->setGeometry(twips(120, 570, 975, 285));
    txtID->setAlignment(Qt::AlignRight);
    txtID->setMaxLength(IdMaxLength);
    txtID->setToolTip(m_row.idBoxTip);
    // Digits only, typed, pasted and dropped alike; entering the box selects its text.
    KeyFilter::attach(txtID, {KeyChars::Digits, IdMaxLength});
    connect(txtID, &QLineEdit::textEdited, this, [this] { m_idEdited = true; });
    FocusHandlers::attach(
        txtID, [this] { txtID_GotFocus(); },
        [this] {
            // Checks the ID only when the user typed since it was last set, and only while the
            // window is shown. Leaving without a change, or closing, raises no message.
            if (isVisible() && m_idEdited)
                txtID_LostFocus();
        });

    cmdDownload = new QPushButton(QStringLiteral("Update Printer"), form);
    cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    cmdDownload->setGeometry(twips(4200, 3000, 1575, 375));
    cmdDownload->setToolTip(QStringLiteral("Sends the information on this screen to the selected printer"));
    // Enter in a box presses nothing.
    cmdDownload->setAutoDefault(false);
    cmdDownload->setDefault(false);
    connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });

    setTabOrder(Focus, txtFolder);
    setTabOrder(txtFolder, lstFile);
    QWidget *previous = lstFile;
    for (QRadioButton *o : optSecure) {
        setTabOrder(previous, o);
        previous = o;
    }
    setTabOrder(previous, txtID);
    setTabOrder(txtID, cmdDownload);

    // A start option out of range leaves every option unchecked.
    selectOption(m_row.startOption);
}

ResourceDownloadWindow::~ResourceDownloadWindow() = default;

void ResourceDownloadWindow::Form_Load()
{
    update();
    ctx.state.CommandBuffer.clear();
    loadHelp();
    // Fonts under PlainFont keep their options and ID box off until files are opened. Every other
    // rule clears the selection and the ID as well.
    if (m_row.rule == OptionRule::PlainFont) {
        txtID->setEnabled(false);
        for (QRadioButton *o : optSecure)
            o->setEnabled(false);
        return;
    }
    OptionsDisable();
}

int ResourceDownloadWindow::selectedOption() const { return m_group->checkedId(); }

void ResourceDownloadWindow::selectOption(int index)
{
    if (index >= 0 && index < optSecure.size()) {
        optSecure.at(index)->setChecked(true);
        return;
    }
    // An exclusive group will not let its last checked button go, so exclusivity is lifted while
    // all are cleared.
    m_group->setExclusive(false);
    for (QRadioButton *o : optSecure)
        o->setChecked(false);
    m_group->setExclusive(true);
}

void ResourceDownloadWindow::setIdBox(const QString &text)
{
    // setText emits no textEdited signal, so clearing the flag marks the box as matching the
    // stored ID.
    txtID->setText(text);
    m_idEdited = false;
}

void ResourceDownloadWindow::Focus_GotFocus()
{
    // The invisible Focus box opens the file dialog once. It then leaves the focus chain and is
    // disabled, so tabbing never reopens the dialog.
    mnuFileOpen_Click();
    Focus->setFocusPolicy(Qt::NoFocus);
    cmdDownload->setFocus(Qt::OtherFocusReason);
    Focus_LostFocus();
}

void ResourceDownloadWindow::Focus_LostFocus() { Focus->setEnabled(false); }

void ResourceDownloadWindow::mnuFileExit_Click()
{
    ctx.state.CommandBuffer.clear();
    close();
}

void ResourceDownloadWindow::OptionsDisable()
{
    selectOption(-1);
    for (QRadioButton *o : optSecure)
        o->setEnabled(false);
    txtID->clear();
    m_idEdited = false;
    txtID->setEnabled(false);
    lblID->setEnabled(false);
}

void ResourceDownloadWindow::OptionsEnable()
{
    // The ID box and its label turn on whatever the gating gives. With an unknown product code,
    // the options stay as OptionsDisable left them.
    txtID->setEnabled(true);
    lblID->setEnabled(true);
    if (m_row.rule == OptionRule::PlainFont) {
        for (QRadioButton *o : optSecure)
            o->setEnabled(true);
        return;
    }
    const std::optional<OptionGating> g = OptionsFor(m_row.rule, ctx.state.ProductCode);
    if (!g)
        return;
    for (qsizetype i = 0; i < optSecure.size(); ++i)
        optSecure.at(i)->setEnabled(g->enabled.at(std::size_t(i)));
    selectOption(g->selected);
}

void ResourceDownloadWindow::GenerateID()
{
    // The first ID depends on the number of files listed, so the list must be filled before this
    // runs.
    sharedId() = QString::number(GenerateFirstId(*ctx.platform.random, lstFile->count()));
}

void ResourceDownloadWindow::mnuFileOpen_Click()
{
    const QStringList paths = ctx.platform.dialogs->openFiles(
        this, {OpenFileTitle, LastFolder(), QString(), QtFileFilter(m_row.filter)});
    // A cancelled dialog leaves the folder, list and ID as they were.
    if (paths.isEmpty())
        return;
    RememberFolder(paths.constFirst());
    const ChosenFiles chosen = SplitChosenFiles(paths);
    lstFile->clear();
    txtFolder->setText(chosen.folder);
    lstFile->addItems(chosen.names);
    GenerateID();
    // Order matters here: the list first, so the ID can count the files, then the options, then
    // the box shows the new ID.
    OptionsEnable();
    setIdBox(sharedId());
}

void ResourceDownloadWindow::txtFolder_GotFocus() { cmdDownload->setFocus(Qt::OtherFocusReason); }

void ResourceDownloadWindow::lstFile_GotFocus()
{
    // The list only shows the names. Selection is cleared and focus moves on, so a row can never
    // be picked.
    lstFile->setCurrentRow(-1);
    lstFile->clearSelection();
    cmdDownload->setFocus(Qt::OtherFocusReason);
}

bool ResourceDownloadWindow::txtID_LostFocus()
{
    m_idEdited = false;
    const QString text = txtID->text();
    if (IsValidResourceId(text)) {
        // Spaces are stripped before storing, so the stored ID is the digits alone. The return
        // value tells cmdDownload_Click whether to go on.
        sharedId() = QString(text).remove(QLatin1Char(' '));
        return true;
    }
    tell(m_row.badId, AppTitle, MsgIcon::Exclamation);
    // An invalid entry is replaced by the last stored ID.
    setIdBox(sharedId());
    return false;
}

void ResourceDownloadWindow::cmdDownload_Click()
{
    // The folder is set together with the list, so an empty folder means no files were chosen.
    if (txtFolder->text().isEmpty()) {
        tell(m_row.nothingChosen, AppTitle, MsgIcon::None);
        return;
    }
    // Typing not yet taken in (a menu shortcut moves no focus): take it first, as leaving would.
    if (m_idEdited && !txtID_LostFocus())
        return;
    const qint64 count = lstFile->count();
    // The last file takes first ID + count - 1. For example, 32760 with 10 files reaches 32769,
    // over the limit, so nothing is built. The 64-bit count keeps the sum from overflowing.
    if (ResourceIdValue(sharedId()) + count - 1 > MaxResourceId) {
        tell(m_row.overflow, QStringLiteral("Notification"), MsgIcon::None);
        txtID->setFocus(Qt::OtherFocusReason);
        return;
    }

    const int option = selectedOption();
    const bool chosen = option >= 0 && option < m_row.choices.size();
    // With no option checked, as under Data with code 0 or 4, the row's noOption choice is used.
    const StorageChoice choice = chosen ? m_row.choices.at(option) : m_row.noOption;
    // Kept so that a failed build can hand the same first ID back for a retry.
    const QString firstId = sharedId();
    const QString folder = txtFolder->text();
    const JobFrame frame = ResourceJobFrame(ctx.state, choice);
    int blocks = 0;
    try {
        // The job is built in place: each file is read straight into it, behind its opening.
        QByteArray &job = ctx.state.CommandBuffer;
        job = frame.head;
        // Once the program is ending no further file is read: the job would not be sent.
        for (qint64 i = 0; i < count && !ProgramEnding(); ++i) {
            const QString name = lstFile->item(int(i))->text();
            const QString path = folder + name;
            QByteArray descriptorName;
            if (m_row.kind == ResourceKind::Data) {
                const std::optional<QByteArray> n = DataFileName(name);
                if (!n) {
                    tell(path + QStringLiteral("\nThe name holds characters the printer cannot store, so the file is "
                                               "not sent."),
                         FileErrorTitle, MsgIcon::Exclamation);
                    // A skipped file takes no ID, so the next file gets the ID this one would have
                    // had.
                    continue;
                }
                descriptorName = *n;
            }
            // A data block's opening counts the bytes: the size the file has now, mended below
            // should the read find another.
            const qint64 expected = QFileInfo(path).size();
            ResourceBlockCommands block =
                ResourceBlock(m_row.kind, choice.publicArea, sharedId(), expected, descriptorName);
            const qsizetype mark = job.size();
            // The 32 bytes are spare room beyond the block's closing and the job's tail.
            const qsizetype roomAfter = block.closing.size() + frame.tail.size() + 32;
            // Room for the block and the tail, so no later append moves it; past the first file the
            // job grows by half at least, so many files copy it seldom.
            const qsizetype needed = mark + block.opening.size() + qsizetype(expected) + 1 + roomAfter;
            if (job.capacity() < needed)
                ReserveLarge(job, blocks == 0 ? needed : std::max(needed, job.capacity() + job.capacity() / 2));
            job += block.opening;
            if (AppendResourceFile(ctx, this, path, &job, roomAfter) != ResourceRead::Ok ||
                job.size() == mark + block.opening.size()) {
                job.truncate(mark);
                continue;
            }
            const qsizetype got = job.size() - mark - block.opening.size();
            if (got != expected) {
                const ResourceBlockCommands read =
                    ResourceBlock(m_row.kind, choice.publicArea, sharedId(), got, descriptorName);
                // The rebuilt opening may differ in length from the first one, and replace shifts
                // the file's bytes to fit.
                job.replace(mark, block.opening.size(), read.opening);
                block = read;
            }
            job += block.closing;
            ++blocks;
            // Each block sent takes the current ID, and the next file starts one higher. The box
            // shows the ID the next file will use.
            sharedId() = QString::number(ResourceIdValue(sharedId()) + 1);
            setIdBox(sharedId());
        }
        job += frame.tail;
    } catch (const std::bad_alloc &) {
        ctx.state.CommandBuffer.clear();
        // Any IDs taken by blocks already built are handed back.
        sharedId() = firstId;
        setIdBox(firstId);
        tell(QStringLiteral("There is not enough memory to build the job; nothing was sent."), FileErrorTitle,
             MsgIcon::Exclamation);
        return;
    }
    // Nothing read, nothing sent.
    if (blocks > 0 && SendOutput(ctx, ctx.state.CommandBuffer).ok())
        tell(m_row.confirmation, QStringLiteral("Notification"), MsgIcon::Information);
    // The buffer is emptied whether or not the send worked, but the IDs keep the values the blocks
    // advanced them to.
    ctx.state.CommandBuffer.clear();
}
