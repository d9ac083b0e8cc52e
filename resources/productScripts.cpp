/*
 * Reads a product script file into steps, prefixes and suffixes, finds products by searching the
 * base folders, and resolves the file each step names. Products_Refresh clears both tables, walks
 * ScriptLocM2 recursively for scripts (layout 1) and FirmwareLocM2 for firmware, then lists
 * ScriptLocM1 flat for scripts (layout 0); addProduct keeps the first product of each lower-cased
 * name, so a layout-1 product hides a layout-0 one of the same name. File lookups ignore case:
 * ResolvePath checks each part and falls back to the last entry in the sorted listing that differs
 * only in case. Folder walks record device:inode ids, so links cannot make them loop.
 */
#include "productScripts.h"

#include "ansi.h"
#include "settingsstore.h"

#include <algorithm>
#include <array>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

// ---- the script file ----

StepKind ScriptStep::kind() const
{
    // The extension is compared in upper case, so ".cfs" and ".CFS" are both Firmware; any
    // extension not listed is Data.
    const QString e = ext.toUpper();
    if (e == QLatin1String(".TXT"))
        return StepKind::Message;
    if (e == QLatin1String(".CFS"))
        return StepKind::Firmware;
    if (e == QLatin1String(".ATT"))
        return StepKind::Operator;
    return StepKind::Data;
}

ProductScript ReadScript(const QByteArray &bytes)
{
    ProductScript script;
    const QString text = fromAnsi(bytes);
    const QStringView all(text);
    // Steps of one extension share its text: the last few extensions met are kept.
    std::array<QString, 8> exts;
    // The eight slots are filled in turn by nextExt, so the ninth new extension overwrites the
    // first slot.
    size_t nextExt = 0;
    auto shared = [&](QStringView ext) -> const QString & {
        for (const QString &e : exts)
            if (e == ext)
                return e;
        QString &slot = exts[nextExt++ % exts.size()];
        slot = ext.toString();
        return slot;
    };
    // The test on the upper-cased line: of the 8-bit characters only the sharp s (0xDF) upper-cases
    // to Latin letters ("SS"), and that cannot make ".PREFIX" or ".SUFFIX".
    auto take = [&](QStringView line) {
        // Lines shorter than four characters, blank ones included, are dropped.
        if (line.size() < 4)
            return;
        const bool prefix = line.contains(QLatin1StringView(".PREFIX"), Qt::CaseInsensitive);
        const bool suffix = line.contains(QLatin1StringView(".SUFFIX"), Qt::CaseInsensitive);
        // A line with either mark goes to that list, one with both goes to both, and neither kind
        // becomes a step; as many characters as scripts::PrefixExt holds are chopped off the end.
        if (prefix)
            script.prefixes << line.chopped(scripts::PrefixExt.size()).toString();
        if (suffix)
            script.suffixes << line.chopped(scripts::SuffixExt.size()).toString();
        if (!prefix && !suffix)
            script.steps.append({line.chopped(4).toString(), shared(line.last(4)), true});
    };
    const qsizetype n = all.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = all[i];
        // CR, LF and CR LF each end one line, so "A\r\nB" gives two lines and "A\r\rB" gives an
        // empty line between them, which take drops.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            take(all.sliced(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && all[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // A last line with no line break after it is still taken.
    if (start < n)
        take(all.sliced(start));
    return script;
}

// ---- folders ----

void SortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Case is ignored first and character codes break ties, so "ABC" sorts before "abc" and
        // names that differ only in case end up next to each other.
        return c != 0 ? c < 0 : a < b;
    });
}

QString LastCaseVariant(const QStringList &listing, const QString &name)
{
    // Names equal ignoring case stand together in the listing, in the order of their codes.
    const auto end = std::upper_bound(listing.cbegin(), listing.cend(), name, [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // An empty listing, or no entry equal ignoring case, gives an empty string.
    if (end == listing.cbegin() || (end - 1)->compare(name, Qt::CaseInsensitive) != 0)
        return {};
    return *(end - 1);
}

namespace {

// What an entry is, links followed: a regular file, a folder, or neither (a device, a FIFO, a
// socket, a dangling link).
enum class EntryKind { File, Folder, Other };

EntryKind kindOfStat(const struct stat &st)
{
    return S_ISREG(st.st_mode) ? EntryKind::File : S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

EntryKind kindOfPath(const QString &path)
{
    struct stat st = {};
    // stat follows links, so a dangling link fails and counts as Other.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return EntryKind::Other;
    return kindOfStat(st);
}

// The folder's files and folders, a link counted by what it leads to; dot-files only when asked.
std::optional<FolderListing> readFolder(const QString &folder, bool dotFiles)
{
    // An empty folder means the current directory.
    const QByteArray dirName = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR *dir = ::opendir(dirName.constData());
    if (!dir)
        return std::nullopt;
    FolderListing out;
    const int fd = ::dirfd(dir);
    while (const dirent *e = ::readdir(dir)) {
        const char *n = e->d_name;
        // Skips "." and "..", but not other names that start with a dot.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        EntryKind kind = e->d_type == DT_DIR   ? EntryKind::Folder
                         : e->d_type == DT_REG ? EntryKind::File
                                               : EntryKind::Other;
        // DT_UNKNOWN comes from filesystems that report no type; fstatat with no flags, relative
        // to the open folder, follows links, and an entry it cannot stat is left out.
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {  // follow links
            struct stat st = {};
            if (::fstatat(fd, n, &st, 0) != 0)
                continue;
            kind = kindOfStat(st);
        }
        // Dot-folders are always listed; dot-files only when asked; Other entries never.
        if (kind == EntryKind::Folder)
            out.folders << QFile::decodeName(n);
        else if (kind == EntryKind::File && (dotFiles || n[0] != '.'))
            out.files << QFile::decodeName(n);
    }
    ::closedir(dir);
    SortNames(out.files);
    SortNames(out.folders);
    return out;
}

}  // namespace

// Hides dot-files; findPart lists them too so it can match hidden names.
std::optional<FolderListing> ListFolder(const QString &folder) { return readFolder(folder, false); }

QString JoinPath(const QString &folder, const QString &name)
{
    // Leading slashes of the name are dropped so it stays under the folder: ("a/", "/b") gives
    // "a/b", ("a", "b") gives "a/b", ("", "/b") gives "b".
    qsizetype skip = 0;
    while (skip < name.size() && name.at(skip) == QLatin1Char('/'))
        ++skip;
    const QString rest = name.mid(skip);
    if (folder.isEmpty())
        return rest;
    return folder.endsWith(QLatin1Char('/')) ? folder + rest : folder + QLatin1Char('/') + rest;
}

QString ParentFolder(const QString &location)
{
    QString s = location;
    // Trailing slashes go first: "/x/y/" gives "/x", "/x" gives "/", "x" gives ".", and "/" stays
    // "/".
    while (s.size() > 1 && s.endsWith(QLatin1Char('/')))
        s.chop(1);
    const qsizetype slash = s.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return s.left(slash);
}

namespace {

// The entry of folder named part when it is of the kind asked for, else the last one of that
// kind differing only in case, else part. A file is a regular file or a link to one, a folder a
// folder or a link to one; a device, a FIFO, a socket or a dangling link is neither.
QString findPart(const QString &folder, const QString &part, PathKind kind)
{
    // "." and ".." are passed on as written and never looked up.
    if (part == QLatin1String(".") || part == QLatin1String(".."))
        return part;
    const EntryKind wanted = kind == PathKind::Folder ? EntryKind::Folder : EntryKind::File;
    // An exact name of the wanted kind is used without listing the folder.
    if (kindOfPath(JoinPath(folder, part)) == wanted)
        return part;
    const std::optional<FolderListing> listing = readFolder(folder, true);
    if (!listing)
        return part;
    const QString found = LastCaseVariant(wanted == EntryKind::Folder ? listing->folders : listing->files, part);
    // With no variant the part is kept as written, so the path is still built.
    return found.isEmpty() ? part : found;
}

bool endsWithNoCase(const QString &name, const QString &ext)
{
    // The name must be longer than the extension, so a file named only by it does not count.
    return name.size() > ext.size() && name.endsWith(ext, Qt::CaseInsensitive);
}

}  // namespace

QString ResolvePath(const QString &folder, const QString &name, PathKind kind)
{
    QString path = folder;
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes become slashes and empty parts are skipped, so "a\\b" and "/a//b" both give the
    // parts a and b.
    const QStringList parts = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A name with no parts, such as "" or "/", is joined to the folder as it is.
    if (parts.isEmpty())
        return JoinPath(folder, n);
    for (qsizetype i = 0; i < parts.size(); ++i)
        path = JoinPath(path, findPart(path, parts.at(i), i + 1 < parts.size() ? PathKind::Folder : kind));
    return path;
}

// ---- products ----

ProductScriptData::ProductScriptData() : lister(ListFolder) {}

void ProductScriptData::SetDefaultLocations(const QString &zorvDataDir)
{
    // The names are appended to zorvDataDir as it is; no separator is added.
    ScriptLocM1 = zorvDataDir + QStringLiteral("Scripts/");
    ScriptLocM2 = zorvDataDir + QStringLiteral("Products/");
    FirmwareLocM2 = zorvDataDir;
}

void ProductScriptData::LoadLocations(ISettingsStore &store, const QString &zorvDataDir)
{
    // The defaults are set first so that each store.get falls back to them.
    SetDefaultLocations(zorvDataDir);
    ScriptLocM1 = store.get(scripts::Section, scripts::ScriptLocM1, ScriptLocM1);
    ScriptLocM2 = store.get(scripts::Section, scripts::ScriptLocM2, ScriptLocM2);
    FirmwareLocM2 = store.get(scripts::Section, scripts::FirmwareLocM2, FirmwareLocM2);
}

void ProductScriptData::LoadInterfaceMode(ISettingsStore &store)
{
    // Any stored value other than "0" means advanced; a missing one defaults to "1".
    advanced = store.get(scripts::Section, scripts::IfcAdvanced, QStringLiteral("1")) != QLatin1String("0");
}

void ProductScriptData::ApplyInterfaceMode(ISettingsStore &store, const QString &zorvDataDir)
{
    if (advanced)
        LoadLocations(store, zorvDataDir);
    else
        SetDefaultLocations(zorvDataDir);
}

void ProductScriptData::clear()
{
    m_products.clear();
    m_firmware.clear();
}

void ProductScriptData::Products_Refresh()
{
    // Order matters: the layout-1 search runs before the flat layout-0 listing, and the first
    // product of a name is kept.
    clear();
    Products_Refresh_2005();
    Products_Refresh_Orig();
}

void ProductScriptData::Products_Refresh_2005()
{
    SearchDirForScript(ScriptLocM2);
    SearchDirForFirmware(FirmwareLocM2);
}

bool ProductScriptData::addProduct(const QString &fileName, int layout, const QString &folder)
{
    // The name is the file name without as many characters as scripts::ScriptExt holds; the key is
    // the name in lower case.
    const QString name = fileName.left(fileName.size() - scripts::ScriptExt.size());
    const QString key = name.toLower();
    if (m_products.contains(key))
        return false;
    m_products.insert(key, {name, layout, folder, fileName});
    return true;
}

namespace {

// A folder's identity on the disk ("device:inode"); empty when it is no folder.
QString folderId(const QString &path)
{
    struct stat st = {};
    // stat follows links, so a link to a folder gets the id of the folder it leads to.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return QString::number(quint64(st.st_dev)) + QLatin1Char(':') + QString::number(quint64(st.st_ino));
}

// The folders above a location, along its path as written and along its real path.
QSet<QString> foldersAbove(const QString &location)
{
    QSet<QString> ids;
    if (location.isEmpty())
        return ids;
    // The location itself is left out, or the walk would stop at its very first folder.
    const QString self = folderId(location);
    const QFileInfo info(location);
    // Climbs both the cleaned absolute path and the canonical one (empty when the location does
    // not exist), up to and including "/": "/data/x" marks "/data" and "/".
    for (QString p : {QDir::cleanPath(info.absoluteFilePath()), info.canonicalFilePath()})
        while (!p.isEmpty() && p != QLatin1String("/")) {
            p = ParentFolder(p);
            if (const QString id = folderId(p); !id.isEmpty() && id != self)
                ids.insert(id);
        }
    return ids;
}

}  // namespace

void ProductScriptData::search(const QString &location,
                               const std::function<void(const QString &, const FolderListing &)> &visit)
{
    // A link to the location or to a folder above it would lead out of it (a link to "/" over
    // the whole disk) and back in: such folders count as seen from the start.
    QSet<QString> seen = foldersAbove(location);
    walk(location, seen, visit);
}

void ProductScriptData::walk(const QString &start, QSet<QString> &seen,
                             const std::function<void(const QString &, const FolderListing &)> &visit)
{
    if (start.isEmpty())
        return;
    // Folder paths are given a trailing slash, so subfolders and files are joined to them
    // directly.
    const QString path = start.endsWith(QLatin1Char('/')) ? start : start + QLatin1Char('/');
    const QString id = folderId(path);
    // Each real folder once, so links that loop end.
    if (id.isEmpty() || seen.contains(id))
        return;
    seen.insert(id);
    // lister is ListFolder unless it has been replaced; a folder it cannot list ends this branch.
    const std::optional<FolderListing> listing = lister(path);
    if (!listing)
        return;
    visit(path, *listing);
    // Depth first, in the sorted order of the listing.
    for (const QString &sub : listing->folders)
        walk(path + sub + QLatin1Char('/'), seen, visit);
}

void ProductScriptData::SearchDirForScript(QString path)
{
    search(path, [this](const QString &folder, const FolderListing &l) {
        for (const QString &f : l.files)
            if (endsWithNoCase(f, scripts::ScriptExt)) {
                addProduct(f, 1, folder);
                break;  // the folder's first script only
            }
    });
}

void ProductScriptData::SearchDirForFirmware(QString path)
{
    search(path, [this](const QString &folder, const FolderListing &l) {
        // The last one found wins: of names differing only in case, the folder's last one.
        for (const QString &f : l.files)
            if (f.endsWith(scripts::FirmwareExt, Qt::CaseInsensitive) && LastCaseVariant(l.files, f) == f)
                m_firmware.insert(f.toCaseFolded(), {f, folder});
    });
}

// Not recursive: every script file directly in ScriptLocM1 becomes a layout-0 product.
void ProductScriptData::Products_Refresh_Orig()
{
    if (ScriptLocM1.isEmpty())
        return;
    const std::optional<FolderListing> listing = lister(ScriptLocM1);
    if (!listing)
        return;
    for (const QString &f : listing->files)
        if (endsWithNoCase(f, scripts::ScriptExt))
            addProduct(f, 0, ScriptLocM1);
}

QList<Product> ProductScriptData::productList() const
{
    QList<Product> list = m_products.values();
    // Same order as SortNames: case ignored, then character codes.
    std::sort(list.begin(), list.end(), [](const Product &a, const Product &b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return list;
}

const Product *ProductScriptData::product(const QString &name) const
{
    // Looked up in lower case, matching the key addProduct stores.
    const auto it = m_products.constFind(name.toLower());
    return it == m_products.cend() ? nullptr : &it.value();
}

const FirmwareEntry *ProductScriptData::firmware(const QString &fileName) const
{
    // Case-folded, matching the key SearchDirForFirmware stores.
    const auto it = m_firmware.constFind(fileName.toCaseFolded());
    return it == m_firmware.cend() ? nullptr : &it.value();
}

QString ProductScriptData::scriptPath(const Product &p) const { return JoinPath(p.folder, p.scriptFile); }

QString ProductScriptData::messageFolder(const Product &p) const
{
    // Layout-0 products look beside their script folder (in its parent), layout-1 products inside
    // it.
    return ResolvePath(p.layout == 0 ? ParentFolder(p.folder) : p.folder, scripts::MessagesFolder, PathKind::Folder);
}

QString ProductScriptData::filesFolder(const Product &p) const
{
    return ResolvePath(p.layout == 0 ? ParentFolder(p.folder) : p.folder, scripts::FilesFolder, PathKind::Folder);
}

QString ProductScriptData::stepFile(const Product &p, const ScriptStep &step) const
{
    // Operator steps name no file, so they give an empty path.
    switch (step.kind()) {
    case StepKind::Message:
        return ResolvePath(messageFolder(p), step.fileName());
    case StepKind::Operator:
        return {};
    case StepKind::Firmware:
        // A layout-1 firmware step first looks in the firmware table, then in the product's own
        // FirmwareFolder subfolder; every other firmware or data step uses the files folder.
        if (p.layout == 1) {
            if (const FirmwareEntry *e = firmware(step.fileName()))
                return ResolvePath(e->folder, step.fileName());
            return ResolvePath(ResolvePath(p.folder, scripts::FirmwareFolder, PathKind::Folder), step.fileName());
        }
        return ResolvePath(filesFolder(p), step.fileName());
    case StepKind::Data:
        break;
    }
    return ResolvePath(filesFolder(p), step.fileName());
}

QString ProductScriptData::prefixFile(const Product &p, const QString &name) const
{
    // The prefix file is the name plus scripts::PrefixExt, looked up in the files folder without
    // regard to case.
    return ResolvePath(filesFolder(p), name + scripts::PrefixExt);
}

QString ProductScriptData::suffixFile(const Product &p, const QString &name) const
{
    return ResolvePath(filesFolder(p), name + scripts::SuffixExt);
}
