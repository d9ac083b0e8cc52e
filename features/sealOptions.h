#pragma once
// The secure seal settings: the eleven value boxes, the resolution table, the job, the ".ssf"
// records and the report's values. Everything here works without the window.
#include "OptionPairTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

class clsKeyVal;
struct AppState;

namespace seal {

inline const QString NoChange = QStringLiteral("(no change)");
inline const QString Caption = QStringLiteral("Seal Options");
inline const QString WindowTag = QStringLiteral("Secure Seal");
inline const QString FileTag = QStringLiteral("[ZORVPSF,v1.0]");
inline const QString FileTitle = QStringLiteral("ZORV Seal Options");
inline const QString OpenFilter = QStringLiteral("Secure Seal File (*.ssf)|*.ssf|All Files (*.*)|*.*");
inline const QString SaveAsFilter = QStringLiteral("Secure File (*.ssf)|*.ssf|All Files (*.*)|*.*");
inline const QString SaveQuestion = QStringLiteral("Do you want to save changes to Secure Seal Options?");
inline const QString Confirmation = QStringLiteral("The Secure Seal values have been sent to the selected printer.");
inline const QString HelpTopic = QStringLiteral("12");

// The eleven boxes, in the order the job sends them (the company ID last, in its own block).
enum Box { Template, Payee, Value, Account, Routing, Date, Transaction, CheckNum, XOffset, YOffset, ComID, BoxCount };

struct BoxSpec {
    const char *name;     // object name, e.g. "edtTemplate"
    const char *label;    // caption of the label above it
    char letter;          // field letter of its block; 0 for the company ID
    QString accepted;     // characters typing and pasting may insert (Backspace and Delete always work)
    int maxLength;
    const char *tooltip;
    const char *fileKey;  // its record in the ".ssf" file
    int left, labelLeft, top;  // twips: box left, label left, box top (label 240 above)
};
const std::array<BoxSpec, BoxCount> &Boxes();

// The resolution list: (caption, value) pairs; entry 0 is "(no change)".
const OptionPairTable &ResolutionTable();

// The four option boxes, in the order their labels stand in the frame.
enum Option { MetaData, AutoApply, Location, DisplayError, OptionCount };
struct OptionSpec {
    const char *name;   // "cboxMetaData"
    const char *label;  // "Use Metadata"
    int flag;
    const char *fileKey;
};
const std::array<OptionSpec, OptionCount> &Options();

// What the window holds.
struct SealValues {
    std::array<QString, BoxCount> boxes;  // the boxes' texts, in Box order
    QString resolution;                   // the resolution box's text
    std::array<bool, OptionCount> options{};
    bool operator==(const SealValues &) const = default;
};
// A freshly opened window: every box and the resolution at "(no change)", the options clear.
SealValues NewValues();

// Every box and the resolution text empty: nothing to send ("(no change)" counts as set).
bool NothingSet(const SealValues &v);

// Why the resolution text cannot be sent, or empty: it must be empty or one of the list's
// captions.
[[nodiscard]] QString ResolutionProblem(const QString &text);

// The job body: one block per box that is neither empty nor "(no change)", the company ID,
// the resolution, then the options block, each value's "<esc>" replaced before it is counted.
QByteArray JobBody(const SealValues &v);
// The whole job: SettingsJob around the body.
QByteArray Job(const AppState &s, const SealValues &v);

// ---- the ".ssf" records ----

// The sixteen records in file order.
void WriteRecords(clsKeyVal &kv, const SealValues &v);
// The values of a file's records: a missing key gives "" (an option a clear box); an option
// is ticked only when it reads as the number 1.
SealValues ReadRecords(const clsKeyVal &kv);
// The file's keys, for telling a seal file from another file with the same tag.
QStringList FileKeys();

// ---- the report ----
QString ReportInfoText();

}  // namespace seal
