// Start-up: command line, "-ROPSF", folder paths, fixed strings and command lists.
#include "doubles.h"
#include "modConstants.h"
#include "modMain.h"

#include <gtest/gtest.h>

namespace {

// One row of the redirect table: the words given to Main, then the printer, screen and file flags
// expected in RedirectOutput afterwards.
struct SwitchCase {
    QStringList args;
    bool printer, screen, file;
};

TEST(StartUp, RedirectSwitchTable)
{
    // Traced from the rows: with no switch only the printer flag is on. A word holding "-RO" in
    // any case sets the three flags from whether each of the next three letters is upper case, so
    // "-ROpSf" gives false, true, false. The switch also counts inside a longer word. Only the
    // first word that holds it is read. "-ROPS" has no third letter and keeps the default.
    const SwitchCase cases[] = {
        {{}, true, false, false},
        {{"-ROPSF"}, true, true, true},
        {{"-ropsf"}, false, false, false},
        {{"-ROpSf"}, false, true, false},
        {{"-roPSF"}, true, true, true},
        {{"-ROpsF"}, false, false, true},
        {{"x-ROPsfy"}, true, false, false},          // inside a longer word
        {{"-ROpsf", "-ROPSF"}, false, false, false},  // only the first counts
        {{"BENCHKIT", "-rOpSF"}, false, true, true},
        {{"-ROPS"}, true, false, false},              // no complete switch
    };
    // A fresh context and fresh hooks for every row, so flags from the previous row cannot carry
    // over; the default hooks let Main return true.
    for (const SwitchCase &c : cases) {
        TestContext t;
        MainHooks hooks;
        ASSERT_TRUE(Main(t.ctx, c.args, t.tempDir, hooks));
        const auto &r = t.state().RedirectOutput;
        // The joined words are streamed into each failure, so the message names the row that
        // failed.
        EXPECT_EQ(r[RedirectPrinter], c.printer) << c.args.join(' ').toStdString();
        EXPECT_EQ(r[RedirectScreen], c.screen) << c.args.join(' ').toStdString();
        EXPECT_EQ(r[RedirectFile], c.file) << c.args.join(' ').toStdString();
    }
}

TEST(StartUp, SwitchLettersAreReadAtTheTypedPosition)
{
    // "ß" upper-cases to "SS" as a whole text; per character the length stays,
    // so the three letters are still the ones typed after "-RO".
    TestContext t;
    ASSERT_TRUE(Main(t.ctx, {QStringLiteral("straße"), QStringLiteral("-ROpSf")}, t.tempDir, {}));
    EXPECT_FALSE(t.state().RedirectOutput[RedirectPrinter]);
    EXPECT_TRUE(t.state().RedirectOutput[RedirectScreen]);
    EXPECT_FALSE(t.state().RedirectOutput[RedirectFile]);
    // CommandLine is the words joined by one blank and upper-cased a character at a time, which is
    // why "ß" stays as it is instead of becoming "SS".
    EXPECT_EQ(t.state().CommandLine, QStringLiteral("STRAßE -ROPSF"));
}

// The rules follow from the expected values. AppPath loses the trailing "/". The read-side data
// folders end in "/". UserData and output do not end in "/". The blank inside the folder name is
// kept everywhere.
TEST(StartUp, FolderPathsKeepBlanksAndTrailingSeparatorRules)
{
    AppState s;
    SetFolderPaths(s, QStringLiteral("/opt/ZORV Utility/"));
    EXPECT_EQ(s.AppPath, QStringLiteral("/opt/ZORV Utility"));
    EXPECT_EQ(s.AppDataDir, QStringLiteral("/opt/ZORV Utility/AppData/"));
    EXPECT_EQ(s.UserDataDir, QStringLiteral("/opt/ZORV Utility/UserData"));
    EXPECT_EQ(s.HelpDir, QStringLiteral("/opt/ZORV Utility/HelpData/"));
    EXPECT_EQ(s.ZorvDataDir, QStringLiteral("/opt/ZORV Utility/ZORVdata/"));
    EXPECT_EQ(s.FontDataDir, QStringLiteral("/opt/ZORV Utility/FontData/"));
    EXPECT_EQ(s.OutputDir, QStringLiteral("/opt/ZORV Utility/output"));
    EXPECT_EQ(s.BinaryTempFile, QStringLiteral("/opt/ZORV Utility/~binary.tmp"));

    // A read-only program folder: what the program writes moves to the per-user folder.
    AppState r;
    // The second argument is a writable per-user folder. HelpDir stays under the program folder,
    // while UserData, output and the temporary file move under the per-user one.
    SetFolderPaths(r, QStringLiteral("/usr/lib/zorv"), QStringLiteral("/home/a/.local/share/zorv"));
    EXPECT_EQ(r.HelpDir, QStringLiteral("/usr/lib/zorv/HelpData/"));
    EXPECT_EQ(r.UserDataDir, QStringLiteral("/home/a/.local/share/zorv/UserData"));
    EXPECT_EQ(r.OutputDir, QStringLiteral("/home/a/.local/share/zorv/output"));
    EXPECT_EQ(r.BinaryTempFile, QStringLiteral("/home/a/.local/share/zorv/~binary.tmp"));
}

TEST(StartUp, FixedStringsAndOrder)
{
    TestContext t;
    bool loadSawEmptyPaths = false;
    MainHooks hooks;
    // createMainForm runs inside Main; what it writes shows which of Main's assignments come
    // before or after it.
    hooks.createMainForm = [&](AppContext &c) {
        // The main window loads before the paths are set; whatever it sets as password is cleared.
        c.state.AdminPassword = QStringLiteral("TYPED");
        // The flag records only that the hook was called; nothing here inspects the paths.
        loadSawEmptyPaths = true;
        return true;
    };
    AppState &s = t.state();
    // The shared state is reset so that every value checked below can only come from this call to
    // Main.
    s = AppState{};
    ASSERT_TRUE(Main(t.ctx, {QStringLiteral("plantreveal")}, QStringLiteral("/p"), hooks));
    EXPECT_TRUE(loadSawEmptyPaths);
    EXPECT_EQ(s.CommandLine, QStringLiteral("PLANTREVEAL"));
    // The password the hook set is empty again afterwards, so Main clears it after createMainForm
    // returns.
    EXPECT_EQ(s.AdminPassword, QString());
    EXPECT_EQ(s.AdminUser, QStringLiteral("ADMIN"));
    EXPECT_EQ(s.PasswordChars, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890 "));
    // The count includes the trailing blank: 26 letters, the eleven characters "01234567890" and
    // one blank make 38.
    EXPECT_EQ(s.PasswordChars.size(), 38);
    EXPECT_EQ(s.InvalidFileChars, QStringLiteral("/*?<>|\""));
    EXPECT_EQ(s.FoldersSection, QStringLiteral("Folders Last"));
    EXPECT_EQ(s.PatternSampleExt, QStringLiteral(".zmf"));
    // Only the header's length is fixed here; its content is not checked.
    EXPECT_EQ(s.JobHeader.size(), 36);

    MainHooks ending;
    // A hook that returns false makes Main itself return false.
    ending.createMainForm = [](AppContext &) { return false; };
    TestContext t2;
    EXPECT_FALSE(Main(t2.ctx, {}, QStringLiteral("/p"), ending));
}

TEST(StartUp, NetworkCommandLists)
{
    // The lists are read from a fresh context without calling Main.
    TestContext t;
    const QStringList &on = t.state().NetworkServicesEnableCommands;
    const QStringList &off = t.state().NetworkServicesDisableCommands;
    ASSERT_EQ(on.size(), 15);
    // The disable list holds one entry more, the "Y" at index 8, which sits between "snmp-config:
    // 0" and "appletalk: 0".
    ASSERT_EQ(off.size(), 16);
    EXPECT_EQ(on.first(), QStringLiteral("9100-printing: 1"));
    EXPECT_EQ(on.at(8), QStringLiteral("appletalk: 1"));
    EXPECT_EQ(on.last(), QStringLiteral("ipv4-multicast: 1"));
    EXPECT_EQ(off.at(7), QStringLiteral("snmp-config: 0"));
    EXPECT_EQ(off.at(8), QStringLiteral("Y"));
    EXPECT_EQ(off.at(9), QStringLiteral("appletalk: 0"));
    EXPECT_EQ(off.last(), QStringLiteral("ipv4-multicast: 0"));
    // Apart from the "Y", both lists name the same services in the same order.
    QStringList offServices = off;
    // Dropping the "Y" lines the two lists up index by index.
    offServices.removeAt(8);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(on.at(i).chopped(1), offServices.at(i).chopped(1));
}

} // namespace
