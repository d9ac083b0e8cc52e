// The per-user settings store over QSettings.
#include "settingsstore.h"

#include "doubles.h"
#include "tmpfs.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Names with "/", a backslash, "%", non-ASCII letters and section names with spaces are saved
// through one store and must come back from a second store on the same file.
TEST(SettingsStore, ValuesSectionsAndOddNames)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("s.ini"));
    {
        QSettingsStore s(ini);
        EXPECT_EQ(s.problem(), QString());
        EXPECT_EQ(s.get(QStringLiteral("Folders Last"), QStringLiteral("Audit Options"), QStringLiteral("/def")),
                  QStringLiteral("/def"));
        EXPECT_TRUE(s.save(QStringLiteral("Product Type"), QStringLiteral("laser/2"), QStringLiteral("MICR Printer")));
        EXPECT_TRUE(s.save(QStringLiteral("Product Type"), QStringLiteral("Büro 1 \\ %x"), QStringLiteral("Other Printer")));
        EXPECT_TRUE(s.save(QStringLiteral("Folders Last"), QStringLiteral("Security Options"), QStringLiteral("/home/a b/")));
    }
    QSettingsStore s(ini);  // read back from the file
    const auto all = s.getAll(QStringLiteral("Product Type"));
    // A name holding "/" comes back as one name of the section, not as a subgroup.
    ASSERT_EQ(all.size(), 2);
    QStringList names;
    for (const auto &kv : all)
        names << kv.first;
    EXPECT_TRUE(names.contains(QStringLiteral("laser/2")));
    EXPECT_TRUE(names.contains(QStringLiteral("Büro 1 \\ %x")));
    EXPECT_EQ(s.get(QStringLiteral("Product Type"), QStringLiteral("laser/2")), QStringLiteral("MICR Printer"));
    EXPECT_EQ(s.get(QStringLiteral("Folders Last"), QStringLiteral("Security Options")), QStringLiteral("/home/a b/"));

    // deleteSection drops only its own section; the other section's value survives, and a section
    // never written gives an empty list.
    EXPECT_TRUE(s.deleteSection(QStringLiteral("Product Type")));
    EXPECT_TRUE(s.getAll(QStringLiteral("Product Type")).isEmpty());
    EXPECT_EQ(s.get(QStringLiteral("Folders Last"), QStringLiteral("Security Options")), QStringLiteral("/home/a b/"));
    EXPECT_TRUE(s.getAll(QStringLiteral("Missing")).isEmpty());
}

TEST(SettingsStore, GarbledFileDoesNotStopTheProgram)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("bad.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length 40 is given so bytes after the NUL are written too; a plain C string would
        // end at the NUL.
        f.write(QByteArray("[Product Type]\nok=MICR Printer\n\x00\xff[[[=\n=\n[", 40));
    }
    QSettingsStore s(ini);
    s.getAll(QStringLiteral("Product Type"));
    s.get(QStringLiteral("Folders Last"), QStringLiteral("x"));
    // Passes if the reads return at all; no value is checked.
    SUCCEED();
}

// What a path is, links followed or not: "folder", "fifo", "device", "link to <target>", "file".
std::string kindOf(const QString &path)
{
    const QFileInfo info(path);
    // Checked before lstat, which would report a link as a link and so fall to "other".
    if (info.isSymLink())
        return "link to " + info.symLinkTarget().toStdString();
    struct stat st = {};
    // lstat does not follow links, so a FIFO or folder is described without opening it; a missing
    // path gives "nothing" and any other type "other".
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "nothing";
    return S_ISDIR(st.st_mode) ? "folder" : S_ISFIFO(st.st_mode) ? "fifo" : S_ISREG(st.st_mode) ? "file" : "other";
}

// Each case puts a non-file at the store's path; the store must give the fixed message with that
// case's reason, answer defaults, refuse deleteSection and save, and leave the path's kind and the
// folder listing unchanged.
TEST(SettingsStore, APathThatIsNoFileIsNeverOpenedAndGivesTheDefaults)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("s.ini"));
    const struct {
        const char *what;
        std::function<bool()> make;
        QString reason;
    } cases[] = {
        // Read without end, then out of memory.
        {"a link to /dev/zero", [&] { return QFile::link(QStringLiteral("/dev/zero"), ini); },
         QStringLiteral("it is a device, not a file")},
        // Its open waits for a writer that never comes.
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(ini).constData(), 0600) == 0; },
         QStringLiteral("it is a named pipe (FIFO), not a file")},
        {"a folder", [&] { return QDir().mkpath(ini); }, QStringLiteral("it is a folder, not a file")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        // Compared afterwards: for the link this is "link to /dev/zero", so replacing the link by
        // a regular file would show.
        const std::string before = kindOf(ini);
        {
            QSettingsStore s(ini);
            EXPECT_EQ(s.problem(), QStringLiteral("The settings file %1 cannot be used: %2. The program runs with its "
                                                  "default settings, except for values the other settings files set, "
                                                  "and leaves that path alone; settings will not be saved this run.")
                                       .arg(ini, c.reason));
            EXPECT_EQ(s.fileName(), ini);
            EXPECT_EQ(s.get(QStringLiteral("Folders Last"), QStringLiteral("x"), QStringLiteral("/def")),
                      QStringLiteral("/def"));
            EXPECT_TRUE(s.getAll(QStringLiteral("Product Type")).isEmpty());
            EXPECT_FALSE(s.deleteSection(QStringLiteral("Product Type")));
            EXPECT_FALSE(s.save(QStringLiteral("Product Type"), QStringLiteral("A"), QStringLiteral("MICR Printer")));
            // flush reports no error even though the store refused every change.
            EXPECT_EQ(s.flush(), QString());
        }
        // Neither written through nor replaced, and nothing left beside it.
        EXPECT_EQ(kindOf(ini), before);
        // QDir::System makes the listing include the FIFO and other non-regular entries, which it
        // would otherwise leave out.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("s.ini")});
        // A folder must also still be empty; it is removed recursively, the link and the FIFO with
        // QFile::remove.
        if (before == "folder") {
            EXPECT_TRUE(QDir(ini).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
            ASSERT_TRUE(QDir(ini).removeRecursively());
        } else {
            ASSERT_TRUE(QFile::remove(ini));
        }
    }
}

TEST(SettingsStore, ThePerUserStoreIsCheckedAtTheFileQtWouldOpen)
{
    QTemporaryDir home;
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // Restores the variable at scope end, also after an ASSERT returns early; a null value from
    // qgetenv means it was unset, so it is unset again rather than set empty.
    const auto restore = qScopeGuard([&] {
        if (configHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
    });
    ASSERT_TRUE(qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path())));
    const QString ini = home.path() + QStringLiteral("/zorv-printer-utility/zorv-printer-utility.ini");
    // With XDG_CONFIG_HOME at the scratch folder, the user store's path is that folder plus
    // /zorv-printer-utility/zorv-printer-utility.ini.
    EXPECT_EQ(UserSettingsStorePath(), ini);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    {
        // The default store checks that very path, so a FIFO there is reported and the store does
        // not block opening it.
        QSettingsStore s;
        EXPECT_TRUE(s.problem().startsWith(QStringLiteral("The settings file %1 cannot be used: ").arg(ini)))
            << s.problem().toStdString();
    }
    EXPECT_EQ(kindOf(ini), "fifo");
    // A regular file there is the one Qt reads.
    ASSERT_TRUE(QFile::remove(ini));
    // QSettings' INI format writes a space in a section name as %20, so this is the "Product Type"
    // section.
    ASSERT_TRUE(writeFile(ini, "[Product%20Type]\nA=MICR Printer\n"));
    QSettingsStore s;
    EXPECT_EQ(s.problem(), QString());
    EXPECT_EQ(s.fileName(), ini);
    EXPECT_EQ(s.get(QStringLiteral("Product Type"), QStringLiteral("A")), QStringLiteral("MICR Printer"));
}

// XDG_CONFIG_HOME and XDG_CONFIG_DIRS pointed at scratch folders while it lives: "home", and
// the system folders "sys1" and "sys2".
class ScratchConfigFolders {
public:
    // Both variables are saved before they change, so the destructor can put back exactly what the
    // process had.
    ScratchConfigFolders()
    {
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            m_saved.push_back({name, qgetenv(name)});
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home()));
        setSystemFolders(QStringList{sys(1), sys(2)});
    }
    ~ScratchConfigFolders()
    {
        // A null saved value means the variable was unset, so it is unset again.
        for (const auto &[name, value] : m_saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    // Static so a test can change or repeat the list of system folders after construction; the
    // list is joined with ':'.
    static void setSystemFolders(const QStringList &dirs)
    {
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dirs.join(':')));
    }
    QString root() const { return m_root.path(); }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString sys(int n) const { return root() + QStringLiteral("/sys%1").arg(n); }
    // The program's and the organisation's file in a configuration folder.
    static QString app(const QString &dir)
    {
        return dir + QStringLiteral("/zorv-printer-utility/zorv-printer-utility.ini");
    }
    static QString org(const QString &dir) { return dir + QStringLiteral("/zorv-printer-utility.ini"); }
    // Every path under the folders with its kind.
    std::map<QString, std::string> tree() const
    {
        std::map<QString, std::string> out;
        QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            out[path] = kindOf(path);
        }
        return out;
    }

private:
    QTemporaryDir m_root;
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

bool makeFifo(const QString &path)
{
    // The parent folders are made first, since mkfifo fails when they are missing.
    return QDir().mkpath(QFileInfo(path).path()) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Two FIFOs and a link to /dev/zero sit among the fallback files; problem() must name each once,
// after the store's own line, while the regular sys2 file still gives its values; the cases vary
// the user's own file.
TEST(SettingsStore, AFallbackThatIsNoFileIsLeftOutAndNamedWithTheStoresOwnProblem)
{
    ScratchConfigFolders cfg;
    const QString user = cfg.app(cfg.home());
    // Qt opens every one of these with the user's file, and blocks in the FIFOs' open.
    const QString orgFifo = cfg.org(cfg.home()), sysFifo = cfg.app(cfg.sys(1)), sysDevice = cfg.org(cfg.sys(2));
    ASSERT_TRUE(makeFifo(orgFifo));
    ASSERT_TRUE(makeFifo(sysFifo));
    ASSERT_TRUE(writeFile(cfg.app(cfg.sys(2)), "[Deployment]\nWebURL=https://sys2\nSupportPhone=sys2\n"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), sysDevice));
    // A folder listed twice is one folder.
    cfg.setSystemFolders({cfg.sys(1), cfg.sys(2), cfg.sys(1) + QLatin1Char('/')});
    const QString fallbacks =
        QStringLiteral(
            "The settings file %1 cannot be used: it is a named pipe (FIFO), not a file. The program goes on "
            "without it and leaves that path alone.\n"
            "The settings file %2 cannot be used: it is a named pipe (FIFO), not a file. The program goes on "
            "without it and leaves that path alone.\n"
            "The settings file %3 cannot be used: it is a device, not a file. The program goes on without "
            "it and leaves that path alone.")
            .arg(orgFifo, sysFifo, sysDevice);
    const struct {
        const char *user;
        std::function<bool()> make;
        QString problem;  // the store's own line, before the fallbacks'
        // A FIFO user file is never read, so the phone falls back to sys2; a file that only fails
        // to read back whole still gives "user".
        QString phone;    // the user's value wins where it could be read
    } cases[] = {
        {"usable", [&] { return writeFile(user, "[Deployment]\nSupportPhone=user\n"); }, QString(),
         QStringLiteral("user")},
        {"a FIFO", [&] { return makeFifo(user); },
         QStringLiteral("The settings file %1 cannot be used: it is a named pipe (FIFO), not a file. The program runs "
                        "with its default settings, except for values the other settings files set, and leaves that "
                        "path alone; settings will not be saved this run.\n")
             .arg(user),
         QStringLiteral("sys2")},
        {"not read back whole", [&] { return writeFile(user, "[Deployment]\nSupportPhone=user\nhand-written note\n"); },
         QStringLiteral("The settings file %1 could not be read; settings will not be saved this run.\n").arg(user),
         QStringLiteral("user")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        ASSERT_TRUE(c.make());
        // Compared after the store closes: no path may be created, replaced or change kind, in any
        // of the folders.
        const auto before = cfg.tree();
        const bool userIsFile = kindOf(user) == "file";
        const QByteArray userBefore = userIsFile ? readFile(user) : QByteArray();
        // The store is usable only when it has no line of its own; then save succeeds and a new
        // store reads the value back.
        const bool usable = c.problem.isEmpty();
        {
            QSettingsStore s;
            EXPECT_EQ(s.problem(), c.problem + fallbacks);
            EXPECT_EQ(s.fileName(), user);
            // WebURL comes from sys2's program file in every case, as no other readable file sets
            // it.
            EXPECT_EQ(s.get(QStringLiteral("Deployment"), QStringLiteral("WebURL")), QStringLiteral("https://sys2"));
            EXPECT_EQ(s.get(QStringLiteral("Deployment"), QStringLiteral("SupportPhone")), c.phone);
            EXPECT_EQ(s.save(QStringLiteral("Product Type"), QStringLiteral("A"), QStringLiteral("MICR Printer")),
                      usable);
            EXPECT_EQ(s.flush(), QString());
        }
        EXPECT_EQ(cfg.tree(), before);
        if (usable) {
            QSettingsStore s;
            EXPECT_EQ(s.get(QStringLiteral("Product Type"), QStringLiteral("A")), QStringLiteral("MICR Printer"));
            EXPECT_EQ(s.get(QStringLiteral("Deployment"), QStringLiteral("SupportPhone")), QStringLiteral("user"));
        } else if (userIsFile) {
            EXPECT_EQ(readFile(user), userBefore);
        }
        // Only the user's file is removed; the fallback files stay for the next case.
        ASSERT_TRUE(QFile::remove(user));
    }
}

// The organisation file and a system file each fail to read back whole; each gets its own line in
// order, their values still count, and neither is written.
TEST(SettingsStore, AFallbackThatDoesNotReadBackWholeIsNamedAndCountsAsQtReadsIt)
{
    ScratchConfigFolders cfg;
    const QString user = cfg.app(cfg.home()), org = cfg.org(cfg.home()), sys = cfg.app(cfg.sys(1));
    ASSERT_TRUE(writeFile(user, "[Product%20Type]\nA=MICR Printer\n"));
    // A line Qt drops, and an unclosed quote that swallows the lines after it.
    ASSERT_TRUE(writeFile(org, "[Deployment]\nSupportPhone=org\nhand-written note\n"));
    // The quote opened in WebURL is never closed, so Qt's value runs to the file's end and takes
    // in [Other] and its lines.
    ASSERT_TRUE(writeFile(sys, "[Deployment]\nWebURL=\"http://sys/\n[Other]\nx=1\nSupportEmail=sys\n"));
    const auto before = cfg.tree();
    const QByteArray orgText = readFile(org), sysText = readFile(sys);
    const auto line = [](const QString &path) {
        return QStringLiteral("The settings file %1 could not be read whole; the values read from it still count, "
                              "and the program leaves it as it is.")
            .arg(path);
    };
    {
        QSettingsStore s;
        EXPECT_EQ(s.problem(), line(org) + QLatin1Char('\n') + line(sys));
        const QString deployment = QStringLiteral("Deployment");
        EXPECT_EQ(s.get(deployment, QStringLiteral("SupportPhone")), QStringLiteral("org"));
        // The store's value must equal QSettings' own reading of the same file.
        EXPECT_EQ(s.get(deployment, QStringLiteral("WebURL")),
                  QSettings(sys, QSettings::IniFormat).value(QStringLiteral("Deployment/WebURL")).toString());
        EXPECT_EQ(s.get(deployment, QStringLiteral("WebURL")),
                  QStringLiteral("http://sys/\n[Other]\nx=1\nSupportEmail=sys\n"));
        // The user's own store is whole, and saved as ever.
        EXPECT_TRUE(s.save(QStringLiteral("Product Type"), QStringLiteral("B"), QStringLiteral("Other Printer")));
        EXPECT_EQ(s.flush(), QString());
    }
    EXPECT_EQ(readFile(org), orgText);
    EXPECT_EQ(readFile(sys), sysText);
    EXPECT_EQ(cfg.tree(), before);
    // A fresh store on the user path reads B, so flush wrote the user's file.
    EXPECT_EQ(QSettingsStore(user).get(QStringLiteral("Product Type"), QStringLiteral("B")),
              QStringLiteral("Other Printer"));
}

// "a=1 b=" as a section's values.
QList<QPair<QString, QString>> values(const char *text)
{
    // Each space-separated item is split at its first '=', so "b=" gives ("b", ""); values cannot
    // hold spaces.
    QList<QPair<QString, QString>> out;
    for (const QString &kv : QString::fromLatin1(text).split(QLatin1Char(' ')))
        out.append({kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1)});
    return out;
}

// File i sets k0 to ki to "file<i>", so key kN first appears in file N; k2, for one, is in files 2
// to 5 and must read "file2".
TEST(SettingsStore, ThePerUserStoreReadsItsFilesInQtsOrder)
{
    ScratchConfigFolders cfg;
    // Qt's order of lookup; key kN is in the files from the Nth on, each naming its file.
    const QString files[] = {cfg.app(cfg.home()), cfg.org(cfg.home()), cfg.app(cfg.sys(1)),
                             cfg.app(cfg.sys(2)), cfg.org(cfg.sys(1)), cfg.org(cfg.sys(2))};
    const int count = int(std::size(files));
    for (int i = 0; i < count; ++i) {
        QByteArray text = "[Deployment]\n";
        for (int k = 0; k <= i; ++k)
            text += "k" + QByteArray::number(k) + "=file" + QByteArray::number(i) + '\n';
        text += "only" + QByteArray::number(i) + "=x\n";
        if (i == 0)
            text += "blank=\nb=1\n";  // an empty value hides the others'
        if (i == 2)
            text += "a=1\n";
        if (i == count - 1)
            text += "blank=file5\nB=1\n";
        ASSERT_TRUE(writeFile(files[i], text));
    }
    QSettingsStore s;
    ASSERT_EQ(s.problem(), QString());
    const QString section = QStringLiteral("Deployment");
    for (int k = 0; k < count; ++k)
        EXPECT_EQ(s.get(section, QStringLiteral("k%1").arg(k)), QStringLiteral("file%1").arg(k)) << k;
    EXPECT_EQ(s.get(section, QStringLiteral("blank"), QStringLiteral("def")), QString());
    EXPECT_EQ(s.get(section, QStringLiteral("missing"), QStringLiteral("def")), QStringLiteral("def"));
    // As Qt's own merge of these files gives them: every file's names, sorted by their UTF-16
    // code units and each once, with the first file's value.
    EXPECT_EQ(s.getAll(section), values("B=1 a=1 b=1 blank= k0=file0 k1=file1 k2=file2 k3=file3 k4=file4 k5=file5 "
                                        "only0=x only1=x only2=x only3=x only4=x only5=x"));

    // The user's section goes; the other files keep theirs, and their values show through.
    ASSERT_TRUE(s.deleteSection(section));
    // With the user's section gone, file 1 is the first holding k0.
    EXPECT_EQ(s.get(section, QStringLiteral("k0")), QStringLiteral("file1"));
    ASSERT_EQ(s.flush(), QString());
    // only0, b and the empty blank left with the user's section, so blank now shows file5's value.
    EXPECT_EQ(s.getAll(section), values("B=1 a=1 blank=file5 k0=file1 k1=file1 k2=file2 k3=file3 k4=file4 k5=file5 "
                                        "only1=x only2=x only3=x only4=x only5=x"));
    EXPECT_FALSE(readFile(files[0]).contains("k0"));
    // Every fallback file still holds its own only<i>: deleting touched the user's file alone.
    for (int i = 1; i < count; ++i)
        EXPECT_TRUE(readFile(files[i]).contains("only" + QByteArray::number(i))) << i;
}

TEST(SettingsStore, AByteOrderMarkIsSkippedBeforeTheFirstLineOnly)
{
    // As Qt reads it: the mark before the first line is no text; one anywhere else is text of
    // its line, and a section line it starts is dropped.
    ScratchConfigFolders cfg;
    const QString user = cfg.app(cfg.home()), org = cfg.org(cfg.home()), sys = cfg.app(cfg.sys(1));
    const QByteArray bom = "\xef\xbb\xbf", note = "hand-written note\n";
    const QByteArray userText = "[Product%20Type]\nA=MICR Printer\n", orgText = "; note\n[Deployment]\nSupportPhone=org\n",
                     sysText = "[Deployment]\nWebURL=https://sys\n";
    const QString userLine =
        QStringLiteral("The settings file %1 could not be read; settings will not be saved this run.").arg(user);
    const auto notWhole = [](const QString &path) {
        return QStringLiteral("The settings file %1 could not be read whole; the values read from it still count, "
                              "and the program leaves it as it is.")
            .arg(path);
    };
    const struct {
        const char *what;
        QByteArray user, org, sys;
        QString problem;
    } cases[] = {
        {"a mark on each", bom + userText, bom + orgText, bom + sysText, QString()},
        {"a fault after the user's mark", bom + userText + note, bom + orgText, bom + sysText, userLine},
        {"a fault after the organisation's mark", bom + userText, bom + orgText + note, bom + sysText, notWhole(org)},
        {"a fault after a system file's mark", bom + userText, bom + orgText, bom + sysText + note, notWhole(sys)},
        {"two marks", bom + bom + userText, orgText, sysText, userLine},
        {"a mark after the first line", userText, orgText, "\n" + bom + sysText, notWhole(sys)},
        {"a mark before a later section", userText + bom + "[Folders%20Last]\nx=1\n", orgText, sysText, userLine},
        {"a mark before a later name", userText, orgText, sysText + bom + "SupportEmail=sys\n", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(user, c.user));
        ASSERT_TRUE(writeFile(org, c.org));
        ASSERT_TRUE(writeFile(sys, c.sys));
        // The user store is usable unless its own line leads the problem text.
        const bool usable = !c.problem.startsWith(userLine);
        {
            QSettingsStore s;
            EXPECT_EQ(s.problem(), c.problem);
            EXPECT_EQ(s.get(QStringLiteral("Deployment"), QStringLiteral("SupportPhone")), QStringLiteral("org"));
            EXPECT_EQ(s.save(QStringLiteral("Product Type"), QStringLiteral("B"), QStringLiteral("Other Printer")),
                      usable);
            EXPECT_EQ(s.flush(), QString());
        }
        // The organisation and system files are never written in any case.
        EXPECT_EQ(readFile(org), c.org);
        EXPECT_EQ(readFile(sys), c.sys);
        // An unusable user file must stay as written; the read-back checks are skipped.
        if (!usable) {
            EXPECT_EQ(readFile(user), c.user);
            continue;
        }
        // Saved as any store: the mark may go, the values stay.
        QSettingsStore s;
        EXPECT_EQ(s.problem(), c.problem);
        EXPECT_EQ(s.getAll(QStringLiteral("Product Type")),
                  (QList<QPair<QString, QString>>{{QStringLiteral("A"), QStringLiteral("MICR Printer")},
                                                  {QStringLiteral("B"), QStringLiteral("Other Printer")}}));
    }
}

// For each faulty text the store opened with and without a leading mark must give the same
// problem, the same values of both sections, refuse to save, and leave the file unchanged.
TEST(SettingsStore, AByteOrderMarkBeforeAFaultChangesNoValue)
{
    // The user's faulty store, with and without a mark: the values Qt reads of it, over the
    // system file's, the same message, and the file left as it was.
    ScratchConfigFolders cfg;
    const QString user = cfg.app(cfg.home()), sys = cfg.app(cfg.sys(1));
    ASSERT_TRUE(writeFile(sys, "[Deployment]\nWebURL=https://sys\nSupportPhone=sys\n"));
    const QString deployment = QStringLiteral("Deployment"), product = QStringLiteral("Product Type");
    const struct {
        const char *what;
        QByteArray text;
    } cases[] = {
        {"a line with no =", "[Deployment]\nWebURL=https://user\nhand-written note\n[Product%20Type]\nA=MICR Printer\n"},
        {"an unclosed quote", "[Deployment]\nWebURL=https://user\n[Product%20Type]\nA=\"MICR Printer\nB=1\n"},
        {"a name before any section", "WebURL=top\n[Deployment]\nWebURL=https://user\nnote\n"},
        {"a line carried on", "[Deployment]\nWebURL=https://user\\\n[Product%20Type]\nA=1\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString problem[2];
        // Indexed by mark, then by section: 0 for Deployment, 1 for Product Type.
        QList<QPair<QString, QString>> seen[2][2];
        for (const int marked : {0, 1}) {
            SCOPED_TRACE(marked ? "with a mark" : "without");
            const QByteArray text = (marked ? QByteArray("\xef\xbb\xbf") : QByteArray()) + c.text;
            ASSERT_TRUE(writeFile(user, text));
            {
                QSettingsStore s;
                problem[marked] = s.problem();
                seen[marked][0] = s.getAll(deployment);
                seen[marked][1] = s.getAll(product);
                EXPECT_FALSE(s.save(product, QStringLiteral("B"), QStringLiteral("Other Printer")));
                EXPECT_EQ(s.flush(), QString());
            }
            EXPECT_EQ(readFile(user), text);
        }
        EXPECT_TRUE(problem[0].startsWith(QStringLiteral("The settings file %1 could not be read;").arg(user)))
            << problem[0].toStdString();
        EXPECT_EQ(problem[1], problem[0]);
        EXPECT_EQ(seen[1][0], seen[0][0]);
        EXPECT_EQ(seen[1][1], seen[0][1]);
        // The user's web address, as Qt reads the text (a copy: Qt shares what it read of a path),
        // over the system file's.
        const QString plain = cfg.root() + QStringLiteral("/%1.ini").arg(&c - cases);
        ASSERT_TRUE(writeFile(plain, c.text));
        const QString url = QSettings(plain, QSettings::IniFormat).value(QStringLiteral("Deployment/WebURL")).toString();
        EXPECT_TRUE(url.startsWith(QStringLiteral("https://user"))) << url.toStdString();
        // The user's WebURL as Qt reads it wins over sys's, while SupportPhone, absent from the
        // user's text, comes from sys.
        EXPECT_TRUE(seen[1][0].contains({QStringLiteral("WebURL"), url}));
        EXPECT_TRUE(seen[1][0].contains({QStringLiteral("SupportPhone"), QStringLiteral("sys")}));
    }
}

// After 20 saved names, the section is rewritten with 300 long names into one free page; flush
// must name the path and the system's reason and leave the file's bytes untouched, also after the
// destructor's retry.
TEST(SettingsStore, FullDiskKeepsTheFileWholeAndSaysWhy)
{
    ZORV_REQUIRE_TMPFS(fs, 256);
    const QString ini = fs.path() + QStringLiteral("/zorv.ini");
    const QString section = QStringLiteral("Product Type");
    {
        QSettingsStore s(ini);
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(s.save(section, QStringLiteral("Printer %1").arg(i), QStringLiteral("MICR Printer")));
        ASSERT_EQ(s.flush(), QString());
    }
    const QByteArray before = readFile(ini);
    // Over 400 bytes, so the old file cannot have fitted in the space the failed rewrite had.
    ASSERT_GT(before.size(), 400);

    // The exit's rewrite of the section, bigger than the one free page.
    ASSERT_TRUE(fs.fillLeaving(1));
    {
        QSettingsStore s(ini);
        ASSERT_EQ(s.problem(), QString());
        ASSERT_TRUE(s.deleteSection(section));
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(s.save(section, QStringLiteral("Printer with a long queue name %1").arg(i), QStringLiteral("Other Printer")));
        const QString e = s.flush();
        EXPECT_TRUE(e.contains(ini)) << e.toStdString();
        EXPECT_TRUE(e.contains(QStringLiteral("No space left on device"))) << e.toStdString();
        EXPECT_TRUE(readFile(ini) == before);
    }  // the close tries again, silently, and also leaves the file whole
    EXPECT_TRUE(readFile(ini) == before);
    // Two entries: the store's file and the filler; no temporary or lock file is left.
    EXPECT_EQ(QDir(fs.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "only the file and the filler";
    // (Qt keeps the changes that failed for this path in its cache: read a copy.)
    const QString copy = fs.path() + QStringLiteral("/copy.ini");
    fs.release();
    ASSERT_TRUE(QFile::copy(ini, copy));
    QSettingsStore again(copy);
    // The copy holds the 20 names first saved and none of the 300.
    EXPECT_EQ(again.getAll(section).size(), 20);
}

TEST(SettingsStore, AFullDiskOrAFolderNobodyWritesIsToldWithTheSystemsReason)
{
    // No page left at all: Qt's own steps before the write (its lock file) fail.
    ZORV_REQUIRE_TMPFS(fs, 256);
    const QString ini = fs.path() + QStringLiteral("/zorv.ini");
    const QString section = QStringLiteral("Product Type");
    {
        QSettingsStore s(ini);
        ASSERT_TRUE(s.save(section, QStringLiteral("A"), QStringLiteral("MICR Printer")));
        ASSERT_EQ(s.flush(), QString());
    }
    const QByteArray before = readFile(ini);
    ASSERT_TRUE(fs.fillLeaving(0));
    {
        QSettingsStore s(ini);
        ASSERT_TRUE(s.save(section, QStringLiteral("B"), QStringLiteral("Other Printer")));
        const QString e = s.flush();
        // With nothing free the whole message is fixed: path, the system's reason, and that the
        // file keeps its settings.
        EXPECT_EQ(e, QStringLiteral("The settings could not be saved to %1: No space left on device. The file keeps the "
                                    "settings it had.").arg(ini));
    }
    EXPECT_TRUE(readFile(ini) == before);
    EXPECT_EQ(QDir(fs.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "only the file and the filler";

    // A new store in a read-only file system.
    ReadOnlyFolder ro;
    ASSERT_TRUE(ro.ok());
    const QString other = ro.path() + QStringLiteral("/zorv.ini");
    QSettingsStore s(other);
    ASSERT_TRUE(s.save(section, QStringLiteral("A"), QStringLiteral("MICR Printer")));
    const QString e = s.flush();
    // A new store's path on a read-only file system gets the same opening and the system's reason.
    EXPECT_TRUE(e.startsWith(QStringLiteral("The settings could not be saved to %1: ").arg(other))) << e.toStdString();
    EXPECT_TRUE(e.contains(QStringLiteral("Read-only file system"))) << e.toStdString();
}

TEST(SettingsStore, FileThatDoesNotReadBackWholeIsWarnedAboutAndNeverRewritten)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("s.ini"));
    const QByteArray cases[] = {
        // An unclosed quote: Qt reads the sections after it into the value.
        "[Folders%20Last]\nSecurity%20Options=\"/home/a/\n[Product%20Type]\nA=MICR Printer\n",
        // A backslash at a line end carries the next line into the value.
        "[Folders%20Last]\nx=a\\\n[Product%20Type]\nA=MICR Printer\n",
        // Lines Qt drops: no "=" outside quotes.
        "[Product%20Type]\nA=MICR Printer\nhand-written note\n",
        "[Product%20Type]\n# a note\nA=MICR Printer\n",
        "[Product%20Type]\nx\"=\"1\nA=MICR Printer\n",
        // A section without its bracket.
        "[Product%20Type\nA=MICR Printer\n",
    };
    // Each text fails to read back whole: problem() names the path, changes are refused, flush
    // reports nothing, and the bytes stay as written.
    for (const QByteArray &text : cases) {
        SCOPED_TRACE(text.constData());
        ASSERT_TRUE(writeFile(ini, text));
        {
            QSettingsStore s(ini);
            EXPECT_TRUE(s.problem().contains(ini)) << s.problem().toStdString();
            EXPECT_FALSE(s.deleteSection(QStringLiteral("Product Type")));
            EXPECT_FALSE(s.save(QStringLiteral("Product Type"), QStringLiteral("B"), QStringLiteral("Other Printer")));
            EXPECT_EQ(s.flush(), QString());
        }
        EXPECT_EQ(readFile(ini), text);
    }
    // What reads back whole: comments, blank lines, CR LF, quoted values with ";" and "=".
    for (const QByteArray &text : {QByteArray("; note\r\n\r\n[A]\r\nx=1 ; trailing note\r\ny=\"a;b=c\"\r\n"),
                                   QByteArray("[A]\nk=\"a\\\"b\"\n"), QByteArray()})
        EXPECT_TRUE(IniReadsBackWhole(text)) << text.constData();
}

TEST(SettingsStore, LongFilesAreCheckedAcrossTheReadersPieces)
{
    // The file is checked in pieces of 64 KiB: each construct is put so that every one of its
    // bytes, and the line end before it, meets the end of the first piece.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("s.ini"));
    // 64 << 10 is 65536 bytes.
    const qsizetype piece = 64 << 10;
    const auto filler = [](qsizetype size) {  // a section and a long comment, then a line end
        // "[Notes]\n;" is 9 bytes, then size - 10 spaces and a line end, so the filler is exactly
        // size bytes and the construct starts at byte offset.
        return "[Notes]\n;" + QByteArray(size - 10, ' ') + '\n';
    };
    const struct {
        QByteArray construct;
        bool whole;
    } cases[] = {
        {"x=\"open\nA=1\n", false},
        {"x=a\\\nA=1\n", false},
        {"x=a\\\r\nA=1\n", false},
        {"hand-written note\nA=1\n", false},
        {"x=\"a\\\"b\"\r\nA=1\r\n", true},
        {"; note \" =\r\n\r\n[B]\r\nA=1\r\n", true},
    };
    for (const auto &c : cases)
        for (qsizetype offset = piece - c.construct.size(); offset <= piece + 1; ++offset) {
            SCOPED_TRACE(testing::Message() << c.construct.constData() << " at " << offset);
            const QByteArray text = filler(offset) + c.construct;
            ASSERT_TRUE(writeFile(ini, text));
            QSettingsStore s(ini);
            EXPECT_EQ(s.problem().isEmpty(), c.whole) << s.problem().toStdString();
            EXPECT_EQ(IniReadsBackWhole(text), c.whole);
        }
    // A line longer than many pieces.
    const QByteArray value(40 * piece, 'v');
    // A 2621440-byte value, a CR LF line end and a last line without a line end must still read
    // whole.
    ASSERT_TRUE(writeFile(ini, "[Notes]\nlong=" + value + "\r\nshort=1"));
    QSettingsStore s(ini);
    EXPECT_EQ(s.problem(), QString());
    EXPECT_TRUE(s.get(QStringLiteral("Notes"), QStringLiteral("long")) == QString::fromLatin1(value));
}

TEST(SettingsStore, OpeningALargeStoreCostsAboutWhatQtsReadingCosts)
{
    // 16 MiB, most of it in a section the start does not read. Each round opens a fresh name of
    // the file (Qt keeps what it read of a path), once as the start opens the store and once
    // with Qt's own INI reading. A second parse of the whole store, or a check that grows faster
    // than the file, shows as a multiple.
    QTemporaryDir dir;
    QByteArray text = "[Product%20Type]\nA=MICR Printer\nB=Other Printer\n[Deployment]\nWebURL=https://x\n[Notes]\n";
    for (int i = 0; text.size() < (16 << 20); ++i)
        text += "note%20" + QByteArray::number(i) + "=\"a; b = c\" ; a comment\n";
    const QString file = dir.filePath(QStringLiteral("store.ini"));
    ASSERT_TRUE(writeFile(file, text));
    const auto name = [&](const char *kind, int round) {
        const QString n = dir.filePath(QStringLiteral("%1-%2.ini").arg(QLatin1String(kind)).arg(round));
        // Each name is a hard link to the same file, so every round reads a path Qt has not read
        // before.
        EXPECT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(n).constData()), 0);
        return n;
    };
    const auto openOurs = [](const QString &path) {
        QElapsedTimer t;
        t.start();
        {
            QSettingsStore s(path);
            EXPECT_EQ(s.problem(), QString());
            EXPECT_EQ(s.getAll(QStringLiteral("Product Type")).size(), 2);
            EXPECT_EQ(s.get(QStringLiteral("Deployment"), QStringLiteral("WebURL")), QStringLiteral("https://x"));
        }
        return t.elapsed();
    };
    const auto openQts = [](const QString &path) {
        QElapsedTimer t;
        t.start();
        {
            QSettings q(path, QSettings::IniFormat);
            q.beginGroup(QStringLiteral("Product Type"));
            EXPECT_EQ(q.childKeys().size(), 2);
            q.endGroup();
            EXPECT_EQ(q.value(QStringLiteral("Deployment/WebURL")).toString(), QStringLiteral("https://x"));
        }
        return t.elapsed();
    };
    // The best of five rounds, in turns, after one of each to warm the memory up: how fast
    // fresh memory comes differs from round to round on a busy machine.
    qint64 ours = openOurs(name("ours", 0)), qts = openQts(name("qt", 0));
    // The warm-up times are dropped; only the five rounds count.
    ours = qts = std::numeric_limits<qint64>::max();
    for (int round = 1; round <= 5; ++round) {
        const QString a = name("ours", round), b = name("qt", round);
        // The order alternates so neither reader always runs second.
        if (round % 2) {
            ours = std::min(ours, openOurs(a));
            qts = std::min(qts, openQts(b));
        } else {
            qts = std::min(qts, openQts(b));
            ours = std::min(ours, openOurs(a));
        }
    }
    RecordProperty("ours_ms", int(ours));
    RecordProperty("qt_ms", int(qts));
    // Qt at 200 ms allows up to 3 × 200 + 100 = 700 ms.
    EXPECT_LE(ours, 3 * qts + 100) << ours << " ms against Qt's " << qts << " ms";
}

TEST(SettingsStore, HandWrittenUtf8PrinterNamesKeepTheirTypes)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("s.ini"));
    const QString section = QStringLiteral("Product Type");
    ASSERT_TRUE(writeFile(ini, "[Product%20Type]\nS\xc3\xbc" "d_Drucker=MICR Printer\n"));
    {
        QSettingsStore s(ini);
        ASSERT_EQ(s.problem(), QString());
        const auto all = s.getAll(section);
        ASSERT_EQ(all.size(), 1);
        EXPECT_EQ(all.at(0), qMakePair(QStringLiteral("S\u00fcd_Drucker"), QStringLiteral("MICR Printer")));
        // The exit rewrites the section from the names read.
        ASSERT_TRUE(s.deleteSection(section));
        ASSERT_TRUE(s.save(section, all.at(0).first, all.at(0).second));
        ASSERT_EQ(s.flush(), QString());
    }
    QSettingsStore s(ini);
    EXPECT_EQ(s.getAll(section), (QList<QPair<QString, QString>>{{QStringLiteral("S\u00fcd_Drucker"), QStringLiteral("MICR Printer")}}));
}

} // namespace
