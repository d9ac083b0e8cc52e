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
// written and read as KeyValText. Setting, finding and reading are linear in the items.
class clsKeyVal {
public:
    using Item = QPair<QString, QString>;

    void SetVal(const QString &key, const QString &value);
    bool ItemExists(const QString &key) const;
    QString GetValStr(const QString &key) const;
    // The value of key without a copy, valid while the map is unchanged; nothing when absent.
    std::optional<QStringView> ValueView(QStringView key) const;
    // 0 for an absent key; nothing when the value is no 16-bit number.
    std::optional<qint16> GetValInt(const QString &key) const;
    void ShowDebugInfo() const {}
    const QList<Item> &items() const;

    // The file's text before scrambling: tag, CR LF, records.
    QByteArray KeyValText(const QString &tag, const QString &sep = QStringLiteral("|")) const;
    // Why this map cannot be written so that it reads back, or empty.
    [[nodiscard]] QString CheckWritable(const QString &sep = QStringLiteral("|")) const;
    // Why one record of key and value would not read back as it was written, or empty.
    [[nodiscard]] static QString RecordProblem(QStringView key, QStringView value, QStringView sep = u"|");

    // Writes the file. Returns an empty text on success, else what went wrong; a map that
    // would not read back is refused and nothing is written.
    [[nodiscard]] QString Persist(const QString &strModule, const QString &strFilename, const QString &strFileVersion,
                    bool Encrypt, IRandom &random, const QString &varSepPat = QStringLiteral("|")) const;

    // Reads the file and replaces the map on success. The wrong-file message is shown through
    // dialogs (when given) with the title strModule.
    [[nodiscard]] bool Depersist(const QString &strModule, const QString &strFilename, const QString &strFileVersion, bool Decrypt,
                   const QString &varSepPat = QStringLiteral("|"), IDialogs *dialogs = nullptr,
                   QWidget *parent = nullptr);
    // The same on bytes already read.
    [[nodiscard]] ReadStatus DepersistBytes(QByteArray fileBytes, const QString &strFileVersion, bool Decrypt,
                              const QString &varSepPat = QStringLiteral("|"));
    ReadStatus lastStatus() const { return m_lastStatus; }
    QString lastError() const { return m_lastError; }

private:
    // Keys and values lie back to back in m_text (the file's text after a read); an item is
    // the place of its key and value there. 32-bit places keep a large file's records small
    // (a map's text stays below 2^31 characters); key -1 marks an item that was set again.
    struct Rec {
        qint32 key, keyLen, value, valueLen;
    };
    QStringView keyOf(const Rec &r) const { return QStringView(m_text).mid(r.key, r.keyLen); }
    QStringView valueOf(const Rec &r) const { return QStringView(m_text).mid(r.value, r.valueLen); }
    qsizetype find(QStringView key) const;  // index of the live record, or -1
    void add(const Rec &rec);               // appends; a live record of the same key dies
    void rebuildSlots(qsizetype count);
    // Puts record index (key, hash h) in its slot; a live record of the same key dies.
    void place(QStringView key, quint64 h, qsizetype index);
    // Appends the records of a file's text; false when one is damaged.
    static bool parseRecords(const QString &text, const QString &sep, QList<Rec> &recs);
    void compact();
    template <typename F> void forEachItem(F f) const;

    QString m_text;
    QList<Rec> m_recs;
    QList<quint64> m_slots;  // open addressing: key hash << 32 | record index + 1; 0 = empty
    qsizetype m_live = 0;
    mutable QList<Item> m_itemsCache;
    mutable bool m_cacheValid = true;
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
