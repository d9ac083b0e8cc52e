#include "downloadPCL.h"

#include "modConstants.h"

QByteArray DownloadFileJob(const AppState &s, const QByteArray &file, FileFraming framing)
{
    const QByteArray login = framing.login ? GetAdminLogin(s) : QByteArray();
    const QByteArray logout = framing.login ? GetAdminLogout(s) : QByteArray();
    QByteArray job;
    job.reserve(file.size() + 256);
    if (framing.jobHeader)
        job += s.JobHeader;
    job += login;
    if (framing.bracket)
        job += s.SettingsOpen;
    job += file;
    if (framing.bracket)
        job += s.SettingsClose;
    job += logout;
    if (framing.jobHeader)
        job += s.JobTrailer;
    return job;
}
