/*
 * Builds the Sequential MICR window's printer commands and file records from its five box texts,
 * and reads a ".sqm" file back into them. SequentialBody makes the escape commands, and
 * SequentialJob wraps them into a settings job. Reading goes from ReadSequentialFile to
 * ParseSequentialFile, then through SequentialBoxValue for each record. That last step keeps only
 * digits, ":", the empty text and the idle text, so a file cannot put other commands into a job.
 */
#include "sequentialMicr.h"

#include "appstate.h"
#include "modConstants.h"
#include "settingsfiles.h"

#include <QRegularExpression>

using namespace seqmicr;

SequentialValues SequentialValues::idle(const QString &noChange)
{
    return {noChange, noChange, noChange, noChange, noChange};
}

bool SequentialValues::allEmpty() const
{
    return field.isEmpty() && position.isEmpty() && length.isEmpty() && prevCheckNum.isEmpty() && savePeriod.isEmpty();
}

QByteArray SequentialBody(const SequentialValues &v, const QString &noChange)
{
    QByteArray body;
    const auto add = [&body](const QString &text, char letter) {
        // Each setting becomes ESC, "%m", the text in Latin-1 and its letter: a Field Number of
        // "3" adds ESC "%m3F".
        body += "\x1b%m" + text.toLatin1() + letter;
    };
    // An empty box stops these three ...
    for (const auto &[text, letter] : {std::pair{&v.field, 'F'}, {&v.position, 'P'}, {&v.prevCheckNum, 'M'}})
        if (!text->isEmpty() && *text != noChange)
            add(*text, letter);
    // ... but not these two.
    for (const auto &[text, letter] : {std::pair{&v.length, 'L'}, {&v.savePeriod, 'O'}})
        if (*text != noChange)
            add(*text, letter);
    return body;
}

QByteArray SequentialJob(const AppState &s, const SequentialValues &v)
{
    return SettingsJob(s, ReplaceEscPlaceholder(SequentialBody(v, s.NoChange)));
}

NetRecords SequentialRecords(const SequentialValues &v)
{
    // Position comes first in the file, although the body sends Field first.
    return {{KeyPosition, v.position},
            {KeyField, v.field},
            {KeyPrevCheck, v.prevCheckNum},
            {KeyLength, v.length},
            {KeySavePeriod, v.savePeriod}};
}

QString SequentialBoxValue(const std::optional<QString> &stored, const QString &noChange)
{
    if (!stored)
        return {};
    if (*stored == noChange)
        return noChange;
    // The range '0' to ':' holds the ten digits and the colon, which sit next to each other in
    // ASCII. "12:5" passes as it is, and "1A" becomes the idle text. An empty stored text skips
    // the loop and stays empty.
    for (const QChar c : *stored)
        if (c < QLatin1Char('0') || c > QLatin1Char(':'))
            return noChange;
    return *stored;
}

ReadStatus ParseSequentialFile(const QByteArray &bytes, const QString &noChange, SequentialValues *out,
                               bool *tagFound)
{
    // Cleared first so that a caller sees false on every early return.
    if (tagFound)
        *tagFound = false;
    NetSettingsText file;
    QString plain;
    switch (file.parse(bytes, FileTag)) {
    case ReadStatus::Ok:
        plain = file.plain();
        break;
    // A Corrupt parse still found the tag; plain stays empty, so every lookup misses and every box
    // comes out empty.
    case ReadStatus::Corrupt:  // the tag and no record: every box empty
        break;
    default:
        return ReadStatus::WrongFile;
    }
    if (tagFound)
        *tagFound = true;
    const auto stored = [&plain](const QString &key) { return ReadTaggedValue(plain, key); };
    const std::optional<QString> field = stored(KeyField), position = stored(KeyPosition),
                                 prevCheck = stored(KeyPrevCheck), length = stored(KeyLength),
                                 savePeriod = stored(KeySavePeriod);
    if (!field && !position && !prevCheck && !length && !savePeriod) {
        // Another window's file that shares the tag holds whole records of its own keys.
        static const QRegularExpression record(QStringLiteral("\\{\\{[^{}|]+\\|.*?\\}\\}"),
                                               QRegularExpression::DotMatchesEverythingOption);
        // None of the five keys is present, so any whole record after the tag marks another
        // window's file. A tagged file with no records at all still reads as Ok, with empty boxes.
        if (record.match(plain, plain.indexOf(FileTag) + FileTag.size()).hasMatch())
            return ReadStatus::WrongFile;
    }
    *out = {SequentialBoxValue(field, noChange), SequentialBoxValue(position, noChange),
            SequentialBoxValue(length, noChange), SequentialBoxValue(prevCheck, noChange),
            SequentialBoxValue(savePeriod, noChange)};
    return ReadStatus::Ok;
}

ReadStatus ReadSequentialFile(const QString &path, const QString &noChange, SequentialValues *out, QString *error,
                              bool *tagFound)
{
    if (tagFound)
        *tagFound = false;
    QByteArray bytes;
    // The error text reaches the caller only when *error is given; *tagFound stays false for an
    // unreadable file.
    if (const QString e = ReadWholeFile(path, &bytes); !e.isEmpty()) {
        if (error)
            *error = e;
        return ReadStatus::Unreadable;
    }
    return ParseSequentialFile(bytes, noChange, out, tagFound);
}
