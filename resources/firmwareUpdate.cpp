/*
 * Builds the firmware job: the image, framed by panel texts shown while it downloads.
 */
#include "firmwareUpdate.h"

JobFrame FirmwareJobFrame(const AppState &s)
{
    return PanelSettingsJobFrame(s, firmware::PanelDownloading, firmware::PanelPleaseWait);
}

QByteArray FirmwareJob(const AppState &s, QByteArrayView image) { return Framed(FirmwareJobFrame(s), image); }
