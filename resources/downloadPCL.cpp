#include "downloadPCL.h"

#include "files.h"
#include "modConstants.h"

JobFrame DownloadFileFrame(const AppState &s, FileFraming framing)
{
    JobFrame f;
    if (framing.jobHeader)
        f.head += s.JobHeader;
    if (framing.login)
        f.head += GetAdminLogin(s);
    if (framing.bracket) {
        f.head += s.SettingsOpen;
        f.tail += s.SettingsClose;
    }
    if (framing.login)
        f.tail += GetAdminLogout(s);
    if (framing.jobHeader)
        f.tail += s.JobTrailer;
    return f;
}

QByteArray DownloadFileJob(const AppState &s, const QByteArray &file, FileFraming framing)
{
    const JobFrame f = DownloadFileFrame(s, framing);
    QByteArray job;
    ReserveLarge(job, f.head.size() + file.size() + f.tail.size());
    job += f.head;
    job += file;
    job += f.tail;
    return job;
}
