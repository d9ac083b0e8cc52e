// The wizard's profile and list files, on real files in a fresh program folder.
#include "clientProfiles.h"
#include "doubles.h"
#include "files.h"
#include "modUtilCrypt.h"
#include "tmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace clientprofiles;

// Returns the file's bytes, or the marker "<unreadable>" when it cannot be opened, so a missing
// file never matches an expected empty QByteArray.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Creates or truncates the file with exactly these bytes; a failed ASSERT here only leaves this
// helper, and the calling test then goes on.
void putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Gives the permission bits with setuid, setgid and sticky kept (mask 07777), or -1 when stat
// fails, so a missing path never equals 0600 or 0700.
int mode(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The plain text of a scrambled file: the closing CR LF off, then unscrambled.
QByteArray decoded(const QByteArray &bytes)
{
    // EXPECT rather than ASSERT because the helper returns a value; the last two bytes are dropped
    // whether or not they were CR LF.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    return DecryptString(bytes.chopped(2));
}

// What the pages hold right after "New Client" with nothing typed; the two passwords typed.
ClientProfile untouched()
{
    // The five sequential fields start as NoChange; every other text field keeps its default empty
    // value, and the first test shows setOptions(false, false) written as the False values of the
    // last two records.
    ClientProfile p;
    p.field = p.position = p.length = p.prevCheckNum = p.savePeriod = NoChange;
    p.portNumber = QStringLiteral("110");
    p.devicePassword = QStringLiteral("current1");
    p.newPassword = QStringLiteral("next2");
    p.setOptions(false, false);
    return p;
}

// Each test gets a fresh TestContext; save() passes the fixture's list by reference, so the tests
// read it afterwards to see whether WriteClientProfile appended the client.
class ClientProfiles : public ::testing::Test {
protected:
    // An empty error string means the folder was made; the fixture stops before any test body if
    // it was not.
    void SetUp() override { ASSERT_EQ(MakeOwnerOnlyFolder(userData()), QString()); }
    QString userData() const { return t.ctx.state.UserDataDir; }
    QString listPath() const { return ClientListPath(userData()); }
    // whole tells WriteClientProfile whether the client list was read whole when the wizard
    // opened; the default is true.
    ProfileWriteResult save(const QString &name, const ClientProfile &p, bool whole = true)
    {
        return WriteClientProfile(userData(), name, p, list, whole, t.random);
    }
    TestContext t;
    // Mirrors the client box: it starts with only the NewClient entry, as a freshly created list
    // file holds.
    QStringList list{NewClient};
};

TEST_F(ClientProfiles, NewClientWithNothingTypedWritesTheFifteenRecordsWithoutTheCardPasswords)
{
    // The folder is deleted first, so the save must create it again, and the mode check further
    // down shows it is made owner-only.
    QDir(userData()).removeRecursively();
    const ProfileWriteResult r = save(QStringLiteral("Acme"), untouched());
    ASSERT_EQ(r.profileError, QString());
    EXPECT_TRUE(r.added);
    EXPECT_TRUE(r.listWritten);
    EXPECT_EQ(r.listError, QString());

    const QString path = userData() + QStringLiteral("/Acme");
    // KWDP and KWNP are written empty although both card passwords were typed; KWSP carries the
    // 110 typed for the port.
    EXPECT_EQ(decoded(fileBytes(path)),
              QByteArray("[ZORVPSF,v1.0]\r\n"
                         "{{KWFN|(no change)}}{{KWPN|(no change)}}{{KWLN|(no change)}}{{KWCN|(no change)}}"
                         "{{KWHO|(no change)}}{{KWSN|}}{{KWUN|}}{{KWUP|}}{{KWSP|110}}{{KWIP|}}{{KWDN|}}{{KWDP|}}"
                         "{{KWNP|}}{{KWDV|False}}{{KWEV|False}}"));
    EXPECT_EQ(mode(path), 0600);
    EXPECT_EQ(mode(userData()), 0700);
    // Each list line, the last one too, ends in CR LF.
    EXPECT_EQ(fileBytes(listPath()), QByteArray("New Client\r\nAcme\r\n"));
    EXPECT_EQ(list, (QStringList{NewClient, QStringLiteral("Acme")}));
}

TEST_F(ClientProfiles, ProfileReadsBackWithThePopPasswordAndEmptyCardPasswords)
{
    ClientProfile p = untouched();
    p.field = QStringLiteral("4");
    p.prevCheckNum = QStringLiteral("12:99");
    p.emailServer = QStringLiteral("pop.example.com");
    p.accountUser = QStringLiteral("checks");
    p.accountPassword = QStringLiteral("pop pass");
    p.ipAddress = QStringLiteral("10.0.0.7");
    p.userName = QStringLiteral("admin");
    p.setOptions(false, true);
    // Leading and trailing spaces and the comma stay in the name, and the file name below matches
    // it character for character.
    const QString name = QStringLiteral(" Bank, Inc. ");
    ASSERT_EQ(save(name, p).profileError, QString());

    const ClientList read = ReadClientList(userData());
    EXPECT_TRUE(read.readWhole);
    EXPECT_EQ(read.entries, (QStringList{NewClient, name}));
    const QString path = ClientProfilePath(userData(), read.entries.at(1));
    ASSERT_EQ(path, userData() + QStringLiteral("/ Bank, Inc. "));
    const ProfileRead back = ReadClientProfile(path);
    ASSERT_EQ(back.status, ReadStatus::Ok);
    // The reread profile must equal what was saved with only the two card passwords emptied; the
    // loop walks every field through its pointer to member and names its key on failure.
    ClientProfile expected = p;
    expected.devicePassword.clear();
    expected.newPassword.clear();
    for (const ClientProfile::Field &f : ClientProfile::fields())
        EXPECT_EQ(back.profile.*f.value, expected.*f.value) << f.key;
}

// The list order is the order of first saves, not sorted.
TEST_F(ClientProfiles, TheListKeepsTheOrderOfFirstSavesAndOneLinePerClient)
{
    ClientProfile p = untouched();
    for (const char *name : {"Zeta", "Alpha", "Mid"})
        ASSERT_TRUE(save(QLatin1String(name), p).added);
    p.field = QStringLiteral("7");
    // Saving a listed name again replaces its profile and adds no line.
    const ProfileWriteResult again = save(QStringLiteral("Alpha"), p);
    ASSERT_EQ(again.profileError, QString());
    EXPECT_FALSE(again.added);
    EXPECT_EQ(fileBytes(listPath()), QByteArray("New Client\r\nZeta\r\nAlpha\r\nMid\r\n"));
    EXPECT_EQ(ReadClientProfile(userData() + QStringLiteral("/Alpha")).profile.field, QStringLiteral("7"));

    // A profile deleted by hand while listed: the next save recreates it, and the list keeps
    // its one line.
    ASSERT_TRUE(QFile::remove(userData() + QStringLiteral("/Zeta")));
    // The save is not an add since the name is listed, yet the list is still rewritten, with the
    // same three names.
    const ProfileWriteResult recreated = save(QStringLiteral("Zeta"), p);
    ASSERT_EQ(recreated.profileError, QString());
    EXPECT_FALSE(recreated.added);
    EXPECT_TRUE(recreated.listWritten);
    EXPECT_TRUE(QFileInfo::exists(userData() + QStringLiteral("/Zeta")));
    EXPECT_EQ(fileBytes(listPath()), QByteArray("New Client\r\nZeta\r\nAlpha\r\nMid\r\n"));
    EXPECT_EQ(list, (QStringList{NewClient, "Zeta", "Alpha", "Mid"}));
}

// Three refusals: a plain file that is not listed, and a folder and a symbolic link that are
// listed but are not regular profile files.
TEST_F(ClientProfiles, NeverReplacesAFileThatIsNotAListedClientsProfile)
{
    ASSERT_TRUE(QDir().mkpath(userData() + QStringLiteral("/Folder")));
    putFile(userData() + QStringLiteral("/notes.txt"), "mine");
    const QString outside = t.tempDir + QStringLiteral("/outside.txt");
    putFile(outside, "keep");
    ASSERT_TRUE(QFile::link(outside, userData() + QStringLiteral("/Linked")));
    putFile(listPath(), "New Client\r\nFolder\r\nLinked\r\n");
    // The list is read from the file just written, so Folder and Linked count as listed clients.
    list = ReadClientList(userData()).entries;

    for (const char *name : {"notes.txt", "Folder", "Linked"}) {
        const ProfileWriteResult r = save(QLatin1String(name), untouched());
        EXPECT_TRUE(r.profileError.contains(QStringLiteral("is not the profile of a listed client"))) << name;
        EXPECT_FALSE(r.added) << name;
    }
    // The file that was refused and the one the link points to keep their bytes.
    EXPECT_EQ(fileBytes(userData() + QStringLiteral("/notes.txt")), QByteArray("mine"));
    EXPECT_EQ(fileBytes(outside), QByteArray("keep"));
    EXPECT_EQ(fileBytes(listPath()), QByteArray("New Client\r\nFolder\r\nLinked\r\n"));
    EXPECT_EQ(list.size(), 3);
}

TEST_F(ClientProfiles, AListNotReadWholeIsNeverRewrittenAndTakesNoNewClient)
{
    putFile(listPath(), "New Client\r\nOld\r\n");
    // Passing false for whole: a name not yet listed is refused before any file is written.
    const ProfileWriteResult r = save(QStringLiteral("New one"), untouched(), false);
    EXPECT_EQ(r.profileError, QStringLiteral("the client list \"%1\" was not read whole when the wizard opened and "
                                             "cannot take the client, so the profile was not kept")
                                  .arg(listPath()));
    EXPECT_FALSE(QFileInfo::exists(userData() + QStringLiteral("/New one")));
    EXPECT_FALSE(r.added);
    EXPECT_FALSE(r.listWritten);
    EXPECT_EQ(list, QStringList{NewClient});
    EXPECT_EQ(fileBytes(listPath()), QByteArray("New Client\r\nOld\r\n"));
}

TEST_F(ClientProfiles, AFailedProfileWriteAddsNothingAndLeavesTheListAlone)
{
    putFile(listPath(), "New Client\r\n");
    ClientProfile p = untouched();
    // "}}" would end the record early, so the write is refused and the error names the record key.
    p.accountPassword = QStringLiteral("a}}b");  // would not read back
    ProfileWriteResult r = save(QStringLiteral("Acme"), p);
    EXPECT_TRUE(r.profileError.contains(QStringLiteral("KWUP")));
    EXPECT_FALSE(QFileInfo::exists(userData() + QStringLiteral("/Acme")));

    // A name holding a path separator is refused, and no file appears in the folder above.
    r = save(QStringLiteral("../Acme"), untouched());
    EXPECT_FALSE(r.profileError.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(t.tempDir + QStringLiteral("/Acme")));

    ReadOnlyFolder readOnly;
    ASSERT_TRUE(readOnly.ok());
    // Even when the write fails, the result still carries the path the profile would have had.
    r = WriteClientProfile(readOnly.path(), QStringLiteral("Acme"), untouched(), list, true, t.random);
    EXPECT_FALSE(r.profileError.isEmpty());
    EXPECT_EQ(r.path, readOnly.path() + QStringLiteral("/Acme"));
    EXPECT_FALSE(r.added);

    // No failed save appends to the list or rewrites the list file.
    EXPECT_EQ(list, QStringList{NewClient});
    EXPECT_EQ(fileBytes(listPath()), QByteArray("New Client\r\n"));
}

TEST_F(ClientProfiles, ANewClientIsSavedOnlyWithItsLineInTheList)
{
    // Whatever is at the list path cannot be opened as a file, so the list cannot be written.
    ASSERT_TRUE(QDir().mkpath(listPath()));  // a folder where the list should be
    ProfileWriteResult r = save(QStringLiteral("Acme"), untouched());
    // A new client needs its line in the list, so when the list cannot be written the profile is
    // not left behind, and the system's reason is given in parentheses.
    EXPECT_EQ(
        r.profileError,
        QStringLiteral("the client list \"%1\" could not be written (Is a directory), so the profile was not kept")
            .arg(listPath()));
    EXPECT_FALSE(r.added);
    EXPECT_FALSE(r.listWritten);
    EXPECT_FALSE(QFileInfo::exists(userData() + QStringLiteral("/Acme")));
    EXPECT_EQ(list, QStringList{NewClient});

    // Once the list can be written, the next save lists the client.
    ASSERT_TRUE(QDir(listPath()).removeRecursively());
    // The same name now goes through as a new client.
    r = save(QStringLiteral("Acme"), untouched());
    ASSERT_EQ(r.profileError, QString());
    EXPECT_TRUE(r.added);
    EXPECT_EQ(fileBytes(listPath()), QByteArray("New Client\r\nAcme\r\n"));
}

TEST_F(ClientProfiles, ADiskWithRoomForTheProfileOnlyKeepsNeither)
{
    // The macro gives a small tmpfs in fs, or skips the test where none can be mounted.
    ZORV_REQUIRE_TMPFS(fs, 256);
    const QString dir = fs.path() + QStringLiteral("/UserData");
    ASSERT_EQ(MakeOwnerOnlyFolder(dir), QString());
    // A list too long for the room left, a profile that fits.
    QStringList entries{NewClient};
    // About two thousand long names make the rewritten list far larger than the profile.
    for (int i = 0; i < 2000; ++i)
        entries << QStringLiteral("Client with a long name %1").arg(i);
    ASSERT_EQ(WriteClientList(dir, entries), QString());
    const QByteArray before = fileBytes(ClientListPath(dir));
    // Leaves too little room for the rewritten list, as the comment above says.
    ASSERT_TRUE(fs.fillLeaving(2));
    const ProfileWriteResult r = WriteClientProfile(dir, QStringLiteral("Acme"), untouched(), entries, true, t.random);
    EXPECT_EQ(r.profileError,
              QStringLiteral("the client list \"%1\" could not be written (No space left on device), so "
                             "the profile was not kept")
                  .arg(ClientListPath(dir)));
    EXPECT_FALSE(r.added);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/Acme")));
    // The failed rewrite leaves the old list file byte for byte as it was.
    EXPECT_EQ(fileBytes(ClientListPath(dir)), before);
    // The caller's entries are not appended when the list write fails.
    EXPECT_EQ(entries.size(), 2001);
}

// Unlike a new client, a listed client is saved even when the list cannot be rewritten; the
// failure comes back in listError, not profileError.
TEST_F(ClientProfiles, AListedClientIsSavedAndTheListNotRewrittenIsTold)
{
    // Listed, its file deleted by hand; a folder where the list should be.
    list << QStringLiteral("Acme");
    ASSERT_TRUE(QDir().mkpath(listPath()));
    const ProfileWriteResult r = save(QStringLiteral("Acme"), untouched());
    EXPECT_EQ(r.profileError, QString());
    EXPECT_TRUE(QFileInfo::exists(userData() + QStringLiteral("/Acme")));
    EXPECT_FALSE(r.added);
    EXPECT_FALSE(r.listWritten);
    // listError is a whole sentence with a capital and a full stop, while the profileError texts
    // above are lowercase clauses.
    EXPECT_EQ(r.listError,
              QStringLiteral("The client list \"%1\" could not be rewritten: Is a directory.").arg(listPath()));
    EXPECT_EQ(list, (QStringList{NewClient, "Acme"}));
}

TEST_F(ClientProfiles, AProfileOnAReadOnlyMountGivesTheSystemsReason)
{
    ZORV_REQUIRE_TMPFS(fs, 256);
    const QString dir = fs.path() + QStringLiteral("/UserData");
    QStringList names{NewClient};
    // The UserData folder does not exist yet; the first save creates it.
    ASSERT_EQ(WriteClientProfile(dir, QStringLiteral("Acme"), untouched(), names, true, t.random).profileError,
              QString());
    const QByteArray before = fileBytes(dir + QStringLiteral("/Acme"));
    ASSERT_TRUE(fs.setReadOnly(true));
    ClientProfile p = untouched();
    p.field = QStringLiteral("7");
    // On a read-only mount the error is only the system's own text, and the earlier profile is
    // left untouched.
    EXPECT_EQ(WriteClientProfile(dir, QStringLiteral("Acme"), p, names, true, t.random).profileError,
              QStringLiteral("Read-only file system"));
    ASSERT_TRUE(fs.setReadOnly(false));
    EXPECT_EQ(fileBytes(dir + QStringLiteral("/Acme")), before);
}

// Each name is checked both by IsValidClientName and by ClientProfilePath, which must give the
// empty string for an invalid name and dir/name for a valid one.
TEST(ClientNames, RuleAndPaths)
{
    const QString dir = QStringLiteral("/p/UserData");
    // The cases show the reserved names matched exactly ("new client" passes while "New Client"
    // does not), dot-only names of three dots allowed, and a length limit of 248 bytes in the file
    // name.
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        {QStringLiteral("Acme"), true},
        {QStringLiteral(" Bank, Inc. "), true},
        {QStringLiteral("a.b"), true},
        {QStringLiteral("..."), true},
        {QStringLiteral("new client"), true},
        {QStringLiteral("Caf\u00e9 \u20ac"), true},
        {QString(248, QLatin1Char('a')), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("New Client"), false},
        {QStringLiteral("ProfileList.lst"), false},
        {QStringLiteral("SeqDefault.def"), false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("a\tb"), false},
        {QStringLiteral("a\rb"), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
        {QStringLiteral("a\x7f"), false},
        {QStringLiteral("a\u0081"), false},
        {QStringLiteral("\u4e2d"), false},
        {QString(249, QLatin1Char('a')), false},
        {QString(124, QChar(0xe9)), true},   // two bytes each in the file name: 248
        {QString(125, QChar(0xe9)), false},  // 250
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsValidClientName(c.name), c.valid) << c.name.toStdString();
        // An invalid name never yields a path, so a caller that checks for the empty string can
        // never write outside dir.
        EXPECT_EQ(ClientProfilePath(dir, c.name), c.valid ? dir + QLatin1Char('/') + c.name : QString())
            << c.name.toStdString();
    }
    // A trailing slash on the folder is accepted; the folder itself, a nested file, a ".." step, a
    // sibling and "." are all rejected.
    EXPECT_TRUE(IsFileDirectlyInside(dir, dir + QStringLiteral("/x")));
    EXPECT_TRUE(IsFileDirectlyInside(dir + QLatin1Char('/'), dir + QStringLiteral("/x")));
    for (const char *path : {"/p/UserData", "/p/UserData/", "/p/UserData/a/x", "/p/UserData/../x", "/p/x", "/p/UserData/."})
        EXPECT_FALSE(IsFileDirectlyInside(dir, QLatin1String(path))) << path;
}

TEST(ClientNames, TheMessageText)
{
    // The message text is compared exactly, including the CR that splits its two sentences.
    EXPECT_EQ(InvalidNameMessage,
              QStringLiteral("Please enter a valid client name.\rA client name cannot hold \"/\", \"\\\" or control "
                             "characters, and cannot be \"New Client\" or \"ProfileList.lst\"."));
    EXPECT_EQ(Title, QStringLiteral("Bank Profile"));
}

TEST(ClientListLines, EachLineWholeWhateverEndsIt)
{
    const QString longLine(100000, QLatin1Char('x'));
    const struct {
        QByteArray bytes;
        QStringList entries;
    } cases[] = {
        {"New Client\r\nA, B\r\n", {"New Client", "A, B"}},
        {"New Client\rA\nB\r\n\r\n C \r\nlast", {"New Client", "A", "B", "", " C ", "last"}},
        {"\r\r", {"", ""}},
        {"A\r\r\n\n", {"A", "", ""}},
        {"", {}},
        {"\r\n", {""}},
        {"\x80\x81\xff\xe9\r\n", {QStringLiteral("\u20ac\u0081\u00ff\u00e9")}},
        {QByteArray("a\tb\0c\r\n", 7), {QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c")}},
        {longLine.toLatin1(), {longLine}},
    };
    for (const auto &c : cases) {
        const QStringList got = ParseClientList(c.bytes);
        EXPECT_EQ(got, c.entries) << c.bytes.left(40).toStdString();
        // Writing the parsed entries and parsing them again must give the same list, so no entry
        // is changed on the way back.
        EXPECT_EQ(ParseClientList(ClientListBytes(got)), got) << c.bytes.left(40).toStdString();
    }
    // Every byte but CR and LF comes back as it was.
    QByteArray all;
    // Every byte value except CR and LF makes one line that writes back unchanged, with a single
    // CR LF added at the end.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(char(b));
    EXPECT_EQ(ClientListBytes(ParseClientList(all)), all + "\r\n");
}

TEST_F(ClientProfiles, TheListIsCreatedWhenMissingAndReadWhole)
{
    // With the folder gone, reading the list creates both the folder (owner-only) and a list
    // holding only New Client.
    QDir(userData()).removeRecursively();
    ClientList read = ReadClientList(userData());
    EXPECT_EQ(read.entries, QStringList{NewClient});
    EXPECT_TRUE(read.readWhole);
    EXPECT_EQ(read.error, QString());
    EXPECT_EQ(fileBytes(listPath()), QByteArray("New Client\r\n"));
    EXPECT_EQ(mode(userData()), 0700);

    // An existing empty list offers only New Client and counts as read whole, but the file is not
    // rewritten.
    putFile(listPath(), "");
    read = ReadClientList(userData());
    EXPECT_EQ(read.entries, QStringList{NewClient});
    EXPECT_TRUE(read.readWhole);
    EXPECT_EQ(fileBytes(listPath()), QByteArray());
}

TEST_F(ClientProfiles, AListThatCannotBeReadOffersNewClientAndSaysWhy)
{
    putFile(listPath(), "New Client\r\nA\r\n");
    // The hook makes reads report the given error; it is cleared right after so that later reads
    // are not affected.
    SetReadFaultHook([](const QString &) { return QStringLiteral("Input/output error"); });
    ClientList read = ReadClientList(userData());
    SetReadFaultHook({});
    EXPECT_EQ(read.entries, QStringList{NewClient});
    EXPECT_FALSE(read.readWhole);
    EXPECT_EQ(read.error, QStringLiteral("The client list \"%1\" could not be read: Input/output error.").arg(listPath()));

    QFile::remove(listPath());
    // A folder at the list path is reported with its own reason.
    ASSERT_TRUE(QDir().mkpath(listPath()));
    read = ReadClientList(userData());
    EXPECT_FALSE(read.readWhole);
    EXPECT_EQ(read.error, QStringLiteral("The client list \"%1\" could not be read: it is a folder, not a file.").arg(listPath()));
    QDir(listPath()).removeRecursively();

    {
        QFile huge(listPath());
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // One byte past MaxSettingsFileSize is enough to be refused; resize makes the file without
        // writing its contents.
        ASSERT_TRUE(huge.resize(MaxSettingsFileSize + 1));
    }
    read = ReadClientList(userData());
    EXPECT_FALSE(read.readWhole);
    EXPECT_TRUE(read.error.endsWith(QStringLiteral("the file is larger than 16 MiB.")));

    ReadOnlyFolder readOnly;
    ASSERT_TRUE(readOnly.ok());
    // When a missing list cannot be created, New Client is still offered and the error says
    // "created", not "read".
    read = ReadClientList(readOnly.path());
    EXPECT_EQ(read.entries, QStringList{NewClient});
    EXPECT_FALSE(read.readWhole);
    EXPECT_TRUE(read.error.startsWith(QStringLiteral("The client list \"%1\" could not be created: ")
                                          .arg(ClientListPath(readOnly.path()))));
}

TEST_F(ClientProfiles, AListOfTooManyLinesIsNotReadAndNoSaveMakesOne)
{
    // At the limit, counted by every kind of line end, the list is read whole.
    const qsizetype rest = MaxListEntries - 4;
    // Counting lines: "New Client", "A" and "B" are three, the first LF ends "C", the other rest -
    // 1 LFs give empty lines, and "last" is one more, so rest + 4 equals MaxListEntries.
    const QByteArray atLimit = "New Client\r\nA\rB\nC" + QByteArray(rest, '\n') + "last";
    putFile(listPath(), atLimit);
    ClientList read = ReadClientList(userData());
    EXPECT_TRUE(read.readWhole) << read.error.toStdString();
    EXPECT_EQ(read.entries.size(), MaxListEntries);

    // One line more (empty lines cost the client box as much as names): not read, left as it is.
    putFile(listPath(), atLimit + "\r\n\r\n");
    read = ReadClientList(userData());
    EXPECT_FALSE(read.readWhole);
    EXPECT_EQ(read.entries, QStringList{NewClient});
    EXPECT_EQ(read.error, QStringLiteral("The client list \"%1\" could not be read: it holds more than %2 lines.")
                              .arg(listPath())
                              .arg(MaxListEntries));
    // A list refused for its size is left exactly as it was on disk.
    EXPECT_EQ(fileBytes(listPath()), atLimit + "\r\n\r\n");

    // A full list takes no new client; a listed client's profile is still replaced.
    list = ParseClientList(atLimit);
    // A full list refuses a new name, and the error gives the limit.
    ProfileWriteResult r = save(QStringLiteral("One more"), untouched());
    EXPECT_TRUE(r.profileError.contains(QString::number(MaxListEntries))) << r.profileError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(userData() + QStringLiteral("/One more")));
    EXPECT_EQ(list.size(), MaxListEntries);
    // A listed client's existing file is replaced, and the list is rewritten at the same size.
    putFile(userData() + QStringLiteral("/A"), "old");
    r = save(QStringLiteral("A"), untouched());
    EXPECT_EQ(r.profileError, QString());
    EXPECT_TRUE(r.listWritten);
    EXPECT_EQ(list.size(), MaxListEntries);
}

QByteArray scrambled(const QByteArray &plain)
{
    // A fixed random sequence makes the scrambled bytes the same on every run; the CR LF is added
    // as on a saved file.
    SequenceRandom random({5, 200, 31});
    return EncryptString(plain, random) + "\r\n";
}

TEST(ClientProfileReader, BadAndForeignFiles)
{
    // The scramble table is set up before anything is scrambled or unscrambled.
    InitCryptTable();
    const QByteArray good = scrambled(
        "[ZORVPSF,v1.0]\r\n{{KWFN|3}}{{KWPN|12}}{{KWLN|6}}{{KWCN|100}}{{KWHO|2}}{{KWSN|pop}}{{KWUN|u}}{{KWUP|p}}"
        "{{KWSP|110}}{{KWIP|10.0.0.1}}{{KWDN|admin}}{{KWDP|}}{{KWNP|}}{{KWDV|False}}{{KWEV|True}}");
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 37 + 11) & 0xFF));

    // Empty input, random bytes, unscrambled text and a wrong version tag are each WrongFile; the
    // right tag with no records is Corrupt instead.
    EXPECT_EQ(ParseClientProfile(QByteArray()).status, ReadStatus::WrongFile);
    EXPECT_EQ(ParseClientProfile(binary).status, ReadStatus::WrongFile);
    EXPECT_EQ(ParseClientProfile("[ZORVPSF,v1.0]\r\n{{KWFN|3}}").status, ReadStatus::WrongFile);  // not scrambled
    EXPECT_EQ(ParseClientProfile(scrambled("[ZORVPSF,v1.0]\r\n")).status, ReadStatus::Corrupt);
    EXPECT_EQ(ParseClientProfile(scrambled("[ZORVPSF,v1.1]\r\n{{KWFN|3}}")).status, ReadStatus::WrongFile);

    // Cut in the middle: what is whole is read, the rest is empty.
    const ProfileRead cut = ParseClientProfile(good.left(good.size() / 2));
    ASSERT_EQ(cut.status, ReadStatus::Ok);
    EXPECT_EQ(cut.profile.field, QStringLiteral("3"));
    EXPECT_EQ(cut.profile.enable, QString());

    // Another window's file with the same tag: fifteen empty values.
    const ProfileRead nsf = ParseClientProfile(scrambled(
        "[ZORVPSF,v1.0]\r\n{{HPIP|10.0.0.5}}{{HPUN|admin}}{{HPUP|}}{{HPPW|}}{{HPCD|False}}{{HPCE|True}}"));
    ASSERT_EQ(nsf.status, ReadStatus::Ok);
    for (const ClientProfile::Field &f : ClientProfile::fields())
        EXPECT_EQ(nsf.profile.*f.value, QString()) << f.key;

    const ProfileRead ok = ParseClientProfile(good);
    ASSERT_EQ(ok.status, ReadStatus::Ok);
    EXPECT_EQ(ok.profile.ipAddress, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(ok.profile.enable, QStringLiteral("True"));
}

TEST(ClientProfileReader, ValuesFromFilesFollowTheBoxesRules)
{
    InitCryptTable();
    // Text before the tag is skipped, and the tag is still found.
    const ProfileRead r = ParseClientProfile(scrambled(
        "garbage [ZORVPSF,v1.0]\r\n"
        "{{KWPN|<esc>}}{{KWFN|12:3}}{{KWFN|9}}{{KWLN|1\r2}}{{KWCN|(no change)}}{{KWHO|}}"  // KWHO empty, not missing
        "{{KWSN|pop}}x}}{{KWUN|a\nb}}{{KWUP|pw\x7f}}{{KWSP|995}}"
        "{{KWIP|10.0.0.1}}{{KWDN|admin\r\nsave}}{{KWDP|old}}{{KWNP|older}}{{KWDV|1}}{{KWEV|}}"));
    ASSERT_EQ(r.status, ReadStatus::Ok);
    const ClientProfile &p = r.profile;
    // KWFN appears twice; the first value wins, and "12:3" is kept as it was.
    EXPECT_EQ(p.field, QStringLiteral("12:3"));       // the first occurrence
    EXPECT_EQ(p.position, NoChange);                  // not digits
    EXPECT_EQ(p.length, NoChange);                    // a control character in a sequential value
    EXPECT_EQ(p.prevCheckNum, NoChange);
    // An empty KWHO gives an empty box, not NoChange.
    EXPECT_EQ(p.savePeriod, QString());
    // "pop}}x}}" is cut at its first "}}", so only "pop" is kept.
    EXPECT_EQ(p.emailServer, QStringLiteral("pop"));  // cut at the first "}}"
    // Non-sequential values holding a control character, such as the LF, the 0x7F or the CR LF
    // here, come back empty.
    EXPECT_EQ(p.accountUser, QString());              // a control character: missing
    EXPECT_EQ(p.accountPassword, QString());
    EXPECT_EQ(p.portNumber, QStringLiteral("995"));
    EXPECT_EQ(p.userName, QString());                 // no line ever reaches the card
    EXPECT_EQ(p.devicePassword, QStringLiteral("old"));  // an older profile's passwords are read
    EXPECT_EQ(p.newPassword, QStringLiteral("older"));
    // KWDV keeps its raw text "1"; ProfileTruthValue below gives it a meaning.
    EXPECT_EQ(p.disable, QStringLiteral("1"));

    // A missing sequential record empties its box; it is not "(no change)".
    const ProfileRead missing = ParseClientProfile(scrambled("[ZORVPSF,v1.0]\r\n{{KWSN|pop}}"));
    ASSERT_EQ(missing.status, ReadStatus::Ok);
    EXPECT_EQ(missing.profile.field, QString());
}

TEST_F(ClientProfiles, AProfileThatCannotBeReadIsToldWithItsPath)
{
    const QString path = userData() + QStringLiteral("/Huge");
    {
        QFile huge(path);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(MaxSettingsFileSize + 1));
    }
    // A profile over MaxSettingsFileSize is Unreadable, not WrongFile, and the error carries its
    // path.
    ProfileRead r = ReadClientProfile(path);
    EXPECT_EQ(r.status, ReadStatus::Unreadable);
    EXPECT_EQ(r.error, QStringLiteral("The client profile \"%1\" could not be read: the file is larger than 16 MiB.").arg(path));
    // A missing profile is Unreadable too, and has its own reason.
    r = ReadClientProfile(userData() + QStringLiteral("/Gone"));
    EXPECT_EQ(r.status, ReadStatus::Unreadable);
    EXPECT_TRUE(r.error.endsWith(QStringLiteral(": the file does not exist.")));
}

TEST(ClientProfileOptions, TruthValues)
{
    const struct {
        const char *text;
        std::optional<bool> value;
    } cases[] = {{"True", true}, {"tRUE", true}, {"False", false}, {"FALSE", false}, {"1", true}, {"-1", true},
                 {"0", false},   {"0.0", false}, {"2.5", true},     {"abc", std::nullopt}, {"", std::nullopt},
                 {"nan", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(ProfileTruthValue(QLatin1String(c.text)), c.value) << c.text;
}

}  // namespace
