/*
 * Builds the modal dialog frame shared by the program's fixed windows, with its menu bar and Help
 * wiring. The constructor sets the frame flags, the caption and the client size from twips.
 * Without a menu bar the dialog itself becomes the form area and the constructor returns early;
 * otherwise it adds the menu bar with File and Help, then a fixed-size form widget in a
 * zero-margin layout. addWindowMenu inserts later menus before Help, so Help stays last. loadHelp
 * sets HelpTopic and gates the Help item by ProductCode once the menus exist.
 */
#include "WindowShell.h"

#include "faces.h"
#include "frmAbout.h"
#include "modUtilHelp.h"
#include "twips.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

bool HelpAvailableFor(qint16 productCode) { return productCode != 0 && productCode != 4; }

WindowShell::WindowShell(AppContext &context, WindowShellParams params, QWidget *parent)
    : QDialog(parent), ctx(context), m_shell(std::move(params))
{
    if (m_shell.resizable)
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    else
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setWindowTitle(m_shell.caption);
    // The places are made for "MS Sans Serif" 8 at 96 dpi.
    const QFont face = FaceFontPixels(QStringLiteral("MS Sans Serif"), 11);
    const QSize client = ClientPixels(m_shell.widthTwips, m_shell.heightTwips);

    // This return leaves menuBar, mnuFile and mnuHelp null, so the Help settings have no effect
    // and loadHelp only sets HelpTopic.
    if (!m_shell.menuBar) {
        m_form = this;
        setFixedSize(client);
        setFont(face);
        return;
    }
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    mnuFile = menuBar->addMenu(m_shell.fileMenuCaption);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    addHelp();

    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("formArea"));
    m_form->setFixedSize(client);
    m_form->setFont(face);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    // A sizable window grows around the controls, which stay where they are.
    layout->addWidget(m_form, 0, Qt::AlignLeft | Qt::AlignTop);
    // The fixed constraint pins the dialog to the menu bar plus the form; SetMinimumSize lets a
    // sizable window grow but never shrink below that.
    layout->setSizeConstraint(m_shell.resizable ? QLayout::SetMinimumSize : QLayout::SetFixedSize);
}

WindowShell::~WindowShell() = default;

void WindowShell::addHelp()
{
    switch (m_shell.helpMenu) {
    case HelpMenu::None:
        return;
    case HelpMenu::About:
        mnuHelpMenu = menuBar->addMenu(m_shell.helpCaption);
        mnuHelpMenu->setObjectName(QStringLiteral("mnuHelp"));
        mnuHelp = mnuHelpMenu->menuAction();
        mnuHelpAbout = addMenuItem(mnuHelpMenu, QStringLiteral("mnuHelpAbout"), m_shell.aboutItem,
                                   [this] { mnuHelpAbout_Click(); });
        break;
    case HelpMenu::Topic:
        mnuHelp = menuBar->addAction(m_shell.helpCaption);
        mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
        connect(mnuHelp, &QAction::triggered, this, [this] { mnuHelp_Click(); });
        break;
    }
    // For About, mnuHelp is the menu's own action, so this hides the whole Help menu.
    if (!m_shell.helpShown)
        mnuHelp->setVisible(false);
}

QMenu *WindowShell::addWindowMenu(const QString &caption, const QString &objectName)
{
    auto *menu = new QMenu(caption, menuBar);
    menu->setObjectName(objectName);
    if (mnuHelp)
        menuBar->insertMenu(mnuHelp, menu);
    else
        menuBar->addMenu(menu);
    return menu;
}

QAction *WindowShell::addMenuItem(QMenu *menu, const QString &objectName, const MenuItemText &text,
                                  std::function<void()> onClick)
{
    QAction *a = menu->addAction(text.caption);
    a->setObjectName(objectName);
    if (!text.keys.isEmpty())
        a->setShortcut(text.keys);
    // The callback is moved into the slot and lives as long as the connection, which ends with
    // this window.
    connect(a, &QAction::triggered, this, [onClick = std::move(onClick)] { onClick(); });
    return a;
}

void WindowShell::loadHelp()
{
    if (!m_shell.helpTopic.isEmpty())
        ctx.state.HelpTopic = m_shell.helpTopic;
    if (!mnuHelp)
        return;
    // Only the Topic form is gated; an About menu stays enabled. For example, ProductCode 4 with
    // helpGated disables a Topic item.
    const bool gated = m_shell.helpMenu == HelpMenu::Topic && m_shell.helpGated;
    mnuHelp->setEnabled(!gated || HelpAvailableFor(ctx.state.ProductCode));
}

void WindowShell::mnuHelp_Click() { ShowHelp(ctx); }

void WindowShell::mnuHelpAbout_Click()
{
    // The About box lives on the stack with this window as parent and is destroyed when this
    // method returns.
    Loaded<frmAbout> about(ctx, this);
    ctx.platform.dialogs->runModal(&about);
}

MsgResult WindowShell::tell(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons,
                            MsgResult defaultButton)
{
    return ctx.platform.dialogs->message(this, {text, title, icon, buttons, defaultButton});
}
