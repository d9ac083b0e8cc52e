#pragma once
// The "Directory Browser" window: a tree of "/" and the mounted volumes with their folders,
// read lazily; the caller sets `path`, runs the window modally and reads `path` back.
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
    explicit frmDirBrowser(AppContext &ctx, QWidget *parent = nullptr);

    // In: the folder to start from; out: the choice after OK, unchanged after Cancel.
    QString path;
    // The folder the last click chose (starts as `path` at each opening).
    QString choice() const { return m_choice; }

    QTreeWidget *tvwDir = nullptr;
    QLabel *lblPath = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Builds the tree afresh; the caller runs it before each showing, once `path` is set.
    void Form_Load();
    void tvwDir_Expand(QTreeWidgetItem *node);
    void tvwDir_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The node whose key is key, or null.
    QTreeWidgetItem *node(const QString &key) const;
    static QString key(const QTreeWidgetItem *node);
    static void AddDummyChild(QTreeWidgetItem *node);

    // Test seam: the volumes the tree starts with.
    std::function<QStringList()> volumes = BrowserVolumes;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void LoadDrives();
    void LoadSubFolders(QTreeWidgetItem *node);
    void Form_Resize();

    AppContext &m_ctx;
    QString m_choice;
};
