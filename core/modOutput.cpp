#include "modOutput.h"

#include "frmOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <new>

namespace {

void tell(AppContext &ctx, const QString &text, MsgIcon icon = MsgIcon::None)
{
    ctx.platform.dialogs->message(nullptr, {text, AppTitle, icon, MsgButtons::Ok, MsgResult::Ok});
}

QString printerName(const AppState &s, int index)
{
    if (index < 0 || index >= s.Printers.size())
        return {};
    return s.Printers.at(index).name;
}

// Returns false when the printer step failed (the user has been told).
bool printerStep(AppContext &ctx, int index, const QByteArray &job, OutputResult &r)
{
    r.printerTried = true;
    const QString name = printerName(ctx.state, index);
    if (name.isEmpty()) {
        r.spool.status = SpoolResult::PrinterNotFound;
        tell(ctx, PrinterNotRecognized);
        return false;
    }
    r.spool = ctx.platform.spooler->sendRaw(name, job, OutputDocumentName);
    switch (r.spool.status) {
    case SpoolResult::Ok:
        return true;
    case SpoolResult::PrinterNotFound:
        tell(ctx, PrinterNotRecognized);
        break;
    case SpoolResult::SpoolerUnreachable:
        tell(ctx, QStringLiteral("The print spooler could not be reached, so nothing was sent to \"%1\".\n%2")
                      .arg(name, r.spool.reason), MsgIcon::Exclamation);
        break;
    case SpoolResult::Refused:
        tell(ctx, QStringLiteral("The print spooler did not accept the job for \"%1\".\n%2").arg(name, r.spool.reason),
             MsgIcon::Exclamation);
        break;
    case SpoolResult::WriteFailed:
        tell(ctx, QStringLiteral("The job for \"%1\" could not be handed to the print spooler and was cancelled.\n%2")
                      .arg(name, r.spool.reason), MsgIcon::Exclamation);
        break;
    }
    return false;
}

bool fileStep(AppContext &ctx, const QByteArray &job, OutputResult &r)
{
    r.fileTried = true;
    const QString dir = ctx.state.OutputDir;
    QDir d(dir);
    if (!d.exists()) {
        if (!QDir().mkpath(dir)) {
            r.fileOk = false;
            tell(ctx, QStringLiteral("The output folder %1 could not be created; the job was not written to a file.")
                          .arg(QDir::toNativeSeparators(dir)), MsgIcon::Exclamation);
            return false;
        }
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString stamp = ctx.platform.clock->now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString path;
    QString error;
    for (int n = 0; n < 1000; ++n) {
        path = dir + QLatin1Char('/') + stamp + (n ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".out");
        QFile f(path);
        // NewOnly: a file of an earlier job in the same second is never replaced.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (f.write(job) == job.size() && f.flush()) {
                f.close();
                r.filePath = path;
                return true;
            }
            error = f.errorString();
            f.close();
            QFile::remove(path);
            break;
        }
        if (!QFileInfo::exists(path)) {
            error = f.errorString();
            break;
        }
    }
    r.fileOk = false;
    tell(ctx, QStringLiteral("The job could not be written to the file %1.\n%2")
                  .arg(QDir::toNativeSeparators(path), error), MsgIcon::Exclamation);
    return false;
}

void screenStep(AppContext &ctx, const QByteArray &job, OutputResult &r)
{
    auto window = std::make_unique<frmOutput>();
    window->setJob(job);
    r.screenShown = true;
    ctx.platform.dialogs->runModal(window.get());
}

} // namespace

OutputResult SendOutput(AppContext &ctx, QByteArray &job)
{
    OutputResult r;
    const auto &t = ctx.state.RedirectOutput;
    try {
        if (t[RedirectPrinter] && !printerStep(ctx, ctx.state.PrinterIndex, job, r))
            return r;
        if (t[RedirectFile])
            fileStep(ctx, job, r);
        if (t[RedirectScreen])
            screenStep(ctx, job, r);
    } catch (const std::bad_alloc &) {
        r.outOfMemory = true;
        tell(ctx, OutOfMemoryMessage, MsgIcon::Exclamation);
    }
    return r;
}

OutputResult SendToTestPrinter(AppContext &ctx, QByteArray &job)
{
    OutputResult r;
    try {
        printerStep(ctx, ctx.state.TestPrinterIndex, job, r);
    } catch (const std::bad_alloc &) {
        r.outOfMemory = true;
        tell(ctx, OutOfMemoryMessage, MsgIcon::Exclamation);
    }
    return r;
}

QString SetSelectedPrinter(AppContext &ctx) { return printerName(ctx.state, ctx.state.PrinterIndex); }

qint16 CountChar(const QString &text, QChar ch) { return qint16(std::min<qsizetype>(text.count(ch), 32767)); }
