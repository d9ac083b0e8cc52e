#pragma once
// The scrambled settings files of the networked line (".nsf", ".eac", ".sqm", client profiles):
// KeyValText scrambled as a whole and followed by a plain CR LF, written owner-only. They share
// the tag "[ZORVPSF,v1.0]" with other windows' files, so each window also checks that a file
// carries one of its own keys (SettingsWindowParams::ownKeys).
#include "settingsfiles.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class IRandom;

using NetRecords = QList<QPair<QString, QString>>;

// The unscrambled text of one file, read by first occurrence: a record's value is the text after
// the first "{{" key "|" up to the next "}}".
class NetSettingsText {
public:
    // The value of key; nothing when the record is missing or unclosed, or when the value holds a
    // control character (it would reach a box, a card line or a job).
    std::optional<QString> value(const QString &key) const;
    // The same, missing as empty.
    QString text(const QString &key) const { return value(key).value_or(QString()); }
    const QString &plain() const { return m_plain; }

    // Unscrambles a file's bytes. WrongFile: no tag anywhere; Corrupt: the tag and no record after it.
    [[nodiscard]] ReadStatus parse(QByteArray bytes, const QString &tag);
    // The same on a text already unscrambled.
    [[nodiscard]] ReadStatus parsePlain(const QString &plain, const QString &tag);
    // Reads the whole file (the settings files' size limit) and parses it; Unreadable with *error.
    [[nodiscard]] ReadStatus read(const QString &path, const QString &tag, QString *error);

private:
    QString m_plain;
};

// The text before scrambling: tag, CR LF, the records back to back.
QByteArray NetSettingsPlain(const QString &tag, const NetRecords &records);
// Why the records would not read back by first occurrence ("{{", "}}" or a closing "}" in a
// value, a key twice), or empty.
[[nodiscard]] QString NetSettingsProblem(const QString &tag, const NetRecords &records);
// Writes the file scrambled, created 0600 through QSaveFile; refuses records that would not read
// back. Returns an empty text on success, else why.
[[nodiscard]] QString WriteNetSettings(const QString &path, const QString &tag, const NetRecords &records,
                                       IRandom &random);
