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
        if (n == QLatin1String("snmp-config"))
            s.NetworkServicesDisableCommands << QStringLiteral("Y");  // the card asks to confirm here
    }
}

void InitConstants(AppState &s)
{
    InitNetworkCommandLists(s);
    s.CR = QByteArray(1, '\r');
    s.LF = QByteArray(1, '\n');
    s.CRLF = s.CR + s.LF;
    s.ESC = QByteArray(1, '\x1b');
    s.NoChange = QStringLiteral("(no change)");
    s.JobHeader = s.ESC + "%-12345X@PJL ENTER LANGUAGE=PCL" + s.CRLF + s.ESC + "E";
    s.JobTrailer = s.ESC + "E" + s.ESC + "%-12345X";
    s.SettingsOpen = s.ESC + "%v1D";
    s.SettingsClose = s.ESC + "%v0D";
}

QByteArray GetAdminLogin(const AppState &s)
{
    if (!s.UseLogin)
        return {};
    const QByteArray user = toAnsi(s.AdminUser);
    const QByteArray password = toAnsi(s.AdminPassword);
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

namespace {

// One allocation, one copy of the body.
QByteArray framed(const QByteArray &head, const QByteArray &body, const QByteArray &tail)
{
    QByteArray job;
    ReserveLarge(job, head.size() + body.size() + tail.size());
    job += head;
    job += body;
    job += tail;
    return job;
}

}  // namespace

JobFrame SettingsJobFrame(const AppState &s)
{
    return {s.JobHeader + GetAdminLogin(s) + s.SettingsOpen, s.SettingsClose + GetAdminLogout(s) + s.JobTrailer};
}

JobFrame PlainJobFrame(const AppState &s) { return {s.JobHeader, s.JobTrailer}; }

QByteArray SettingsJob(const AppState &s, const QByteArray &body)
{
    const JobFrame f = SettingsJobFrame(s);
    return framed(f.head, body, f.tail);
}

QByteArray SettingsJob(const AppState &s, const QByteArray &login, const QByteArray &body, const QByteArray &logout)
{
    return framed(s.JobHeader + login + s.SettingsOpen, body, s.SettingsClose + logout + s.JobTrailer);
}

QByteArray CommandJob(const AppState &s, const QByteArray &command)
{
    return s.JobHeader + GetAdminLogin(s) + command + GetAdminLogout(s) + s.JobTrailer;
}

QByteArray PlainJob(const AppState &s, const QByteArray &body)
{
    const JobFrame f = PlainJobFrame(s);
    return framed(f.head, body, f.tail);
}

QByteArray ReplaceEscPlaceholder(QByteArray text)
{
    return text.replace("<esc>", "\x1b");
}

QByteArray CountedCommand(const QByteArray &prefix, const QByteArray &data)
{
    return QByteArray("\x1b") + prefix + QByteArray::number(data.size()) + 'W' + data;
}

QByteArray FeatureBlock(quint8 feature, quint8 operation, quint8 argument, const QByteArray &payload)
{
    const char header[8] = {0, 0, 0, char(feature), 0, char(operation), 0, char(argument)};
    return CountedCommand("%h", QByteArray(header, sizeof header) + payload);
}
