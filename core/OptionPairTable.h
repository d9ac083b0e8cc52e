#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The command table behind one drop-down list: a flat list of (caption, command template)
// pairs. Entry k is list entry k; entry 0 is always (NoChange, "") and adds nothing to a job.
// Templates may hold "<esc>", replaced when the job is built.
class OptionPairTable {
public:
    explicit OptionPairTable(const QString &noChange = QStringLiteral("(no change)"))
    {
        add(noChange, QByteArray());
    }
    OptionPairTable &add(const QString &caption, const QByteArray &command)
    {
        m_flat << caption << QString::fromLatin1(command);
        return *this;
    }
    int count() const { return int(m_flat.size() / 2); }
    QString caption(int k) const { return (k >= 0 && k < count()) ? m_flat.at(2 * k) : QString(); }
    // The command of entry k; empty for entry 0, no selection (-1) or an index outside the table.
    QByteArray command(int k) const { return (k > 0 && k < count()) ? m_flat.at(2 * k + 1).toLatin1() : QByteArray(); }
    QStringList captions() const
    {
        QStringList out;
        for (int k = 0; k < count(); ++k)
            out << m_flat.at(2 * k);
        return out;
    }
    // The entry whose caption equals text exactly, or -1.
    int indexOf(const QString &text) const
    {
        for (int k = 0; k < count(); ++k)
            if (m_flat.at(2 * k) == text)
                return k;
        return -1;
    }
    // Element 2k is the caption of entry k, element 2k+1 its command.
    const QStringList &elements() const { return m_flat; }

private:
    QStringList m_flat;
};
