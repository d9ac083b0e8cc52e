/*
 * Builds the byte jobs for the main window's direct printer commands and sends each through
 * SendOutput, showing questions, confirmations and errors through the dialogs interface. The job
 * builders depend only on AppState; the command functions add the prompts around them. Some
 * commands pass their job through the shared CommandBuffer and empty it afterwards. The web and
 * support pages open through the platform shell after their URL is checked.
 */
#include "mainCommands.h"

#include "dialogs.h"
#include "modConstants.h"
#include "modOutput.h"
#include "settingsfiles.h"
#include "shell.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Demo files are small PCL pages; anything much larger is not ours.
constexpr qint64 MaxDemoFileSize = 64 * 1024 * 1024;

void notify(AppContext &ctx, QWidget *parent, const QString &text)
{
    ctx.platform.dialogs->message(parent, {text, NotificationTitle, MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok});
}

void exclaim(AppContext &ctx, QWidget *parent, const QString &text, const QString &title)
{
    ctx.platform.dialogs->message(parent, {text, title, MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok});
}

// Sends job once; the confirmation (when there is one) only after a send that went out.
void sendWithConfirmation(AppContext &ctx, QWidget *parent, QByteArray job, const QString &confirmation)
{
    // When r.ok() is false nothing is shown here. An empty confirmation also suppresses the
    // notice, which is how the print commands send silently.
    const OutputResult r = SendOutput(ctx, job);
    if (r.ok() && !confirmation.isEmpty())
        notify(ctx, parent, confirmation);
}

// The commands that build their job in CommandBuffer and empty it afterwards.
void sendFromCommandBuffer(AppContext &ctx, QWidget *parent, const QByteArray &job, const QString &confirmation)
{
    // CommandBuffer holds the job only for the length of the send. Clearing it afterwards leaves
    // it empty for whatever uses it next.
    ctx.state.CommandBuffer = job;
    sendWithConfirmation(ctx, parent, ctx.state.CommandBuffer, confirmation);
    ctx.state.CommandBuffer.clear();
}

void openPage(AppContext &ctx, QWidget *parent, const QUrl &url)
{
    // Both page commands end here on failure: OpenWebPage passes an empty URL for a rejected or
    // blank address, and OpenSupportPage does the same when the file is missing.
    if (!url.isValid() || url.isEmpty()) {
        exclaim(ctx, parent, QStringLiteral("Web Page not Opened"), QStringLiteral("URL Failed"));
        return;
    }
    if (!ctx.platform.shell->openUrl(url))
        exclaim(ctx, parent, QStringLiteral("Could not find associated Browser"), QStringLiteral("Browser Not Found"));
}

} // namespace

// CommandJob adds the job header, the admin login when enabled, and the trailer.
// ConfigurationPageJob uses PlainJob, which has no login. DisplayFunctionsJob and EndOfLineWrapJob
// return bare escape sequences with no frame at all.
QByteArray AuditReportJob(const AppState &s) { return CommandJob(s, s.ESC + "%a1D"); }
QByteArray AuditDeleteJob(const AppState &s) { return CommandJob(s, s.ESC + "%a2D"); }
QByteArray QualityDocE13BJob(const AppState &s) { return CommandJob(s, s.ESC + "%-12403X"); }
QByteArray QualityDocCMC7Job(const AppState &s) { return CommandJob(s, s.ESC + "%-12404X"); }
QByteArray ConfigurationPageJob(const AppState &s) { return PlainJob(s, s.ESC + "%-12420X"); }
QByteArray PrintResourcesJob(const AppState &s) { return CommandJob(s, s.ESC + "%v2D"); }
QByteArray PclDemoJob(const AppState &s, const QByteArray &demoFile) { return CommandJob(s, demoFile); }
QByteArray DisplayFunctionsJob(const AppState &s, bool enable) { return s.ESC + (enable ? "Y" : "Z"); }
QByteArray EndOfLineWrapJob(const AppState &s, bool enable) { return s.ESC + (enable ? "&s0C" : "&s1C"); }

void PrintAuditReport(AppContext &ctx, QWidget *parent)
{
    sendWithConfirmation(ctx, parent, AuditReportJob(ctx.state),
                         QStringLiteral("The Audit Report requested has been sent to the selected printer."));
}

void DeleteAuditData(AppContext &ctx, QWidget *parent)
{
    // The default answer is No, so only an explicit Yes sends the delete job.
    const MsgResult answer = ctx.platform.dialogs->message(
        parent, {QStringLiteral("Are you sure you want to delete Audit Data?"), QStringLiteral("Confirm"),
                 MsgIcon::Question, MsgButtons::YesNo, MsgResult::No});
    if (answer != MsgResult::Yes)
        return;
    sendWithConfirmation(ctx, parent, AuditDeleteJob(ctx.state),
                         QStringLiteral("The Delete Audit Data request has been sent to the selected printer."));
}

void PrintQualityDocE13B(AppContext &ctx, QWidget *parent)
{
    sendWithConfirmation(ctx, parent, QualityDocE13BJob(ctx.state), {});
}

void PrintQualityDocCMC7(AppContext &ctx, QWidget *parent)
{
    sendWithConfirmation(ctx, parent, QualityDocCMC7Job(ctx.state), {});
}

void PrintConfigurationPage(AppContext &ctx, QWidget *parent)
{
    sendWithConfirmation(ctx, parent, ConfigurationPageJob(ctx.state), {});
}

void PrintPclFontDemo(AppContext &ctx, QWidget *parent)
{
    const QString path = ctx.state.AppDataDir + PclDemoFileName;
    // A missing demo file is reported by its native path alone, and nothing is sent.
    if (!QFileInfo(path).isFile()) {
        exclaim(ctx, parent, QDir::toNativeSeparators(path) + QLatin1Char('\n'), QStringLiteral("File not found"));
        return;
    }
    QByteArray content;
    // ReadWholeFile returns an empty string on success and otherwise a description of the problem.
    // Reading is capped at MaxDemoFileSize.
    const QString problem = ReadWholeFile(path, &content, MaxDemoFileSize);
    if (!problem.isEmpty()) {
        exclaim(ctx, parent,
                QStringLiteral("The demo file %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), problem),
                QStringLiteral("File not readable"));
        return;
    }
    sendWithConfirmation(ctx, parent, PclDemoJob(ctx.state, content), {});
}

void PrintCurrentResources(AppContext &ctx, QWidget *parent)
{
    sendFromCommandBuffer(ctx, parent, PrintResourcesJob(ctx.state),
                          QStringLiteral("The Print Resources command has been sent to the selected printer."));
}

void SetDisplayFunctionsMode(AppContext &ctx, QWidget *parent, bool enable)
{
    sendFromCommandBuffer(ctx, parent, DisplayFunctionsJob(ctx.state, enable),
                          enable ? QStringLiteral("The Display Functions Mode - Enable command has been sent to the selected printer.")
                                 : QStringLiteral("The Display Functions Mode - Disable command has been sent to the selected printer."));
}

void SetEndOfLineWrap(AppContext &ctx, QWidget *parent, bool enable)
{
    sendFromCommandBuffer(ctx, parent, EndOfLineWrapJob(ctx.state, enable),
                          enable ? QStringLiteral("The End-of-Line Wrap - Enable command has been sent to the selected printer.")
                                 : QStringLiteral("The End-of-Line Wrap - Disable command has been sent to the selected printer."));
}

void OpenWebPage(AppContext &ctx, QWidget *parent)
{
    const QString text = ctx.state.WebURL.trimmed();
    QUrl url;
    if (!text.isEmpty()) {
        // fromUserInput adds a scheme to bare input, so a plain host name becomes an http URL. Any
        // other scheme, such as file, is reset to an empty URL, which openPage reports as "Web
        // Page not Opened".
        url = QUrl::fromUserInput(text);
        // Only a web address: a setting must not open local files or programs.
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            url = QUrl();
    }
    openPage(ctx, parent, url);
}

void OpenSupportPage(AppContext &ctx, QWidget *parent)
{
    const QString path = ctx.state.AppDataDir + SupportPageFileName;
    const QFileInfo fi(path);
    // A missing support file yields an empty URL, so openPage shows its failure message instead of
    // launching anything.
    openPage(ctx, parent, fi.isFile() ? QUrl::fromLocalFile(fi.absoluteFilePath()) : QUrl());
}
