#pragma once
// Texts, file records and report values of the "Network Service Configuration" window.
#include "netSettingsText.h"

#include <QString>
#include <optional>

namespace netservices {
inline const QString Caption = QStringLiteral("Network Service Configuration");
inline const QString FileTag = QStringLiteral("[ZORVPSF,v1.0]");
inline const QString Filter = QStringLiteral("Network Service File (*.nsf)|*.nsf|All Files (*.*)|*.*");
inline const QString SaveQuestion = QStringLiteral("Do you want to save changes to Network Service Configuration?");
inline const QString LoginTitle = QStringLiteral("Device Login");

inline const QString LoginRequiredMessage = QStringLiteral("The device requires login. Please specify the login information!");
inline const QString BusyMessage =
    QStringLiteral("Another telnet session is in progess.\rPlease close that telnet session and try it again!");
inline const QString PeerClosedMessage = QStringLiteral("The peer closed connection. Please try it again!");
inline const QString NoConnectionMessage =
    QStringLiteral("NO Connection!\rPlease make sure you typed-in the right IP Address!");
inline const QString RejectedMessage = QStringLiteral("Either username or password is invalid. Please try it again!");
inline const QString LoginLostMessage = QStringLiteral("The connection to the device was lost. Please try it again!");
inline const QString SendFailedMessage = QStringLiteral(
    "The settings could not be sent to the device. The connection was lost.\rPlease connect and try it again!");
inline const QString LoginRefusedMessage =
    QStringLiteral("The user name or password holds characters the device cannot take. Please correct it!");
inline const QString PasswordRefusedMessage =
    QStringLiteral("The new password holds characters the device cannot take. Please correct it!");

inline const QString EnabledSent = QStringLiteral("The Network-Service Enabled commands have been sent to selected printer.");
inline const QString DisabledSent = QStringLiteral("The Network-Service Disabled commands have been sent to selected printer.");
inline const QString PasswordChanged = QStringLiteral("The device password has been changed.");
inline const QString WaitText = QStringLiteral("Please wait for 5 seconds for the printer applies new settings.");

inline constexpr int AddressMaximum = 15;
inline constexpr int NameMaximum = 20;

// The records, in file order.
inline const QString KeyAddress = QStringLiteral("HPIP"), KeyUser = QStringLiteral("HPUN"),
                     KeyPasswordSet = QStringLiteral("HPUP"), KeyPassword = QStringLiteral("HPPW"),
                     KeyDisable = QStringLiteral("HPCD"), KeyEnable = QStringLiteral("HPCE");
}  // namespace netservices

// What a ".nsf" file holds.
struct NetServicesFile {
    QString address, userName;
    QString password;  // read from older files; never written
    bool disable = false, enable = false;
};

// The six records: HPUP and HPPW are written empty, so no card password reaches the disk.
NetRecords NetServicesRecords(const NetServicesFile &values);

// How a stored option value sets its option: true selects it ("True" in any letter case or a
// positive number), false clears it ("False" in any letter case, zero or a negative number),
// nothing leaves it as it was.
std::optional<bool> NetServicesOptionValue(const QString &value);

// The report page's values as the window shows them.
struct NetServicesReportValues {
    QString address, userName, devicePassword, passwordSet;
    bool enabled = false;
};
