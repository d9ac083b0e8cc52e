#include "resourceWindow.h"

#include "faces.h"
#include "files.h"
#include "KeyFilter.h"
#include "modUtilHelp.h"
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
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

ResourceRead ReadResourceFile(AppContext &ctx, QWidget *parent, const QString &path, QByteArray *content,
                              qint64 maxSize)
{
    content->clear();
    return AppendResourceFile(ctx, parent, path, content, 0, maxSize);
}

ResourceRead AppendResourceFile(AppContext &ctx, QWidget *parent, const QString &path, QByteArray *job,
                                qsizetype roomAfter, qint64 maxSize)
{
    if (!QFileInfo(path).isFile()) {
        ctx.platform.dialogs->message(parent, {path + QLatin1Char('\n'), FileNotFoundTitle, MsgIcon::Exclamation});
        return ResourceRead::NotFound;
    }
    QString problem;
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

}  // namespace

ResourceWindow::ResourceWindow(AppContext &context, ResourceWindowParams params, QWidget *parent)
    : QDialog(parent), ctx(context), m_params(std::move(params))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setWindowTitle(m_params.caption);
    Tag = m_params.tag;

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    if (m_params.hasOpen) {
        mnuFileOpen = mnuFile->addAction(QStringLiteral("&Open"));
        mnuFileOpen->setObjectName(QStringLiteral("mnuFileOpen"));
        mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        connect(mnuFileOpen, &QAction::triggered, this, [this] { mnuFileOpen_Click(); });
        mnuFileBar = mnuFile->addSeparator();
        mnuFileBar->setObjectName(QStringLiteral("mnuFileBar"));
    }
    mnuFileExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(mnuFileExit, &QAction::triggered, this, [this] { mnuFileExit_Click(); });
    mnuHelp = menuBar->addAction(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    connect(mnuHelp, &QAction::triggered, this, [this] { mnuHelp_Click(); });

    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("formArea"));
    m_form->setFixedSize(ClientPixels(m_params.widthTwips, m_params.heightTwips));
    // The places are made for "MS Sans Serif" 8 at 96 dpi.
    m_form->setFont(FaceFontPixels(QStringLiteral("MS Sans Serif"), 11));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_form, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

ResourceWindow::~ResourceWindow() = default;

ResourceWindow::FileBox ResourceWindow::addFileBox(const char *boxName, const QString &refused,
                                                   std::function<void()> onEnter)
{
    FileBox f;
    f.label = new QLabel(QStringLiteral("File Name:"), m_form);
    f.label->setObjectName(QStringLiteral("lblFileName"));
    f.label->setGeometry(TwipsRect(120, 120, 1500, 255));
    f.box = new QLineEdit(m_form);
    f.box->setObjectName(QLatin1String(boxName));
    f.box->setGeometry(TwipsRect(120, 375, 5520, 315));
    KeyFilterRule rule;
    rule.anyCharacter = true;
    rule.refused = refused;
    KeyFilter::attach(f.box, rule);
    f.box->installEventFilter(new EnterKeyFilter(f.box, std::move(onEnter)));
    f.browse = new QPushButton(m_form);
    f.browse->setObjectName(QStringLiteral("cmdBrowse"));
    f.browse->setGeometry(TwipsRect(5700, 360, 435, 345));
    f.browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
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
    if (!path.isEmpty())
        RememberFolder(path);
    return path;
}

void ResourceWindow::loadHelp()
{
    ctx.state.HelpTopic = m_params.helpTopic;
    const qint16 code = ctx.state.ProductCode;
    if (code == 0 || code == 4)
        mnuHelp->setEnabled(false);
    else if (code >= 1 && code <= 5)
        mnuHelp->setEnabled(true);
}

void ResourceWindow::mnuFileExit_Click() { close(); }

void ResourceWindow::mnuHelp_Click() { ShowHelp(ctx); }

QString ResourceWindow::LastFolder() const { return ::LastFolder(ctx, Tag); }

void ResourceWindow::RememberFolder(const QString &chosenPath) { ::RememberFolder(ctx, Tag, chosenPath); }

MsgResult ResourceWindow::tell(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons,
                               MsgResult defaultButton)
{
    return ctx.platform.dialogs->message(this, {text, title, icon, buttons, defaultButton});
}

void ResourceWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_params.openAtShow && !m_shownOnce)
        QTimer::singleShot(0, this, [this] { Focus_GotFocus(); });
    m_shownOnce = true;
}
