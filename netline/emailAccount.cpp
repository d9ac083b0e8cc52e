/*
 * Builds the e-mail account's printer job and its file records, and reads ".eac" files back.
 * EmailAccountJob checks each of the four values, joins them into one LF-ended payload and wraps
 * it as a PJL file download. ParseEmailAccountFile decides the file's status first and then copies
 * out the four values.
 */
#include "emailAccount.h"

#include "ansi.h"
#include "appstate.h"
#include "modConstants.h"

#include <algorithm>

bool EmailAccountIsIdle(const EmailAccount &a)
{
    // Only the port has a non-empty idle value, so a port changed from "110" makes the account
    // non-idle even with the other three boxes empty.
    return a.server.isEmpty() && a.user.isEmpty() && a.password.isEmpty() && a.port == emailaccount::DefaultPort;
}

QByteArray EmailAccountJob(const AppState &s, const EmailAccount &a)
{
    QByteArray payload;
    for (const QString *value : {&a.server, &a.user, &a.password, &a.port}) {
        // One refused value empties the whole job, so a partial account file is never sent.
        if (value->isEmpty() || *value == s.NoChange || value->contains(QLatin1Char('\r'))
            || value->contains(QLatin1Char('\n')))
            return {};
        payload += toAnsi(*value);
        payload += '\n';
    }
    QByteArray body = "@PJL FSDOWNLOAD FORMAT:BINARY NAME=";
    body += '"' + emailaccount::PrinterFileName + '"';
    // SIZE counts the payload's bytes after conversion. For example, "a", "b", "c" and "110" give
    // "a\nb\nc\n110\n", which is SIZE=10.
    body += " SIZE=" + QByteArray::number(payload.size()) + s.CR + s.LF;
    body += payload;
    return Framed(PjlJobFrame(s, "@PJL COMMENT"), body);
}

NetRecords EmailAccountRecords(const EmailAccount &a)
{
    using namespace emailaccount;
    return {{KeyServer, a.server}, {KeyUser, a.user}, {KeyPassword, a.password}, {KeyPort, a.port}};
}

ReadStatus ParseEmailAccountFile(QByteArray bytes, EmailAccountFile *out)
{
    using namespace emailaccount;
    // Taken before the move into parse, which leaves bytes unusable.
    const bool whole = bytes.endsWith("\r\n");
    NetSettingsText file;
    if (const ReadStatus st = file.parse(std::move(bytes), FileTag); st != ReadStatus::Ok)
        return st;
    const QList<QString> keys = {KeyServer, KeyUser, KeyPassword, KeyPort};
    // WrongFile is tested before Corrupt, so another window's file with the same tag counts as the
    // wrong file even when it is cut short.
    if (std::none_of(keys.cbegin(), keys.cend(),
                     [&file](const QString &key) { return ReadTaggedValue(file.plain(), key).has_value(); }))
        return ReadStatus::WrongFile;
    if (!whole)
        return ReadStatus::Corrupt;
    out->server = file.value(KeyServer);
    out->user = file.value(KeyUser);
    out->password = file.value(KeyPassword);
    out->port = file.value(KeyPort);
    return ReadStatus::Ok;
}
