/*
 * Shows a folder tree and lets the user pick one folder. A root node holds the volumes from
 * m_volumes. Each volume, and each folder that may have subfolders, gets a placeholder child, and
 * expanding a node swaps that placeholder for its real subfolders. A click on a folder stores its
 * key, the full path, as the choice, and only OK copies it into `path`. Icons switch between open
 * and closed as folders expand and collapse.
 */
#include "frmDirBrowser.h"

#include "productScripts.h"
#include "twips.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Each node keeps its full path in this role of column 0. The root keeps RootKey, and the
// placeholder keeps nothing, so its key reads as empty.
constexpr int KeyRole = Qt::UserRole;
enum Picture { PicRoot, PicDrive, PicFolder, PicFolderOpen };

QIcon picture(const QWidget *w, Picture p)
{
    switch (p) {
    case PicRoot:
        return w->style()->standardIcon(QStyle::SP_ComputerIcon);
    case PicDrive:
        return w->style()->standardIcon(QStyle::SP_DriveHDIcon);
    case PicFolder:
        return w->style()->standardIcon(QStyle::SP_DirClosedIcon);
    case PicFolderOpen:
        break;
    }
    // PicFolderOpen, and any value outside the enum, falls through to the open-folder icon.
    return w->style()->standardIcon(QStyle::SP_DirOpenIcon);
}

// Whether a folder has subfolders; true when that cannot be told.
bool mayHaveSubfolders(const QString &folder)
{
    // An unreadable folder still gets a placeholder; expanding it then lists nothing, and the node
    // ends with no children.
    if (!QFileInfo(folder).isReadable())
        return true;
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return it.hasNext();
}

}  // namespace

QStringList BrowserVolumes()
{
    // "/" is always first and appears once, since volumes whose root is "/" are skipped below.
    QStringList list{QStringLiteral("/")};
    QStringList others;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QByteArray type = v.fileSystemType();
        // Real file systems only: no kernel, memory or pseudo file systems.
        static const QList<QByteArray> pseudo = {
            "proc",   "sysfs",       "devtmpfs", "devpts",   "tmpfs",     "cgroup",   "cgroup2",    "securityfs",
            "pstore", "debugfs",     "tracefs",  "mqueue",   "hugetlbfs", "configfs", "fusectl",    "bpf",
            "autofs", "binfmt_misc", "overlay",  "squashfs", "nsfs",      "efivarfs", "rpc_pipefs", "ramfs"};
        if (pseudo.contains(type))
            continue;
        QString root = v.rootPath();
        // Mount points get a trailing slash, so "/mnt/usb" and "/mnt/usb/" compare equal and are
        // listed once.
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if (root != QLatin1String("/") && !others.contains(root))
            others << root;
    }
    SortNames(others);
    return list + others;
}

frmDirBrowser::frmDirBrowser(const LoadKey &, AppContext &ctx, const QString &startPath, QWidget *parent,
                             VolumeList volumes)
    : QDialog(parent), path(startPath), m_ctx(ctx), m_volumes(std::move(volumes))
{
    setObjectName(QStringLiteral("frmDirBrowser"));
    setWindowTitle(dirbrowser::Caption);
    resize(ClientPixels(4680, 5400));

    lblPath = new QLabel(this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setTextFormat(Qt::PlainText);
    tvwDir = new QTreeWidget(this);
    tvwDir->setObjectName(QStringLiteral("tvwDir"));
    tvwDir->setHeaderHidden(true);
    tvwDir->setColumnCount(1);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    connect(tvwDir, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) { tvwDir_Expand(n); });
    // A folder has a grandparent and gets the closed icon back. A volume's only parent is the
    // root, so it gets the drive icon. The root has no parent and keeps its icon.
    connect(tvwDir, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *n) {
        if (n->parent())
            n->setIcon(0, picture(this, n->parent()->parent() ? PicFolder : PicDrive));
    });
    connect(tvwDir, &QTreeWidget::itemClicked, this, [this] { tvwDir_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The constructor does not fill the tree; Form_Load builds it, and m_volumes is called only
    // then.
    Form_Resize();
}

void frmDirBrowser::Form_Load()
{
    LoadDrives();
    m_choice = path;
    lblPath->setText(m_choice);
}

QString frmDirBrowser::key(const QTreeWidgetItem *node) { return node ? node->data(0, KeyRole).toString() : QString(); }

QTreeWidgetItem *frmDirBrowser::node(const QString &k) const
{
    // Walks every node, collapsed branches included, and returns the first match; folders not yet
    // loaded cannot be found.
    for (QTreeWidgetItemIterator it(tvwDir); *it; ++it)
        if (key(*it) == k)
            return *it;
    return nullptr;
}

void frmDirBrowser::AddDummyChild(QTreeWidgetItem *node)
{
    if (node->childCount() == 0)
        node->addChild(new QTreeWidgetItem(QStringList{dirbrowser::Placeholder}));
}

void frmDirBrowser::LoadDrives()
{
    // Signals are blocked, so clearing the tree and expanding the root run no expand handler.
    const QSignalBlocker block(tvwDir);
    tvwDir->clear();
    auto *root = new QTreeWidgetItem(QStringList{dirbrowser::RootText});
    root->setData(0, KeyRole, dirbrowser::RootKey);
    root->setIcon(0, picture(this, PicRoot));
    tvwDir->addTopLevelItem(root);
    for (const QString &v : m_volumes()) {
        auto *drive = new QTreeWidgetItem(QStringList{v});
        drive->setData(0, KeyRole, v);
        drive->setIcon(0, picture(this, PicDrive));
        root->addChild(drive);
        // Every volume gets a placeholder unchecked, so each shows an expander.
        AddDummyChild(drive);
    }
    root->setExpanded(true);
}

void frmDirBrowser::tvwDir_Expand(QTreeWidgetItem *node)
{
    // Only nodes two levels down, the folders, take the open icon.
    if (node->parent() && node->parent()->parent())
        node->setIcon(0, picture(this, PicFolderOpen));
    // All three tests must hold, so a real folder named like the placeholder is never taken for
    // it, because it has a path key. Once the placeholder is removed, later expansions find real
    // children and read nothing again.
    if (node->childCount() == 1 && key(node->child(0)).isEmpty() &&
        node->child(0)->text(0) == dirbrowser::Placeholder) {
        delete node->takeChild(0);
        LoadSubFolders(node);
    }
}

void frmDirBrowser::LoadSubFolders(QTreeWidgetItem *node)
{
    const QString folder = key(node);
    QDir dir(folder);
    QStringList names = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    SortNames(names);
    for (const QString &n : std::as_const(names)) {
        const QString full = JoinPath(folder, n);
        auto *child = new QTreeWidgetItem(QStringList{n});
        child->setData(0, KeyRole, full);
        child->setIcon(0, picture(this, PicFolder));
        node->addChild(child);
        if (mayHaveSubfolders(full))
            AddDummyChild(child);
    }
}

void frmDirBrowser::tvwDir_Click()
{
    const QTreeWidgetItem *n = tvwDir->currentItem();
    if (!n)
        return;
    const QString k = key(n);
    // The root and the placeholder are no folders.
    if (k.isEmpty() || k == dirbrowser::RootKey)
        return;
    m_choice = k;
    lblPath->setText(m_choice);
}

void frmDirBrowser::cmdOK_Click()
{
    path = m_choice;
    accept();
}

void frmDirBrowser::cmdCancel_Click() { reject(); }

void frmDirBrowser::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    Form_Resize();
}

void frmDirBrowser::Form_Resize()
{
    // The label sits at the top, and the two buttons sit at the bottom, centred with a gap between
    // them. The tree fills the space between.
    const int margin = TwipsToPixels(120), gap = TwipsToPixels(120);
    const int w = width(), h = height();
    const int labelH = TwipsToPixels(285);
    const QSize button(TwipsToPixels(1215), TwipsToPixels(375));
    lblPath->setGeometry(margin, margin, std::max(0, w - 2 * margin), labelH);
    const int buttonsTop = h - margin - button.height();
    // For a width of 400 and a gap of 8 pixels, OK's right edge is at 196 and Cancel's left edge
    // is at 204.
    cmdOK->setGeometry(w / 2 - gap / 2 - button.width(), buttonsTop, button.width(), button.height());
    cmdCancel->setGeometry(w / 2 + gap / 2, buttonsTop, button.width(), button.height());
    const int treeTop = margin + labelH + gap / 2;
    // Sizes are clamped at zero, so a tiny window gives empty rather than negative geometry.
    tvwDir->setGeometry(margin, treeTop, std::max(0, w - 2 * margin), std::max(0, buttonsTop - gap - treeTop));
}
