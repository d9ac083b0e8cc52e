#include "firmwareUpdate.h"

#include "files.h"
#include "modConstants.h"

namespace {

QByteArray panelMessage(const AppState &s, const QByteArray &text)
{
    return s.ESC + QByteArrayLiteral("%-12345X@PJL RDYMSG DISPLAY = \"") + text + '"' + s.CRLF;
}

}  // namespace

JobFrame FirmwareJobFrame(const AppState &s)
{
    const QByteArray header = QByteArray(s.JobHeader).replace(s.ESC + QByteArrayLiteral("%-12345X"), QByteArray());
    return {panelMessage(s, firmware::PanelDownloading) + header + GetAdminLogin(s) + s.SettingsOpen,
            s.SettingsClose + GetAdminLogout(s) + panelMessage(s, firmware::PanelPleaseWait) + s.JobTrailer};
}

QByteArray FirmwareJob(const AppState &s, QByteArrayView image)
{
    const JobFrame frame = FirmwareJobFrame(s);
    QByteArray job;
    ReserveLarge(job, frame.head.size() + image.size() + frame.tail.size());
    job += frame.head;
    job += image;
    job += frame.tail;
    return job;
}
