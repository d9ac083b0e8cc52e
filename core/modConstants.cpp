/*
 * Fills AppState with the byte constants used in jobs and builds the PJL/PCL frames that wrap job
 * bodies. InitConstants must run before any builder here, because the builders read ESC,
 * JobHeader, JobTrailer and the settings brackets from the state. PiecesJobFrame assembles a
 * frame's head and tail from chosen pieces, and Framed joins head, body and tail into one job. The
 * remaining helpers build counted commands and the panel-message and PJL-line variants.
 */
#include "modConstants.h"

#include "ansi.h"
#include "files.h"

QString VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
}

void InitNetworkCommandLists(AppState &s)
{
    static const char *services[] = {"9100-printing", "ftp-printing", "ipp-printing", "lpd-printing", "banner",
                                     "ipx-config", "auth-trap", "snmp-config", "appletalk", "dlc/llc-config",
                                     "ews-config", "slp-config", "mdns-config", "syslog-config", "ipv4-multicast"};
    s.NetworkServicesEnableCommands.clear();
    s.NetworkServicesDisableCommands.clear();
    for (const char *name : services) {
        const QString n = QString::fromLatin1(name);
        s.NetworkServicesEnableCommands << n + QStringLiteral(": 1");
        s.NetworkServicesDisableCommands << n + QStringLiteral(": 0");
        // Disabling snmp-config adds an extra "Y" entry, so the disable list holds 16 entries
        // against 15 in the enable list.
        if (n == QLatin1String("snmp-config"))
            s.NetworkServicesDisableCommands << QStringLiteral("Y");  // the card asks to confirm here
    }
}

namespace {

// The PJL universal exit that opens and ends a job, and what follows it in JobHeader: the switch
// into PCL and a PCL reset.
const QByteArray UniversalExit = QByteArrayLiteral("\x1b%-12345X");
const QByteArray PclEntry = QByteArrayLiteral("@PJL ENTER LANGUAGE=PCL\r\n") + '\x1b' + 'E';

QByteArray pjlLine(const QByteArray &line) { return UniversalExit + line + "\r\n"; }

// The text is inserted without escaping. For example, "Busy" yields the universal exit, @PJL
// RDYMSG DISPLAY = "Busy", then CR LF.
QByteArray panelMessage(const QByteArray &text) { return pjlLine("@PJL RDYMSG DISPLAY = \"" + text + '"'); }

}  // namespace

void InitConstants(AppState &s)
{
    // The lists are cleared before being filled, so calling InitConstants again rebuilds them
    // rather than appending.
    InitNetworkCommandLists(s);
    s.CR = QByteArray(1, '\r');
    s.LF = QByteArray(1, '\n');
    s.CRLF = s.CR + s.LF;
    s.ESC = QByteArray(1, '\x1b');
    s.NoChange = QStringLiteral("(no change)");
    s.JobHeader = UniversalExit + PclEntry;
    s.JobTrailer = s.ESC + "E" + UniversalExit;
    s.SettingsOpen = s.ESC + "%v1D";
    s.SettingsClose = s.ESC + "%v0D";
}

QByteArray GetAdminLogin(const AppState &s)
{
    if (!s.UseLogin)
        return {};
    const QByteArray user = toAnsi(s.AdminUser);
    const QByteArray password = toAnsi(s.AdminPassword);
    // Counts are the byte lengths of the ANSI-encoded values. For user "ab" and password "xyz",
    // the result is ESC%u2Wab, then ESC%p3Wxyz, then ESC%u1S.
    QByteArray t = "\x1b%u<BYTEU>W<ADMIN>\x1b%p<BYTEP>W<PASSWORD>\x1b%u1S";
    t.replace("<BYTEU>", QByteArray::number(user.size()));
    t.replace("<ADMIN>", user);
    t.replace("<BYTEP>", QByteArray::number(password.size()));
    t.replace("<PASSWORD>", password);
    return t;
}

QByteArray GetAdminLogout(const AppState &s)
{
    return s.UseLogin ? QByteArray("\x1b%u0S") : QByteArray();
}

// Pieces are added to the head in the order header, login, settings open, and to the tail in the
// reverse order: close, logout, trailer. This nests each opening inside the one before it. With
// UseLogin false, the login pieces add nothing.
JobFrame PiecesJobFrame(const AppState &s, FramePieces pieces)
{
    JobFrame f;
    if (pieces.jobHeader)
        f.head += s.JobHeader;
    if (pieces.login)
        f.head += GetAdminLogin(s);
    if (pieces.bracket) {
        f.head += s.SettingsOpen;
        f.tail += s.SettingsClose;
    }
    if (pieces.login)
        f.tail += GetAdminLogout(s);
    if (pieces.jobHeader)
        f.tail += s.JobTrailer;
    return f;
}

JobFrame SettingsJobFrame(const AppState &s)
{
    return PiecesJobFrame(s, {.jobHeader = true, .login = true, .bracket = true});
}

JobFrame CommandJobFrame(const AppState &s) { return PiecesJobFrame(s, {.jobHeader = true, .login = true}); }

JobFrame PlainJobFrame(const AppState &s) { return PiecesJobFrame(s, {.jobHeader = true}); }

// No JobHeader is used here. The head is the universal exit followed by the single PJL line, and
// the tail is ESC E plus the universal exit.
JobFrame PjlJobFrame(const AppState &s, const QByteArray &line) { return {pjlLine(line), s.JobTrailer}; }

JobFrame PanelSettingsJobFrame(const AppState &s, const QByteArray &during, const QByteArray &after)
{
    const JobFrame settings = PiecesJobFrame(s, {.login = true, .bracket = true});
    // The head starts with the during-message, whose PJL line opens with the universal exit, then
    // enters PCL before the login and settings bracket. The tail closes the bracket, logs out,
    // shows the after-message and ends the job.
    return {panelMessage(during) + PclEntry + settings.head, settings.tail + panelMessage(after) + s.JobTrailer};
}

QByteArray Framed(const JobFrame &frame, QByteArrayView body)
{
    QByteArray job;
    // The reservation is sized once for the whole job, so appending head, body and tail does not
    // reallocate.
    ReserveLarge(job, frame.head.size() + body.size() + frame.tail.size());
    job += frame.head;
    job += body;
    job += frame.tail;
    return job;
}

QByteArray SettingsJob(const AppState &s, const QByteArray &body) { return Framed(SettingsJobFrame(s), body); }

QByteArray CommandJob(const AppState &s, const QByteArray &command) { return Framed(CommandJobFrame(s), command); }

QByteArray PlainJob(const AppState &s, const QByteArray &body) { return Framed(PlainJobFrame(s), body); }

QByteArray ReplaceEscPlaceholder(QByteArray text)
{
    return text.replace("<esc>", "\x1b");
}

QByteArray CountedCommand(const QByteArray &prefix, const QByteArray &data)
{
    // For example, a 10-byte data block with prefix "%h" becomes ESC %h10W followed by the data.
    return QByteArray("\x1b") + prefix + QByteArray::number(data.size()) + 'W' + data;
}

QByteArray FeatureBlock(quint8 feature, quint8 operation, quint8 argument, const QByteArray &payload)
{
    // The 8-byte header carries feature, operation and argument at indexes 3, 5 and 7, with zeros
    // elsewhere. The count covers the header plus the payload, so a 4-byte payload gives "%h12W".
    const char header[8] = {0, 0, 0, char(feature), 0, char(operation), 0, char(argument)};
    return CountedCommand("%h", QByteArray(header, sizeof header) + payload);
}
