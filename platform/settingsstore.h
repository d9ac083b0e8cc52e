#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class QSettings;

// The program's per-user settings store: values by section and name.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual QString get(const QString &section, const QString &name, const QString &defaultValue = QString()) = 0;
    virtual bool save(const QString &section, const QString &name, const QString &value) = 0;
    // All values of a section, in the store's order; empty when the section is missing.
    virtual QList<QPair<QString, QString>> getAll(const QString &section) = 0;
    virtual bool deleteSection(const QString &section) = 0;
    // A description of why the store could not be read, or empty.
    virtual QString problem() const { return {}; }
};

class QSettingsStore : public ISettingsStore {
public:
    // An empty path uses the per-user location under the program's name.
    explicit QSettingsStore(const QString &iniPath = QString());
    ~QSettingsStore() override;
    QString get(const QString &section, const QString &name, const QString &defaultValue = QString()) override;
    bool save(const QString &section, const QString &name, const QString &value) override;
    QList<QPair<QString, QString>> getAll(const QString &section) override;
    bool deleteSection(const QString &section) override;
    QString problem() const override;
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
    bool m_broken = false;
};
