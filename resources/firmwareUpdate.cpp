#include "firmwareUpdate.h"

#include "modConstants.h"

namespace {

QByteArray panelMessage(const AppState &s, const QByteArray &text)
{
    return s.ESC + QByteArrayLiteral("%-12345X@PJL RDYMSG DISPLAY = \"") + text + '"' + s.CRLF;
}

}  // namespace

QByteArray FirmwareJob(const AppState &s, const QByteArray &image)
{
    const QByteArray header = QByteArray(s.JobHeader).replace(s.ESC + QByteArrayLiteral("%-12345X"), QByteArray());
    const QByteArray first = panelMessage(s, firmware::PanelDownloading);
    const QByteArray login = GetAdminLogin(s);
    const QByteArray logout = GetAdminLogout(s);
    const QByteArray last = panelMessage(s, firmware::PanelPleaseWait);
    QByteArray job;
    job.reserve(first.size() + header.size() + login.size() + s.SettingsOpen.size() + image.size() +
                s.SettingsClose.size() + logout.size() + last.size() + s.JobTrailer.size());
    job += first;
    job += header;
    job += login;
    job += s.SettingsOpen;
    job += image;
    job += s.SettingsClose;
    job += logout;
    job += last;
    job += s.JobTrailer;
    return job;
}
