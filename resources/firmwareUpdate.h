#pragma once
// The firmware update: its texts and its job.
#include "appstate.h"
#include "modConstants.h"

namespace firmware {
inline const QString Caption = QStringLiteral("Firmware Update");
inline const QString Tag = QStringLiteral("Firmware Update");
inline const QString HelpTopic = QStringLiteral("10");
inline const QString Filter = QStringLiteral("Firmware Files (*.zfw)|*.zfw|All Files (*.*)|*.*");
inline const QString Warning = QStringLiteral("Warning!");
inline const QString Caution = QStringLiteral(
    "This feature must be used with caution!  Before proceeding with updating the printer's firmware, make sure "
    "the correct printer and firmware file is selected.  If unsure, please contact the ZORV Technical Support "
    "Department for assistance.");
inline const QString PleaseWait = QStringLiteral("PLEASE WAIT!  PROCESSING...");
inline const QString Question = QStringLiteral("Proceed with the Firmware Update to the selected printer?");
inline const QString QuestionTitle = QStringLiteral("Confirm");
inline const QString Sent = QStringLiteral("The Firmware Update has been sent to the selected printer.");
inline const QString Reboot = QStringLiteral("The new firmware will be active after automatic printer reboot.");
inline const QString EmptyFile = QStringLiteral("The file \"%1\" is empty: it holds no firmware to send.");
// The printer's panel while the image travels, and afterwards: two lines of 20 and 16 characters.
inline const QByteArray PanelDownloading = QByteArrayLiteral("ZORV FIRMWARE       DOWNLOADING...  ");
inline const QByteArray PanelPleaseWait = QByteArrayLiteral("ZORV GROUP          PLEASE WAIT...  ");
// The printer flashes the image and restarts meanwhile.
inline constexpr int WaitMilliseconds = 30000;
}  // namespace firmware

// The image in the frame of FirmwareJobFrame.
QByteArray FirmwareJob(const AppState &s, QByteArrayView image);
// PanelSettingsJobFrame with the two panel texts above.
JobFrame FirmwareJobFrame(const AppState &s);
