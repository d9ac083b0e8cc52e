/*
 * Sends one finished job to the print spooler, an output file and a viewer window, as the three
 * redirect toggles say, and records in an OutputResult what each step did. SendOutput runs the
 * steps in that order and checks before each one whether the program is ending; a printer step
 * that returns Stop ends the call, while Failed lets the file and screen steps run. Every failure
 * goes through tell, which stores the text in the result and shows it in a box or, once the
 * program is ending, writes it to standard error. A bad_alloc thrown in any step is caught by the
 * public functions and turned into an out-of-memory result.
 */
#include "clock.h"
#include "dialogs.h"
#include "ending.h"
#include "modOutput.h"

#include "files.h"
#include "frmOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr auto OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Once the program is ending no box can be shown: the text goes to the standard error.
void tell(AppContext &ctx, OutputResult &r, const QString &text, MsgIcon icon = MsgIcon::Exclamation)
{
    // The text is recorded even when no box can be shown, so the caller can still read it from the
    // result.
    r.message = text;
    if (ProgramEnding()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::fflush(stderr);
        return;
    }
    ctx.platform.dialogs->message(nullptr, {text, AppTitle, icon, MsgButtons::Ok, MsgResult::Ok});
}

QString printerName(const AppState &s, int index)
{
    // An index out of range gives an empty name, which printerStep treats as an unknown printer.
    if (index < 0 || index >= s.Printers.size())
        return {};
    return s.Printers.at(index).name;
}

QString withReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QStringLiteral("\n\nThe spooler said: ") + reason;
}

// An argument of a command line shown to the user, quoted for the shell when it needs it.
QString shellArg(const QString &arg)
{
    // Arguments made only of these characters are left bare; any other argument is put in single
    // quotes, with each quote inside written as '\'', so it's becomes 'it'\''s'.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    if (plain.match(arg).hasMatch())
        return arg;
    QString quoted = arg;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A command of the spooler's own tools, against the spooler that the job went to.
QString spoolerCommand(const SpoolResult &spool, const QString &tool, const QStringList &args)
{
    QStringList words{tool};
    // The host switch is added only when the job went to a named spooler server: for queue Lab, id
    // 42 and server srv this gives cancel -h srv Lab-42, and without a server cancel Lab-42.
    if (!spool.server.isEmpty())
        words << QStringLiteral("-h") << shellArg(spool.server);
    for (const QString &a : args)
        words << shellArg(a);
    return words.join(QLatin1Char(' '));
}

QString cancelCommand(const SpoolResult &spool, const QString &queue, const QString &id)
{
    return spoolerCommand(spool, QStringLiteral("cancel"), {queue + QLatin1Char('-') + id});
}

QString waitingJobsCommand(const SpoolResult &spool, const QString &queue)
{
    return spoolerCommand(spool, QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("not-completed"),
                                                           QStringLiteral("-o"), queue});
}

// A job the spooler made without its data, which could not be removed: named, so that it can be.
QString emptyJobLeft(const SpoolResult &spool, const QString &printer)
{
    if (!spool.jobLeft)
        return {};
    // The queue is the part of the printer name before any "/": "Lab/copy" gives "Lab".
    const QString queue = printer.section(QLatin1Char('/'), 0, 0);
    // With no known job id, the cancel command carries the text <id> for the user to replace;
    // shellArg quotes it as 'Lab-<id>'.
    if (spool.jobId <= 0)
        return QStringLiteral(" The spooler may have made an empty job in the queue \"%1\" all the same, which would "
                              "stay there until it is removed. This lists the jobs waiting there:\n    %2\nand this "
                              "removes one:\n    %3")
            .arg(queue, waitingJobsCommand(spool, queue), cancelCommand(spool, queue, QStringLiteral("<id>")));
    return QStringLiteral(" The empty job %1 it made may stay in the queue \"%2\" until it is removed:\n    %3")
        .arg(QString::number(spool.jobId), queue, cancelCommand(spool, queue, QString::number(spool.jobId)));
}

enum class Step { Done, Failed, Stop };

// Stop: the printer could not be opened (unknown, or no spooler to open it with).
Step printerStep(AppContext &ctx, int index, const QByteArray &job, OutputResult &r)
{
    // Set first, so ok() judges the spool status even when the printer name is not found.
    r.printerTried = true;
    const QString name = printerName(ctx.state, index);
    // An empty name means the index named no known printer; this is told and ends the call, like a
    // name the spooler does not know.
    if (name.isEmpty()) {
        r.spool.status = SpoolResult::PrinterNotFound;
        tell(ctx, r, PrinterNotRecognized, MsgIcon::None);
        return Step::Stop;
    }
    r.spool = ctx.platform.spooler->sendRaw(name, job, OutputDocumentName);
    // Stop is kept for a printer that could not be reached at all; a refusal or a broken hand-over
    // returns Failed, so the file and screen steps still run.
    switch (r.spool.status) {
    case SpoolResult::Ok:
        return Step::Done;
    case SpoolResult::PrinterNotFound:
        tell(ctx, r, PrinterNotRecognized, MsgIcon::None);
        return Step::Stop;
    case SpoolResult::SpoolerUnreachable:
        tell(ctx, r, withReason((r.spool.noAnswerInTime
                                     ? QStringLiteral("The print spooler did not answer in time, so nothing was sent "
                                                      "to the printer \"%1\".")
                                     : QStringLiteral("The print spooler could not be reached, so nothing was sent "
                                                      "to the printer \"%1\"."))
                                        .arg(name) + emptyJobLeft(r.spool, name),
                                r.spool.reason));
        return Step::Stop;
    case SpoolResult::Refused:
        tell(ctx, r, withReason(QStringLiteral("The print spooler did not accept the job for the printer \"%1\"; "
                                               "nothing was sent.").arg(name) + emptyJobLeft(r.spool, name),
                                r.spool.reason));
        return Step::Failed;
    case SpoolResult::WriteFailed:
        // mayHavePrinted means the spooler received the whole job, so the message warns against
        // sending it again and gives the list and cancel commands for that job id.
        if (r.spool.mayHavePrinted) {
            // Every byte went out: sending it again could print it twice.
            const QString queue = name.section(QLatin1Char('/'), 0, 0);
            const QString id = QString::number(r.spool.jobId);
            tell(ctx, r, withReason(QStringLiteral("The job for the printer \"%1\" was handed to the print spooler "
                                                   "whole, but the spooler's answer was lost and what became of the "
                                                   "job could not be learned: it may have been printed. See whether "
                                                   "job %2 still waits: this lists it until it ends,\n    %3\nand "
                                                   "this removes it, after which it can be sent again:\n    %4\nA "
                                                   "job no longer listed has ended, so look at what the printer put "
                                                   "out before sending it again.")
                                        .arg(name, id, waitingJobsCommand(r.spool, queue),
                                             cancelCommand(r.spool, queue, id)),
                                    r.spool.reason));
            return Step::Failed;
        }
        // jobLeft means the spooler could not cancel the half job, so it is named for removal.
        if (r.spool.jobLeft) {
            // The half job waits in the queue: say which one, so that it can be removed.
            const QString queue = name.section(QLatin1Char('/'), 0, 0);
            tell(ctx, r, withReason(QStringLiteral("The job for the printer \"%1\" could not be handed to the print "
                                                   "spooler whole, and it could not be cancelled: job %2 may stay in "
                                                   "the queue \"%3\" until it is removed:\n    %4")
                                        .arg(name, QString::number(r.spool.jobId), queue,
                                             cancelCommand(r.spool, queue, QString::number(r.spool.jobId))),
                                    r.spool.reason));
            return Step::Failed;
        }
        tell(ctx, r, withReason(QStringLiteral("The job for the printer \"%1\" could not be handed to the print "
                                               "spooler whole, so it was cancelled.").arg(name), r.spool.reason));
        return Step::Failed;
    }
    // A status not handled above counts as a failure, with no message.
    return Step::Failed;
}

// Removes a half-written output file unless released.
struct PartialFile {
    QString path;
    // Removing the file in the destructor covers the early returns and a bad_alloc thrown out of
    // the write alike.
    ~PartialFile() { if (!path.isEmpty()) QFile::remove(path); }
};

void fileStep(AppContext &ctx, const QByteArray &job, OutputResult &r)
{
    r.fileTried = true;
    const QString dir = ctx.state.OutputDir;
    const QString shown = QDir::toNativeSeparators(dir);
    // Owner-only, with the folders above it: the files hold the administrator password. A folder
    // made earlier with wider rights is narrowed (best effort: it is ours to write either way).
    if (const QString e = MakeOwnerOnlyFolder(dir); !e.isEmpty() && !QFileInfo(dir).isDir()) {
        r.fileOk = false;
        tell(ctx, r, QStringLiteral("The output folder %1 could not be created, so the job was not written "
                                    "to a file.\n\n%2").arg(shown, e));
        return;
    }

    // Names take the form stamp.out, then stamp_1.out, stamp_2.out and so on up to stamp_9999.out.
    const QString stamp = ctx.platform.clock->now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString path, error;
    QFile f;
    for (int n = 0;; ++n) {
        path = dir + QLatin1Char('/') + stamp + (n ? QStringLiteral("_%1").arg(n) : QString()) +
               QStringLiteral(".out");
        f.setFileName(path);
        // NewOnly: the file of an earlier job in the same second is never replaced.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnlyFile))
            break;
        // A failed open with no file at that path is not a name clash, so further names would not
        // help and the error is told at once; after 9999 clashes the step gives up too.
        if (!QFileInfo::exists(path) || n == 9999) {
            error = f.errorString();
            r.fileOk = false;
            tell(ctx, r, QStringLiteral("The file %1 could not be created, so the job was not written to a file.\n\n%2")
                             .arg(QDir::toNativeSeparators(path), error));
            return;
        }
    }
    PartialFile partial{path};
    // Qt's text for a failed flush can be "Unknown error": the system's errno says more.
    errno = 0;
    // errno is read straight after the write and flush, before errorString and close can change
    // it.
    const bool written = f.write(job) == job.size() && f.flush();
    const int writeErrno = errno;
    error = f.errorString();
    f.close();
    // Checking f.error() after close also catches a failure that shows only when the file is
    // closed.
    if (!written || f.error() != QFileDevice::NoError) {
        if (!written && writeErrno != 0)
            error = QString::fromLocal8Bit(std::strerror(writeErrno));
        r.fileOk = false;
        tell(ctx, r, QStringLiteral("The job could not be written to the file %1, so that file was removed.\n\n%2")
                         .arg(QDir::toNativeSeparators(path), error));
        return;
    }
    // Clearing the path releases the guard, so the complete file is kept.
    partial.path.clear();
    r.filePath = path;
}

void screenStep(AppContext &ctx, const QByteArray &job, OutputResult &r)
{
    // The window belongs to this step alone and is destroyed once runModal returns.
    auto window = std::make_unique<frmOutput>();
    window->setJob(job);
    // Set before runModal; outOfMemory clears it again if the run throws.
    r.screenShown = true;
    ctx.platform.dialogs->runModal(window.get());
}

// Whether the program is ending, noted in the result: then the next step is not begun.
bool ending(OutputResult &r)
{
    // Each check overwrites notBegun, so the result holds the answer of the last check.
    r.notBegun = ProgramEnding();
    return r.notBegun;
}

// Out of memory: nothing (more) is sent, written or shown; the user is told.
void outOfMemory(AppContext &ctx, OutputResult &r)
{
    r.outOfMemory = true;
    r.screenShown = false;
    // A file already written stays counted as written; a file step that began but recorded no path
    // becomes a failure.
    if (r.fileTried && r.filePath.isEmpty())
        r.fileOk = false;
    tell(ctx, r, OutOfMemoryMessage, MsgIcon::Critical);
}

} // namespace

OutputResult SendOutput(AppContext &ctx, QByteArray &job)
{
    // r starts with every step untried and fileOk true, so with all toggles off ok() is true.
    OutputResult r;
    const auto &t = ctx.state.RedirectOutput;
    try {
        if (ending(r))
            return r;
        // Only Stop ends the call; a Failed printer step still lets the file and screen steps run.
        if (t[RedirectPrinter] && printerStep(ctx, ctx.state.PrinterIndex, job, r) == Step::Stop)
            return r;
        if (t[RedirectFile] && !ending(r))
            fileStep(ctx, job, r);
        if (t[RedirectScreen] && !ending(r))
            screenStep(ctx, job, r);
    } catch (const std::bad_alloc &) {
        outOfMemory(ctx, r);
    }
    return r;
}

OutputResult SendToTestPrinter(AppContext &ctx, QByteArray &job)
{
    OutputResult r;
    try {
        // The step's return value is not needed here: its outcome is already in r.
        if (!ending(r))
            printerStep(ctx, ctx.state.TestPrinterIndex, job, r);
    } catch (const std::bad_alloc &) {
        outOfMemory(ctx, r);
    }
    return r;
}

// An index out of range gives an empty name.
QString SetSelectedPrinter(AppContext &ctx) { return printerName(ctx.state, ctx.state.PrinterIndex); }

qint16 CountChar(const QString &text, QChar ch)
{
    // The count is capped to fit qint16: 40000 matches give 32767.
    return qint16(std::min<qsizetype>(text.count(ch, Qt::CaseSensitive), 32767));
}
