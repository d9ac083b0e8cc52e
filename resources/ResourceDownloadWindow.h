#pragma once
// The soft-font, macro and data-file download windows: the chosen folder and names, the
// storage options, the starting identifier, and one job per "Update Printer". Each window
// states its row (ResourceWindowRow) and nothing else.
#include "resourceJobs.h"
#include "resourceWindow.h"

#include <QStringList>
#include <array>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// What the Open dialog for several files chose: the folder with exactly one closing "/" ("/"
// for the root), and the names in the dialog's order.
struct ChosenFiles {
    QString folder;
    QStringList names;
};
ChosenFiles SplitChosenFiles(const QStringList &paths);

// How OptionsEnable sets the options after File > Open.
enum class OptionRule {
    Stored,      // by product type: the stored soft-font and macro windows
    Data,        // by product type, "Temporary Memory" never enabled
    PlainFont,   // both enabled, the user's last choice kept (no OptionsEnable / OptionsDisable)
    PlainMacro   // both enabled, "Permanent" selected
};

// The options' state for a product type: enabled per option and the one selected (-1 none).
struct OptionGating {
    std::array<bool, 3> enabled{};
    int selected = -1;
};
// What OptionsEnable sets for the rule and product type; nothing for a product type it does
// not know (the options stay as they are). PlainFont gives nothing either.
std::optional<OptionGating> OptionsFor(OptionRule rule, int productCode);

struct ResourceWindowRow {
    QString name;            // objectName, the name the main window opens it by
    QString caption, tag;    // the caption never changes; tag: the last folder's value name
    QString filter;          // "Desc (*.a)|*.a|All Files (*.*)|*.*", first entry selected
    bool helpShown = true;   // the plain windows have no Help
    ResourceKind kind;
    QString AppState::*sharedId;  // FontID, MacroID or DataID
    QString idBoxName, idLabelName;
    OptionRule rule;
    QStringList options;           // captions, in index order
    QStringList optionTips;        // empty texts: none
    QList<StorageChoice> choices;  // per option index
    StorageChoice noOption;        // no option selected
    int startOption = -1;          // checked when the window is made
    QString folderTip, listTip, idFrameTip, idBoxTip;
    QString nothingChosen, overflow, badId, confirmation;
};

// What the two macro windows and the two font windows share: the files, the identifier, the
// tips and the messages. Each window adds its name, caption, Help and options.
ResourceWindowRow MacroWindowRow();
ResourceWindowRow SoftFontWindowRow();

// Made as Loaded<W> of one of the five windows.
class ResourceDownloadWindow : public ResourceWindow {
    Q_OBJECT
public:
    ResourceDownloadWindow(const LoadKey &, AppContext &ctx, ResourceWindowRow row, QWidget *parent = nullptr);
    ~ResourceDownloadWindow() override;

    // First in the tab order: the focus it gets as the window appears runs File > Open once.
    QLineEdit *Focus = nullptr;
    QPushButton *cmdDownload = nullptr;  // "Update Printer"

    QLineEdit *txtFolder = nullptr;
    QListWidget *lstFile = nullptr;
    QGroupBox *fraOptions = nullptr, *fraID = nullptr;
    QList<QRadioButton *> optSecure;  // objectName optSecure_<index>
    QLabel *lblID = nullptr;          // lblFontID, lblMacroID or the data window's label
    QLineEdit *txtID = nullptr;       // txtFontID, txtMacroID or txtDataID

    void mnuFileOpen_Click() override;
    // Empties CommandBuffer and closes; the close box closes without emptying it.
    void mnuFileExit_Click() override;
    void cmdDownload_Click();
    void Focus_GotFocus() override;
    void Focus_LostFocus();
    void GenerateID();
    void OptionsDisable();
    void OptionsEnable();
    void txtFolder_GotFocus();
    void lstFile_GotFocus();
    void txtID_GotFocus() {}
    // The identifier check of leaving the box; false when the text was refused (message shown,
    // the shared identifier back in the box).
    bool txtID_LostFocus();

    const ResourceWindowRow &row() const { return m_row; }
    // The index of the selected option, -1 for none.
    int selectedOption() const;
    QString &sharedId() const { return ctx.state.*m_row.sharedId; }

protected:
    // Repaint, CommandBuffer emptied, HelpTopic "2" and the Help gating, the options and box.
    void Form_Load();

private:
    void selectOption(int index);
    void setIdBox(const QString &text);

    ResourceWindowRow m_row;
    QButtonGroup *m_group = nullptr;
    bool m_idEdited = false;  // typed into since the box last took the shared identifier
};
