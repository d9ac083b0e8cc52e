#pragma once
#include "OptionPairTable.h"
#include "ReportForm.h"
#include "WindowShell.h"
#include "faces.h"
#include "settingsfiles.h"
#include "twips.h"

#include <QRect>
#include <QStringList>
#include <functional>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class clsKeyVal;
struct OutputResult;

// A file-dialog filter from "Desc (*.a)|*.a|All Files (*.*)|*.*" to Qt's form
// "Desc (*.a);;All Files (*)" ("*.*" becomes "*" so files without an extension show).
QString QtFileFilter(const QString &filter);

// How a window's settings file is laid out.
enum class SettingsLayout {
    KeyVal,  // KeyValText through clsKeyVal: WriteKeyVal / ReadKeyVal
    Lines,   // LineSettingsText: WriteLines / ReadLines
    Custom   // the window writes and reads the file itself: WriteFile / ReadFile
};

// What a window states about itself. Filled by the window's constructor and handed to the base.
struct SettingsWindowParams {
    QString baseCaption;     // BaseCaption, e.g. "Security Options"
    QString tag;             // Tag: value name under FoldersSection, e.g. "Security Options"
    QString fileTag;         // SettingsFileTag, e.g. "[ZORVPSF,v1.0]"
    QString filter;          // Open (and Save As) filter, "Desc (*.psf)|*.psf|All Files (*.*)|*.*"
    QString saveAsFilter;    // Save As filter where it differs; empty: filter
    QString fileTitle;       // title of the wrong-file message (Persist/Depersist's strModule) and of file errors
    QString questionNew;     // save question before New
    QString questionOpen;    // before Open; empty: questionNew
    QString questionUnload;  // when the window closes; empty: questionNew
    QString helpTopic;       // HelpTopic set at load, e.g. "1"
    bool helpGated = true;   // Help gated by product type (HelpMenu::Topic only; HelpAvailableFor)
    SettingsLayout layout = SettingsLayout::KeyVal;
    bool scrambled = false;          // KeyVal: EncryptString / DecryptString
    QString separator = QStringLiteral("|");  // KeyVal record separator
    bool ownerOnly = false;          // files are created owner-only (they hold passwords or PINs)
    bool hasPrint = true;            // File > Print and its separator
    int reportHeightTwips = 15840;   // height of the report page (Letter unless the report is shorter)
    bool hasUpdatePrinter = true;    // the "Update Printer" button cmdDownload
    QRect updatePrinterTwips = QRect(2400, 3360, 1215, 375);  // its place on formArea()
    QString confirmation;            // shown after a send that went out, e.g. "The Security Options have been sent to the selected printer."
    bool newMarksSaved = true;       // New ends with FileSaved := true (the names list keeps it)
    bool openMarksSaved = true;      // a successful Open sets FileSaved := true and runs AfterOpen
    bool exitClearsCommandBuffer = false;  // Exit empties CommandBuffer before the window closes
    // Keys of the window's own records (case-blind in the KeyVal layout). A file that carries the tag
    // but none of them belongs to another window that shares the tag: the wrong-file message,
    // and nothing changes. Empty: no check.
    QStringList ownKeys;
    MsgIcon wrongFileIcon = MsgIcon::Information;  // icon of the wrong-file message
    int widthTwips = 6120;           // the window's client area below the menu bar (ClientPixels)
    int heightTwips = 3930;
    bool resizable = false;          // a sizable frame; the controls keep their places

    // ---- the menus ----
    QString fileMenuCaption = QStringLiteral("&File");
    MenuItemText newItem{QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N)};
    MenuItemText openItem{QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O)};
    MenuItemText saveItem{QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S)};
    MenuItemText saveAsItem{QStringLiteral("Save &As...")};
    MenuItemText printItem{QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P)};
    QString printName = QStringLiteral("mnuFilePrint");  // object name of the print item
    // A second print item below the first (e.g. the printer's own list), which runs
    // mnuFileSecondPrint_Click; none while secondPrintName is empty.
    QString secondPrintName;
    MenuItemText secondPrintItem;
    MenuItemText exitItem{QStringLiteral("E&xit")};
    HelpMenu helpMenu = HelpMenu::Topic;
    QString helpCaption = QStringLiteral("&Help");
    MenuItemText aboutItem{QStringLiteral("&About")};  // HelpMenu::About
};

// The settings-window skeleton, on the window shell: File New/Open/Save/Save As/Print/Exit, the
// save question, FileSaved, the caption with the file title, the folder memory under
// FoldersSection, the wrong-file check, "Update Printer" and the report. A window derives from
// it, places its controls on formArea() in its constructor (which takes the LoadKey first) and
// overrides the hooks it needs; it is created as Loaded<W>(ctx, parent).
//
// Set values from code through SetListIndex / SelectListCaption / SetBoxText, which run the
// change handler exactly once; connect user changes through signals that code does not raise
// (QComboBox::activated, QLineEdit::textEdited).
class SettingsWindow : public WindowShell {
    Q_OBJECT
public:
    SettingsWindow(const LoadKey &, AppContext &ctx, SettingsWindowParams params, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    enum class SaveOutcome { Saved, Cancelled, Failed };
    enum class SaveQuestionFor { New, Open, Unload };

    // State with the names the settings windows share.
    QString BaseCaption;
    QString CurrentFile;       // full path; empty while untitled
    bool FileSaved = true;
    QString SettingsFileTag;
    QString Tag;

    // Controls of the skeleton (the menu bar, mnuFile and the Help items are the shell's).
    QAction *mnuFileNew = nullptr, *mnuFileOpen = nullptr, *mnuFileBarA = nullptr, *mnuFileSave = nullptr,
            *mnuFileSaveAs = nullptr, *mnuFileBarB = nullptr, *mnuFilePrint = nullptr,
            *mnuFileSecondPrint = nullptr, *mnuFileBarC = nullptr, *mnuFileExit = nullptr;
    QPushButton *cmdDownload = nullptr;  // "Update Printer", at updatePrinterTwips; null without it
    // The unload path of Exit, Esc and the close box: the save question (Yes/No). Returns false
    // only when Yes was answered and the file could not be written (the window stays open).
    bool Form_Unload();

    virtual void mnuFileNew_Click();
    virtual void mnuFileOpen_Click();
    virtual void mnuFileSave_Click();
    virtual void mnuFileSaveAs_Click();
    virtual void mnuFilePrint_Click();
    virtual void mnuFileSecondPrint_Click() {}
    virtual void mnuFileExit_Click();
    virtual void cmdDownload_Click();

    // The same as the handlers, with what happened.
    SaveOutcome SaveSettings();    // Save; runs Save As while untitled
    SaveOutcome SaveSettingsAs();  // Save As
    // Open of a given file, as after the Open dialog; true when the file was taken.
    bool OpenSettingsFile(const QString &path);

    // Builds the job into CommandBuffer. Default: SettingsJob around JobBody() with "<esc>" replaced.
    virtual void UpdatePrinterProperties();
    // Enables "Update Printer" and sets FileSaved from the options (windows with idle values).
    // The skeleton runs it after New's resets. Default: nothing.
    virtual void DownloadValidate() {}

    // The folder last used by this window (FoldersSection / Tag), default UserDataDir.
    QString LastFolder() const;
    const SettingsWindowParams &params() const { return m_params; }
    // The caption the window shows: BaseCaption, or BaseCaption " - " file title.
    QString captionFor(const QString &file) const;

protected:
    // True when the records read hold at least one of the window's ownKeys (or it names none).
    // The ReadFile of a Custom window calls it on its records or on the plain text it reads by
    // ReadTaggedValue, and returns WrongFile when it fails.
    bool carriesOwnKeys(const clsKeyVal &kv) const;
    bool carriesOwnKeys(const QString &plainText) const;

    // ---- hooks a window overrides ----
    // Load steps 1-2: build the option tables, fill the lists, set load values, product gating.
    virtual void LoadControls() {}
    // New step 4: every option to its default (lists to entry 0, through SetListIndex).
    virtual void ResetOptions() {}
    // KeyVal layout: one SetVal per key in file order / set the options from the map read.
    virtual void WriteKeyVal(clsKeyVal &) const {}
    virtual void ReadKeyVal(const clsKeyVal &) {}
    // The same, for a window that may refuse what it read (a value it cannot take): false,
    // having changed nothing, and Open shows the wrong-file message. Default: ReadKeyVal.
    virtual bool ReadKeyValChecked(const clsKeyVal &kv)
    {
        ReadKeyVal(kv);
        return true;
    }
    // Lines layout: add the value lines / set the options from the lines read. ReadLines returns
    // false (having changed nothing) for a file whose layout does not fit; Open then shows the
    // wrong-file message and keeps the window's settings.
    virtual void WriteLines(LineSettingsText &) const {}
    virtual bool ReadLines(const LineSettingsText &) { return true; }
    // Custom layout, or a window that writes/reads differently. WriteFile returns an empty text on
    // success, else the reason (shown to the user with the file name); it must write through
    // QSaveFile (WriteFileSafely). ReadFile returns Ok after setting the options; WrongFile or
    // Corrupt gives the wrong-file message, Unreadable a message with *error; on anything but Ok
    // it must have changed nothing. The defaults do the KeyVal and Lines layouts.
    [[nodiscard]] virtual QString WriteFile(const QString &path);
    [[nodiscard]] virtual ReadStatus ReadFile(const QString &path, QString *error);
    // The message for a file ReadFile refused (WrongFile or Corrupt), given the *error it left;
    // default: WrongFileMessage alone.
    virtual QString WrongFileText(const QString &error) const
    {
        (void)error;
        return WrongFileMessage;
    }
    // The save question's text; default from the params.
    virtual QString SaveQuestionText(SaveQuestionFor when) const;
    // After a successful Open (when openMarksSaved): default moves the focus to "Update Printer"
    // when it is enabled.
    virtual void AfterOpen();
    // The job body of the default UpdatePrinterProperties (before "<esc>" replacement); append
    // OptionCommand(list, table) of each list in job order and the window's other commands.
    virtual QByteArray JobBody() const { return {}; }
    // After SendOutput in cmdDownload_Click: default shows the confirmation when the job went out.
    virtual void AfterSend(const OutputResult &result);
    // The report: add the form's elements (addStandardFrame plus the rows) and copy the option
    // texts into them. Return false for a window without report. The skeleton then sets
    // lblFileName (CurrentFile), lblDateTime and lblInfo (ReportInfoText) where they exist.
    virtual bool BuildReport(ReportForm &) { return false; }
    virtual QString ReportInfoText() const { return {}; }
    // Exit, before the window closes (some windows clear CommandBuffer).
    virtual void OnExit() {}

    // ---- helpers ----
    // Sets the caption from BaseCaption and CurrentFile.
    void updateCaption();
    // A sunken two-pixel separator line on formArea() from x1 to x2 at y (twips).
    QFrame *addSeparatorLine(int x1, int x2, int y);

    void done(int r) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;  // a window shown again asks again when it closes

    // The save question (Yes, No, Cancel) when unsaved; false when the command must stop.
    bool askToSave(SaveQuestionFor when);

private:
    template <class W>
    friend class Loaded;
    // Load: LoadControls, "Update Printer" enabled, FileSaved, CurrentFile, SettingsFileTag,
    // HelpTopic, Help gating, then New. Loaded<W> runs it once the window is constructed.
    void Form_Load();
    void buildMenus();
    void setFolder(const QString &chosenPath);
    // Writes the settings to path; a failure is told with the path and the reason.
    SaveOutcome writeSettings(const QString &path);

    SettingsWindowParams m_params;
    bool m_unloaded = false;
};

// "The settings could not be saved to "<path>"." and, on the next line, the reason.
QString SaveFailedMessage(const QString &path, const QString &reason);

// ---- helpers for the controls of settings windows ----

// Puts the table's captions into the list (only the first visibleEntries when >= 0).
void FillList(QComboBox *list, const OptionPairTable &table, int visibleEntries = -1);
// Selects entry index from code and runs onClick once (as a user's choice would).
void SetListIndex(QComboBox *list, int index, const std::function<void()> &onClick = {});
// Selects the entry whose caption equals text exactly and runs onClick once; false (selection
// and handler untouched) when the list holds no such entry.
bool SelectListCaption(QComboBox *list, const QString &text, const std::function<void()> &onClick = {});
// Sets a box's text from code and runs onChange once.
void SetBoxText(QLineEdit *box, const QString &text, const std::function<void()> &onChange = {});
// The command of the list's selected entry (nothing for entry 0 or no selection).
QByteArray OptionCommand(const QComboBox *list, const OptionPairTable &table);
