#pragma once
// The wizard's client profiles and its client list, plain files in UserData: one scrambled
// profile per client, named by the client, and "ProfileList.lst", one client per line with
// "New Client" first. No widgets here: the start page and the save page call these.
#include "emailAccount.h"
#include "netSettingsText.h"
#include "sequentialMicr.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class IRandom;

namespace clientprofiles {
inline const QString FileTag = QStringLiteral("[ZORVPSF,v1.0]");
inline const QString ListFileName = QStringLiteral("ProfileList.lst");
inline const QString NewClient = QStringLiteral("New Client");
inline const QString NoChange = QStringLiteral("(no change)");
// The title of every message about client names, profiles and the list.
inline const QString Title = QStringLiteral("Bank Profile");
inline const QString InvalidNameMessage = QStringLiteral(
    "Please enter a valid client name.\rA client name cannot hold \"/\", \"\\\" or control characters, and cannot "
    "be \"New Client\" or \"ProfileList.lst\".");
// The most lines a client list may hold, "New Client" included: a longer one is not read (each
// entry costs the client box a few hundred bytes), and no save makes the list longer.
inline constexpr qsizetype MaxListEntries = 100000;
// LoadProfile's message for a file without the tag has its own title.
inline const QString WrongFileTitle = QStringLiteral("Sequential MICR Options");
}  // namespace clientprofiles

// The stored settings of one client: the texts of the three settings pages' controls.
struct ClientProfile {
    // Sequential page: edtField, edtPosition, edtLength, edtPrevCheckNum, edtSavePer.
    QString field, position, length, prevCheckNum, savePeriod;
    // E-mail page: edtEmailServer, edtAccountUser, edtAccountPassword, edtPortNumber.
    QString emailServer, accountUser, accountPassword, portNumber;
    // Network page: edtIPAddress, edtUserName; KWDP and KWNP as read (always written empty).
    QString ipAddress, userName, devicePassword, newPassword;
    // optDisable and optEnable: "True" or "False" when written, whatever a file holds when read.
    QString disable, enable;

    // The two option values from the options' states.
    void setOptions(bool disableSelected, bool enableSelected);

    struct Field {
        const char *key;
        QString ClientProfile::*value;
    };
    // The fifteen records in file order, which is also the order LoadProfile fills them in.
    static const std::array<Field, 15> &fields();
};

// An option value as LoadProfile applies it: "True" or "False" in any letter case, a number
// true unless 0; anything else is nothing (the option stays as it is).
std::optional<bool> ProfileTruthValue(const QString &value);

// --- A profile and the pages' parts of it ---

// The network page's part: its four boxes and which option is selected.
struct NetworkProfilePart {
    QString ipAddress, userName, devicePassword, newPassword;
    bool disable = false, enable = false;
    bool operator==(const NetworkProfilePart &) const = default;
};

// What each settings page gives of a profile and takes back: the sequential page its five boxes,
// the e-mail page its four, the network page its part.
struct ClientProfileParts {
    SequentialValues sequential;
    EmailAccount email;
    NetworkProfilePart network;
};

// The profile the save page writes: the values as they stand, KWDP and KWNP both the new
// password (the current one is not kept), the options "True" or "False".
ClientProfile ComposeClientProfile(const ClientProfileParts &parts);
// The parts LoadProfile gives the pages: the values as read, an option selected when its value
// is true as ProfileTruthValue reads it.
ClientProfileParts SplitClientProfile(const ClientProfile &profile);

// --- Client names and paths (both pages, before anything is read, written or deleted) ---

// Whether name can be a client: not empty, no "/", "\" or control character, not ".", "..",
// "New Client", "ProfileList.lst" or "SeqDefault.def", single-byte text, short enough for a
// file name. Blanks and commas are part of a name. The save page checks the typed name with it
// before its pause; refused: InvalidNameMessage, exclamation, titled Title.
bool IsValidClientName(const QString &name);

// Whether path names an entry directly inside folder (not the folder itself, nothing below
// it) that is not a folder.
bool IsFileDirectlyInside(const QString &folder, const QString &path);

// The profile file of a client: folder "/" name, or empty when the name is refused or the path
// would not be directly inside the folder (a folder there is refused by each reader and writer). The start page's LoadProfile and Delete take their path from here and
// show InvalidNameMessage when it is empty; the save page's writer does the same.
QString ClientProfilePath(const QString &userDataDir, const QString &name);

// The list file's path.
QString ClientListPath(const QString &userDataDir);

// --- The client list (start page's load reads it; Delete and the save page rewrite it) ---

struct ClientList {
    QStringList entries;  // file order; "New Client" alone when nothing could be read
    // The file was read to its end; only then may it be rewritten, so that no entry is lost.
    bool readWhole = false;
    QString error;  // a message naming the path and the reason, or empty
};

// The lines of a list file: CR LF, a lone CR and a lone LF each end a line, each line whole
// (blanks, commas, empty lines kept); the last line needs no line end.
QStringList ParseClientList(const QByteArray &bytes);
// The file's bytes: each entry in single-byte text followed by CR LF.
QByteArray ClientListBytes(const QStringList &entries);

// The start page's load: UserData made owner-only when missing, the list created holding
// "New Client" when missing, then read. An empty file offers "New Client". A list that cannot
// be created or read, or holds more than MaxListEntries lines, offers "New Client" with
// readWhole false and the error to show.
ClientList ReadClientList(const QString &userDataDir);

// Rewrites the list whole (start page's Delete, the profile writer). Returns an empty text, or
// a message naming the path and the reason.
[[nodiscard]] QString WriteClientList(const QString &userDataDir, const QStringList &entries);

// The message to show when a list not read whole was left as it is.
QString ClientListNotRewrittenMessage(const QString &userDataDir);

// --- Profiles ---

struct ProfileRead {
    // Ok: profile holds the values. WrongFile / Corrupt: no tag or no record after it
    // (WrongFileMessage, titled WrongFileTitle). Unreadable: error says why.
    ReadStatus status = ReadStatus::Unreadable;
    ClientProfile profile;
    QString error;  // a message naming the path and the reason
};

// The values of an unscrambled profile text, each by the first occurrence of its key. A
// sequential value that is not "(no change)", empty, or digits and ":" reads as "(no change)";
// any other value holding a control character reads as missing; a missing record reads as empty.
// Another window's file with the same tag reads as fifteen empty values.
ProfileRead ParseClientProfile(const QByteArray &fileBytes);

// The start page's LoadProfile: the whole file (the settings files' size limit), unscrambled
// and parsed. The caller checks the path with ClientProfilePath first.
ProfileRead ReadClientProfile(const QString &path);

// The fifteen records as written: KWDP and KWNP empty, so no card password reaches the disk.
NetRecords ClientProfileRecords(const ClientProfile &profile);
// The profile text before scrambling: tag, CR LF, the fifteen records.
QByteArray ClientProfilePlain(const ClientProfile &profile);

struct ProfileWriteResult {
    QString path;  // the profile's file; empty when the name is refused
    // Empty when the profile was written; else the reason, for "The client's settings could not
    // be saved to the profile "<path>": <reason>.". The list is then left as it was, and so is
    // the profile of a client the list did not name.
    QString profileError;
    bool added = false;  // the name was appended to the given list and the list file written
    bool listWritten = false;
    // With the profile of a listed client written: a message to show with the confirmation when
    // the list file was not rewritten.
    QString listError;
};

// The file side of the save page's WriteProfile. Writes the profile scrambled, 0600, through the
// safe writer; never replaces a file that is not a listed client's profile (a name missing from
// clientList, a folder, a link), nor adds a client to a list of MaxListEntries entries. Then
// rewrites the list from clientList (the start page's cboBank entries) when listReadWhole (the
// start page's ClientList::readWhole), with the name appended when clientList does not hold it
// yet (the caller adds it to the box when `added`). A client the list must name but that cannot
// be added (the list not read whole, or not written) is not saved: a profile written for it is
// removed again, and the error says why.
ProfileWriteResult WriteClientProfile(const QString &userDataDir, const QString &name, const ClientProfile &profile,
                                      QStringList &clientList, bool listReadWhole, IRandom &random);
