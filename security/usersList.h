#pragma once
// The names and passwords list of a secure printer: the job that sends it, the job that asks the
// printer to print its own list, and the scrambled ".upl" file. No widgets here.
#include "KeyFilter.h"
#include "settingsfiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class IRandom;

namespace users {

inline const QString Caption = QStringLiteral("Names & Passwords");
inline const QString FolderTag = QStringLiteral("Names & Passwords");
inline const QString FileTag = QStringLiteral("[ZORVUPL,v1.0]");
inline const QString Filter = QStringLiteral("Names & Passwords list (*.upl)|*.upl|All Files (*.*)|*.*");
inline const QString FileTitle = QStringLiteral("Names & Passwords list");
inline const QString SaveQuestion = QStringLiteral("Do you want to save the Names & Passwords list?");
inline const QString HelpTopic = QStringLiteral("4");

inline constexpr int MaxTextLength = PasswordRuleMaxLength;  // a name or a password, as the boxes take them
inline constexpr int MaxEntriesSecure = 20;

inline const QString Confirmation =
    QStringLiteral("The Names & Passwords have been sent to the selected printer.\n\n"
                   "If the Administrator Password entered in this Printer Utility\n"
                   "does NOT match the current Administrator Password set in\n"
                   "the selected printer, the printer will NOT be updated.");
inline const QString AdminNoticeStart = QStringLiteral("Prior to selecting the ");
inline const QString AdminNoticeEnd = QStringLiteral(" password, review the important information on \n"
                                                     "advanced security features located in your printer's documentation.");
inline const QString LimitMessage =
    QStringLiteral("Additional Names & Passwords are not supported by the\n"
                   "Product Type associated with the current printer selected.\n\n"
                   "Maximum entries including Administrator are: ");
inline const QString PendingQuestion =
    QStringLiteral("Current entry has not been added or updated!\nDo you want to lose the entry and continue?");
inline const QString VerifyFailedTitle = QStringLiteral("Verification Failed");
inline const QString VerifyFailed =
    QStringLiteral("Verification of the NEW Administrator Password was unsuccessful.\n"
                   "The Update Printer process has been canceled.\n"
                   "The Names & Passwords list was NOT sent to the selected printer.");
inline const QString VerifyPassedTitle = QStringLiteral("Verification Passed");
inline const QString VerifyPassed = QStringLiteral("Verification of the NEW Administrator Password was successful.\n"
                                                   "The initial Administrator Password entered will be updated\n"
                                                   "in the Printer Utility.");
// VerifyPassword when nothing was verified; not a password character, so it cannot be typed.
inline const QString NotVerified = QStringLiteral("*");

}  // namespace users

// The list as two parallel lists of equal length; entry 0 is the administrator.
struct UserList {
    QStringList names, passwords;
    qsizetype size() const { return names.size(); }
    bool operator==(const UserList &) const = default;
};

// How many entries (the administrator included) the product type allows: 20 for types 1, 2
// and 5, else 1. The same types may print the list.
int MaxUserEntries(qint16 productCode);
bool UsersPrintAllowed(qint16 productCode);

// Why a name or password cannot be kept, or an empty text: at most 8 characters, each one of
// passwordChars; a name is not blank.
QString UserNameProblem(const QString &name, const QString &passwordChars);
QString UserPasswordProblem(const QString &password, const QString &passwordChars);

// The body of the send: ESC "%u5S", then entries from `first` on, each as its counted name and
// password, then ESC "%u4S" after entry 0 or ESC "%u2S" after any other.
QByteArray UsersJobBody(const UserList &list, int first);
// The command that makes the printer print the list it holds.
QByteArray PrinterResidentListCommand();

// The ".upl" plain text: the tag, CR LF, then "(" name "|" password ")" per entry.
QByteArray UplPlainText(const UserList &list);
// The file's bytes: the plain text scrambled, then CR LF.
QByteArray UplFileBytes(const UserList &list, IRandom &random);
// Why the list cannot be written so that it reads back, or an empty text.
QString UplWriteProblem(const UserList &list, const QString &adminUser, const QString &passwordChars);

// Reads a ".upl" file's bytes. WrongFile (list untouched) for a file without the tag, with a
// broken record, a name or password the window would not take, no record, a first name other
// than adminUser, or a name given twice (compared exactly, as the window compares names; that
// name in *twice). With maxEntries 1 only the first record is read; otherwise every record is,
// even beyond the maximum.
ReadStatus ReadUpl(QByteArray bytes, int maxEntries, const QString &adminUser, const QString &passwordChars,
                   UserList *out, QString *twice = nullptr);
