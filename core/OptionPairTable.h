#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The command table behind one drop-down list: (caption, command template) pairs. Entry k is
// list entry k; entry 0 is always (NoChange, "") and adds nothing to a job. Templates may hold
// "<esc>", replaced when the job is built.
class OptionPairTable {
public:
    explicit OptionPairTable(const QString &noChange = QStringLiteral("(no change)")) { add(noChange, QByteArray()); }
    OptionPairTable &add(const QString &caption, const QByteArray &command)
    {
        m_entries.append({caption, command});
        return *this;
    }
    int count() const { return int(m_entries.size()); }
    QString caption(int k) const { return (k >= 0 && k < count()) ? m_entries.at(k).caption : QString(); }
    // The command of entry k; empty for entry 0, no selection (-1) or an index outside the table.
    QByteArray command(int k) const { return (k > 0 && k < count()) ? m_entries.at(k).command : QByteArray(); }
    QStringList captions() const
    {
        QStringList out;
        for (const Entry &e : m_entries)
            out << e.caption;
        return out;
    }
    // The entry whose caption equals text exactly, or -1.
    int indexOf(const QString &text) const
    {
        for (int k = 0; k < count(); ++k)
            if (m_entries.at(k).caption == text)
                return k;
        return -1;
    }

private:
    struct Entry {
        QString caption;
        QByteArray command;
    };
    QList<Entry> m_entries;
};
