/*
 * Keeps client profiles as settings files in the user data folder, together with a plain ANSI
 * client list that names them one per CR LF line; a newly created list holds only NewClient. A
 * profile is composed from the wizard's three parts and split back into them. The field table maps
 * each file key to a ClientProfile member and drives both reading and writing. Names are checked
 * before they become paths, so a profile always lands directly in the folder. WriteClientProfile
 * writes the profile first and the list second, and removes a new profile again when its list line
 * cannot be written.
 */
#include "clientProfiles.h"

#include "ansi.h"
#include "files.h"
#include "sequentialMicr.h"
#include "settingsfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace clientprofiles;

namespace {

// The safe writer's temporary is the file name and ".XXXXXX"; both must fit a file name.
constexpr qsizetype MaxNameBytes = 255 - 7;

QString quoted(const QString &path) { return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"'); }

// C0 controls, DEL and the C1 range 0x80 to 0x9F all count as control characters.
bool isControl(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0); }

bool holdsControl(const QString &text)
{
    for (const QChar c : text)
        if (isControl(c))
            return true;
    return false;
}

bool directlyInside(const QString &folder, const QString &path)
{
    // Both paths are made absolute and cleaned, so "dir/sub/../x" still counts as directly inside
    // "dir", while the folder itself does not.
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return QFileInfo(file).path() == dir && file != dir;
}

// The lines ParseClientList makes of bytes.
qsizetype lineCount(const QByteArray &bytes)
{
    // Counts an LF, a lone CR and a CR LF pair (once, at its LF), plus one for a final
    // unterminated line. Thus "a\r\nb" gives 2, "a\r\n" gives 1 and "a\r\r" gives 2.
    const qsizetype n = bytes.size();
    qsizetype lines = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (bytes.at(i) == '\n' || (bytes.at(i) == '\r' && (i + 1 == n || bytes.at(i + 1) != '\n')))
            ++lines;
    return lines + (n > 0 && bytes.back() != '\r' && bytes.back() != '\n' ? 1 : 0);
}

}  // namespace

void ClientProfile::setOptions(bool disableSelected, bool enableSelected)
{
    // The values are stored as the words True and False, which ProfileTruthValue reads back.
    disable = disableSelected ? QStringLiteral("True") : QStringLiteral("False");
    enable = enableSelected ? QStringLiteral("True") : QStringLiteral("False");
}

const std::array<ClientProfile::Field, 15> &ClientProfile::fields()
{
    // This table's order is the file's record order, and ParseClientProfile reads the first five
    // entries, the sequential values, in a different way.
    static const std::array<Field, 15> table = {{
        {"KWFN", &ClientProfile::field},
        {"KWPN", &ClientProfile::position},
        {"KWLN", &ClientProfile::length},
        {"KWCN", &ClientProfile::prevCheckNum},
        {"KWHO", &ClientProfile::savePeriod},
        {"KWSN", &ClientProfile::emailServer},
        {"KWUN", &ClientProfile::accountUser},
        {"KWUP", &ClientProfile::accountPassword},
        {"KWSP", &ClientProfile::portNumber},
        {"KWIP", &ClientProfile::ipAddress},
        {"KWDN", &ClientProfile::userName},
        {"KWDP", &ClientProfile::devicePassword},
        {"KWNP", &ClientProfile::newPassword},
        {"KWDV", &ClientProfile::disable},
        {"KWEV", &ClientProfile::enable},
    }};
    return table;
}

std::optional<bool> ProfileTruthValue(const QString &value)
{
    const QString v = value.trimmed();
    // Words are matched case-insensitively; otherwise any number counts. So "true" gives true, "0"
    // false and "2.5" true, while "yes" or an empty text gives nothing.
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = v.toDouble(&ok);
    if (!ok || std::isnan(number))
        return std::nullopt;
    return number != 0;
}

ClientProfile ComposeClientProfile(const ClientProfileParts &parts)
{
    const SequentialValues &s = parts.sequential;
    const EmailAccount &e = parts.email;
    const NetworkProfilePart &n = parts.network;
    ClientProfile p;
    p.field = s.field;
    p.position = s.position;
    p.length = s.length;
    p.prevCheckNum = s.prevCheckNum;
    p.savePeriod = s.savePeriod;
    p.emailServer = e.server;
    p.accountUser = e.user;
    p.accountPassword = e.password;
    p.portNumber = e.port;
    p.ipAddress = n.ipAddress;
    p.userName = n.userName;
    // Both password members receive the network part's new password.
    p.devicePassword = p.newPassword = n.newPassword;
    p.setOptions(n.disable, n.enable);
    return p;
}

ClientProfileParts SplitClientProfile(const ClientProfile &p)
{
    ClientProfileParts parts;
    parts.sequential = {p.field, p.position, p.length, p.prevCheckNum, p.savePeriod};
    parts.email = {p.emailServer, p.accountUser, p.accountPassword, p.portNumber};
    parts.network = {p.ipAddress,
                     p.userName,
                     p.devicePassword,
                     p.newPassword,
                     ProfileTruthValue(p.disable).value_or(false),
                     ProfileTruthValue(p.enable).value_or(false)};
    return parts;
}

bool IsValidClientName(const QString &name)
{
    static const QStringList reserved = {QStringLiteral("."), QStringLiteral(".."), NewClient, ListFileName,
                                         seqmicr::DefaultFileName};
    // Refuses ".", "..", the reserved file names, control characters and both separators, so the
    // name stays a single entry inside the folder.
    if (name.isEmpty() || reserved.contains(name) || holdsControl(name) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')))
        return false;
    bool lossless = true;
    // The name must also convert to ANSI without loss, and its encoded bytes must leave room for
    // the writer's seven-character temporary suffix within 255.
    toAnsi(name, &lossless);
    return lossless && QFile::encodeName(name).size() <= MaxNameBytes;
}

bool IsFileDirectlyInside(const QString &folder, const QString &path)
{
    // A folder directly inside does not count; only non-folder entries do.
    return directlyInside(folder, path) && !QFileInfo(path).isDir();
}

QString ClientProfilePath(const QString &userDataDir, const QString &name)
{
    if (!IsValidClientName(name))
        return {};
    const QString path = userDataDir + QLatin1Char('/') + name;
    // The check is repeated after joining: the cleaned path must still have the folder as its
    // parent, otherwise the result is empty.
    return directlyInside(userDataDir, path) ? path : QString();
}

QString ClientListPath(const QString &userDataDir) { return userDataDir + QLatin1Char('/') + ListFileName; }

QStringList ParseClientList(const QByteArray &bytes)
{
    QStringList entries;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    // Splits at CR, LF or CR LF and decodes each piece from ANSI. Empty lines stay as entries, and
    // text after the last break forms one more, so "A\r\nB\n" gives A and B.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        entries.append(fromAnsi(QByteArrayView(bytes).sliced(start, i - start)));
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        entries.append(fromAnsi(QByteArrayView(bytes).sliced(start)));
    return entries;
}

QByteArray ClientListBytes(const QStringList &entries)
{
    // The reservation assumes one byte per character plus CR LF.
    qsizetype size = 0;
    for (const QString &entry : entries)
        size += entry.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QString &entry : entries) {
        bytes += toAnsi(entry);
        bytes += "\r\n";
    }
    return bytes;
}

ClientList ReadClientList(const QString &userDataDir)
{
    ClientList list;
    const QString path = ClientListPath(userDataDir);
    // Any failure leaves a list holding only NewClient with readWhole false. The wizard can still
    // offer a new client, but WriteClientProfile will then not rewrite the list.
    const auto failed = [&](const QString &what, const QString &reason) {
        list.entries = {NewClient};
        list.readWhole = false;
        list.error = QStringLiteral("The client list %1 could not be %2: %3.").arg(quoted(path), what, reason);
        return list;
    };
    // A missing folder is created owner-only, and then a missing list is created holding just
    // NewClient. A dangling symlink counts as present and is not replaced.
    if (!QFileInfo(userDataDir).isDir())
        if (const QString e = MakeOwnerOnlyFolder(userDataDir); !e.isEmpty())
            return failed(QStringLiteral("created"), e);
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        if (const QString e = WriteFileSafely(path, ClientListBytes({NewClient}), false); !e.isEmpty())
            return failed(QStringLiteral("created"), e);
    QByteArray bytes;
    if (const QString e = ReadWholeFile(path, &bytes); !e.isEmpty())
        return failed(QStringLiteral("read"), e);
    // A list with more lines than MaxListEntries is refused before parsing; lineCount splits the
    // same way ParseClientList does.
    if (lineCount(bytes) > MaxListEntries)
        return failed(QStringLiteral("read"),
                      QStringLiteral("it holds more than %1 lines").arg(MaxListEntries));
    list.entries = ParseClientList(bytes);
    // An empty file still offers NewClient.
    if (list.entries.isEmpty())
        list.entries = {NewClient};
    list.readWhole = true;
    return list;
}

QString WriteClientList(const QString &userDataDir, const QStringList &entries)
{
    const QString path = ClientListPath(userDataDir);
    if (const QString e = WriteFileSafely(path, ClientListBytes(entries), false); !e.isEmpty())
        return QStringLiteral("The client list %1 could not be written: %2.").arg(quoted(path), e);
    return {};
}

QString ClientListNotRewrittenMessage(const QString &userDataDir)
{
    return QStringLiteral("The client list %1 was not read whole when the wizard opened, so it has not been rewritten.")
        .arg(quoted(ClientListPath(userDataDir)));
}

ProfileRead ParseClientProfile(const QByteArray &fileBytes)
{
    ProfileRead r;
    NetSettingsText text;
    // A parse failure returns only its status, with a default profile.
    r.status = text.parse(fileBytes, FileTag);
    if (r.status != ReadStatus::Ok)
        return r;
    const auto &fields = ClientProfile::fields();
    for (size_t i = 0; i < fields.size(); ++i)
        r.profile.*fields[i].value =
            i < 5 ? SequentialBoxValue(ReadTaggedValue(text.plain(), QLatin1String(fields[i].key)), NoChange) : text.text(QLatin1String(fields[i].key));
    return r;
}

ProfileRead ReadClientProfile(const QString &path)
{
    QByteArray bytes;
    // A read failure sets only r.error, and the profile stays default.
    if (const QString e = ReadWholeFile(path, &bytes); !e.isEmpty()) {
        ProfileRead r;
        r.error = QStringLiteral("The client profile %1 could not be read: %2.").arg(quoted(path), e);
        return r;
    }
    return ParseClientProfile(bytes);
}

NetRecords ClientProfileRecords(const ClientProfile &profile)
{
    NetRecords records;
    for (const ClientProfile::Field &f : ClientProfile::fields()) {
        // Both passwords go out as empty values, so the records made here never carry them.
        const bool secret = f.value == &ClientProfile::devicePassword || f.value == &ClientProfile::newPassword;
        records.append({QLatin1String(f.key), secret ? QString() : profile.*f.value});
    }
    return records;
}

QByteArray ClientProfilePlain(const ClientProfile &profile)
{
    return NetSettingsPlain(FileTag, ClientProfileRecords(profile));
}

ProfileWriteResult WriteClientProfile(const QString &userDataDir, const QString &name, const ClientProfile &profile,
                                      QStringList &clientList, bool listReadWhole, IRandom &random)
{
    ProfileWriteResult r;
    const QString path = ClientProfilePath(userDataDir, name);
    r.path = path;
    // An invalid name stops the write before anything touches the disk.
    if (path.isEmpty()) {
        r.profileError = QStringLiteral("it is not a valid client name");
        return r;
    }
    if (!QFileInfo(userDataDir).isDir())
        if (const QString e = MakeOwnerOnlyFolder(userDataDir); !e.isEmpty()) {
            r.profileError = e;
            return r;
        }
    const QFileInfo existing(path);
    // A symlink counts as existing even when it dangles.
    const bool exists = existing.exists() || existing.isSymLink();
    // A listed client whose file was deleted by hand keeps its one line.
    const bool listed = clientList.indexOf(name, 1) >= 0;
    // An existing path is overwritten only when it is a plain file belonging to a listed client. A
    // symlink, a folder or an unlisted file is refused.
    if (exists && (existing.isSymLink() || !existing.isFile() || !listed)) {
        r.profileError = QStringLiteral("it is already there and is not the profile of a listed client");
        return r;
    }
    const QString listPath = ClientListPath(userDataDir);
    // Only a new name needs room for a line; a listed one adds none.
    if (!listed && clientList.size() >= MaxListEntries) {
        r.profileError = QStringLiteral("the client list already holds %1 entries, the most it may hold").arg(MaxListEntries);
        return r;
    }
    // The profile is written before the list, and the list is handled only once this write
    // succeeds.
    r.profileError = WriteNetSettings(path, FileTag, ClientProfileRecords(profile), random);
    if (!r.profileError.isEmpty())
        return r;
    // A profile the list does not name is out of the wizard's reach: a new client is kept only
    // together with its line in the list.
    const auto notKept = [&](const QString &why) {
        // Removes the profile just written; the message tells whether the removal worked.
        r.profileError = QFile::remove(path) ? why + QStringLiteral(", so the profile was not kept")
                                             : why + QStringLiteral(", and the profile written without it could not "
                                                                    "be removed");
        return r;
    };
    // A list that was not read whole is never rewritten. A new client is undone, while a listed
    // one keeps its new profile and gets listError.
    if (!listReadWhole) {
        if (!listed)
            return notKept(QStringLiteral("the client list %1 was not read whole when the wizard opened and cannot "
                                          "take the client")
                               .arg(quoted(listPath)));
        r.listError = ClientListNotRewrittenMessage(userDataDir);
        return r;
    }
    // The write works on a copy, and the caller's list changes only after the write succeeds, so a
    // failure leaves it as it was.
    QStringList entries = clientList;
    if (!listed)
        entries.append(name);
    const QString reason = WriteFileSafely(listPath, ClientListBytes(entries), false);
    if (reason.isEmpty()) {
        r.listWritten = true;
        if (!listed) {
            clientList = std::move(entries);
            r.added = true;
        }
        return r;
    }
    if (!listed)
        return notKept(QStringLiteral("the client list %1 could not be written (%2)").arg(quoted(listPath), reason));
    // A listed client keeps its profile; only listError reports that the list could not be
    // written.
    r.listError = QStringLiteral("The client list %1 could not be rewritten: %2.").arg(quoted(listPath), reason);
    return r;
}
