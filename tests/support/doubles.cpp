/*
 * Implements the test doubles the platform interfaces are swapped for. A spooler records jobs, an
 * in-memory store keeps settings, scripted dialogs log each dialog and answer it from per-kind
 * queues, a clock records waits on virtual time, and a shell records what it was asked to open or
 * start. TestContext wires all of these into one AppContext over a fresh temporary folder and
 * builds the start-up constants. The scoped read helpers share a single read hook: each
 * constructor replaces it and each destructor clears it, so only one should be alive at a time.
 */
#include "doubles.h"

#include "ending.h"
#include "files.h"
#include "modConstants.h"
#include "modMain.h"
#include "modUtilCrypt.h"
#include "windowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

SpoolResult FakeSpooler::sendRaw(const QString &printer, const QByteArray &data, const QString &docName)
{
    // A printer listed as unknown gets PrinterNotFound with no job recorded.
    if (unknownPrinters.contains(printer)) {
        SpoolResult r;
        r.status = SpoolResult::PrinterNotFound;
        return r;
    }
    // The job is recorded before duringSend runs, so the callback already sees it in jobs. Every
    // accepted send returns the same nextResult.
    jobs.append({printer, data, docName});
    if (duringSend)
        duringSend();
    return nextResult;
}

QString MemorySettingsStore::get(const QString &section, const QString &name, const QString &defaultValue)
{
    // A missing section yields an empty list, so the default comes back; within a section the
    // first matching name wins.
    for (const auto &kv : sections.value(section))
        if (kv.first == name)
            return kv.second;
    return defaultValue;
}

bool MemorySettingsStore::save(const QString &section, const QString &name, const QString &value)
{
    // Every save counts as a write, even one that leaves the value unchanged.
    ++writes;
    auto &list = sections[section];
    for (auto &kv : list)
        if (kv.first == name) {
            // An existing name is updated in place so the order of entries holds; a new name is
            // appended, and the save always succeeds.
            kv.second = value;
            return true;
        }
    list.append({name, value});
    return true;
}

QList<QPair<QString, QString>> MemorySettingsStore::getAll(const QString &section) { return sections.value(section); }

bool MemorySettingsStore::deleteSection(const QString &section)
{
    // Counted as a write even when the section did not exist.
    ++writes;
    sections.remove(section);
    return true;
}

namespace {
// A box of its own that holds the focus for a moment, then hands it back.
void takeFocusLikeABox()
{
    // The active window is kept so it can be reactivated once the box hides. The box lives on the
    // stack and is gone on return.
    QWidget *before = QApplication::activeWindow();
    QDialog box;
    box.setObjectName(QStringLiteral("scriptedMessageBox"));
    auto *ok = new QPushButton(QStringLiteral("OK"), &box);
    box.show();
    QApplication::setActiveWindow(&box);
    ok->setFocus(Qt::ActiveWindowFocusReason);
    // Processing events here delivers the focus-out and focus-in events, with the active-window
    // reason, to the widgets involved.
    QApplication::processEvents();
    box.hide();
    if (before)
        QApplication::setActiveWindow(before);
    QApplication::processEvents();
}
}  // namespace

MsgResult ScriptedDialogs::message(QWidget *, const MessageSpec &spec)
{
    Record r;
    r.kind = QStringLiteral("message");
    r.message = spec;
    // Logged before answering, so even an unexpected box appears in the log.
    log.append(r);
    if (messagesTakeFocus)
        takeFocusLikeABox();
    if (m_messages.empty()) {
        if (!acceptUnscriptedMessages)
            ADD_FAILURE() << "unexpected message box: [" << spec.title.toStdString() << "] " << spec.text.toStdString();
        // With no scripted answer, the spec's default button is returned; this fails the test
        // unless unscripted messages are accepted.
        return spec.defaultButton;
    }
    const MsgResult a = m_messages.front();
    m_messages.pop_front();
    return a;
}

namespace {
// The next scripted answer; a dialog nobody scripted fails the test and is cancelled.
template <typename T>
T takeAnswer(std::deque<T> &answers, const char *what, const QString &title)
{
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << what << ": " << title.toStdString();
        // The default value stands for a cancelled dialog: an empty path, an empty list or no
        // printer.
        return T{};
    }
    T a = std::move(answers.front());
    answers.pop_front();
    return a;
}
}  // namespace

void ScriptedDialogs::recordFile(const char *kind, const FileDialogSpec &spec)
{
    Record r;
    r.kind = QLatin1String(kind);
    r.file = spec;
    log.append(r);
}

QString ScriptedDialogs::openFile(QWidget *, const FileDialogSpec &spec)
{
    recordFile("open", spec);
    return takeAnswer(m_files, "open dialog", spec.title);
}

QStringList ScriptedDialogs::openFiles(QWidget *, const FileDialogSpec &spec)
{
    recordFile("openFiles", spec);
    return takeAnswer(m_fileLists, "open dialog for several files", spec.title);
}

QString ScriptedDialogs::saveFile(QWidget *, const FileDialogSpec &spec)
{
    recordFile("save", spec);
    return takeAnswer(m_saves, "save dialog", spec.title);
}

std::optional<QString> ScriptedDialogs::choosePrinter(QWidget *, const QString &title)
{
    Record r;
    r.kind = QStringLiteral("printer");
    r.title = title;
    log.append(r);
    return takeAnswer(m_printers, "printer dialog", title);
}

int ScriptedDialogs::runModal(QDialog *dialog)
{
    Record r;
    r.kind = QStringLiteral("modal");
    r.objectName = dialog->objectName();
    r.title = dialog->windowTitle();
    log.append(r);
    // runModal never shows the dialog itself; the handler must show it if key clicks are to reach
    // it. With no handler, result 0 is returned.
    if (m_modals.empty()) {
        if (!closeUnscriptedModals)
            ADD_FAILURE() << "unexpected modal window: " << dialog->objectName().toStdString();
        return 0;
    }
    auto fn = std::move(m_modals.front());
    m_modals.pop_front();
    return fn(dialog);
}

void ScriptedDialogs::showNested(QDialog *window)
{
    Record r;
    r.kind = QStringLiteral("nested");
    r.objectName = window->objectName();
    r.title = window->windowTitle();
    log.append(r);
    // With the real loop, no scripted handler is used and none is consumed.
    if (realNestedShow) {
        ShowNestedModal(window);
        return;
    }
    if (m_nested.empty()) {
        ADD_FAILURE() << "unexpected nested window: " << window->objectName().toStdString();
        return;
    }
    auto fn = std::move(m_nested.front());
    m_nested.pop_front();
    // The window is shown before the handler drives it, so its widgets can take input.
    window->show();
    fn(window);
}

QList<MessageSpec> ScriptedDialogs::messages() const
{
    // Message specs are taken from the log in the order the boxes appeared.
    QList<MessageSpec> out;
    for (const Record &r : log)
        if (r.kind == QLatin1String("message"))
            out << r.message;
    return out;
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList out;
    for (const MessageSpec &m : messages())
        out << m.text;
    return out;
}

void FakeClock::wait(int milliseconds, bool processEvents)
{
    // The wait is recorded first, so during receives the entry just appended as waits.last().
    waits.append({milliseconds, processEvents ? WaitMode::Events : WaitMode::Frozen, ClosePolicy::Drop, nullptr});
    if (during)
        during(waits.last());
    // When advance is set it replaces the addition to elapsed, and it must add the milliseconds
    // itself.
    if (advance)
        advance(milliseconds);
    else
        elapsed += milliseconds;
}

bool FakeClock::waitWithoutInput(int milliseconds, QWidget *window, ClosePolicy close)
{
    // The blocker lives until return, so input and close requests are swallowed while during runs
    // and while events are processed. The return value tells whether a close was requested in that
    // time.
    InputBlocker blocker(window, close);
    waits.append({milliseconds, WaitMode::NoInput, close, window});
    if (during)
        during(waits.last());
    // What the check posted is dropped now, not replayed after the wait.
    QCoreApplication::processEvents();
    if (advance)
        advance(milliseconds);
    else
        elapsed += milliseconds;
    return blocker.closeRequested();
}

bool FakeShell::openUrl(const QUrl &url)
{
    openedUrls << url;
    return openResult;
}

bool FakeShell::startProgram(const QString &program, const QStringList &args)
{
    started.append({program, args});
    return startResult;
}

bool FakeShell::fileExists(const QString &path)
{
    const QFileInfo fi(path);
    // A folder at the path answers false.
    return fi.exists() && fi.isFile();
}

namespace {
// A fresh program folder below a temporary folder of its own.
QString freshFolder(QString *owner)
{
    QTemporaryDir tmp;
    // Auto-removal is off, so the folder outlives tmp at return; owner keeps the path so the
    // context can remove it, with "prog" inside, later.
    tmp.setAutoRemove(false);
    *owner = tmp.path();
    const QString base = tmp.path() + QStringLiteral("/prog");
    QDir().mkpath(base);
    return base;
}
} // namespace

TestContext::TestContext()
{
    // The folder must exist before the page printer is given a PDF path inside it.
    tempDir = freshFolder(&m_ownerDir);
    pagePrinter = std::make_unique<PdfPagePrinter>(tempDir + QStringLiteral("/page.pdf"));
    ctx.platform.spooler = &spooler;
    ctx.platform.printers = &printers;
    ctx.platform.settings = &settings;
    ctx.platform.dialogs = &dialogs;
    ctx.platform.pagePrinter = pagePrinter.get();
    ctx.platform.help = &help;
    ctx.platform.shell = &shell;
    ctx.platform.clock = &clock;
    ctx.platform.random = &random;
    ctx.platform.tcp = &tcp;
    InitConstants(ctx.state);
    SetFolderPaths(ctx.state, tempDir);
    SetFixedStrings(ctx.state);
    // The crypt table is built here so any scrambling or unscrambling in a test finds it ready.
    InitCryptTable();
    // Windows registered by an earlier test are not this test's.
    ClearWindowRegistry();
}

TestContext::~TestContext()
{
    ForgetTerminationRequest();  // a request a failed check left behind is not the next test's
    ClearWindowRegistry();
    // Removes the whole owner folder, including the program folder and any files a test wrote
    // there.
    if (!m_ownerDir.isEmpty())
        QDir(m_ownerDir).removeRecursively();
}

void TestContext::setPrinters(const QStringList &names, int selected)
{
    ctx.state.Printers.clear();
    for (const QString &n : names)
        ctx.state.Printers.append({n, QStringLiteral("socket://127.0.0.1:9100"), QStringLiteral("Raw"), false});
    ctx.state.PrinterIndex = qint16(selected);
}

QString pdfText(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    // A failure is recorded, but whatever output exists is still returned, possibly empty.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        ADD_FAILURE() << "pdftotext could not read " << pdfPath.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The marker text makes a comparison against expected bytes fail visibly when the file could
    // not be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

ScopedReadFault::ScopedReadFault(const QString &path, const QString &reason)
{
    // Paths are compared in absolute form, so a relative and an absolute spelling of the same file
    // both match; any other file reads normally, shown by an empty reason.
    const QString target = QFileInfo(path).absoluteFilePath();
    SetReadFaultHook([target, reason](const QString &p) {
        return QFileInfo(p).absoluteFilePath() == target ? reason : QString();
    });
}

ScopedReadFault::~ScopedReadFault() { SetReadFaultHook({}); }

ScopedRequestDuringRead::ScopedRequestDuringRead(const QString &path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    // The hook captures this, so it must not outlive the object; the destructor clears it. Every
    // file read while it lives is added to read before the target check.
    SetReadFaultHook([this, target](const QString &p) {
        read << QFileInfo(p).absoluteFilePath();
        if (read.last() == target)
            NoteTerminationRequest();
        return QString();
    });
}

ScopedRequestDuringRead::~ScopedRequestDuringRead()
{
    SetReadFaultHook({});
    // The request is forgotten even if the target was never read.
    ForgetTerminationRequest();
}

ScopedDescriptorFolder::ScopedDescriptorFolder(const QByteArray &folder) { SetDescriptorFolder(folder); }

ScopedDescriptorFolder::~ScopedDescriptorFolder() { SetDescriptorFolder({}); }
