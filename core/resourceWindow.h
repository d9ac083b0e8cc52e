#pragma once
// What the resource windows share: the File menu, the gated Help item, the folder of the last
// Open, the Open dialog shown once at opening, and the reader of the files they send.
#include "WindowShell.h"

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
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

// Filled with designated initializers; every member has its default.
struct ResourceWindowParams {
    QString caption = {};     // the window's caption, which never changes
    QString tag = {};         // value name of its last Open folder under FoldersSection
    QString helpTopic = {};   // HelpTopic set at load
    bool hasOpen = true;      // File > "&Open" (Ctrl+O) and a separator before "E&xit"
    bool openAtShow = false;  // the Open dialog once, as soon as the window is first shown
    int widthTwips = 5000;    // the client area below the menu bar
    int heightTwips = 2000;
    bool helpShown = true;    // false: the Help item is never visible (gated all the same)
};

// A modal resource window with a fixed border, on the window shell: the File menu, and "&Help"
// as a top-level item gated by product type. The window places its controls on formArea() in
// its constructor (which takes the LoadKey first); it is made as Loaded<W>(ctx, parent), which
// runs its Form_Load, and that calls loadHelp().
class ResourceWindow : public WindowShell {
    Q_OBJECT
public:
    ResourceWindow(const LoadKey &, AppContext &ctx, ResourceWindowParams params, QWidget *parent);
    ~ResourceWindow() override;

    QString Tag;
    QAction *mnuFileOpen = nullptr, *mnuFileBar = nullptr, *mnuFileExit = nullptr;

    virtual void mnuFileOpen_Click() {}
    virtual void mnuFileExit_Click();  // closes the window

    // The folder the Open dialog starts in, and the one remembered after a choice.
    QString LastFolder() const;
    void RememberFolder(const QString &chosenPath);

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
    // Runs once, queued, after the window is first shown (openAtShow): the Open dialog.
    virtual void Focus_GotFocus() { mnuFileOpen_Click(); }
    void showEvent(QShowEvent *event) override;

private:
    bool m_openAtShow = false;
    bool m_shownOnce = false;
};
