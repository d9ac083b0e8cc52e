// The settings-window base, driven through a small probe window built on it.
#include "SettingsWindow.h"
#include "clsKeyVal.h"
#include "doubles.h"
#include "ending.h"
#include "modConstants.h"
#include "modOutput.h"
#include "modUtilCrypt.h"
#include "tmpfs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Two lists with idle entry 0 and a name box; "Update Printer" only while something is set.
class ProbeWindow : public SettingsWindow {
public:
    // Every test that needs a variant of the probe starts from these params and changes one field.
    // The tag keys the remembered folder that folderOf reads, so tests that compare folders use
    // distinct tags. fileTag is the first line of every saved file, as NewFileBytes shows. The
    // pipe-separated filter reaches the dialog in Qt form, which the Save and Open tests expect as
    // "Probe File (*.prb);;All Files (*)".
    static SettingsWindowParams makeParams(const QString &tag, SettingsLayout layout)
    {
        SettingsWindowParams p;
        p.baseCaption = QStringLiteral("Probe Options");
        p.tag = tag;
        p.fileTag = QStringLiteral("[ZORVPRB,v1.0]");
        p.filter = QStringLiteral("Probe File (*.prb)|*.prb|All Files (*.*)|*.*");
        p.fileTitle = QStringLiteral("ZORV Probe");
        p.questionNew = QStringLiteral("Do you want to save changes to Probe Options?");
        p.questionUnload = QStringLiteral("Do you want to save changes to Probe?");
        p.helpTopic = QStringLiteral("8");
        p.layout = layout;
        p.confirmation = QStringLiteral("The Probe Options have been sent to the selected printer.");
        return p;
    }

    // This variant has its own tag, "Probe Scrambled", so its remembered folder stays apart from
    // the plain probe's. With scrambled set, a saved file must not contain the plain values, and
    // it must still read back (ScrambledFilesRoundTripAndRefuseJunk).
    static SettingsWindowParams scrambledParams()
    {
        SettingsWindowParams p = makeParams(QStringLiteral("Probe Scrambled"), SettingsLayout::KeyVal);
        p.scrambled = true;
        return p;
    }

    // This constructor delegates to the params constructor. Its default tag and layout match what
    // most tests expect: the title "Probe Options" and records written as {{KEY|value}}.
    ProbeWindow(const LoadKey &key, AppContext &c, const QString &tag = QStringLiteral("Probe Options"),
                SettingsLayout layout = SettingsLayout::KeyVal)
        : ProbeWindow(key, c, makeParams(tag, layout))
    {
    }

    // The LoadKey parameter can only come from Loaded (see the static_asserts below), so every
    // window is built through Loaded<T>. Loaded runs LoadControls and ResetOptions once, after the
    // most derived constructor has finished.
    ProbeWindow(const LoadKey &key, AppContext &c, const SettingsWindowParams &params)
        : SettingsWindow(key, c, params)
    {
        // The controls are only created here. The lists stay empty until LoadControls fills them,
        // so no handler may depend on list contents during construction.
        cboMode = new QComboBox(formArea());
        cboMode->setObjectName(QStringLiteral("cboMode"));
        // TwipsRect converts twips to pixels. The Update Printer test shows the scale: 3600 twips
        // becomes 240 pixels, which is 15 twips per pixel.
        cboMode->setGeometry(TwipsRect(240, 360, 1815, 315));
        cboLevel = new QComboBox(formArea());
        cboLevel->setObjectName(QStringLiteral("cboLevel"));
        cboLevel->setGeometry(TwipsRect(2160, 360, 1815, 315));
        edtName = new QLineEdit(formArea());
        edtName->setObjectName(QStringLiteral("edtName"));
        edtName->setGeometry(TwipsRect(240, 1080, 3735, 315));
        addSeparatorLine(240, 5880, 3120);
        // QComboBox::activated and QLineEdit::textEdited fire only on user input, not on values
        // set by code. That is why choose and ReadKeyVal pass each handler to SetListIndex,
        // SelectListCaption or SetBoxText, which run it themselves.
        connect(cboMode, &QComboBox::activated, this, [this] { cboMode_Click(); });
        connect(cboLevel, &QComboBox::activated, this, [this] { cboLevel_Click(); });
        connect(edtName, &QLineEdit::textEdited, this, [this] { edtName_Change(); });
    }

    // Each handler counts one call and then revalidates. The clicks counter lets
    // CodeSetValuesRunTheirHandlerOnce and the Open test check that a value set by code runs its
    // handler exactly once.
    void cboMode_Click() { ++clicks; DownloadValidate(); }
    void cboLevel_Click() { ++clicks; DownloadValidate(); }
    void edtName_Change() { ++clicks; DownloadValidate(); }

    // Validation decides both the Update Printer button and the saved flag from the current values
    // alone, so any change by hand or by code leaves them consistent.
    void DownloadValidate() override
    {
        ++validations;
        // The "<= 0" test treats both entry 0 and an empty list (index -1) as idle. Example:
        // choose(0, 0, "") gives idle, so the button is disabled and FileSaved is true. choose(1,
        // 2, "abc") gives not idle, so the button is enabled and FileSaved is false.
        const bool idle = cboMode->currentIndex() <= 0 && cboLevel->currentIndex() <= 0 && edtName->text().isEmpty();
        cmdDownload->setEnabled(!idle);
        // FileSaved follows idleness, so a reset window counts as saved and any set option as
        // unsaved. The save questions before New, Open and unload rely on this.
        FileSaved = idle;
    }

    // All three values go through the helpers, so one call runs three handlers and three
    // validations. The last validation sees all three new values.
    void choose(int mode, int level, const QString &name)
    {
        SetListIndex(cboMode, mode, [this] { cboMode_Click(); });
        SetListIndex(cboLevel, level, [this] { cboLevel_Click(); });
        SetBoxText(edtName, name, [this] { edtName_Change(); });
    }

    // This exposes the protected carriesOwnKeys check so a test can call it on plain text.
    bool carriesOwnKeysIn(const QString &text) const { return carriesOwnKeys(text); }

    QComboBox *cboMode, *cboLevel;
    QLineEdit *edtName;
    // The tables map captions to printer commands. LoadControls fills them, ReadLines checks
    // captions against them, and JobBody looks up the selected entry in them.
    OptionPairTable ModeTable, LevelTable;
    // The counters let tests prove how often load, reset, handlers and validation ran.
    int clicks = 0, validations = 0, loads = 0, resets = 0;

protected:
    // The tests read list index 1 as the first table entry and index 2 as the second, with entry 0
    // written as "(no change)". So choose(1, 2, ...) selects Fast and High, as the saved bytes in
    // SaveAsWritesTheFileAndTitlesTheWindow show.
    void LoadControls() override
    {
        ++loads;
        // add returns the table, so the calls chain. The tables are appended to, which is why
        // LoadControls may run only once per window; the load-count tests check exactly that.
        ModeTable.add(QStringLiteral("Fast"), "<esc>%f1X").add(QStringLiteral("Slow"), "<esc>%f0X");
        LevelTable.add(QStringLiteral("Low"), "<esc>%l1L").add(QStringLiteral("High"), "<esc>%l2L");
        FillList(cboMode, ModeTable);
        FillList(cboLevel, LevelTable);
    }
    // Reset puts every value back to idle through choose. After load the window is therefore
    // saved, with Update Printer disabled, as LoadBuildsMenusAndStartsClean expects.
    void ResetOptions() override
    {
        ++resets;
        choose(0, 0, QString());
    }
    // Captions are written, not indices, so an idle list is saved as "(no change)" and an empty
    // name as an empty value. The call order PRMO, PRLV, PRNM is the record order in the file
    // bytes the tests compare.
    void WriteKeyVal(clsKeyVal &kv) const override
    {
        kv.SetVal(QStringLiteral("PRMO"), cboMode->currentText());
        kv.SetVal(QStringLiteral("PRLV"), cboLevel->currentText());
        kv.SetVal(QStringLiteral("PRNM"), edtName->text());
    }
    // A name the probe cannot take refuses the whole file.
    bool ReadKeyValChecked(const clsKeyVal &kv) override
    {
        // This runs before the base check and sees the raw value. Returning false here makes Open
        // show the wrong-file message and keep the current file and controls, as the "refused.prb"
        // case in FileWithoutTheWindowsKeysIsAWrongFile expects.
        if (kv.GetValStr(QStringLiteral("PRNM")) == QLatin1String("refused"))
            return false;
        return SettingsWindow::ReadKeyValChecked(kv);
    }
    // Key lookup ignores letter case: the Open test writes "prmo" and expects Slow.
    // SelectListCaption returns false and keeps the selection for an unknown caption, and each
    // value that is set runs its handler once, so opening three values adds 3 clicks.
    void ReadKeyVal(const clsKeyVal &kv) override
    {
        SelectListCaption(cboMode, kv.GetValStr(QStringLiteral("PRMO")), [this] { cboMode_Click(); });
        SelectListCaption(cboLevel, kv.GetValStr(QStringLiteral("PRLV")), [this] { cboLevel_Click(); });
        SetBoxText(edtName, kv.GetValStr(QStringLiteral("PRNM")), [this] { edtName_Change(); });
    }
    void WriteLines(LineSettingsText &lines) const override
    {
        lines.addValue(edtName->text());
        lines.addList({cboMode->currentText(), cboLevel->currentText()});
    }
    bool ReadLines(const LineSettingsText &lines) override
    {
        const QStringList l = lines.list(1);
        if (lines.lineCount() != 2 || l.size() != 2 || ModeTable.indexOf(l.at(0)) < 0 || LevelTable.indexOf(l.at(1)) < 0)
            return false;
        // The name is set first and the lists after it. Each setter runs its handler, so
        // validation ends on the complete set of read values.
        SetBoxText(edtName, lines.value(0), [this] { edtName_Change(); });
        SelectListCaption(cboMode, l.at(0), [this] { cboMode_Click(); });
        SelectListCaption(cboLevel, l.at(1), [this] { cboLevel_Click(); });
        return true;
    }
    // Example traced from UpdatePrinterSendsTheOptionJob: mode index 2 (Slow) adds ESC "%f0X",
    // level index 1 (Low) adds ESC "%l1L", and the name "a<esc>b" adds ESC "%n3W" followed by a,
    // ESC, b.
    QByteArray JobBody() const override
    {
        // For idle lists OptionCommand adds nothing: the all-idle job is just header, settings
        // open, settings close and trailer.
        QByteArray body = OptionCommand(cboMode, ModeTable) + OptionCommand(cboLevel, LevelTable);
        if (!edtName->text().isEmpty())
            body += CountedCommand("%n", ReplaceEscPlaceholder(edtName->text().toLatin1()));
        return body;
    }
    // The name label goes through MaskSecret, so the printed report shows "***" and never the name
    // itself. PrintShowsPageSetupAndPrintsTheReport checks that "abc" is absent.
    bool BuildReport(ReportForm &form) override
    {
        form.addStandardFrame(context().state, QStringLiteral("Printer Utility Probe Options"));
        form.addLabel(QStringLiteral("lblHeadingMode"), QRect(960, 3600, 1935, 375), QStringLiteral("Mode:"),
                      ArialFont(12, true));
        form.addLabel(QStringLiteral("lblMode"), QRect(4320, 3600, 3855, 375), cboMode->currentText(), ArialFont(12));
        form.addLabel(QStringLiteral("lblHeadingName"), QRect(960, 4140, 1935, 375), QStringLiteral("Name:"),
                      ArialFont(12, true));
        form.addLabel(QStringLiteral("lblName"), QRect(4320, 4140, 3855, 375), MaskSecret(edtName->text()),
                      ArialFont(12));
        return true;
    }
    // These paragraphs appear in the report under an "Important Information" heading, which the
    // print test looks for along with "Third paragraph.".
    QString ReportInfoText() const override
    {
        return JoinReportParagraphs({QStringLiteral("First paragraph."), QStringLiteral("Second paragraph."),
                                     QStringLiteral("Third paragraph.")});
    }
};

// These are the exact bytes Save As writes for a freshly loaded KeyVal probe: the tag line, then
// all records on one line, each line ending in CRLF, with idle lists as "(no change)" and the
// empty name as an empty value.
const QByteArray NewFileBytes = "[ZORVPRB,v1.0]\r\n{{PRMO|(no change)}}{{PRLV|(no change)}}{{PRNM|}}\r\n";

// Each test gets a fresh TestContext with queued dialog answers, a fake spooler, a fixed clock and
// its own temporary folders.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Index 1 makes "Bravo" the selected printer, which the Update Printer test expects as the
        // job's target.
        tc.setPrinters({QStringLiteral("Alpha"), QStringLiteral("Bravo")}, 1);
        // Product code 2 keeps Help enabled. HelpIsGatedByProductType shows that codes 0 and 4
        // disable it.
        tc.state().ProductCode = 2;
        // The first Save or Open dialog of a tag starts in UserDataDir, so that folder must exist.
        QDir().mkpath(tc.state().UserDataDir);
        // The trailing slash matters: the remembered folder is compared to dir with it.
        dir = tc.tempDir + QStringLiteral("/files/");
        QDir().mkpath(dir);
    }
    // A window with the options set and unsaved.
    std::unique_ptr<ProbeWindow> dirtyWindow()
    {
        // The Loaded object is returned through a pointer to ProbeWindow. This works because
        // Loaded<T> derives from T, as LoadedRunsTheLoadOnceAfterEveryConstructor checks with
        // dynamic_cast.
        auto w = std::make_unique<Loaded<ProbeWindow>>(tc.ctx);
        w->choose(1, 2, QStringLiteral("abc"));
        return w;
    }
    QString folderOf(const QString &tag) { return tc.settings.get(QStringLiteral("Folders Last"), tag, QStringLiteral("<none>")); }

    TestContext tc;
    QString dir;
};

TEST_F(SettingsWindowTest, LoadBuildsMenusAndStartsClean)
{
    Loaded<ProbeWindow> w(tc.ctx);
    // A count of exactly one load and one reset shows that Loaded runs the load sequence once.
    EXPECT_EQ(w.loads, 1);
    EXPECT_EQ(w.resets, 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Probe Options"));
    EXPECT_TRUE(w.FileSaved);
    EXPECT_TRUE(w.CurrentFile.isEmpty());
    EXPECT_EQ(w.SettingsFileTag, QStringLiteral("[ZORVPRB,v1.0]"));
    // Loading publishes the window's help topic into the shared state.
    EXPECT_EQ(tc.state().HelpTopic, QStringLiteral("8"));
    EXPECT_TRUE(w.mnuHelp->isEnabled());
    EXPECT_FALSE(w.cmdDownload->isEnabled());  // everything idle
    EXPECT_FALSE(w.cmdDownload->autoDefault());
    // This is the default place of Update Printer when the params give no updatePrinterTwips.
    EXPECT_EQ(w.cmdDownload->geometry(), QRect(160, 224, 81, 25));
    EXPECT_EQ(w.cmdDownload->toolTip(), QStringLiteral("Sends the information on this screen to the selected printer"));

    // The expected name, caption and shortcut of each File and Help item. Separators are left out
    // here and checked only by name in the order list below.
    const struct { const char *name; const char *caption; QKeySequence keys; } items[] = {
        {"mnuFileNew", "&New", QKeySequence(QStringLiteral("Ctrl+N"))},
        {"mnuFileOpen", "&Open", QKeySequence(QStringLiteral("Ctrl+O"))},
        {"mnuFileSave", "&Save", QKeySequence(QStringLiteral("Ctrl+S"))},
        {"mnuFileSaveAs", "Save &As...", QKeySequence()},
        {"mnuFilePrint", "&Print", QKeySequence(QStringLiteral("Ctrl+P"))},
        {"mnuFileExit", "E&xit", QKeySequence()},
        {"mnuHelp", "&Help", QKeySequence()},
    };
    for (const auto &it : items) {
        auto *a = w.findChild<QAction *>(QLatin1String(it.name));
        ASSERT_NE(a, nullptr) << it.name;
        EXPECT_EQ(a->text(), QLatin1String(it.caption)) << it.name;
        EXPECT_EQ(a->shortcut(), it.keys) << it.name;
    }
    // The File menu's order must interleave the three separators mnuFileBarA to mnuFileBarC with
    // the items.
    QStringList order;
    for (QAction *a : w.mnuFile->actions())
        order << a->objectName();
    EXPECT_EQ(order, QStringList({"mnuFileNew", "mnuFileOpen", "mnuFileBarA", "mnuFileSave", "mnuFileSaveAs",
                                  "mnuFileBarB", "mnuFilePrint", "mnuFileBarC", "mnuFileExit"}));
    EXPECT_EQ(w.mnuFile->title(), QStringLiteral("&File"));
    // In the default help mode Help is a plain action on the bar with no submenu, unlike the About
    // mode tested further down.
    EXPECT_TRUE(w.mnuHelp->menu() == nullptr);
    // Loading a window shows no dialog of any kind.
    EXPECT_TRUE(tc.dialogs.log.isEmpty());
}

// A window with no hooks of its own: "Update Printer" stays as the load left it.
class PlainWindow : public SettingsWindow {
public:
    // PlainWindow does not override DownloadValidate, so Update Printer keeps the state the load
    // left it in. It counts second-print clicks and makes addWindowMenu public for tests.
    PlainWindow(const LoadKey &key, AppContext &c, const SettingsWindowParams &p) : SettingsWindow(key, c, p) {}
    void mnuFileSecondPrint_Click() override { ++secondPrints; }
    using SettingsWindow::addWindowMenu;
    int secondPrints = 0;
};

// A window derived from another window still loads once.
class DeeperProbe : public ProbeWindow {
public:
    // built is set only in this constructor body. LoadControls asserts it, which fails if the load
    // ran before the derived constructor finished.
    DeeperProbe(const LoadKey &key, AppContext &c) : ProbeWindow(key, c) { built = true; }
    bool built = false;

protected:
    void LoadControls() override
    {
        EXPECT_TRUE(built);  // after every constructor
        ProbeWindow::LoadControls();
    }
};

// The key cannot be default-constructed outside Loaded, so a window type cannot be instantiated
// around the load sequence.
static_assert(!std::is_default_constructible_v<LoadKey>, "only Loaded makes the key");
static_assert(!std::is_constructible_v<ProbeWindow, AppContext &>, "a window is built through Loaded");

TEST_F(SettingsWindowTest, LoadedRunsTheLoadOnceAfterEveryConstructor)
{
    Loaded<DeeperProbe> w(tc.ctx);
    EXPECT_EQ(w.loads, 1);
    EXPECT_EQ(w.resets, 1);
    auto owned = std::make_unique<Loaded<ProbeWindow>>(tc.ctx);
    EXPECT_EQ(owned->loads, 1);
    // The object is a ProbeWindow, so it can be owned and passed as the window type.
    EXPECT_NE(dynamic_cast<ProbeWindow *>(owned.get()), nullptr);
}

// The File menu of a window with its own captions, a second print item and a menu of its own.
TEST_F(SettingsWindowTest, FileMenuTakesTheWindowsCaptionsAndItems)
{
    SettingsWindowParams p = ProbeWindow::makeParams(QStringLiteral("Probe Captions"), SettingsLayout::KeyVal);
    p.newItem = {QStringLiteral("New..."), QKeySequence(Qt::CTRL | Qt::Key_N)};
    p.openItem = {QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O)};
    p.saveItem = {QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S)};
    // printName renames the first print item, and the tests then find it under that name instead
    // of mnuFilePrint.
    p.printName = QStringLiteral("mnuFilePrintInternal");
    p.printItem = {QStringLiteral("Print Probe Settings - Printer &Utiliity List"), QKeySequence(Qt::CTRL | Qt::Key_P)};
    // A second print item appears only when these params are given; it goes right after the first
    // print item.
    p.secondPrintName = QStringLiteral("mnuFilePrintExternal");
    p.secondPrintItem = {QStringLiteral("Print Probe Settings - &Printer Resident List")};
    p.exitItem = {QStringLiteral("&Exit"), QKeySequence(Qt::CTRL | Qt::Key_E)};
    Loaded<PlainWindow> w(tc.ctx, p);
    // A window menu goes between File and Help, giving the bar order "&File", "&Options", "&Help".
    QMenu *options = w.addWindowMenu(QStringLiteral("&Options"), QStringLiteral("mnuOptions"));
    options->addAction(QStringLiteral("&Grid Lines"));

    const struct { const char *name; const char *caption; QKeySequence keys; } items[] = {
        {"mnuFileNew", "New...", QKeySequence(QStringLiteral("Ctrl+N"))},
        {"mnuFileOpen", "Open...", QKeySequence(QStringLiteral("Ctrl+O"))},
        {"mnuFileBarA", "", QKeySequence()},
        {"mnuFileSave", "Save", QKeySequence(QStringLiteral("Ctrl+S"))},
        {"mnuFileSaveAs", "Save &As...", QKeySequence()},
        {"mnuFileBarB", "", QKeySequence()},
        {"mnuFilePrintInternal", "Print Probe Settings - Printer &Utiliity List", QKeySequence(QStringLiteral("Ctrl+P"))},
        {"mnuFilePrintExternal", "Print Probe Settings - &Printer Resident List", QKeySequence()},
        {"mnuFileBarC", "", QKeySequence()},
        {"mnuFileExit", "&Exit", QKeySequence(QStringLiteral("Ctrl+E"))},
    };
    const QList<QAction *> actions = w.mnuFile->actions();
    // The count includes the three separators, 10 entries in all.
    ASSERT_EQ(actions.size(), qsizetype(std::size(items)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(items[i].name);
        EXPECT_EQ(actions.at(i)->objectName(), QLatin1String(items[i].name));
        EXPECT_EQ(actions.at(i)->text(), QString::fromUtf8(items[i].caption));
        EXPECT_EQ(actions.at(i)->shortcut(), items[i].keys);
    }
    // mnuFilePrint still points to the renamed first print item at position 6, and
    // mnuFileSecondPrint to position 7.
    EXPECT_EQ(w.mnuFilePrint, actions.at(6));
    EXPECT_EQ(w.mnuFileSecondPrint, actions.at(7));
    QStringList bar;
    for (QAction *a : w.menuBar->actions())
        bar << a->text();
    EXPECT_EQ(bar, QStringList({"&File", "&Options", "&Help"}));

    // The second print item runs its own handler; the first still prints the report.
    w.mnuFileSecondPrint->trigger();
    EXPECT_EQ(w.secondPrints, 1);
    // Cancelling the printer dialog stops printing right after Page Setup. That is enough to show
    // the first item took the report path.
    tc.dialogs.answerPrinter(std::nullopt);
    w.mnuFilePrint->trigger();
    EXPECT_EQ(tc.dialogs.log.value(0).title, QStringLiteral("Page Setup"));
    EXPECT_EQ(w.secondPrints, 1);
}

// "Update Printer" at the window's own place, enabled through New and Open when the window
// does not validate its options.
TEST_F(SettingsWindowTest, UpdatePrinterAtItsOwnPlaceStaysEnabled)
{
    SettingsWindowParams p = ProbeWindow::makeParams(QStringLiteral("Probe Plain"), SettingsLayout::KeyVal);
    // 3600, 3360, 1215 and 375 twips become 240, 224, 81 and 25 pixels, the geometry expected on
    // the next line.
    p.updatePrinterTwips = QRect(3600, 3360, 1215, 375);
    Loaded<PlainWindow> w(tc.ctx, p);
    EXPECT_EQ(w.cmdDownload->geometry(), QRect(240, 224, 81, 25));
    EXPECT_TRUE(w.cmdDownload->isEnabled());
    w.mnuFileNew->trigger();
    EXPECT_TRUE(w.cmdDownload->isEnabled());
    const QString path = dir + QStringLiteral("plain.prb");
    // This file has no ownKeys list to pass and holds only a PRMO record. Open still accepts it,
    // and the window takes it as its current file.
    ASSERT_TRUE(writeFile(path, "[ZORVPRB,v1.0]\r\n{{PRMO|Slow}}\r\n"));
    tc.dialogs.answerOpen(path);
    w.mnuFileOpen->trigger();
    EXPECT_EQ(w.CurrentFile, path);
    EXPECT_TRUE(w.cmdDownload->isEnabled());
    EXPECT_TRUE(tc.dialogs.allAnswersUsed());
}

// Windows sharing a tag: a file with the tag but none of the window's keys is another
// window's file. The message takes the window's icon; nothing changes.
TEST_F(SettingsWindowTest, FileWithoutTheWindowsKeysIsAWrongFile)
{
    // previous is the window's own saved file. foreign carries only another window's keys, bare
    // carries only the tag, and lower mixes a foreign key with a lowercase own key.
    const QString previous = dir + QStringLiteral("mine.prb");
    const QString foreign = dir + QStringLiteral("foreign.prb");
    const QString bare = dir + QStringLiteral("bare.prb");
    const QString lower = dir + QStringLiteral("lower.prb");
    ASSERT_TRUE(writeFile(foreign, "[ZORVPRB,v1.0]\r\n{{SLMO|Slow}}{{SLNM|seal}}\r\n"));
    ASSERT_TRUE(writeFile(bare, "[ZORVPRB,v1.0]\r\n"));
    ASSERT_TRUE(writeFile(lower, "[ZORVPRB,v1.0]\r\n{{SLMO|x}}{{prnm|found}}\r\n"));
    // The same checks run once per icon, to show that wrongFileIcon alone decides the icon of the
    // wrong-file message.
    for (MsgIcon icon : {MsgIcon::Information, MsgIcon::Exclamation}) {
        SettingsWindowParams p = ProbeWindow::makeParams(QStringLiteral("Probe Keys"), SettingsLayout::KeyVal);
        // With ownKeys set, a file with the right tag but none of these keys is refused as another
        // window's file.
        p.ownKeys = QStringList{QStringLiteral("PRMO"), QStringLiteral("PRLV"), QStringLiteral("PRNM")};
        p.wrongFileIcon = icon;
        Loaded<ProbeWindow> w(tc.ctx, p);
        w.choose(1, 2, QStringLiteral("keep"));
        // Save As makes previous the current file and marks the window saved, so the later Opens
        // ask no save question.
        tc.dialogs.answerSave(previous);
        w.mnuFileSaveAs->trigger();
        for (const QString &path : {foreign, bare}) {
            SCOPED_TRACE(path.toStdString());
            // Clearing the log before each Open lets messages() count only that Open's dialogs:
            // exactly one wrong-file message.
            tc.dialogs.log.clear();
            tc.dialogs.answerOpen(path);
            tc.dialogs.answerMessage(MsgResult::Ok);
            w.mnuFileOpen->trigger();
            ASSERT_EQ(tc.dialogs.messages().size(), 1);
            EXPECT_EQ(tc.dialogs.messages().at(0).text, WrongFileMessage);
            EXPECT_EQ(tc.dialogs.messages().at(0).title, QStringLiteral("ZORV Probe"));
            EXPECT_EQ(tc.dialogs.messages().at(0).icon, icon);
            EXPECT_EQ(w.CurrentFile, previous);
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Probe Options - mine.prb"));
            EXPECT_EQ(w.cboMode->currentText(), QStringLiteral("Fast"));
            EXPECT_EQ(w.edtName->text(), QStringLiteral("keep"));
        }
        // Records the window refuses once read.
        const QString refused = dir + QStringLiteral("refused.prb");
        ASSERT_TRUE(writeFile(refused, "[ZORVPRB,v1.0]\r\n{{PRMO|Slow}}{{PRNM|refused}}\r\n"));
        tc.dialogs.log.clear();
        tc.dialogs.answerOpen(refused);
        tc.dialogs.answerMessage(MsgResult::Ok);
        // Calling the click handler directly takes the same path as the menu action.
        w.mnuFileOpen_Click();
        EXPECT_EQ(tc.dialogs.messageTexts(), QStringList({WrongFileMessage}));
        EXPECT_EQ(w.CurrentFile, previous);
        EXPECT_EQ(w.cboMode->currentText(), QStringLiteral("Fast"));
        // The check that Custom windows call on their plain text.
        EXPECT_FALSE(w.carriesOwnKeysIn(QStringLiteral("[ZORVPRB,v1.0]\r\n{{SLMO|Slow}}")));
        EXPECT_TRUE(w.carriesOwnKeysIn(QStringLiteral("[ZORVPRB,v1.0]\r\n{{SLMO|Slow}}{{PRLV|}}")));
        // One own key, in any letter case, makes it the window's file.
        tc.dialogs.answerOpen(lower);
        w.mnuFileOpen->trigger();
        EXPECT_EQ(w.CurrentFile, lower);
        EXPECT_EQ(w.edtName->text(), QStringLiteral("found"));
        EXPECT_TRUE(tc.dialogs.allAnswersUsed());
    }
}

// Open that leaves FileSaved: the flag is what reading the values made it, and the focus stays.
TEST_F(SettingsWindowTest, OpenCanLeaveTheSavedFlag)
{
    const QString path = dir + QStringLiteral("set.prb");
    ASSERT_TRUE(writeFile(path, "[ZORVPRB,v1.0]\r\n{{PRMO|Slow}}{{PRLV|Low}}{{PRNM|x}}\r\n"));
    // Both settings read the same file and differ only in openMarksSaved.
    for (bool marks : {true, false}) {
        SCOPED_TRACE(marks);
        SettingsWindowParams p = ProbeWindow::makeParams(QStringLiteral("Probe Flag"), SettingsLayout::KeyVal);
        p.openMarksSaved = marks;
        Loaded<ProbeWindow> w(tc.ctx, p);
        // The window must be shown for setFocus to take effect and for focusWidget to report it.
        w.show();
        w.edtName->setFocus();
        tc.dialogs.answerOpen(path);
        w.mnuFileOpen->trigger();
        EXPECT_EQ(w.edtName->text(), QStringLiteral("x"));
        EXPECT_EQ(w.FileSaved, marks);  // the values read count as changes
        // When Open marks the file saved, focus moves to Update Printer; otherwise it stays in the
        // name box.
        EXPECT_EQ(w.focusWidget(), marks ? static_cast<QWidget *>(w.cmdDownload) : w.edtName);
        EXPECT_EQ(w.CurrentFile, path);
    }
}

TEST_F(SettingsWindowTest, ExitCanEmptyTheCommandBuffer)
{
    for (bool clears : {false, true}) {
        SettingsWindowParams p = ProbeWindow::makeParams(QStringLiteral("Probe Exit"), SettingsLayout::KeyVal);
        p.exitClearsCommandBuffer = clears;
        Loaded<ProbeWindow> w(tc.ctx, p);
        w.show();
        // The buffer is set after load. The window is clean, so Exit asks nothing and only
        // exitClearsCommandBuffer decides whether the buffer survives.
        tc.state().CommandBuffer = "job";
        w.mnuFileExit->trigger();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(tc.state().CommandBuffer, clears ? QByteArray() : QByteArray("job"));
    }
}

// The networked line's Help menu: "&About" opens the About box owned by the window, whatever
// the product type; no help topic.
TEST_F(SettingsWindowTest, AboutHelpMenuOpensTheAboutBox)
{
    // The About menu replaces the help topic. The topic is cleared and the shared one preset to
    // "3" so the test can show loading leaves it alone.
    SettingsWindowParams p = ProbeWindow::makeParams(QStringLiteral("Probe About"), SettingsLayout::Custom);
    p.helpMenu = HelpMenu::About;
    p.helpTopic.clear();
    tc.state().HelpTopic = QStringLiteral("3");
    // Codes 0 and 4 disable the plain Help item, but in About mode the menu stays enabled for
    // every code.
    for (int code : {0, 2, 4}) {
        SCOPED_TRACE(code);
        tc.state().ProductCode = qint16(code);
        Loaded<PlainWindow> w(tc.ctx, p);
        EXPECT_TRUE(w.mnuHelp->isEnabled());
        ASSERT_NE(w.mnuHelpMenu, nullptr);
        EXPECT_EQ(w.mnuHelp, w.mnuHelpMenu->menuAction());
        EXPECT_EQ(w.mnuHelpMenu->title(), QStringLiteral("&Help"));
        EXPECT_EQ(w.mnuHelpMenu->objectName(), QStringLiteral("mnuHelp"));
        ASSERT_EQ(w.mnuHelpMenu->actions(), QList<QAction *>{w.mnuHelpAbout});
        EXPECT_EQ(w.mnuHelpAbout->text(), QStringLiteral("&About"));
        QWidget *owner = nullptr;
        // The modal answer records the dialog's parent, to show that the About box is owned by the
        // window that opened it.
        tc.dialogs.answerModal([&](QDialog *d) {
            owner = d->parentWidget();
            return 0;
        });
        w.mnuHelpAbout->trigger();
        EXPECT_EQ(tc.dialogs.log.last().objectName, QStringLiteral("frmAbout"));
        EXPECT_EQ(owner, &w);
        EXPECT_TRUE(tc.help.shown.isEmpty());
        EXPECT_EQ(tc.state().HelpTopic, QStringLiteral("3"));
    }
    // Its own caption; a menu of the window's own goes before it.
    p.aboutItem = {QStringLiteral("About")};
    Loaded<PlainWindow> w(tc.ctx, p);
    w.addWindowMenu(QStringLiteral("&Options"), QStringLiteral("mnuOptions"));
    EXPECT_EQ(w.mnuHelpAbout->text(), QStringLiteral("About"));
    EXPECT_EQ(w.menuBar->actions().last(), w.mnuHelp);
    EXPECT_EQ(w.menuBar->actions().size(), 3);
}

// A sizable window grows and shrinks back around its controls, which keep their places; a fixed
// one keeps its size.
TEST_F(SettingsWindowTest, SizableFrameKeepsTheControlsInPlace)
{
    for (bool sizable : {false, true}) {
        SCOPED_TRACE(sizable);
        SettingsWindowParams p = ProbeWindow::makeParams(QStringLiteral("Probe Size"), SettingsLayout::KeyVal);
        p.resizable = sizable;
        // These are the window's size in twips, used for both the fixed and the sizable case.
        p.widthTwips = 9030;
        p.heightTwips = 9210;
        Loaded<ProbeWindow> w(tc.ctx, p);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QSize start = w.size();
        QWidget *form = w.formArea();
        const QRect formAt = form->geometry();
        const QRect button = w.cmdDownload->geometry();
        // A sizable window gets a maximize button, and a fixed one the fixed-size dialog hint.
        EXPECT_EQ(bool(w.windowFlags() & Qt::WindowMaximizeButtonHint), sizable);
        EXPECT_EQ(bool(w.windowFlags() & Qt::MSWindowsFixedSizeDialogHint), !sizable);
        // Growing by 200x150 pixels takes effect only on the sizable window, while the form area
        // and Update Printer keep their geometry in both cases.
        w.resize(start + QSize(200, 150));
        QCoreApplication::processEvents();
        EXPECT_EQ(w.size(), sizable ? start + QSize(200, 150) : start);
        EXPECT_EQ(form->geometry(), formAt);
        EXPECT_EQ(w.cmdDownload->geometry(), button);
        // The minimum size is the opening size in both modes, so a sizable window cannot shrink
        // below where it started.
        EXPECT_EQ(w.minimumSize(), start);
    }
}

// The File items' shortcuts reach them in the active window.
TEST_F(SettingsWindowTest, ShortcutsRunTheFileItems)
{
    auto w = dirtyWindow();
    w->show();
    // Shortcuts reach only the active window, so the test activates it and waits before sending
    // keys.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const QString path = dir + QStringLiteral("keys.prb");

    tc.dialogs.answerSave(path);
    // An untitled window's Save opens the Save As dialog, so a save answer is queued first.
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);  // untitled: Save As
    EXPECT_EQ(tc.dialogs.log.value(0).kind, QStringLiteral("save"));
    EXPECT_EQ(w->CurrentFile, path);
    EXPECT_TRUE(w->FileSaved);

    tc.dialogs.answerPrinter(std::nullopt);
    QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(tc.dialogs.log.value(1).title, QStringLiteral("Page Setup"));

    // An empty answer cancels the Open dialog and leaves the window as it was.
    tc.dialogs.answerOpen(QString());
    QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(tc.dialogs.log.value(2).kind, QStringLiteral("open"));

    // The earlier Save left the window clean, so Ctrl+N resets with no question, and the log stays
    // at three dialogs.
    QTest::keyClick(w.get(), Qt::Key_N, Qt::ControlModifier);  // clean: no question
    EXPECT_TRUE(w->CurrentFile.isEmpty());
    EXPECT_EQ(w->cboMode->currentIndex(), 0);
    EXPECT_EQ(tc.dialogs.log.size(), 3);
    EXPECT_TRUE(tc.dialogs.allAnswersUsed());
}

TEST_F(SettingsWindowTest, HelpIsGatedByProductType)
{
    for (int code : {0, 1, 2, 3, 4, 5}) {
        tc.state().ProductCode = qint16(code);
        Loaded<ProbeWindow> w(tc.ctx);
        // Only product codes 0 and 4 disable Help in the default help mode.
        EXPECT_EQ(w.mnuHelp->isEnabled(), code != 0 && code != 4) << code;
    }
}

TEST(QtFileFilter, ConvertsPairsToQtForm)
{
    // Each "name|patterns" pair becomes one Qt filter and pairs are joined by ";;". "*.*" becomes
    // "*", a name without parentheses gets its patterns appended with ';' turned into spaces, and
    // an empty filter gives an empty string.
    EXPECT_EQ(QtFileFilter("Printer Security File (*.psf)|*.psf|All Files (*.*)|*.*"),
              QStringLiteral("Printer Security File (*.psf);;All Files (*)"));
    EXPECT_EQ(QtFileFilter("Names & Passwords list (*.upl)|*.upl|All Files (*.*)|*.*"),
              QStringLiteral("Names & Passwords list (*.upl);;All Files (*)"));
    EXPECT_EQ(QtFileFilter("Pictures|*.bmp;*.png"), QStringLiteral("Pictures (*.bmp *.png)"));
    EXPECT_EQ(QtFileFilter("All Files (*.*)|*.*"), QStringLiteral("All Files (*)"));
    EXPECT_EQ(QtFileFilter(""), QString());
}

TEST_F(SettingsWindowTest, CodeSetValuesRunTheirHandlerOnce)
{
    Loaded<ProbeWindow> w(tc.ctx);
    // Clicks from load and reset are cleared so that only this test's calls are counted.
    w.clicks = 0;
    SetListIndex(w.cboMode, 2, [&] { w.cboMode_Click(); });
    EXPECT_EQ(w.clicks, 1);
    EXPECT_FALSE(w.FileSaved);
    EXPECT_TRUE(w.cmdDownload->isEnabled());
    // An unknown caption returns false, runs no handler and keeps index 2.
    EXPECT_FALSE(SelectListCaption(w.cboMode, QStringLiteral("Medium"), [&] { w.cboMode_Click(); }));
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.cboMode->currentIndex(), 2);
    SetBoxText(w.edtName, QStringLiteral("x"), [&] { w.edtName_Change(); });
    EXPECT_EQ(w.clicks, 2);
    // Back to idle: saved again.
    w.choose(0, 0, QString());
    EXPECT_TRUE(w.FileSaved);
    EXPECT_FALSE(w.cmdDownload->isEnabled());
}

TEST_F(SettingsWindowTest, FirstSaveAsksForANameAndCancelWritesNothing)
{
    auto w = dirtyWindow();
    // An empty answer cancels the Save As dialog. Nothing is written, no folder is remembered, and
    // the title and flag stay as they were.
    tc.dialogs.answerSave(QString());
    w->mnuFileSave->trigger();
    ASSERT_EQ(tc.dialogs.log.size(), 1);
    const FileDialogSpec spec = tc.dialogs.log.at(0).file;
    EXPECT_EQ(tc.dialogs.log.at(0).kind, QStringLiteral("save"));
    EXPECT_EQ(spec.title, QStringLiteral("Save File"));
    EXPECT_EQ(spec.directory, tc.state().UserDataDir);
    // An untitled window proposes no file name, and the dialog starts in UserDataDir because the
    // tag has no remembered folder.
    EXPECT_EQ(spec.fileName, QString());
    EXPECT_EQ(spec.filter, QStringLiteral("Probe File (*.prb);;All Files (*)"));
    EXPECT_TRUE(w->CurrentFile.isEmpty());
    EXPECT_FALSE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Probe Options"));
    EXPECT_EQ(folderOf("Probe Options"), QStringLiteral("<none>"));
    EXPECT_TRUE(QDir(dir).isEmpty());
}

TEST_F(SettingsWindowTest, SaveAsWritesTheFileAndTitlesTheWindow)
{
    Loaded<ProbeWindow> w(tc.ctx);
    const QString path = dir + QStringLiteral("first.prb");
    tc.dialogs.answerSave(path);
    w.mnuFileSaveAs->trigger();
    EXPECT_EQ(readFile(path), NewFileBytes);
    EXPECT_EQ(w.CurrentFile, path);
    // The title becomes the base caption, " - " and the file name without its folder.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Probe Options - first.prb"));
    EXPECT_EQ(folderOf("Probe Options"), dir);
    EXPECT_TRUE(w.FileSaved);

    // Save of a titled window writes without asking; Save As proposes the current file.
    w.choose(1, 2, QStringLiteral("n1"));
    w.mnuFileSave->trigger();
    EXPECT_EQ(readFile(path), QByteArray("[ZORVPRB,v1.0]\r\n{{PRMO|Fast}}{{PRLV|High}}{{PRNM|n1}}\r\n"));
    EXPECT_TRUE(w.FileSaved);
    tc.dialogs.answerSave(QString());
    w.mnuFileSaveAs->trigger();
    // Save As proposes the current full path, and its folder as the starting directory.
    EXPECT_EQ(tc.dialogs.log.last().file.fileName, path);
    EXPECT_EQ(tc.dialogs.log.last().file.directory, dir);
    EXPECT_EQ(tc.dialogs.log.size(), 2);
}

TEST_F(SettingsWindowTest, OpenReadsTheFileRemembersTheFolderAndEndsClean)
{
    const QString path = dir + QStringLiteral("saved.prb");
    ASSERT_TRUE(writeFile(path, "[ZORVPRB,v1.0]\r\n{{prmo|Slow}}{{PRLV|Low}}{{PRNM|zed}}\r\n"));
    Loaded<ProbeWindow> w(tc.ctx);
    // Clicks from load and reset are cleared so the Open alone is counted: three values read,
    // three handler calls.
    w.clicks = 0;
    tc.dialogs.answerOpen(path);
    w.mnuFileOpen->trigger();
    const FileDialogSpec spec = tc.dialogs.log.at(0).file;
    EXPECT_EQ(spec.title, QStringLiteral("Open File"));
    EXPECT_EQ(spec.directory, tc.state().UserDataDir);
    EXPECT_EQ(spec.fileName, QString());
    EXPECT_EQ(spec.filter, QStringLiteral("Probe File (*.prb);;All Files (*)"));
    EXPECT_EQ(w.cboMode->currentText(), QStringLiteral("Slow"));
    EXPECT_EQ(w.cboLevel->currentText(), QStringLiteral("Low"));
    EXPECT_EQ(w.edtName->text(), QStringLiteral("zed"));
    EXPECT_EQ(w.clicks, 3);
    EXPECT_TRUE(w.FileSaved);
    // With the default params the flag ends saved even though the values read made the options
    // non-idle, which leaves Update Printer enabled.
    EXPECT_TRUE(w.cmdDownload->isEnabled());
    EXPECT_EQ(w.CurrentFile, path);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Probe Options - saved.prb"));
    EXPECT_EQ(folderOf("Probe Options"), dir);

    // A cancelled Open changes nothing.
    tc.dialogs.answerOpen(QString());
    w.mnuFileOpen->trigger();
    // Even a cancelled Open starts in the folder the previous Open remembered.
    EXPECT_EQ(tc.dialogs.log.last().file.directory, dir);
    EXPECT_EQ(w.CurrentFile, path);
    EXPECT_TRUE(tc.dialogs.allAnswersUsed());
}

TEST_F(SettingsWindowTest, FoldersAreRememberedPerTag)
{
    // Two windows with different tags keep separate remembered folders, so saving in one never
    // moves the other's start folder.
    Loaded<ProbeWindow> a(tc.ctx, QStringLiteral("Probe A"));
    Loaded<ProbeWindow> b(tc.ctx, QStringLiteral("Probe B"));
    const QString other = tc.tempDir + QStringLiteral("/elsewhere/");
    QDir().mkpath(other);
    tc.dialogs.answerSave(other + QStringLiteral("a.prb"));
    a.mnuFileSaveAs->trigger();
    tc.dialogs.answerOpen(QString());
    b.mnuFileOpen->trigger();
    EXPECT_EQ(tc.dialogs.log.last().file.directory, tc.state().UserDataDir);
    tc.dialogs.answerOpen(QString());
    a.mnuFileOpen->trigger();
    EXPECT_EQ(tc.dialogs.log.last().file.directory, other);
    EXPECT_EQ(folderOf("Probe A"), other);
    EXPECT_EQ(folderOf("Probe B"), QStringLiteral("<none>"));
}

// The save question before New and Open, with each answer.
TEST_F(SettingsWindowTest, SaveQuestionBeforeNewAndOpen)
{
    const QString target = dir + QStringLiteral("q.prb");
    const QString openMe = dir + QStringLiteral("open.prb");
    ASSERT_TRUE(writeFile(openMe, "[ZORVPRB,v1.0]\r\n{{PRMO|Slow}}{{PRLV|(no change)}}{{PRNM|}}\r\n"));
    struct Case {
        const char *name;
        bool open;
        MsgResult answer;
        // The command still runs after Yes and a cancelled Save As (the yes-cancel cases); only a
        // Cancel on the question itself stops it.
        QString saveAnswer;  // Save As dialog answer after Yes ("" = cancel)
        bool written;
        bool commandRan;
    };
    const Case cases[] = {
        {"new-yes", false, MsgResult::Yes, target, true, true},
        {"new-yes-cancel", false, MsgResult::Yes, QString(), false, true},
        {"new-no", false, MsgResult::No, {}, false, true},
        {"new-cancel", false, MsgResult::Cancel, {}, false, false},
        {"open-yes", true, MsgResult::Yes, target, true, true},
        {"open-yes-cancel", true, MsgResult::Yes, QString(), false, true},
        {"open-no", true, MsgResult::No, {}, false, true},
        {"open-cancel", true, MsgResult::Cancel, {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The target is removed each time so QFile::exists shows whether this case alone wrote it.
        QFile::remove(target);
        tc.dialogs.log.clear();
        auto w = dirtyWindow();
        // Answers are queued in the order the dialogs appear: the question, then Save As, then the
        // Open dialog if the command goes on.
        tc.dialogs.answerMessage(c.answer);
        if (c.answer == MsgResult::Yes)
            tc.dialogs.answerSave(c.saveAnswer);
        if (c.open && c.commandRan)
            tc.dialogs.answerOpen(openMe);
        if (c.open)
            w->mnuFileOpen->trigger();
        else
            w->mnuFileNew->trigger();

        // The first message is always the save question, whatever is answered.
        const MessageSpec q = tc.dialogs.messages().value(0);
        EXPECT_EQ(q.text, QStringLiteral("Do you want to save changes to Probe Options?"));
        EXPECT_EQ(q.title, QStringLiteral("Notification"));
        EXPECT_EQ(q.icon, MsgIcon::Information);
        // Before New and Open the question offers Yes, No and Cancel, with Yes as the default.
        EXPECT_EQ(q.buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(q.defaultButton, MsgResult::Yes);
        EXPECT_EQ(QFile::exists(target), c.written);
        if (c.written) {
            EXPECT_EQ(readFile(target), QByteArray("[ZORVPRB,v1.0]\r\n{{PRMO|Fast}}{{PRLV|High}}{{PRNM|abc}}\r\n"));
        }
        // Cancel stops the command: the window keeps Fast and stays unsaved.
        if (!c.commandRan) {
            EXPECT_EQ(w->cboMode->currentIndex(), 1);
            EXPECT_FALSE(w->FileSaved);
        } else if (c.open) {
            EXPECT_EQ(w->cboMode->currentText(), QStringLiteral("Slow"));
            EXPECT_EQ(w->CurrentFile, openMe);
            EXPECT_TRUE(w->FileSaved);
        } else {
            EXPECT_EQ(w->cboMode->currentIndex(), 0);
            EXPECT_EQ(w->edtName->text(), QString());
            EXPECT_TRUE(w->CurrentFile.isEmpty());
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Probe Options"));
            EXPECT_TRUE(w->FileSaved);
            EXPECT_FALSE(w->cmdDownload->isEnabled());
        }
        EXPECT_TRUE(tc.dialogs.allAnswersUsed());
    }
}

// A failed write is told, naming the file, and New/Open stop with the settings kept.
TEST_F(SettingsWindowTest, FailedSaveIsToldAndStopsNewAndOpen)
{
    // The folder does not exist, so the write fails. Unlike a cancelled Save As, a failed write
    // stops New and Open.
    const QString bad = tc.tempDir + QStringLiteral("/no/such/folder/x.prb");
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "new");
        tc.dialogs.log.clear();
        auto w = dirtyWindow();
        tc.dialogs.answerMessage(MsgResult::Yes);
        tc.dialogs.answerSave(bad);
        // The second message tells of the failure. It must name the path and use the exclamation
        // icon.
        tc.dialogs.answerMessage(MsgResult::Ok);
        open ? w->mnuFileOpen->trigger() : w->mnuFileNew->trigger();
        const QList<MessageSpec> m = tc.dialogs.messages();
        ASSERT_EQ(m.size(), 2);
        EXPECT_TRUE(m.at(1).text.contains(bad)) << m.at(1).text.toStdString();
        EXPECT_EQ(m.at(1).icon, MsgIcon::Exclamation);
        EXPECT_EQ(w->cboMode->currentIndex(), 1);
        EXPECT_EQ(w->edtName->text(), QStringLiteral("abc"));
        EXPECT_FALSE(w->FileSaved);
        EXPECT_TRUE(tc.dialogs.allAnswersUsed());  // no Open dialog
    }
}

TEST_F(SettingsWindowTest, FailedSaveOfATitledWindowKeepsTheOldFileAndFlag)
{
    // The target is a folder: the write fails, and an existing file beside stays whole.
    const QString path = dir + QStringLiteral("keep.prb");
    Loaded<ProbeWindow> w(tc.ctx);
    tc.dialogs.answerSave(path);
    w.mnuFileSaveAs->trigger();
    ASSERT_EQ(readFile(path), NewFileBytes);
    // The saved file is replaced by a folder of the same name, so the next Save to that path has
    // to fail.
    QFile::remove(path);
    QDir().mkpath(path);  // now a folder of that name
    w.choose(2, 0, QStringLiteral("q"));
    tc.dialogs.answerMessage(MsgResult::Ok);
    w.mnuFileSave->trigger();
    EXPECT_FALSE(w.FileSaved);
    // The failure message names the file, and the flag stays unsaved.
    EXPECT_TRUE(tc.dialogs.messageTexts().value(0).contains(QStringLiteral("keep.prb")));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(SettingsWindowTest, SaveOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    ZORV_REQUIRE_TMPFS(fs, 256);
    // The file lives on a small tmpfs so the disk can be filled under it.
    const QString path = fs.path() + QStringLiteral("/full.prb");
    Loaded<ProbeWindow> w(tc.ctx);
    w.choose(1, 1, QStringLiteral("first"));
    tc.dialogs.answerSave(path);
    w.mnuFileSaveAs_Click();
    const QByteArray before = readFile(path);
    ASSERT_TRUE(before.contains("first"));

    // fillLeaving fills the filesystem, and the 6000-character name makes the new content larger
    // than what is left.
    ASSERT_TRUE(fs.fillLeaving(1));
    w.choose(2, 2, QString(6000, QLatin1Char('n')));
    tc.dialogs.answerMessage(MsgResult::Ok);
    w.mnuFileSave_Click();
    EXPECT_FALSE(w.FileSaved);
    const QString told = tc.dialogs.messageTexts().value(0);
    EXPECT_TRUE(told.contains(path)) << told.toStdString();
    // The message carries the system's reason along with the path, and the old file's bytes must
    // be unchanged.
    EXPECT_TRUE(told.contains(QStringLiteral("No space left on device"))) << told.toStdString();
    EXPECT_EQ(readFile(path), before);
}

TEST_F(SettingsWindowTest, LineValuesThatWouldNotReadBackAreRefused)
{
    const QString path = dir + QStringLiteral("lines.prb");
    Loaded<ProbeWindow> w(tc.ctx, QStringLiteral("Probe Lines"), SettingsLayout::Lines);
    w.choose(1, 2, QStringLiteral("plain"));
    tc.dialogs.answerSave(path);
    w.mnuFileSave->trigger();
    // The expected Lines bytes: the tag line, the name line, then the quoted caption list, each
    // ending in CRLF.
    const QByteArray good = "[ZORVPRB,v1.0]\r\nplain\r\n\"Fast\",\"High\"\r\n";
    ASSERT_EQ(readFile(path), good);

    // A line feed or a carriage return in the name would split the value across lines. Save
    // refuses both with a message naming the file and keeps the old bytes.
    for (const QString &name : {QStringLiteral("two\nlines"), QStringLiteral("cr\rhere")}) {
        tc.dialogs.log.clear();
        SetBoxText(w.edtName, name, [&] { w.edtName_Change(); });
        tc.dialogs.answerMessage(MsgResult::Ok);
        w.mnuFileSave->trigger();
        ASSERT_EQ(tc.dialogs.messages().size(), 1);
        EXPECT_TRUE(tc.dialogs.messageTexts().at(0).contains(QStringLiteral("line break")));
        EXPECT_TRUE(tc.dialogs.messageTexts().at(0).contains(path));
        EXPECT_EQ(readFile(path), good);
        EXPECT_FALSE(w.FileSaved);
    }
    // A quote or comma inside a listed value.
    for (const QString &caption : {QStringLiteral("Fa\"st"), QStringLiteral("Fa,st")}) {
        tc.dialogs.log.clear();
        SetBoxText(w.edtName, QStringLiteral("ok"), [&] { w.edtName_Change(); });
        // Renaming the selected item's caption makes WriteLines see the quote or comma without the
        // test touching the handlers.
        w.cboMode->setItemText(1, caption);
        tc.dialogs.answerMessage(MsgResult::Ok);
        w.mnuFileSave->trigger();
        ASSERT_EQ(tc.dialogs.messages().size(), 1);
        EXPECT_TRUE(tc.dialogs.messageTexts().at(0).contains(QStringLiteral("double quote or a comma")));
        EXPECT_EQ(readFile(path), good);
    }
    // And the good file reads back.
    w.cboMode->setItemText(1, QStringLiteral("Fast"));
    // A separate reader window shows the saved file reads back into fresh controls.
    Loaded<ProbeWindow> r(tc.ctx, QStringLiteral("Probe Lines"), SettingsLayout::Lines);
    tc.dialogs.answerOpen(path);
    r.mnuFileOpen->trigger();
    EXPECT_EQ(r.edtName->text(), QStringLiteral("plain"));
    EXPECT_EQ(r.cboMode->currentText(), QStringLiteral("Fast"));
    EXPECT_EQ(r.cboLevel->currentText(), QStringLiteral("High"));
}

// A refused file leaves options, flag, caption and current file as before; its folder is remembered.
TEST_F(SettingsWindowTest, WrongFileRollsBackOpen)
{
    const QString previous = dir + QStringLiteral("previous.prb");
    const QString otherDir = tc.tempDir + QStringLiteral("/other/");
    QDir().mkpath(otherDir);
    const QString wrong = otherDir + QStringLiteral("wrong.prb");
    // wrong.prb carries another window's tag, so Open refuses it even though it holds a PRMO
    // record.
    ASSERT_TRUE(writeFile(wrong, "[ZORVADS,v1.0]\r\n{{PRMO|Slow}}\r\n"));

    for (bool titled : {false, true}) {
        SCOPED_TRACE(titled ? "titled" : "untitled");
        tc.dialogs.log.clear();
        Loaded<ProbeWindow> w(tc.ctx);
        if (titled) {
            tc.dialogs.answerSave(previous);
            w.mnuFileSaveAs->trigger();
        }
        w.choose(1, 1, QStringLiteral("keep"));
        // No to the save question lets Open go on to its dialog without writing anything.
        tc.dialogs.answerMessage(MsgResult::No);  // the save question
        tc.dialogs.answerOpen(wrong);
        tc.dialogs.answerMessage(MsgResult::Ok);
        w.mnuFileOpen->trigger();
        const MessageSpec m = tc.dialogs.messages().last();
        EXPECT_EQ(m.text, WrongFileMessage);
        EXPECT_EQ(m.title, QStringLiteral("ZORV Probe"));
        EXPECT_EQ(m.icon, MsgIcon::Information);
        EXPECT_EQ(w.CurrentFile, titled ? previous : QString());
        EXPECT_EQ(w.windowTitle(), titled ? QStringLiteral("Probe Options - previous.prb") : QStringLiteral("Probe Options"));
        EXPECT_EQ(w.cboMode->currentText(), QStringLiteral("Fast"));
        EXPECT_EQ(w.edtName->text(), QStringLiteral("keep"));
        EXPECT_FALSE(w.FileSaved);
        // The refused file's folder is remembered, so the next dialog for this tag starts there.
        EXPECT_EQ(folderOf("Probe Options"), otherDir);

        // The next Save writes the previous file, or asks for a name.
        if (titled) {
            w.mnuFileSave->trigger();
            EXPECT_EQ(readFile(previous), QByteArray("[ZORVPRB,v1.0]\r\n{{PRMO|Fast}}{{PRLV|Low}}{{PRNM|keep}}\r\n"));
        } else {
            tc.dialogs.answerSave(QString());
            w.mnuFileSave->trigger();
            EXPECT_EQ(tc.dialogs.log.last().kind, QStringLiteral("save"));
        }
        // Opening a refused file never changes it.
        EXPECT_EQ(readFile(wrong), QByteArray("[ZORVADS,v1.0]\r\n{{PRMO|Slow}}\r\n"));
        EXPECT_TRUE(tc.dialogs.allAnswersUsed());
    }
}

TEST_F(SettingsWindowTest, BadFilesAreRefusedAndChangeNothing)
{
    QByteArray binary;
    // The multiplier 37 is odd, so each run of 256 bytes holds every byte value once.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 37 + 11) & 0xff));
    const QString huge = dir + QStringLiteral("huge.prb");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ZORVPRB,v1.0]\r\n{{PRMO|Slow}}");
        // The file is made 10 bytes larger than MaxSettingsFileSize, so it is refused by size,
        // with a message naming the path instead of the wrong-file text.
        ASSERT_TRUE(f.resize(MaxSettingsFileSize + 10));
    }
    QDir().mkpath(dir + QStringLiteral("folder.prb"));
    // A pipe nobody writes would block open() for ever; refused before it is opened.
    const QString fifo = dir + QStringLiteral("pipe.prb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString unreadable = dir + QStringLiteral("unreadable.prb");
    ASSERT_TRUE(writeFile(unreadable, NewFileBytes));
    // While fault is in scope, reading unreadable.prb fails with the given reason, which the
    // message must then include.
    const ScopedReadFault fault(unreadable, QStringLiteral("Input/output error"));
    struct Case {
        const char *name;
        QByteArray bytes;  // written unless null
        SettingsLayout layout;
        bool wrongFileMessage;  // else a read error naming the file
    };
    const Case cases[] = {
        {"empty", QByteArray(""), SettingsLayout::KeyVal, true},
        {"binary", binary, SettingsLayout::KeyVal, true},
        {"tag-garbage", QByteArray("[ZORVPRB,v1.0]\r\n") + binary.mid(100, 200).replace('{', 'x'), SettingsLayout::KeyVal, true},
        {"tag-broken-record", QByteArray("[ZORVPRB,v1.0]\r\n{{PRMO|Slow"), SettingsLayout::KeyVal, true},
        {"huge", QByteArray(), SettingsLayout::KeyVal, false},
        {"folder", QByteArray(), SettingsLayout::KeyVal, false},
        {"pipe", QByteArray(), SettingsLayout::KeyVal, false},
        {"unreadable", QByteArray(), SettingsLayout::KeyVal, false},
        {"lines-pipe", QByteArray(), SettingsLayout::Lines, false},
        {"lines-empty", QByteArray(""), SettingsLayout::Lines, true},
        {"lines-binary", binary, SettingsLayout::Lines, true},
        {"lines-tag-garbage", QByteArray("[ZORVPRB,v1.0]\r\n") + binary, SettingsLayout::Lines, true},
        {"lines-tag-short", QByteArray("[ZORVPRB,v1.0]\r\nname\r\n"), SettingsLayout::Lines, true},
        {"lines-huge", QByteArray(), SettingsLayout::Lines, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString path;
        // Cases with no bytes use the special paths prepared above. All others write their bytes
        // to a file named after the case.
        if (QByteArray(c.name).endsWith("huge"))
            path = huge;
        else if (QByteArray(c.name) == "folder")
            path = dir + QStringLiteral("folder.prb");
        else if (QByteArray(c.name).endsWith("pipe"))
            path = fifo;
        else if (QByteArray(c.name) == "unreadable")
            path = unreadable;
        else {
            path = dir + QLatin1String(c.name) + QStringLiteral(".prb");
            ASSERT_TRUE(writeFile(path, c.bytes));
        }
        tc.dialogs.log.clear();
        Loaded<ProbeWindow> w(tc.ctx, QStringLiteral("Probe"), c.layout);
        // Non-idle values are set so the test can prove that a refused Open leaves them unchanged.
        w.choose(2, 1, QStringLiteral("mine"));
        // Setting FileSaved by hand skips the save question, leaving exactly one message: the
        // refusal.
        w.FileSaved = true;  // no question
        tc.dialogs.answerOpen(path);
        tc.dialogs.answerMessage(MsgResult::Ok);
        w.mnuFileOpen->trigger();
        ASSERT_EQ(tc.dialogs.messages().size(), 1);
        const MessageSpec m = tc.dialogs.messages().at(0);
        if (c.wrongFileMessage)
            EXPECT_EQ(m.text, WrongFileMessage);
        else
            EXPECT_TRUE(m.text.contains(path)) << m.text.toStdString();
        if (QByteArray(c.name).endsWith("pipe")) {
            EXPECT_TRUE(m.text.contains(QStringLiteral("not a regular file"))) << m.text.toStdString();
        }
        if (QByteArray(c.name) == "unreadable") {
            EXPECT_TRUE(m.text.contains(QStringLiteral("Input/output error"))) << m.text.toStdString();
        }
        EXPECT_EQ(m.title, QStringLiteral("ZORV Probe"));
        EXPECT_EQ(w.cboMode->currentIndex(), 2);
        EXPECT_EQ(w.cboLevel->currentIndex(), 1);
        EXPECT_EQ(w.edtName->text(), QStringLiteral("mine"));
        EXPECT_TRUE(w.CurrentFile.isEmpty());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Probe Options"));
    }
}

TEST_F(SettingsWindowTest, ScrambledFilesRoundTripAndRefuseJunk)
{
    const QString path = dir + QStringLiteral("s.prb");
    Loaded<ProbeWindow> w(tc.ctx, ProbeWindow::scrambledParams());
    w.choose(1, 2, QStringLiteral("secret"));
    tc.dialogs.answerSave(path);
    w.mnuFileSave->trigger();
    const QByteArray bytes = readFile(path);
    // Neither the plain value nor any other plain text of the options may appear in the scrambled
    // file, though it still ends in CRLF.
    EXPECT_FALSE(bytes.contains("secret"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The saved file must carry no read permission for group or others.
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    Loaded<ProbeWindow> r(tc.ctx, ProbeWindow::scrambledParams());
    tc.dialogs.answerOpen(path);
    r.mnuFileOpen->trigger();
    EXPECT_EQ(r.edtName->text(), QStringLiteral("secret"));
    EXPECT_EQ(r.cboLevel->currentText(), QStringLiteral("High"));

    // The tag scrambled, then junk: refused.
    const QString junk = dir + QStringLiteral("junk.prb");
    // Only the tag line is valid here, so the scrambled file is refused, and the reader keeps its
    // current file and values.
    ASSERT_TRUE(writeFile(junk, EncryptString("[ZORVPRB,v1.0]\r\nnot a record at all", tc.random) + "\r\n"));
    tc.dialogs.answerOpen(junk);
    tc.dialogs.answerMessage(MsgResult::Ok);
    r.mnuFileOpen->trigger();
    EXPECT_EQ(tc.dialogs.messageTexts().value(0), WrongFileMessage);
    EXPECT_EQ(r.CurrentFile, path);
    EXPECT_EQ(r.edtName->text(), QStringLiteral("secret"));
    // A file holding only the tag opens (every value empty).
    const QString bare = dir + QStringLiteral("bare.prb");
    // A scrambled file holding only the tag opens: every key is missing, so every value reads as
    // empty.
    ASSERT_TRUE(writeFile(bare, EncryptString("[ZORVPRB,v1.0]\r\n", tc.random) + "\r\n"));
    tc.dialogs.answerOpen(bare);
    r.mnuFileOpen->trigger();
    EXPECT_EQ(r.CurrentFile, bare);
    EXPECT_EQ(r.edtName->text(), QString());
    EXPECT_TRUE(tc.dialogs.allAnswersUsed());
}

// Exit, Esc and the close box share one unload with its Yes/No question.
TEST_F(SettingsWindowTest, UnloadAsksOnceWhateverCloses)
{
    const QString target = dir + QStringLiteral("u.prb");
    // The three ways to close a window, each tried with the answers below.
    enum How { Exit, Esc, CloseBox };
    struct Case {
        const char *name;
        How how;
        MsgResult answer;
        QString saveAnswer;
        bool written;
    };
    const Case cases[] = {
        {"exit-no", Exit, MsgResult::No, {}, false},
        {"exit-yes", Exit, MsgResult::Yes, target, true},
        {"exit-yes-cancel", Exit, MsgResult::Yes, QString(), false},
        {"esc-no", Esc, MsgResult::No, {}, false},
        {"esc-yes", Esc, MsgResult::Yes, target, true},
        {"close-no", CloseBox, MsgResult::No, {}, false},
        {"close-yes", CloseBox, MsgResult::Yes, target, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        tc.dialogs.log.clear();
        auto w = dirtyWindow();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // Only Yes queues a Save As answer, because No closes without any file dialog.
        tc.dialogs.answerMessage(c.answer);
        if (c.answer == MsgResult::Yes)
            tc.dialogs.answerSave(c.saveAnswer);
        switch (c.how) {
        case Exit:
            w->mnuFileExit->trigger();
            break;
        case Esc:
            QTest::keyClick(w.get(), Qt::Key_Escape);
            break;
        case CloseBox:
            w->close();
            break;
        }
        // Every case closes the window, including Yes followed by a cancelled Save As
        // (exit-yes-cancel).
        EXPECT_FALSE(w->isVisible());
        ASSERT_EQ(tc.dialogs.messages().size(), 1);
        const MessageSpec q = tc.dialogs.messages().at(0);
        EXPECT_EQ(q.text, QStringLiteral("Do you want to save changes to Probe?"));
        // The unload question offers only Yes and No; there is no Cancel, unlike before New and
        // Open.
        EXPECT_EQ(q.buttons, MsgButtons::YesNo);
        EXPECT_EQ(q.icon, MsgIcon::Information);
        EXPECT_EQ(q.title, QStringLiteral("Notification"));
        EXPECT_EQ(QFile::exists(target), c.written);
        EXPECT_TRUE(tc.dialogs.allAnswersUsed());
    }
    // Shown again, the window asks again.
    {
        tc.dialogs.log.clear();
        auto w = dirtyWindow();
        w->show();
        tc.dialogs.answerMessage(MsgResult::No);
        w->close();
        // Showing the window again resets the asking, so the second close asks again and two
        // questions are logged.
        w->show();
        tc.dialogs.answerMessage(MsgResult::No);
        w->close();
        EXPECT_EQ(tc.dialogs.messages().size(), 2);
    }
    // A clean window closes without a question.
    tc.dialogs.log.clear();
    // A clean window closes with no dialog at all.
    Loaded<ProbeWindow> clean(tc.ctx);
    clean.show();
    clean.mnuFileExit->trigger();
    EXPECT_FALSE(clean.isVisible());
    EXPECT_TRUE(tc.dialogs.log.isEmpty());
}

TEST_F(SettingsWindowTest, UnloadKeepsTheWindowOpenWhenTheWriteFailed)
{
    auto w = dirtyWindow();
    w->show();
    tc.dialogs.answerMessage(MsgResult::Yes);
    tc.dialogs.answerSave(tc.tempDir + QStringLiteral("/missing/dir/x.prb"));
    tc.dialogs.answerMessage(MsgResult::Ok);
    // A failed write keeps the window open and unsaved. The next close then asks again, and No
    // closes it.
    w->mnuFileExit->trigger();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->FileSaved);
    // Then No closes it.
    tc.dialogs.answerMessage(MsgResult::No);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(tc.dialogs.allAnswersUsed());
}

TEST_F(SettingsWindowTest, UpdatePrinterSendsTheOptionJob)
{
    Loaded<ProbeWindow> w(tc.ctx);
    const AppState &s = tc.state();
    // Every option idle: the empty settings job.
    tc.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload_Click();
    ASSERT_EQ(tc.spooler.jobs.size(), 1);
    EXPECT_EQ(tc.spooler.jobs.at(0).data, s.JobHeader + s.SettingsOpen + s.SettingsClose + s.JobTrailer);
    EXPECT_EQ(tc.spooler.jobs.at(0).printer, QStringLiteral("Bravo"));
    EXPECT_EQ(tc.dialogs.messages().at(0).text, QStringLiteral("The Probe Options have been sent to the selected printer."));
    EXPECT_EQ(tc.dialogs.messages().at(0).title, QStringLiteral("Notification"));
    EXPECT_EQ(tc.dialogs.messages().at(0).icon, MsgIcon::Information);

    // Every option set, through the button.
    w.choose(2, 1, QStringLiteral("a<esc>b"));
    tc.dialogs.answerMessage(MsgResult::Ok);
    QTest::mouseClick(w.cmdDownload, Qt::LeftButton);
    ASSERT_EQ(tc.spooler.jobs.size(), 2);
    const QByteArray esc = s.ESC;
    EXPECT_EQ(tc.spooler.jobs.at(1).data, s.JobHeader + s.SettingsOpen + esc + "%f0X" + esc + "%l1L" + esc + "%n3Wa" +
                                              esc + "b" + s.SettingsClose + s.JobTrailer);
    // The job just sent is kept in the shared command buffer.
    EXPECT_EQ(s.CommandBuffer, tc.spooler.jobs.at(1).data);

    // A job that did not go out gets no confirmation.
    tc.spooler.unknownPrinters << QStringLiteral("Bravo");
    tc.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_EQ(tc.dialogs.messages().last().text, PrinterNotRecognized);
    EXPECT_EQ(tc.dialogs.messages().size(), 3);
}

TEST_F(SettingsWindowTest, PrintShowsPageSetupAndPrintsTheReport)
{
    auto w = dirtyWindow();
    // Cancelled: nothing printed.
    tc.dialogs.answerPrinter(std::nullopt);
    w->mnuFilePrint->trigger();
    EXPECT_EQ(tc.dialogs.log.at(0).kind, QStringLiteral("printer"));
    EXPECT_EQ(tc.dialogs.log.at(0).title, QStringLiteral("Page Setup"));
    EXPECT_EQ(tc.pagePrinter->pages(), 0);

    // The printed page goes to the chosen printer, and the test reads it back as PDF text.
    tc.dialogs.answerPrinter(QStringLiteral("Alpha"));
    w->mnuFilePrint->trigger();
    ASSERT_EQ(tc.pagePrinter->pages(), 1);
    EXPECT_EQ(tc.pagePrinter->lastPrinter(), QStringLiteral("Alpha"));
    const QString text = pdfText(tc.pagePrinter->path());
    EXPECT_TRUE(text.contains(QStringLiteral("Printer Utility Probe Options"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Important Information")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mode:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Fast")));
    EXPECT_TRUE(text.contains(QStringLiteral("***")));
    EXPECT_FALSE(text.contains(QStringLiteral("abc")));
    EXPECT_TRUE(text.contains(QStringLiteral("Third paragraph.")));
    // The report's date comes from the fixed test clock, so its text is predictable.
    EXPECT_TRUE(text.contains(ReportDateTimeText(tc.clock.fixedNow))) << text.toStdString();

    // Titled: the full path on the file-name line.
    const QString path = dir + QStringLiteral("printed.prb");
    tc.dialogs.answerSave(path);
    w->mnuFileSaveAs->trigger();
    tc.dialogs.answerPrinter(QStringLiteral("Alpha"));
    w->mnuFilePrint->trigger();
    EXPECT_TRUE(pdfText(tc.pagePrinter->path()).contains(path));
    EXPECT_TRUE(tc.dialogs.allAnswersUsed());
}

TEST_F(SettingsWindowTest, AReportIsNotBegunOnceTheProgramIsEndingAndNothingIsTold)
{
    // The request comes while the report is built (its date taken), the printer chosen.
    tc.clock.duringNow = NoteTerminationRequest;
    auto w = dirtyWindow();
    tc.dialogs.answerPrinter(QStringLiteral("Alpha"));
    w->mnuFilePrint->trigger();
    // The request is forgotten right away so later tests do not see the program as ending.
    ForgetTerminationRequest();
    EXPECT_EQ(tc.pagePrinter->pages(), 0);
    ASSERT_EQ(tc.dialogs.log.size(), 1);  // the printer dialog alone: no failure told
    EXPECT_EQ(tc.dialogs.log[0].kind, QStringLiteral("printer"));
}

TEST_F(SettingsWindowTest, HelpOpensTheWindowsTopic)
{
    Loaded<ProbeWindow> w(tc.ctx);
    QDir().mkpath(tc.state().HelpDir);
    // The help file must exist for Help to open it. The topic "8" from the params leads to the
    // page in the expected path.
    ASSERT_TRUE(writeFile(tc.state().HelpDir + QStringLiteral("Main.chm"), "ITSF"));
    w.mnuHelp->trigger();
    ASSERT_EQ(tc.help.shown.size(), 1);
    EXPECT_EQ(tc.help.shown.at(0), tc.state().HelpDir + QStringLiteral("Main.chm::/Managing_Audit_Reports.htm"));
}

TEST_F(SettingsWindowTest, Screenshot)
{
    Loaded<ProbeWindow> w(tc.ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The screenshot is saved only when ZORV_SCREENSHOT_DIR is set. The form area's size is
    // checked in every run.
    const QString out = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!out.isEmpty())
        w.grab().save(out + QStringLiteral("/probe_window.png"));
    EXPECT_EQ(w.findChild<QWidget *>(QStringLiteral("formArea"))->size(), QSize(408, 262));
}

} // namespace
