#pragma once
// Texts, key rules, the printer job and the ".eac" records of the "Email Account Configuration"
// window.
#include "netKeys.h"
#include "netSettingsText.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct AppState;

namespace emailaccount {
inline const QString Caption = QStringLiteral("Email Account Configuration");
inline const QString FileTag = QStringLiteral("[ZORVPSF,v1.0]");
inline const QString Filter = QStringLiteral("Email Account Configuration File (*.eac)|*.eac|All Files (*.*)|*.*");
inline const QString SaveQuestion = QStringLiteral("Do you want to save changes to Email Configurations?");
// The title of the wrong-file message, as the window has always spelt it.
inline const QString WrongFileTitle = QStringLiteral("Email Congurations");
inline const QString SentMessage =
    QStringLiteral("The Email Account configuration has been sent to the \rselected printer. Reboot the printer now!");
inline const QString IncompleteMessage =
    QStringLiteral("Please specify the POP server address, account name, account password and port number.");
inline const QString DefaultPort = QStringLiteral("110");
// Where the printer keeps the account file.
inline const QByteArray PrinterFileName = QByteArrayLiteral("0:\\webServer\\zorv\\kvb02pop.cfg");

inline constexpr int NameMaximum = 20;
inline constexpr int PortMaximum = 3;

// The records, in file order.
inline const QString KeyServer = QStringLiteral("ECES"), KeyUser = QStringLiteral("ECAU"),
                     KeyPassword = QStringLiteral("ECAP"), KeyPort = QStringLiteral("ECPN");

// The server box: letters, digits, ":", "-", "_", "." and blank.
inline KeyFilterRule ServerRule()
{
    return KeyFilterRule{netkeys::Digits + KeyChars::Letters + QStringLiteral("-_. "), NameMaximum};
}
// The account name and password boxes: letters, digits, ":", "-" and "_".
inline KeyFilterRule NameRule() { return netkeys::Name(NameMaximum); }
// The port box: digits and ":".
inline KeyFilterRule PortRule() { return KeyFilterRule{netkeys::Digits, PortMaximum}; }
}  // namespace emailaccount

// The four values as the boxes hold them.
struct EmailAccount {
    QString server, user, password, port;
};

// Idle: server, account and password empty and the port "110".
bool EmailAccountIsIdle(const EmailAccount &account);

// The job that writes the printer's account file: a PJL file download of the four values, each
// ended by LF, in PjlJobFrame of "@PJL COMMENT" (no job header, no login). Empty when a value is
// empty, "(no change)", or holds a CR or LF (the file's lines would shift).
QByteArray EmailAccountJob(const AppState &s, const EmailAccount &account);

// The four records, values as they stand.
NetRecords EmailAccountRecords(const EmailAccount &account);

// What an ".eac" file holds: each value found, nothing for a record that is missing, unclosed or
// holds a control character.
struct EmailAccountFile {
    std::optional<QString> server, user, password, port;
};

// Reads a file's bytes. WrongFile: no tag, or none of the four records (another window's file
// with the same tag); Corrupt: the tag and no record after it, or a file cut short (the plain
// CR LF that ends every file is missing). Nothing is set unless Ok.
[[nodiscard]] ReadStatus ParseEmailAccountFile(QByteArray bytes, EmailAccountFile *out);
