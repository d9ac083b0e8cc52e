#pragma once
// Test doubles of the platform services.
#include "appstate.h"
#include "platform.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <variant>

struct SentJob {
    QString printer;
    QByteArray data;
    QString docName;
};

class FakeSpooler : public ISpooler {
public:
    SpoolResult sendRaw(const QString &printer, const QByteArray &data, const QString &docName) override;
    QList<SentJob> jobs;
    SpoolResult nextResult;  // returned for every job; status Ok by default
    QStringList unknownPrinters;  // these answer PrinterNotFound
    std::function<void()> duringSend;  // runs inside every send, as a signal that comes during it
};

class FakePrinterList : public IPrinterList {
public:
    PrinterListResult list() override { ++calls; return result; }
    PrinterListResult result;
    int calls = 0;
    void add(const QString &name, const QString &port = QString(), const QString &driver = QString(), bool isDefault = false)
    {
        result.printers.append({name, port, driver, isDefault});
    }
};

class MemorySettingsStore : public ISettingsStore {
public:
    QString get(const QString &section, const QString &name, const QString &defaultValue) override;
    bool save(const QString &section, const QString &name, const QString &value) override;
    QList<QPair<QString, QString>> getAll(const QString &section) override;
    bool deleteSection(const QString &section) override;
    QString flush() override { ++flushes; return flushError; }
    QString problem() const override { return brokenMessage; }
    QMap<QString, QList<QPair<QString, QString>>> sections;
    QString brokenMessage;
    QString flushError;  // what flush() answers
    int writes = 0, flushes = 0;
};

// Records every dialog and answers from a script; a dialog nobody expected fails the test.
class ScriptedDialogs : public IDialogs {
public:
    struct Record {
        QString kind;  // "message", "open", "openFiles", "save", "printer", "modal", "nested"
        MessageSpec message;
        FileDialogSpec file;
        QString title;
        QString objectName;  // of a modal or nested window
    };
    // Answers, consumed in order by the dialog of the matching kind.
    void answerMessage(MsgResult r) { m_messages.push_back(r); }
    void answerOpen(const QString &path) { m_files.push_back(path); }
    // The paths an Open dialog for several files returns, in order; an empty list cancels it.
    void answerOpenFiles(const QStringList &paths) { m_fileLists.push_back(paths); }
    void answerSave(const QString &path) { m_saves.push_back(path); }
    void answerPrinter(std::optional<QString> printer) { m_printers.push_back(printer); }
    // A modal window is handed to fn, which drives it and returns its result code.
    void answerModal(std::function<int(QDialog *)> fn) { m_modals.push_back(std::move(fn)); }
    // A nested show: the window is shown, then handed to fn, which drives it (clicks Next, Back,
    // Cancel...); the show returns when fn does.
    void answerNested(std::function<void(QDialog *)> fn) { m_nested.push_back(std::move(fn)); }
    // Nested shows run the real loop (ShowNestedModal) in place of the handlers; the test posts
    // its clicks (QTimer::singleShot) before.
    bool realNestedShow = false;
    // Let every message without a scripted answer get its default button (no failure).
    bool acceptUnscriptedMessages = false;
    // Modal windows without a scripted handler are closed at once (result 0).
    bool closeUnscriptedModals = false;
    // Each message box takes the focus away from the active window while it answers and gives
    // it back when it closes, as a real box does (focus events with ActiveWindowFocusReason).
    bool messagesTakeFocus = false;

    MsgResult message(QWidget *parent, const MessageSpec &spec) override;
    QString openFile(QWidget *parent, const FileDialogSpec &spec) override;
    QStringList openFiles(QWidget *parent, const FileDialogSpec &spec) override;
    QString saveFile(QWidget *parent, const FileDialogSpec &spec) override;
    std::optional<QString> choosePrinter(QWidget *parent, const QString &title) override;
    int runModal(QDialog *dialog) override;
    void showNested(QDialog *window) override;

    QList<Record> log;
    QList<MessageSpec> messages() const;
    QStringList messageTexts() const;
    bool allAnswersUsed() const
    {
        return m_messages.empty() && m_files.empty() && m_fileLists.empty() && m_saves.empty() && m_printers.empty() && m_modals.empty() &&
               m_nested.empty();
    }

private:
    void recordFile(const char *kind, const FileDialogSpec &spec);
    std::deque<MsgResult> m_messages;
    std::deque<QString> m_files, m_saves;
    std::deque<QStringList> m_fileLists;
    std::deque<std::optional<QString>> m_printers;
    std::deque<std::function<int(QDialog *)>> m_modals;
    std::deque<std::function<void(QDialog *)>> m_nested;
};

// Waits take no time: each is recorded and advances a virtual monotonic time. A NoInput wait
// swallows input and close requests as the real one does while `during` runs and while the events
// it caused are processed, so a test sees the window as the user does in the middle of the wait.
class FakeClock : public IClock {
public:
    struct Wait {
        int milliseconds = 0;
        WaitMode mode = WaitMode::Frozen;
        ClosePolicy close = ClosePolicy::Drop;  // NoInput only
        QPointer<QWidget> window;               // NoInput only
        bool operator==(const Wait &o) const
        {
            return milliseconds == o.milliseconds && mode == o.mode && close == o.close && window == o.window;
        }
    };
    void wait(int milliseconds, bool processEvents) override;
    bool waitWithoutInput(int milliseconds, QWidget *window, ClosePolicy close = ClosePolicy::Drop) override;
    QDateTime now() const override
    {
        if (duringNow)
            duringNow();
        return fixedNow;
    }
    std::function<void()> duringNow;  // runs whenever the time is taken, as a signal that comes then

    QList<Wait> waits;
    std::function<void(const Wait &)> during;  // runs inside every wait
    qint64 elapsed = 0;                        // the virtual monotonic time, in milliseconds
    // When set, runs after `during` in place of adding the milliseconds to `elapsed`, which it
    // must do itself: a loopback peer (FakeNetworkCard) processes its traffic there on the
    // virtual time.
    std::function<void(int milliseconds)> advance;
    QDateTime fixedNow = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5));
};

// Offsets from a list, cycling; reseeds are counted.
class SequenceRandom : public IRandom {
public:
    explicit SequenceRandom(QList<int> values = {7}) : m_values(std::move(values)) {}
    void reseed() override { ++reseeds; }
    int bounded(int low, int high) override
    {
        const int v = m_values.at(m_pos++ % m_values.size());
        return std::clamp(v, low, high);
    }
    int reseeds = 0;

private:
    QList<int> m_values;
    int m_pos = 0;
};

class FakeShell : public IShell {
public:
    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &args) override;
    QString findProgram(const QString &name) override { return programs.value(name); }
    bool fileExists(const QString &path) override;
    QList<QUrl> openedUrls;
    QList<QPair<QString, QStringList>> started;
    QMap<QString, QString> programs;  // name -> path found on PATH
    bool openResult = true;
    bool startResult = true;
};

class FakeHelpViewer : public IHelpViewer {
public:
    void showTopic(QWidget *, const QString &chmPathAndPage) override { shown << chmPathAndPage; }
    QStringList shown;
};

// A fresh context with doubles wired in and the start-up constants built.
class TestContext {
public:
    TestContext();
    ~TestContext();
    TestContext(const TestContext &) = delete;
    TestContext &operator=(const TestContext &) = delete;
    AppContext ctx;
    FakeSpooler spooler;
    FakePrinterList printers;
    MemorySettingsStore settings;
    ScriptedDialogs dialogs;
    std::unique_ptr<PdfPagePrinter> pagePrinter;
    FakeHelpViewer help;
    FakeShell shell;
    FakeClock clock;
    SequenceRandom random;
    QtTcpFactory tcp;  // real sockets: tests reach a FakeNetworkCard on a loopback port
    QString tempDir;  // AppPath of this context: a fresh folder

    AppState &state() { return ctx.state; }
    // Makes the printers known to the state as the main window would.
    void setPrinters(const QStringList &names, int selected = 0);

private:
    QString m_ownerDir;  // removed with the context
};

// Texts read as texts in test failures.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// A whole file's bytes, or "<unreadable>".
QByteArray readFile(const QString &path);
// Writes a whole file, creating its folder; false when that failed.
bool writeFile(const QString &path, const QByteArray &bytes);

// While it lives, ReadWholeFile of path fails with reason, as a read error of the disk would
// (tests run as root, so permission bits do not keep a file from being read).
class ScopedReadFault {
public:
    ScopedReadFault(const QString &path, const QString &reason);
    ~ScopedReadFault();
    ScopedReadFault(const ScopedReadFault &) = delete;
    ScopedReadFault &operator=(const ScopedReadFault &) = delete;
};

// While it lives, the read of the file at path notes a termination request, as a signal that comes
// while it is read; the read goes on. The request is forgotten when it goes.
class ScopedRequestDuringRead {
public:
    explicit ScopedRequestDuringRead(const QString &path);
    ~ScopedRequestDuringRead();
    ScopedRequestDuringRead(const ScopedRequestDuringRead &) = delete;
    ScopedRequestDuringRead &operator=(const ScopedRequestDuringRead &) = delete;
    QStringList read;  // the files read meanwhile, in order
};

// While it lives, an unnamed file is named through this folder in place of /proc/self/fd/, as on a
// system where that cannot be used (no /proc mounted, or not readable).
class ScopedDescriptorFolder {
public:
    explicit ScopedDescriptorFolder(const QByteArray &folder);
    ~ScopedDescriptorFolder();
    ScopedDescriptorFolder(const ScopedDescriptorFolder &) = delete;
    ScopedDescriptorFolder &operator=(const ScopedDescriptorFolder &) = delete;
};

// The text of a PDF as pdftotext -layout gives it.
QString pdfText(const QString &pdfPath);
