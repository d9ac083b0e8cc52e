#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QSettings;

// The program's per-user settings store: values by section and name.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual QString get(const QString &section, const QString &name, const QString &defaultValue = QString()) = 0;
    // Changes are kept until flush(); false when the store takes no changes (it could not be read).
    virtual bool save(const QString &section, const QString &name, const QString &value) = 0;
    // All values of a section, in the store's order; empty when the section is missing.
    virtual QList<QPair<QString, QString>> getAll(const QString &section) = 0;
    virtual bool deleteSection(const QString &section) = 0;
    // Writes the changes. Returns an empty text on success (or with nothing to write), else
    // what went wrong, naming the file; the file then stays as it was.
    [[nodiscard]] virtual QString flush() { return {}; }
    // Why the store or a file it reads could not be read, one line for each, or empty.
    virtual QString problem() const { return {}; }
};

// The store as an INI file through QSettings. Qt reads and merges the file; every write goes
// through a temporary that is flushed and checked before it replaces the file, so a full disk
// leaves the old file whole. A file that would not read back whole (a quote or line
// continuation that swallows the lines after it, a line that is neither a section, a value nor
// a comment) is never rewritten. A path that holds something other than a regular file (a
// folder, a FIFO, a device, or a link to one) is never opened: the store then gives the
// defaults, takes no changes and says why in problem().
// The per-user store also reads, as QSettings does, the organisation's per-user file and the
// system-wide files of XDG_CONFIG_DIRS; a value comes from the first file that has it, the
// user's own first, and they count even when the user's own cannot be used. They are only
// read, each checked like the store's own: one that is no file is left out and named in
// problem(); one that does not read back whole is named there too, and what Qt reads of it
// counts.
class QSettingsStore : public ISettingsStore {
public:
    // An empty path uses the per-user location under the program's name.
    explicit QSettingsStore(const QString &iniPath = QString());
    ~QSettingsStore() override;
    QString get(const QString &section, const QString &name, const QString &defaultValue = QString()) override;
    bool save(const QString &section, const QString &name, const QString &value) override;
    QList<QPair<QString, QString>> getAll(const QString &section) override;
    bool deleteSection(const QString &section) override;
    QString flush() override;
    QString problem() const override;
    QString fileName() const;

private:
    const QSettings *holder(const QString &key) const;  // the first file that has the key, or none
    void openFallbacks();

    QString m_path;                         // the file, as checked before anything opened it
    QString m_unusable;                     // why that path is no file, or empty
    std::unique_ptr<QSettings> m_settings;  // none when the path is unusable
    std::vector<std::unique_ptr<QSettings>> m_fallbacks;  // read only, in Qt's order of lookup
    QStringList m_fallbackProblems;                       // a line for each left out or not read whole
    bool m_broken = false;
};

// The per-user store's file: what QSettings takes for a user-scope INI file of this program.
QString UserSettingsStorePath();

// Whether Qt's INI reader takes the whole text as it stands: no logical line runs over a line
// break (an open quote, a backslash at a line end) and every line is a section, "name=value",
// a ';' comment or blank. A UTF-8 byte-order mark before the first line is skipped, as Qt does.
bool IniReadsBackWhole(const QByteArray &text);
