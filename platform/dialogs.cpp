#include "dialogs.h"

#include <QAbstractPrintDialog>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <algorithm>

namespace {

QMessageBox::StandardButton toButton(MsgResult r)
{
    switch (r) {
    case MsgResult::Ok: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// QMessageBox breaks a text's lines at half the screen's width, which can leave a word alone on
// a line before the text's own line break. The label of a text with line breaks is made as wide
// as its longest line when that fits the widest box QMessageBox makes (less room for the icon
// and margins); longer lines, and texts of one line, are broken as before. A line indented by
// four spaces (a command to type) is kept whole when it fits, whatever the other lines.
void keepLines(QMessageBox &box, const QString &text)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label || !box.screen() || !text.contains(QLatin1Char('\n')))
        return;
    box.ensurePolished();
    const int screen = box.screen()->availableGeometry().width();
    const int widest = (screen <= 1024 ? screen : std::min(screen - 480, 1000)) - 120;
    int longest = 0, longestKept = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const int width = label->fontMetrics().horizontalAdvance(line) + 1;
        longest = std::max(longest, width);
        if (line.startsWith(QLatin1String("    ")))
            longestKept = std::max(longestKept, width);
    }
    if (longest <= widest)
        label->setMinimumWidth(longest);
    else if (longestKept > 0 && longestKept <= widest)
        label->setMinimumWidth(longestKept);
}

} // namespace

QString MessageDisplayText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

MsgResult QtDialogs::message(QWidget *parent, const MessageSpec &spec)
{
    QMessageBox box(parent);
    box.setWindowTitle(spec.title);
    box.setTextFormat(Qt::PlainText);  // a file name holding "<" is no markup
    box.setText(MessageDisplayText(spec.text));
    keepLines(box, box.text());
    switch (spec.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    QMessageBox::StandardButtons buttons;
    switch (spec.buttons) {
    case MsgButtons::Ok: buttons = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(buttons);
    box.setDefaultButton(toButton(spec.defaultButton));
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Ok: return MsgResult::Ok;
    default: break;
    }
    // Closed by Esc or the close box.
    if (spec.buttons == MsgButtons::YesNo)
        return MsgResult::No;
    return spec.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
}

QString QtDialogs::openFile(QWidget *parent, const FileDialogSpec &spec)
{
    QFileDialog dlg(parent, spec.title, spec.directory, spec.filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (!spec.fileName.isEmpty())
        dlg.selectFile(spec.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QStringList QtDialogs::openFiles(QWidget *parent, const FileDialogSpec &spec)
{
    QFileDialog dlg(parent, spec.title, spec.directory, spec.filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFiles);
    if (!spec.fileName.isEmpty())
        dlg.selectFile(spec.fileName);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.selectedFiles();
}

QString QtDialogs::saveFile(QWidget *parent, const FileDialogSpec &spec)
{
    QFileDialog dlg(parent, spec.title, spec.directory, spec.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!spec.fileName.isEmpty())
        dlg.selectFile(spec.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::choosePrinter(QWidget *parent, const QString &title)
{
    QPrinter printer;
    QPrintDialog dlg(&printer, parent);
    dlg.setWindowTitle(title);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.printerName();
}

int QtDialogs::runModal(QDialog *dialog) { return dialog->exec(); }

namespace {

// Ends the loop when the watched window is hidden for good (a minimized window stays visible).
class HideWatch : public QObject {
public:
    HideWatch(QWidget *window, QEventLoop *loop, bool *ended) : m_loop(loop), m_ended(ended)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !static_cast<QWidget *>(watched)->isVisible()) {
            *m_ended = true;
            m_loop->exit();
        }
        return false;
    }

private:
    QEventLoop *m_loop;
    bool *m_ended;
};

} // namespace

void ShowNestedModal(QDialog *window)
{
    if (!window)
        return;
    const QPointer<QDialog> alive(window);
    if (!window->isVisible()) {
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
    QEventLoop loop;
    bool ended = false;  // by the window's hide or end, not by the application's
    HideWatch watch(window, &loop, &ended);
    QObject::connect(window, &QObject::destroyed, &loop, [&loop, &ended] {
        ended = true;
        loop.quit();
    });
    // A hide seen by this loop while a deeper show of the window was on the stack ends it only if
    // the window is still hidden when control comes back here.
    while (alive && alive->isVisible()) {
        ended = false;
        loop.exec(QEventLoop::DialogExec);
        if (!ended) {
            // The application quits, which ends every loop at once and each later one before it
            // runs: the window closes with it.
            if (alive)
                alive->hide();
            break;
        }
    }
    if (alive)
        alive->removeEventFilter(&watch);
}

void QtDialogs::showNested(QDialog *window) { ShowNestedModal(window); }
