#pragma once
#include "files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class IDialogs;
class QWidget;
struct AppContext;

inline const QString WrongFileMessage = QStringLiteral("Incorrect file type or file contains corrupt information.");

// Settings files are small; anything larger is not one of ours.
inline constexpr qint64 MaxSettingsFileSize = 16 * 1024 * 1024;

// WriteFileSafely and ReadWholeFile (files.h) are the one checked writer and reader; this is
// the reader with the settings files' limit.
[[nodiscard]] inline QString ReadWholeFile(const QString &path, QByteArray *bytes)
{
    return ReadWholeFile(path, bytes, MaxSettingsFileSize);
}

// The folder a window's file dialogs start in: the one last stored under FoldersSection with
// the window's tag, else UserDataDir (also when the stored folder no longer exists).
QString LastFolder(const AppContext &ctx, const QString &tag);
// Stores the folder of a chosen file, with its closing "/", under FoldersSection / tag.
void RememberFolder(AppContext &ctx, const QString &tag, const QString &chosenPath);

enum class ReadStatus { Ok, WrongFile, Unreadable, Corrupt };

// KeyValText read by hand: the value of the first record of key, or nothing.
std::optional<QString> ReadTaggedValue(const QString &text, const QString &key);

// The other settings-file layout: the tag on line 1, then one value, or one list of
// quoted values, per line.
class LineSettingsText {
public:
    void addValue(const QString &value);
    void addList(const QStringList &values);
    // Refuses values that would not read back: a line break anywhere, a double quote or
    // comma inside a listed value. Returns an empty text when all are fine.
    [[nodiscard]] QString validate() const;
    // The file's bytes: tag line and value lines, each ended by CR LF.
    QByteArray toBytes(const QString &tag) const;
    // Validates and writes; returns an empty text on success.
    [[nodiscard]] QString save(const QString &path, const QString &tag) const;

    // Reads a file; WrongFile when line 1 does not hold the tag.
    [[nodiscard]] ReadStatus read(const QString &path, const QString &tag, QString *error = nullptr);
    [[nodiscard]] ReadStatus parse(const QByteArray &bytes, const QString &tag);
    int lineCount() const { return int(m_lines.size()); }
    // Line 1 as read (the line that holds the tag).
    QString tagLine() const { return m_tagLine; }
    // Line n after the tag line (0-based); empty when missing.
    QString value(int n) const;
    // Line n read as a list of quoted values.
    QStringList list(int n) const;

private:
    QString m_tagLine;
    QStringList m_lines;
    QList<bool> m_isList;
};
