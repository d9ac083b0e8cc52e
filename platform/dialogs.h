#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class QDialog;

enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageSpec {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgResult defaultButton = MsgResult::Ok;
};

struct FileDialogSpec {
    QString title;
    QString directory;   // initial folder
    QString fileName;    // proposed name (full path or file title)
    QString filter;      // Qt form: "Printer Security File (*.psf);;All Files (*)"
};

// Every message box, file dialog, printer dialog and modal window goes through here,
// so tests can script the answers.
class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual MsgResult message(QWidget *parent, const MessageSpec &spec) = 0;
    // Returns the chosen path, or empty when cancelled. Open needs an existing file.
    virtual QString openFile(QWidget *parent, const FileDialogSpec &spec) = 0;
    // Open for several existing files: the chosen paths in the dialog's order, or an empty list
    // when cancelled. The filter's first entry is selected when the dialog opens.
    virtual QStringList openFiles(QWidget *parent, const FileDialogSpec &spec) = 0;
    // Returns the chosen path, or empty when cancelled. Asks before overwriting.
    virtual QString saveFile(QWidget *parent, const FileDialogSpec &spec) = 0;
    // Printer dialog: returns the chosen printer's name, or nothing when cancelled.
    virtual std::optional<QString> choosePrinter(QWidget *parent, const QString &title) = 0;
    // Runs a window modally and returns its result code.
    virtual int runModal(QDialog *dialog) = 0;
    // Shows window modally (application-modal, no owner needed) and returns when it is hidden or
    // destroyed. The same window may be shown again while an earlier show of it is still on the stack.
    virtual void showNested(QDialog *window) = 0;
};

// showNested as the Qt dialogs do it: show() and a local event loop that ends when the window is
// hidden (a window shown again meanwhile keeps it running) or destroyed.
void ShowNestedModal(QDialog *window);

// A message text as a box shows it: a lone CR and CR LF become line breaks.
QString MessageDisplayText(const QString &text);

// The Qt dialogs. A message text shows a lone CR as a line break, as the original boxes did, and is
// always plain text.
class QtDialogs : public IDialogs {
public:
    MsgResult message(QWidget *parent, const MessageSpec &spec) override;
    QString openFile(QWidget *parent, const FileDialogSpec &spec) override;
    QStringList openFiles(QWidget *parent, const FileDialogSpec &spec) override;
    QString saveFile(QWidget *parent, const FileDialogSpec &spec) override;
    std::optional<QString> choosePrinter(QWidget *parent, const QString &title) override;
    int runModal(QDialog *dialog) override;
    void showNested(QDialog *window) override;
};
