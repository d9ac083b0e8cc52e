#pragma once
// The "Directory Browser" window: a tree of "/" and the mounted volumes with their folders,
// read lazily; made as Loaded<frmDirBrowser> with the folder to start from, run modally, and
// `path` read back.
#include "Loaded.h"

#include <functional>
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct AppContext;

namespace dirbrowser {
inline const QString Caption = QStringLiteral("Directory Browser");
inline const QString RootKey = QStringLiteral("\\\\My Computer");
inline const QString RootText = QStringLiteral("My Computer");
inline const QString Placeholder = QStringLiteral("***");
}  // namespace dirbrowser

// The top level of the tree: "/" first, then the mount points of the other ready, real file
// systems, each ending with "/".
QStringList BrowserVolumes();

class frmDirBrowser : public QDialog {
    Q_OBJECT
public:
    using VolumeList = std::function<QStringList()>;
    // startPath: the folder shown as chosen at first. volumes: the tree's top level (a test seam).
    frmDirBrowser(const LoadKey &, AppContext &ctx, const QString &startPath, QWidget *parent = nullptr,
                  VolumeList volumes = BrowserVolumes);

    // The choice after OK; the starting folder until then, and after Cancel.
    QString path;
    // The folder the last click chose (starts as `path`).
    QString choice() const { return m_choice; }

    QTreeWidget *tvwDir = nullptr;
    QLabel *lblPath = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void tvwDir_Expand(QTreeWidgetItem *node);
    void tvwDir_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The node whose key is key, or null.
    QTreeWidgetItem *node(const QString &key) const;
    static QString key(const QTreeWidgetItem *node);
    static void AddDummyChild(QTreeWidgetItem *node);

protected:
    // Builds the tree and shows `path` as the choice.
    void Form_Load();
    void resizeEvent(QResizeEvent *e) override;

private:
    void LoadDrives();
    void LoadSubFolders(QTreeWidgetItem *node);
    void Form_Resize();

    AppContext &m_ctx;
    VolumeList m_volumes;
    QString m_choice;
};
