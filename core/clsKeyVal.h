#pragma once
#include "settingsfiles.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class IDialogs;
class IRandom;
class QWidget;

// An ordered map of text keys (unique regardless of letter case) to text values,
// written and read as KeyValText.
class clsKeyVal {
public:
    using Item = QPair<QString, QString>;

    void SetVal(const QString &key, const QString &value);
    bool ItemExists(const QString &key) const;
    QString GetValStr(const QString &key) const;
    // 0 for an absent key; nothing when the value is no 16-bit number.
    std::optional<qint16> GetValInt(const QString &key) const;
    void ShowDebugInfo() const {}
    const QList<Item> &items() const { return m_items; }

    // The file's text before scrambling: tag, CR LF, records.
    QByteArray KeyValText(const QString &tag, const QString &sep = QStringLiteral("|")) const;
    // Why this map cannot be written so that it reads back, or empty.
    QString CheckWritable(const QString &sep = QStringLiteral("|")) const;

    // Writes the file. Returns an empty text on success, else what went wrong; a map that
    // would not read back is refused and nothing is written.
    QString Persist(const QString &strModule, const QString &strFilename, const QString &strFileVersion,
                    bool Encrypt, IRandom &random, const QString &varSepPat = QStringLiteral("|")) const;

    // Reads the file and replaces the map on success. The wrong-file message is shown through
    // dialogs (when given) with the title strModule.
    bool Depersist(const QString &strModule, const QString &strFilename, const QString &strFileVersion, bool Decrypt,
                   const QString &varSepPat = QStringLiteral("|"), IDialogs *dialogs = nullptr,
                   QWidget *parent = nullptr);
    // The same on bytes already read.
    ReadStatus DepersistBytes(const QByteArray &fileBytes, const QString &strFileVersion, bool Decrypt,
                              const QString &varSepPat = QStringLiteral("|"));
    ReadStatus lastStatus() const { return m_lastStatus; }
    QString lastError() const { return m_lastError; }

private:
    qsizetype indexOf(const QString &key) const;
    QList<Item> m_items;
    ReadStatus m_lastStatus = ReadStatus::Ok;
    QString m_lastError;
};

// Two texts packed as first, separator, second.
class clsPairStr {
public:
    void SetExplicit(const QString &str1, const QString &str2)
    {
        str1_ = str1;
        str2_ = str2;
    }
    QString GetStr1() const { return str1_; }
    QString GetStr2() const { return str2_; }
    // Splits at the first separator; false (fields unchanged) when there is none.
    bool DeStringize(const QString &strStringized, const QString &strSep);
    QString Stringize(const QString &strSep) const { return str1_ + strSep + str2_; }

private:
    QString str1_, str2_;
};
