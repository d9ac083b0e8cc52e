#pragma once
// Texts, job, file records and file reading of the "Sequential MICR Configuration" window.
#include "netSettingsText.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct AppState;

namespace seqmicr {
inline const QString Caption = QStringLiteral("Sequential MICR Configuration");
inline const QString FileTag = QStringLiteral("[ZORVPSF,v1.0]");
inline const QString Filter = QStringLiteral("Sequential MICR File (*.sqm)|*.sqm|All Files (*.*)|*.*");
inline const QString SaveQuestion = QStringLiteral("Do you want to save changes to Sequential MICR Configuration?");
inline const QString Confirmation = QStringLiteral("The Sequential MICR Configuration has been sent to the selected printer.");
inline const QString DefaultFileName = QStringLiteral("SeqDefault.def");
inline const QString NoteText = QStringLiteral(
    "Refer to the User's Guide if you are not familiar with the Sequential MICR Configuration before setting this feature.");

// Typing limits; Field Number and Position also have a box limit of the idle text's length.
inline constexpr int TypedLimit = 1;
inline constexpr int PrevCheckTypedLimit = 9;
inline constexpr int BoxLimit = 11;

// The records, in file order.
inline const QString KeyPosition = QStringLiteral("SMPN"), KeyField = QStringLiteral("SMFN"),
                     KeyPrevCheck = QStringLiteral("SMPC"), KeyLength = QStringLiteral("SMLS"),
                     KeySavePeriod = QStringLiteral("SMSP");
}  // namespace seqmicr

// The five boxes' texts.
struct SequentialValues {
    QString field, position, length, prevCheckNum, savePeriod;
    bool operator==(const SequentialValues &) const = default;
    // Every box at the idle text.
    static SequentialValues idle(const QString &noChange);
    bool allEmpty() const;
};

// The commands in the order F, P, M, L, O; a box at the idle text adds nothing, nor does an
// empty Field Number, Position or Previous Check #.
QByteArray SequentialBody(const SequentialValues &v, const QString &noChange);
// The settings job around the body, "<esc>" replaced, with the login as the state says.
QByteArray SequentialJob(const AppState &s, const SequentialValues &v);

// The five records in write order.
NetRecords SequentialRecords(const SequentialValues &v);

// What a box takes from a file or a profile: a missing record the empty text; the idle text,
// the empty text or digits and ":" as they are; anything else the idle text, so no stored text
// puts other commands into a job.
QString SequentialBoxValue(const std::optional<QString> &stored, const QString &noChange);

// Reads a file's bytes. WrongFile: no tag, or the tag with another window's records and none of
// these five (*tagFound tells the two apart). Otherwise Ok with the five values, a missing
// record giving the empty text.
[[nodiscard]] ReadStatus ParseSequentialFile(const QByteArray &bytes, const QString &noChange, SequentialValues *out,
                                             bool *tagFound = nullptr);
// The same from a path; Unreadable with *error.
[[nodiscard]] ReadStatus ReadSequentialFile(const QString &path, const QString &noChange, SequentialValues *out,
                                            QString *error, bool *tagFound = nullptr);
