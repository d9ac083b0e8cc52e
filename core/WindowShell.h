#pragma once
// The shell every fixed dialog of the program is built in: its frame and modality, the menu bar
// with "&File" and the Help item, the form area in the layouts' face, the Help gating of the
// load, the message helper and the context. SettingsWindow and ResourceWindow are built on it,
// and so are the plain dialogs of that shape.
#include "Loaded.h"
#include "appstate.h"
#include "dialogs.h"

#include <QDialog>
#include <QKeySequence>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// A menu item's caption and shortcut.
struct MenuItemText {
    QString caption;
    QKeySequence keys = {};
};

// What the Help menu does.
enum class HelpMenu {
    None,   // the window has no Help
    Topic,  // "&Help" is an item of its own that opens the window's help topic
    About   // "&Help" is a menu holding the About item, which opens frmAbout
};

// Help gated by product type is enabled for every type but 0 (other printer) and 4 (font card).
bool HelpAvailableFor(qint16 productCode);

// Filled with designated initializers; every member has its default.
struct WindowShellParams {
    QString caption = {};     // the caption the window starts with
    int widthTwips = 6120;    // the client area below the menu bar (ClientPixels)
    int heightTwips = 3930;
    bool menuBar = true;      // false: no menu bar, and the window itself is the form area
    bool resizable = false;   // a sizable frame (menu bar windows); the controls keep their places
    QString fileMenuCaption = QStringLiteral("&File");
    HelpMenu helpMenu = HelpMenu::None;
    QString helpCaption = QStringLiteral("&Help");
    MenuItemText aboutItem{QStringLiteral("&About")};  // HelpMenu::About
    QString helpTopic = {};   // HelpTopic set by loadHelp; empty: HelpTopic is left as it is
    bool helpGated = true;    // HelpMenu::Topic: enabled at load only where HelpAvailableFor
    bool helpShown = true;    // false: the Help item is never visible (and gated all the same)
};

// A modal dialog with a fixed border. The window places its controls on formArea() in its
// constructor; its menus go into the menu bar through mnuFile, addMenuItem and addWindowMenu.
class WindowShell : public QDialog {
    Q_OBJECT
public:
    WindowShell(AppContext &ctx, WindowShellParams params, QWidget *parent = nullptr);
    ~WindowShell() override;

    QMenuBar *menuBar = nullptr;  // null without a menu bar
    QMenu *mnuFile = nullptr;
    // The Help item (HelpMenu::Topic), or the Help menu's own action (HelpMenu::About), so
    // mnuHelp->setVisible / setEnabled work for both; null without Help.
    QAction *mnuHelp = nullptr;
    QMenu *mnuHelpMenu = nullptr;     // HelpMenu::About
    QAction *mnuHelpAbout = nullptr;  // HelpMenu::About

    virtual void mnuHelp_Click();       // the help topic
    virtual void mnuHelpAbout_Click();  // frmAbout, modal, owned by this window

    // Where the controls go: the area below the menu bar, or the window without one.
    QWidget *formArea() const { return m_form; }
    AppContext &context() const { return ctx; }

protected:
    // A menu of the window's own (e.g. "&Options") after the others, before the Help menu.
    QMenu *addWindowMenu(const QString &caption, const QString &objectName);
    // An item at the end of menu that runs onClick.
    QAction *addMenuItem(QMenu *menu, const QString &objectName, const MenuItemText &text,
                         std::function<void()> onClick);
    // The load's Help step: HelpTopic, and the Help item enabled or disabled by product type.
    void loadHelp();
    // Message box with the information icon; title defaults to "Notification".
    MsgResult tell(const QString &text, const QString &title = QStringLiteral("Notification"),
                   MsgIcon icon = MsgIcon::Information, MsgButtons buttons = MsgButtons::Ok,
                   MsgResult defaultButton = MsgResult::Ok);

    AppContext &ctx;

private:
    void addHelp();

    WindowShellParams m_shell;
    QWidget *m_form = nullptr;
};
