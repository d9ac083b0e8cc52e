#pragma once
// What the resource windows share: the File menu, the Help item and its gating, the folder of
// the last Open, the Open dialog shown once at opening, and the reader of the files they send.
#include "appstate.h"
#include "dialogs.h"

#include <functional>
#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QShowEvent;

// Resource files are read whole and sent in one job; larger ones are refused with a message.
inline constexpr qint64 MaxResourceFileSize = qint64(1) << 30;  // 1 GiB

inline const QString FileNotFoundTitle = QStringLiteral("File not found");
inline const QString FileErrorTitle = QStringLiteral("File Error");
inline const QString OpenFileTitle = QStringLiteral("Open File");

enum class ResourceRead { Ok, NotFound, Unreadable };

// Reads a resource file whole. Only a regular file counts as present: anything else gets the
// path followed by LF, titled "File not found" (NotFound). A file that cannot be read or held in
// memory gets its path and the reason, titled "File Error" (Unreadable). *content is empty
// after either message. A file larger than maxSize cannot be read.
[[nodiscard]] ResourceRead ReadResourceFile(AppContext &ctx, QWidget *parent, const QString &path, QByteArray *content,
                                            qint64 maxSize = MaxResourceFileSize);
// The same, appending the file's bytes to *job with room kept for roomAfter more bytes (a job
// built in place around its files); *job is as before after either message.
[[nodiscard]] ResourceRead AppendResourceFile(AppContext &ctx, QWidget *parent, const QString &path, QByteArray *job,
                                              qsizetype roomAfter, qint64 maxSize = MaxResourceFileSize);

struct ResourceWindowParams {
    QString caption;          // the window's caption, which never changes
    QString tag;              // value name of its last Open folder under FoldersSection
    QString helpTopic;        // HelpTopic set at load
    bool hasOpen = true;      // File > "&Open" (Ctrl+O) and a separator before "E&xit"
    bool openAtShow = false;  // the Open dialog once, as soon as the window is first shown
    int widthTwips = 5000;    // the client area below the menu bar
    int heightTwips = 2000;
};

// A modal resource window with a fixed border. The window places its controls on formArea()
// in its constructor and ends it with its own Form_Load.
class ResourceWindow : public QDialog {
    Q_OBJECT
public:
    ResourceWindow(AppContext &ctx, ResourceWindowParams params, QWidget *parent);
    ~ResourceWindow() override;

    QString Tag;
    QMenuBar *menuBar = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFileOpen = nullptr, *mnuFileBar = nullptr, *mnuFileExit = nullptr;
    QAction *mnuHelp = nullptr;  // "&Help", a top-level item

    virtual void mnuFileOpen_Click() {}
    virtual void mnuFileExit_Click();  // closes the window
    void mnuHelp_Click();

    // The folder the Open dialog starts in, and the one remembered after a choice.
    QString LastFolder() const;
    void RememberFolder(const QString &chosenPath);
    QWidget *formArea() const { return m_form; }
    AppContext &context() const { return ctx; }

protected:
    // The one-file windows' top row: the label "File Name:", the path box below it (taking every
    // character but `refused`, its whole text selected on entering; Enter runs onEnter instead of
    // reaching the dialog) and the picture button right of it that runs File > Open.
    struct FileBox {
        QLabel *label = nullptr;
        QLineEdit *box = nullptr;
        QPushButton *browse = nullptr;
    };
    FileBox addFileBox(const char *boxName, const QString &refused, std::function<void()> onEnter);
    // The Open dialog for one existing file with this filter, starting in LastFolder(); the chosen
    // file's folder is remembered. Empty when cancelled.
    QString chooseFile(const QString &filter);
    // Load: HelpTopic, and Help disabled for product types 0 and 4, enabled for 1, 2, 3 and 5.
    void loadHelp();
    // Runs once, queued, after the window is first shown (openAtShow): the Open dialog.
    virtual void Focus_GotFocus() { mnuFileOpen_Click(); }
    MsgResult tell(const QString &text, const QString &title = QStringLiteral("Notification"),
                   MsgIcon icon = MsgIcon::Information, MsgButtons buttons = MsgButtons::Ok,
                   MsgResult defaultButton = MsgResult::Ok);
    void showEvent(QShowEvent *event) override;

    AppContext &ctx;

private:
    ResourceWindowParams m_params;
    QWidget *m_form = nullptr;
    bool m_shownOnce = false;
};
