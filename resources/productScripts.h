#pragma once
// The production data of the "Product Script Files" window: the three base locations, the
// products found under them (flat and tree layouts), the firmware index, the ".zsf" script
// reader and the folder each step's file comes from. No widgets; the window holds one.
#include <functional>
#include <optional>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class ISettingsStore;

namespace scripts {
inline const QString Caption = QStringLiteral("Product Script Files");
inline const QString Section = QStringLiteral("Scripts");
inline const QString IfcAdvanced = QStringLiteral("IfcAdvanced");
inline const QString ScriptLocM1 = QStringLiteral("ScriptLocM1");
inline const QString ScriptLocM2 = QStringLiteral("ScriptLocM2");
inline const QString FirmwareLocM2 = QStringLiteral("FirmwareLocM2");
inline const QString ScriptExt = QStringLiteral(".zsf");
inline const QString FirmwareExt = QStringLiteral(".cfs");
inline const QString PrefixExt = QStringLiteral(".prefix");
inline const QString SuffixExt = QStringLiteral(".suffix");
inline const QString MessagesFolder = QStringLiteral("Messages");
inline const QString FilesFolder = QStringLiteral("Files");
inline const QString FirmwareFolder = QStringLiteral("Firmware");
// Scripts are short texts; anything larger is no script.
inline constexpr qint64 MaxScriptBytes = 16 * 1024 * 1024;
}  // namespace scripts

// ---- the script file ----

enum class StepKind { Message, Firmware, Operator, Data };

struct ScriptStep {
    QString name;
    QString ext;  // the line's last four characters, as written
    bool checked = true;
    QString fileName() const { return name + ext; }
    StepKind kind() const;
    bool operator==(const ScriptStep &) const = default;
};
Q_DECLARE_TYPEINFO(ScriptStep, Q_RELOCATABLE_TYPE);

struct ProductScript {
    QList<ScriptStep> steps;
    QStringList prefixes, suffixes;  // names, in script order
    bool operator==(const ProductScript &) const = default;
};

// Sorts a script's lines (ended by CR LF, a lone CR or a lone LF; 8-bit text) into steps,
// prefixes and suffixes. Lines shorter than 4 characters are ignored.
ProductScript ReadScript(const QByteArray &bytes);

// ---- folders ----

// What one folder holds: ordinary files that are not hidden, and subfolders, hidden ones
// included; each sorted by name ignoring case, exact name as tie-break.
struct FolderListing {
    QStringList files, folders;
};
// Lists a folder; nothing when it cannot be read.
using FolderLister = std::function<std::optional<FolderListing>(const QString &folder)>;
std::optional<FolderListing> ListFolder(const QString &folder);
void SortNames(QStringList &names);
// Of the names in a listing sorted by SortNames that differ from name only in letter case (or
// not at all), the last one: the one a search through the listing finds last. Empty when none.
// The rule for names differing only in case: the firmware index keeps this one of a folder's
// firmware files, and a step's file, when its exact name is not there, is this one.
QString LastCaseVariant(const QStringList &listing, const QString &name);

// folder and name with exactly one "/" between them.
QString JoinPath(const QString &folder, const QString &name);
// The folder a location lies in, "/" for "/" itself.
QString ParentFolder(const QString &location);
// What the last part of a path names; the parts before it are folders.
enum class PathKind { File, Folder };
// folder joined with the parts of name ("/" and "\" separate them), each part taken by its
// exact name when that is of its kind, else by the LastCaseVariant of the folder's entries of
// that kind (files: regular files and links to them), else as it stands.
QString ResolvePath(const QString &folder, const QString &name, PathKind kind = PathKind::File);

// ---- products ----

struct Product {
    QString name;
    int layout = 0;      // 0 flat, 1 tree
    QString folder;      // flat: ScriptLocM1 as stored; tree: the folder found, ending with "/"
    QString scriptFile;  // the script's file name as listed
};

struct FirmwareEntry {
    QString name;    // as listed
    QString folder;  // ending with "/"
};

class ProductScriptData {
public:
    ProductScriptData();

    // Locations in use.
    QString ScriptLocM1, ScriptLocM2, FirmwareLocM2;
    bool advanced = true;

    // Defaults under the production data folder (which ends with "/").
    void SetDefaultLocations(const QString &zorvDataDir);
    void LoadLocations(ISettingsStore &store, const QString &zorvDataDir);
    // Reads IfcAdvanced: only "0" is off.
    void LoadInterfaceMode(ISettingsStore &store);
    void ApplyInterfaceMode(ISettingsStore &store, const QString &zorvDataDir);

    // The rebuild: tree search, firmware index, flat search.
    void Products_Refresh();
    void Products_Refresh_2005();
    void Products_Refresh_Orig();
    void SearchDirForScript(QString path);
    void SearchDirForFirmware(QString path);

    // Products sorted by name ignoring case.
    QList<Product> productList() const;
    const Product *product(const QString &name) const;
    const QHash<QString, FirmwareEntry> &firmwareIndex() const { return m_firmware; }
    const FirmwareEntry *firmware(const QString &fileName) const;
    void clear();

    // Where a product's files are.
    QString scriptPath(const Product &p) const;
    QString messageFolder(const Product &p) const;
    QString filesFolder(const Product &p) const;
    // The file of a step, or empty for an operator step.
    QString stepFile(const Product &p, const ScriptStep &step) const;
    QString prefixFile(const Product &p, const QString &name) const;
    QString suffixFile(const Product &p, const QString &name) const;

    // Test seam: how folders are listed.
    FolderLister lister;

private:
    bool addProduct(const QString &fileName, int layout, const QString &folder);
    void search(const QString &location, const std::function<void(const QString &, const FolderListing &)> &visit);
    void walk(const QString &path, QSet<QString> &seen,
              const std::function<void(const QString &, const FolderListing &)> &visit);

    QHash<QString, Product> m_products;        // keyed by the lower-cased name
    QHash<QString, FirmwareEntry> m_firmware;  // keyed by the case-folded file name (as compared ignoring case)
};
