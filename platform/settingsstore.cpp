#include "settingsstore.h"

#include <QSettings>

// Keys may hold '/' (printer instances); QSettings would read that as a group,
// so names are stored percent-encoded and decoded on the way out.
namespace {
QString enc(const QString &s)
{
    return QString::fromLatin1(s.toUtf8().toPercentEncoding(" ()&,.-_~!#$'+;=@[]{}"));
}
QString dec(const QString &s) { return QString::fromUtf8(QByteArray::fromPercentEncoding(s.toLatin1())); }
} // namespace

QSettingsStore::QSettingsStore(const QString &iniPath)
{
    if (iniPath.isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                 QStringLiteral("zorv-printer-utility"), QStringLiteral("zorv-printer-utility"));
    else
        m_settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
    m_broken = m_settings->status() != QSettings::NoError;
}

QSettingsStore::~QSettingsStore()
{
    if (!m_broken)
        m_settings->sync();
}

QString QSettingsStore::get(const QString &section, const QString &name, const QString &defaultValue)
{
    return m_settings->value(enc(section) + QLatin1Char('/') + enc(name), defaultValue).toString();
}

bool QSettingsStore::save(const QString &section, const QString &name, const QString &value)
{
    if (m_broken)
        return false;  // never overwrite a file we could not read
    // Written to disk when the store closes (or Qt syncs on its own), not value by value.
    m_settings->setValue(enc(section) + QLatin1Char('/') + enc(name), value);
    return true;
}

QList<QPair<QString, QString>> QSettingsStore::getAll(const QString &section)
{
    QList<QPair<QString, QString>> out;
    m_settings->beginGroup(enc(section));
    const QStringList keys = m_settings->childKeys();
    for (const QString &k : keys)
        out.append({dec(k), m_settings->value(k).toString()});
    m_settings->endGroup();
    return out;
}

bool QSettingsStore::deleteSection(const QString &section)
{
    if (m_broken)
        return false;
    m_settings->remove(enc(section));
    return true;
}

QString QSettingsStore::problem() const
{
    if (!m_broken)
        return {};
    return QStringLiteral("The settings file %1 could not be read; settings will not be saved this run.")
        .arg(m_settings->fileName());
}

QString QSettingsStore::fileName() const { return m_settings->fileName(); }
