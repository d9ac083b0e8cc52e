/*
 * Reads resource files whole for sending, and builds the shared base of resource windows on the
 * window shell. AppendResourceFile reports a missing or unreadable file in a message through
 * ctx.platform.dialogs. ReadResourceFile does the same on an emptied buffer. Each window builds
 * its File menu from ResourceWindowParams, and its browse button and File > Open both run the
 * virtual mnuFileOpen_Click. Its Tag is the key of the Open folder kept in the settings.
 */
#include "resourceWindow.h"

#include "files.h"
#include "KeyFilter.h"
#include "settingsfiles.h"
#include "SettingsWindow.h"
#include "twips.h"

#include <new>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

ResourceRead ReadResourceFile(AppContext &ctx, QWidget *parent, const QString &path, QByteArray *content,
                              qint64 maxSize)
{
    // Clearing first leaves only the file's bytes in *content; roomAfter is 0 because nothing is
    // appended after them.
    content->clear();
    return AppendResourceFile(ctx, parent, path, content, 0, maxSize);
}

ResourceRead AppendResourceFile(AppContext &ctx, QWidget *parent, const QString &path, QByteArray *job,
                                qsizetype roomAfter, qint64 maxSize)
{
    // Directories and missing paths both fail isFile; this message shows the path as given plus
    // LF, without native separators.
    if (!QFileInfo(path).isFile()) {
        ctx.platform.dialogs->message(parent, {path + QLatin1Char('\n'), FileNotFoundTitle, MsgIcon::Exclamation});
        return ResourceRead::NotFound;
    }
    QString problem;
    // Holding a file of up to maxSize bytes (1 GiB by default) can throw; catching bad_alloc sends
    // it down the same message path as a read error, where an empty reason means success.
    try {
        problem = AppendWholeFile(path, job, maxSize, roomAfter);
    } catch (const std::bad_alloc &) {
        problem = QStringLiteral("there is not enough memory to hold it");
    }
    if (problem.isEmpty())
        return ResourceRead::Ok;
    ctx.platform.dialogs->message(
        parent, {QStringLiteral("The file \"%1\" could not be read: %2.").arg(QDir::toNativeSeparators(path), problem),
                 FileErrorTitle, MsgIcon::Exclamation});
    return ResourceRead::Unreadable;
}

namespace {

// Enter and Return in a box run a handler of the window and go no further.
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QObject *box, std::function<void()> onEnter) : QObject(box), m_onEnter(std::move(onEnter)) {}

protected:
    // Consuming the key keeps it from the box and from the dialog's default button; every other
    // event passes on unchanged.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_onEnter();
        return true;
    }

private:
    std::function<void()> m_onEnter;
};

// Only the fields the shell knows are copied, and the Help menu is always one topic.
WindowShellParams shellOf(const ResourceWindowParams &p)
{
    WindowShellParams shell;
    shell.caption = p.caption;
    shell.widthTwips = p.widthTwips;
    shell.heightTwips = p.heightTwips;
    shell.helpMenu = HelpMenu::Topic;
    shell.helpTopic = p.helpTopic;
    shell.helpShown = p.helpShown;
    return shell;
}

}  // namespace

ResourceWindow::ResourceWindow(const LoadKey &, AppContext &context, ResourceWindowParams params, QWidget *parent)
    : WindowShell(context, shellOf(params), parent), Tag(params.tag), m_openAtShow(params.openAtShow)
{
    // Without hasOpen, mnuFileOpen and mnuFileBar stay null and File holds only Exit.
    if (params.hasOpen) {
        mnuFileOpen = addMenuItem(mnuFile, QStringLiteral("mnuFileOpen"),
                                  {QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O)},
                                  [this] { mnuFileOpen_Click(); });
        mnuFileBar = mnuFile->addSeparator();
        mnuFileBar->setObjectName(QStringLiteral("mnuFileBar"));
    }
    mnuFileExit = addMenuItem(mnuFile, QStringLiteral("mnuFileExit"), {QStringLiteral("E&xit")},
                              [this] { mnuFileExit_Click(); });
}

ResourceWindow::~ResourceWindow() = default;

// Positions are in twips, so the browse button's left edge of 5700 becomes (5700+7)/15 = 380 px.
ResourceWindow::FileBox ResourceWindow::addFileBox(const char *boxName, const QString &refused,
                                                   std::function<void()> onEnter)
{
    FileBox f;
    QWidget *form = formArea();
    f.label = new QLabel(QStringLiteral("File Name:"), form);
    f.label->setObjectName(QStringLiteral("lblFileName"));
    f.label->setGeometry(TwipsRect(120, 120, 1500, 255));
    f.box = new QLineEdit(form);
    f.box->setObjectName(QLatin1String(boxName));
    f.box->setGeometry(TwipsRect(120, 375, 5520, 315));
    KeyFilterRule rule;
    rule.anyCharacter = true;
    rule.refused = refused;
    KeyFilter::attach(f.box, rule);
    f.box->installEventFilter(new EnterKeyFilter(f.box, std::move(onEnter)));
    f.browse = new QPushButton(form);
    f.browse->setObjectName(QStringLiteral("cmdBrowse"));
    f.browse->setGeometry(TwipsRect(5700, 360, 435, 345));
    f.browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // A focused auto-default button in a dialog would take Enter; turning it off leaves Enter to
    // the box's filter.
    f.browse->setAutoDefault(false);
    connect(f.browse, &QPushButton::clicked, this, [this] { mnuFileOpen_Click(); });
    return f;
}

QString ResourceWindow::chooseFile(const QString &filter)
{
    FileDialogSpec spec;
    spec.title = OpenFileTitle;
    spec.directory = LastFolder();
    spec.filter = QtFileFilter(filter);
    const QString path = ctx.platform.dialogs->openFile(this, spec);
    // A cancelled dialog returns an empty path, which leaves the remembered folder as it was.
    if (!path.isEmpty())
        RememberFolder(path);
    return path;
}

void ResourceWindow::mnuFileExit_Click() { close(); }

// The :: reaches the free functions of settingsfiles, which these members' names would otherwise
// hide.
QString ResourceWindow::LastFolder() const { return ::LastFolder(ctx, Tag); }

void ResourceWindow::RememberFolder(const QString &chosenPath) { ::RememberFolder(ctx, Tag, chosenPath); }

void ResourceWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show counts, since m_shownOnce is set after the check; the zero timer runs
    // Focus_GotFocus after the show event returns, and it is dropped if the window is destroyed
    // first.
    if (m_openAtShow && !m_shownOnce)
        QTimer::singleShot(0, this, [this] { Focus_GotFocus(); });
    m_shownOnce = true;
}
