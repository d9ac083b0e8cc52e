// The script run: boxes, check points, step files, placeholders and where the jobs go.
#include "doubles.h"
#include "ending.h"
#include "scriptRunner.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// en_US for the test, the default locale back afterwards.
class ScopedLocale {
public:
    // The old default is copied in the initializer, before the body calls setDefault, so the
    // destructor restores the locale that was in force before the test.
    explicit ScopedLocale(const QLocale &l) : m_old(QLocale()) { QLocale::setDefault(l); }
    ~ScopedLocale() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

// Fixture for most runner tests. Each test gets a fresh temporary product folder, a fake context
// whose dialogs, spooler and clock record what the runner does, and a fixed clock. The en_US
// locale member fixes how <DATE> and <TIME> are written in the expected jobs.
class Runner : public ::testing::Test {
protected:
    TestContext t;
    QTemporaryDir tmp;
    ProductScriptData data;
    Product product;
    ProductScript script;
    // Each index the runner reports through onStep, in the order it reports them, so tests can
    // check which steps were reached.
    QList<int> highlighted;
    ScopedLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        product = {"P", 1, tmp.path() + "/P/", "P.zsf"};
        // This path is never created, so the firmware index stays empty and firmware steps are
        // looked up in the product's own Firmware folder.
        data.FirmwareLocM2 = tmp.path() + "/none";
        t.setPrinters({"Line 1", "Line 2", "Line 3"});
        // Fixed time behind the expected placeholder text: 2024-01-02 09:30:05 becomes "1/2/2024"
        // and "9:30:05 AM" under en_US.
        t.clock.fixedNow = QDateTime(QDate(2024, 1, 2), QTime(9, 30, 5));
    }
    void file(const QString &rel, const QByteArray &bytes) { ASSERT_TRUE(writeFile(tmp.path() + "/P/" + rel, bytes)); }
    void run(const QByteArray &lines, std::array<bool, 9> outputs = {})
    {
        // The script is kept in the fixture, so a test can read it after the run.
        script = ReadScript(lines);
        ScriptRunner r(t.ctx, data, product, script, nullptr);
        r.outputs = outputs;
        r.onStep = [this](int i) { highlighted << i; };
        r.run();
        // Every run through this helper must end with no step text left over.
        EXPECT_TRUE(r.stepText().isEmpty());
    }
    QList<QByteArray> jobs() const
    {
        QList<QByteArray> out;
        for (const SentJob &j : t.spooler.jobs)
            out << j.data;
        return out;
    }
    QString path(const QString &rel) const { return tmp.path() + "/P/" + rel; }
};

// A Unix socket at path, as a listening program leaves one.
bool makeSocket(const QString &path)
{
    // The name is copied into sun_path without its terminator. The zero-initialized address
    // supplies the terminating NUL, which is why a name that fills the whole field is refused.
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    // bind creates the socket file on disk. Closing the descriptor afterwards leaves that file in
    // place, so it stays a socket entry with nothing listening on it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// Expected plain box. It has no icon, OK buttons unless told otherwise, and a default button of
// Ok.
MessageSpec box(const QString &text, const QString &title, MsgButtons b = MsgButtons::Ok)
{
    return {text, title, MsgIcon::None, b, MsgResult::Ok};
}

void expectMessages(const ScriptedDialogs &d, const QList<MessageSpec> &want)
{
    // All five fields are compared in the order the boxes were shown. A missing or extra box fails
    // the size check before any field is compared.
    const QList<MessageSpec> got = d.messages();
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << i;
        EXPECT_EQ(got[i].title, want[i].title) << i;
        EXPECT_EQ(got[i].icon, want[i].icon) << i;
        EXPECT_EQ(got[i].buttons, want[i].buttons) << i;
        EXPECT_EQ(got[i].defaultButton, want[i].defaultButton) << i;
    }
}

// The box a check-point step shows: a question with Yes and No, defaulting to Yes.
const MessageSpec CheckPoint{scripts::CheckPointText, "Verification", MsgIcon::Question, MsgButtons::YesNo,
                             MsgResult::Yes};

// The ways a step is sent: an ordinary port, the same with File output, and an automatic
// switch's two outputs (1 and 7, on printers 2 and 1).
struct SendRoute {
    const char *route;
    QString port;
    std::array<bool, 9> outputs;
    bool fileOutput;
};

// Port strings and output flags are used as given. The switch case relies on the test setting
// SwitchPrinter for outputs 1 and 7.
QList<SendRoute> sendRoutes()
{
    std::array<bool, 9> both{};
    both[1] = both[7] = true;
    return {{"an ordinary port", "LPT1:", {}, false},
            {"an ordinary port, File output on", "LPT1:", {}, true},
            {"an automatic switch, two outputs", "LPx1-  PA (Auto Switch)", both, false}};
}

}  // namespace

TEST_F(Runner, StepsInOrderWithTheirBoxesAndJobs)
{
    file("Messages/Intro.TXT", "Hello\r\nline");
    file("Files/Intro.prefix", "Before intro");
    file("Files/Load.PCL", "A<DATE>|<TIME>|<PRNMODEL><SERIALNO><FIRMWAREPN><DATECODE><PAGECOUNT>|<date>|<DATE>");
    file("Files/Load.suffix", "After \xe9");
    file("Firmware/Main.CFS", QByteArray("F\0W", 3));
    // One answer per box, in order: the Intro prefix, the Intro message, the Load suffix and the
    // check point.
    for (MsgResult r : {MsgResult::Ok, MsgResult::Ok, MsgResult::Ok, MsgResult::Yes})
        t.dialogs.answerMessage(r);
    // The prefix and suffix lines come after their steps in the script, yet Intro's prefix is
    // still shown before Intro's message, and Load's suffix after Load is sent.
    run("Intro.TXT\r\nIntro.prefix\r\nLoad.PCL\r\nLoad.suffix\r\nFinal Checkpoint.ATT\r\nMain.CFS\r\n");
    // The suffix bytes are read as Latin-1, so the single byte 0xE9 shows as é.
    expectMessages(t.dialogs, {box("Before intro", "Action - Intro", MsgButtons::OkCancel),
                               box("Hello\r\nline", "Message - Intro"),
                               box(QStringLiteral("After \u00e9"), "Action - Load"), CheckPoint});
    // Upper-case <DATE> and <TIME> are replaced, each known device placeholder becomes its own
    // escape sequence, and lower-case <date> is left alone. The firmware bytes, NUL included, are
    // sent unchanged.
    EXPECT_EQ(jobs(),
              QList<QByteArray>(
                  {"A1/2/2024|9:30:05 AM|\x1b%-12430X\x1b%-12431X\x1b%-12432X\x1b%-12433X\x1b%-12434X|<date>|1/2/2024",
                   QByteArray("F\0W", 3)}));
    EXPECT_EQ(t.spooler.jobs[0].printer, "Line 1");
    EXPECT_TRUE(t.clock.waits.isEmpty());  // the File toggle is off
    // Four highlights for six script lines: the prefix and suffix lines are not highlighted as
    // steps of their own.
    EXPECT_EQ(highlighted, QList<int>({0, 1, 2, 3}));
}

TEST_F(Runner, CancelAtAPrefixSkipsTheRestOfThatStepOnly)
{
    file("Files/Check Point.prefix", "p");
    file("Files/Check Point.suffix", "s");
    file("Files/Data.PCL", "D");
    // The only answer queued. Cancel on the prefix box means the step's data and suffix are
    // skipped, and no further box appears.
    t.dialogs.answerMessage(MsgResult::Cancel);
    // The step is a data step named "Check Point". It is not an .ATT step, so no check-point box
    // is expected.
    run("Check Point.PCL\r\nCheck Point.prefix\r\nCheck Point.suffix\r\nData.PCL\r\n");
    expectMessages(t.dialogs, {box("p", "Action - Check Point", MsgButtons::OkCancel)});
    EXPECT_EQ(jobs(), QList<QByteArray>({"D"}));
}

TEST_F(Runner, PrefixesAndSuffixesBelongToStepsOfExactlyTheirName)
{
    file("Files/Intro.prefix", "p");
    file("Files/intro.suffix", "s");
    file("Files/intro.prefix", "never");
    file("Files/Intro.suffix", "never");
    t.dialogs.acceptUnscriptedMessages = true;
    // Matching is by exact case. Intro takes only "Intro.prefix" and intro takes only
    // "intro.suffix". "INTRO.prefix" matches no step, and files that the script does not list are
    // never shown.
    run("Intro.ATT\r\nintro.ATT\r\nIntro.prefix\r\nintro.suffix\r\nINTRO.prefix\r\n");
    expectMessages(t.dialogs, {box("p", "Action - Intro", MsgButtons::OkCancel), box("s", "Action - intro")});
}

TEST_F(Runner, FilesDifferingOnlyInCaseGoByTheLastInTheFolderUnlessOneIsNamedExactly)
{
    struct Case {
        QStringList files;  // each holds its own name
        QString step, sent;
    };
    // In listing order: by name ignoring case, then by character code.
    const QStringList pair = {"FW.cfs", "fw.CFS"}, triple = {"MAIN.CFS", "Main.cfs", "main.cfs"};
    const QList<Case> cases = {
        {pair, "Fw.Cfs", "fw.CFS"},       {pair, "fw.cfs", "fw.CFS"},       {pair, "FW.cfs", "FW.cfs"},
        {triple, "Main.CFS", "main.cfs"}, {triple, "MAIN.CFS", "MAIN.CFS"}, {triple, "main.cfs", "main.cfs"},
    };
    // The firmware index of a tree product, its own Firmware folder, and a flat product's Files.
    enum Route { Index, TreeFolder, Flat };
    // Each case and route gets its own numbered folder under the temporary directory, so files
    // from earlier cases cannot be taken as case variants.
    int n = 0;
    for (const Case &c : cases)
        for (Route route : {Index, TreeFolder, Flat}) {
            SCOPED_TRACE(c.step.toStdString() + " route " + std::to_string(route));
            const QString top = tmp.path() + "/" + QString::number(n++) + "/";
            const QString folder = top + (route == Flat ? "Files/" : "Products/Board/Firmware/");
            for (const QString &f : c.files)
                ASSERT_TRUE(writeFile(folder + f, f.toLatin1()));
            ProductScriptData d;
            // Only the Index route points the firmware index at the new tree. The other routes get
            // a missing path, so lookup falls back to the product's folder.
            d.FirmwareLocM2 = route == Index ? top : top + "none";
            d.Products_Refresh();
            if (route == Index) {
                const FirmwareEntry *e = d.firmware(c.step);
                ASSERT_TRUE(e);
                // For "Fw.Cfs" over the pair, no file has the exact name, so the index keeps the
                // last in listing order, "fw.CFS". The run then sends whichever file the case
                // expects.
                EXPECT_EQ(e->name, c.files.last());  // the last one found
                EXPECT_EQ(e->folder, folder);
            }
            // Type 0 with a Scripts folder is expected to find its files in the Files folder
            // beside Scripts. Type 1 uses Firmware under its own folder.
            const Product p = route == Flat ? Product{"Board", 0, top + "Scripts/", "Board.zsf"}
                                            : Product{"Board", 1, top + "Products/Board/", "Board.zsf"};
            const ProductScript s = ReadScript(c.step.toLatin1());
            t.spooler.jobs.clear();
            ScriptRunner(t.ctx, d, p, s, nullptr).run();
            EXPECT_EQ(jobs(), QList<QByteArray>({c.sent.toLatin1()}));
        }
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
}

TEST_F(Runner, OnlyRegularFilesCountAsCaseVariants)
{
    // Entries beside a regular file, each making "<name>/" a folder, "<name>@" a dangling link,
    // "<name>->" a link to a file holding "linked", "<name>->dev", "->fifo" and "->socket" links
    // to /dev/null, a FIFO and a socket; the other names are files holding their name.
    struct Case {
        const char *what;
        QStringList entries;
        QString step, sent;  // sent: empty for "File not found"
    };
    // Each case pairs a regular "FW.cfs" with an entry of the other kind, so the expected job
    // shows whether that entry was taken as a variant.
    const QList<Case> cases = {
        {"a folder", {"FW.cfs", "fw.CFS/"}, "Fw.Cfs", "FW.cfs"},
        {"a dangling link", {"FW.cfs", "fw.CFS@"}, "Fw.Cfs", "FW.cfs"},
        {"a folder by the exact name", {"FW.cfs", "fw.CFS/"}, "fw.CFS", "FW.cfs"},
        {"a link to a file is a file", {"FW.cfs", "fw.CFS->"}, "Fw.Cfs", "linked"},
        {"a link to a device", {"FW.cfs", "fw.CFS->dev"}, "Fw.Cfs", "FW.cfs"},
        {"a link to a FIFO", {"FW.cfs", "fw.CFS->fifo"}, "Fw.Cfs", "FW.cfs"},
        {"a link to a socket", {"FW.cfs", "fw.CFS->socket"}, "Fw.Cfs", "FW.cfs"},
        {"the exact file still wins", {"FW.cfs", "fw.CFS"}, "FW.cfs", "FW.cfs"},
        {"no file at all", {"fw.CFS/"}, "Fw.Cfs", ""},
    };
    // The targets of the links to what is no file.
    const auto special = [this](const QString &what) -> QString {
        // Every device link points at /dev/null itself, so no device needs to be created.
        if (what == "dev")
            return "/dev/null";
        const QString path = tmp.path() + "/special-" + what;
        // The FIFO and socket are made once and reused by later cases and routes, because mkfifo
        // and bind fail on a path that already exists.
        if (QFileInfo::exists(path))
            return path;
        if (what == "fifo")
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            EXPECT_TRUE(makeSocket(path));
        return path;
    };
    // The name suffix selects what to create. "->" alone is tested before the general arrow
    // search, so "fw.CFS->" links to the file holding "linked", while "fw.CFS->dev" goes to
    // special.
    const auto make = [this, &special](const QString &folder, const QString &entry) {
        ASSERT_TRUE(QDir().mkpath(folder));
        if (entry.endsWith('/'))
            ASSERT_TRUE(QDir().mkpath(folder + entry));
        else if (entry.endsWith('@'))
            ASSERT_TRUE(QFile::link(folder + "gone", folder + entry.chopped(1)));
        else if (entry.endsWith("->")) {
            // A single target file is shared, and rewriting it each time keeps its content
            // "linked".
            ASSERT_TRUE(writeFile(tmp.path() + "/linked", "linked"));
            ASSERT_TRUE(QFile::link(tmp.path() + "/linked", folder + entry.chopped(2)));
        } else if (const qsizetype arrow = entry.indexOf("->"); arrow > 0)
            ASSERT_TRUE(QFile::link(special(entry.mid(arrow + 2)), folder + entry.left(arrow)));
        else
            ASSERT_TRUE(writeFile(folder + entry, entry.toLatin1()));
    };
    enum Route { Index, TreeFolder, Flat };
    int n = 0;
    // The "no file at all" case shows a box that has no scripted answer.
    t.dialogs.acceptUnscriptedMessages = true;
    for (const Case &c : cases)
        for (Route route : {Index, TreeFolder, Flat}) {
            SCOPED_TRACE(std::string(c.what) + ", route " + std::to_string(route));
            const QString top = tmp.path() + "/" + QString::number(n++) + "/";
            const QString folder = top + (route == Flat ? "Files/" : "Products/Board/Firmware/");
            for (const QString &e : c.entries)
                make(folder, e);
            ProductScriptData d;
            d.FirmwareLocM2 = route == Index ? top : top + "none";
            d.Products_Refresh();
            const Product p = route == Flat ? Product{"Board", 0, top + "Scripts/", "Board.zsf"}
                                            : Product{"Board", 1, top + "Products/Board/", "Board.zsf"};
            t.spooler.jobs.clear();
            // Boxes from earlier iterations are cleared so that each check sees only this run's.
            t.dialogs.log.clear();
            ScriptRunner(t.ctx, d, p, ReadScript(c.step.toLatin1()), nullptr).run();
            // Only the folder exists, so the step is reported missing. The message ends with the
            // step's own spelling, not with the folder entry's name.
            if (c.sent.isEmpty()) {  // the step's own name is told
                ASSERT_EQ(t.dialogs.messages().size(), 1);
                EXPECT_EQ(t.dialogs.messages().at(0).title, "File not found");
                EXPECT_TRUE(t.dialogs.messages().at(0).text.endsWith("/" + c.step + "\n"))
                    << t.dialogs.messages().at(0).text.toStdString();
            } else {
                EXPECT_TRUE(t.dialogs.messages().isEmpty()) << t.dialogs.messages().value(0).text.toStdString();
                EXPECT_EQ(jobs(), QList<QByteArray>({c.sent.toLatin1()}));
            }
        }

    // A data step beside a folder and beside a link to a device, and the product's Files folder
    // itself beside a file of that name (and a link to a device).
    file("Files/Data.PCL", "data");
    // A folder and a device link sit beside the regular file and differ from it only in case. Only
    // the regular file, whose name also differs from the step's, may be sent.
    ASSERT_TRUE(QDir().mkpath(path("Files/data.pcl")));
    ASSERT_TRUE(QFile::link("/dev/null", path("Files/data.pcL")));
    t.spooler.jobs.clear();
    t.dialogs.log.clear();
    run("data.PCL\r\n");
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_EQ(jobs(), QList<QByteArray>({"data"}));

    // The product's Files name is a regular file here, so the runner is expected to use the
    // lower-case "files" folder instead.
    product = {"Q", 1, tmp.path() + "/Q/", "Q.zsf"};
    ASSERT_TRUE(writeFile(tmp.path() + "/Q/Files", "not a folder"));
    ASSERT_TRUE(writeFile(tmp.path() + "/Q/files/Step.PCL", "step"));
    t.spooler.jobs.clear();
    run("Step.PCL\r\n");
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_EQ(jobs(), QList<QByteArray>({"step"}));

    // "Files" is a file and "files" is a link to a device. Only "FILES" is a real folder, and the
    // step is expected to be found there.
    product = {"R", 1, tmp.path() + "/R/", "R.zsf"};
    ASSERT_TRUE(writeFile(tmp.path() + "/R/Files", "not a folder"));
    ASSERT_TRUE(writeFile(tmp.path() + "/R/FILES/Step.PCL", "step"));
    ASSERT_TRUE(QFile::link("/dev/null", tmp.path() + "/R/files"));
    t.spooler.jobs.clear();
    run("Step.PCL\r\n");
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_EQ(jobs(), QList<QByteArray>({"step"}));
}

TEST_F(Runner, NoAtACheckPointEndsTheRunAndUncheckedStepsAreOnlyHighlighted)
{
    file("Files/A.PCL", "a");
    file("Files/B.PCL", "b");
    file("Files/C.PCL", "c");
    file("Files/Point Check.suffix", "never");
    script = ReadScript("A.PCL\r\nB.PCL\r\nPoint Check.ATT\r\nC.PCL\r\nPoint Check.suffix\r\n");
    // An unchecked step is still highlighted but sends nothing: B never reaches the spooler.
    script.steps[1].checked = false;
    // No at the check point ends the run. C is not sent and the "never" suffix is not shown.
    t.dialogs.answerMessage(MsgResult::No);
    ScriptRunner r(t.ctx, data, product, script, nullptr);
    r.onStep = [this](int i) { highlighted << i; };
    r.run();
    expectMessages(t.dialogs, {CheckPoint});
    EXPECT_EQ(jobs(), QList<QByteArray>({"a"}));
    EXPECT_EQ(highlighted, QList<int>({0, 1, 2}));
    // The next run starts at the first step again.
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerMessage(MsgResult::Ok);
    r.run();
    EXPECT_EQ(jobs(), QList<QByteArray>({"a", "a", "c"}));
}

TEST_F(Runner, CheckPointNamesAreFoundUpperCased)
{
    t.dialogs.answerMessage(MsgResult::Yes);
    // Names are upper-cased before the check-point test, so "final checkPOINT" counts and "Check
    // Print" does not. Only one Yes is queued, so a second check-point box would have no answer.
    run("final checkPOINT.ATT\r\nCheck Print.ATT\r\n");
    expectMessages(t.dialogs, {CheckPoint});
}

TEST_F(Runner, MissingAndUnreadableFilesAreToldAndTheStepGoesOn)
{
    file("Files/Bad.PCL", "secret");
    t.dialogs.acceptUnscriptedMessages = true;
    // Reading this file fails with the given error text while the fault is in scope.
    const ScopedReadFault fault(path("Files/Bad.PCL"), "Input/output error");
    run("Gone.TXT\r\nGone.PCL\r\nBad.PCL\r\nOp.ATT\r\nOp.prefix\r\n");
    const QList<MessageSpec> m = t.dialogs.messages();
    // Expected order: Gone.TXT not found, then its empty message box; Gone.PCL not found;
    // Bad.PCL's read error; Op's missing prefix, then that prefix box shown empty with OK and
    // Cancel. Op.ATT adds no box of its own.
    ASSERT_EQ(m.size(), 6);
    EXPECT_EQ(m[0].text, path("Messages/Gone.TXT") + "\n");
    EXPECT_EQ(m[0].title, "File not found");
    EXPECT_EQ(m[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(m[1].text, "");
    EXPECT_EQ(m[1].title, "Message - Gone");
    EXPECT_EQ(m[2].title, "File not found");
    EXPECT_EQ(m[3].title, "File Error");
    EXPECT_EQ(m[3].text, "The file \"" + path("Files/Bad.PCL") + "\" could not be read: Input/output error.");
    EXPECT_EQ(m[4].title, "File not found");  // Op.prefix
    EXPECT_EQ(m[5].text, "");
    EXPECT_EQ(m[5].buttons, MsgButtons::OkCancel);
    // The missing step and the unreadable step each still send an empty job.
    EXPECT_EQ(jobs(), QList<QByteArray>({"", ""}));
}

TEST_F(Runner, FileTogglePausesASecondWithoutInputAfterEachSend)
{
    file("Files/A.PCL", "a");
    file("Files/B.PCL", "b");
    // The third entry is the File toggle. With it on, each send is followed by a one-second wait
    // that takes no input.
    t.state().RedirectOutput = {true, false, true};
    run("A.PCL\r\nB.PCL\r\nC.ATT\r\n");
    EXPECT_EQ(jobs(), QList<QByteArray>({"a", "b"}));
    // Two sends give two waits. The .ATT step sends nothing and so adds no wait.
    ASSERT_EQ(t.clock.waits.size(), 2);
    EXPECT_EQ(t.clock.waits[0].milliseconds, 1000);
    EXPECT_EQ(t.clock.waits[0].mode, WaitMode::NoInput);
}

TEST_F(Runner, AutoSwitchSendsOneJobPerCheckedOutputAndNoPause)
{
    file("Files/A.PCL", "a<SERIALNO>");
    t.state().PrinterPort = "LPx1-  PA (Auto Switch)";
    t.state().SwitchPrinter[1] = 2;
    t.state().SwitchPrinter[7] = 1;
    t.state().RedirectOutput = {false, false, true};
    std::array<bool, 9> outputs{};
    outputs[1] = outputs[7] = true;
    run("A.PCL\r\n", outputs);
    ASSERT_EQ(t.spooler.jobs.size(), 2);
    EXPECT_EQ(t.spooler.jobs[0].printer, "Line 3");
    EXPECT_EQ(t.spooler.jobs[1].printer, "Line 2");
    EXPECT_EQ(t.spooler.jobs[0].data, "a\x1b%-12431X");
    EXPECT_TRUE(t.clock.waits.isEmpty());

    // No switch printer found: nothing sent, nothing shown.
    t.spooler.jobs.clear();
    // No output is checked, so no printer is chosen: no job is sent and no box is shown.
    run("A.PCL\r\n", {});
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
}

TEST_F(Runner, ATerminationRequestDuringASendLetsItFinishAndStartsNothingAfterIt)
{
    // The request comes while the first job is being sent, as a signal does.
    FakeSpooler &spooler = t.spooler;
    // The fake spooler calls this while the first job is being sent, as a signal handler would.
    spooler.duringSend = NoteTerminationRequest;
    file("Files/A.PCL", "a");
    file("Files/A.suffix", "after a");
    file("Files/B.prefix", "before b");
    file("Files/B.PCL", "b");
    file("Firmware/C.CFS", "c");
    t.state().SwitchPrinter[1] = 2;
    t.state().SwitchPrinter[7] = 1;
    for (const SendRoute &c : sendRoutes()) {
        SCOPED_TRACE(c.route);
        spooler.jobs.clear();
        highlighted.clear();
        t.state().PrinterPort = c.port;
        t.state().RedirectOutput = {true, false, c.fileOutput};
        run("A.PCL\r\nA.suffix\r\nB.prefix\r\nB.PCL\r\nC.CFS\r\n", c.outputs);
        // The request is cleared after each route, so the next route starts without it.
        ForgetTerminationRequest();
        // Only A is sent. Its suffix, B's prefix, B and the firmware step are all skipped, and no
        // later step is highlighted.
        ASSERT_EQ(spooler.jobs.size(), 1);
        EXPECT_EQ(spooler.jobs[0].data, "a");
        EXPECT_TRUE(t.dialogs.messages().isEmpty());  // neither A's suffix nor B's prefix
        EXPECT_EQ(highlighted, QList<int>({0}));
    }
}

TEST_F(Runner, ATerminationRequestWhileAStepsPlaceholdersAreReplacedSendsNothing)
{
    // The request comes as the step, read whole, has its placeholders replaced (the time taken).
    FakeClock &clock = t.clock;
    // The fake clock notes the request when the current time is read, which happens while A's
    // placeholders are being replaced.
    clock.duringNow = NoteTerminationRequest;
    file("Files/A.PCL", "a <DATE> <SERIALNO>");
    file("Files/A.suffix", "after a");
    file("Files/B.PCL", "b");
    t.state().SwitchPrinter[1] = 2;
    t.state().SwitchPrinter[7] = 1;
    for (const SendRoute &c : sendRoutes()) {
        SCOPED_TRACE(c.route);
        highlighted.clear();
        t.state().PrinterPort = c.port;
        t.state().RedirectOutput = {true, false, c.fileOutput};
        run("A.PCL\r\nA.suffix\r\nB.PCL\r\n", c.outputs);
        ForgetTerminationRequest();
        EXPECT_TRUE(t.spooler.jobs.isEmpty());
        // With File output on, no file may appear in the output folder either.
        EXPECT_TRUE(QDir(t.state().OutputDir).isEmpty(QDir::Files));
        EXPECT_TRUE(t.dialogs.log.isEmpty());  // neither a message of the send nor A's suffix
        EXPECT_TRUE(clock.waits.isEmpty());    // no pause after a file not written
        EXPECT_EQ(highlighted, QList<int>({0}));
    }
}

TEST(Placeholders, DateAndTimeFollowTheLocaleWithFourDigitYearsAndNoZone)
{
    const QDateTime now(QDate(2024, 1, 2), QTime(9, 30, 5));
    struct Case {
        QLocale locale;
        QByteArray want;
    };
    const QList<Case> cases = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1/2/2024 9:30:05 AM"},
        {QLocale(QLocale::German, QLocale::Germany), "02.01.2024 09:30:05"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplacePlaceholders("<DATE> <TIME>", now, c.locale), c.want) << c.locale.name().toStdString();
    EXPECT_EQ(ShortDateFormat(QLocale(QLocale::German, QLocale::Germany)), "dd.MM.yyyy");
    // Only a complete <PAGECOUNT> is replaced. The outer, unclosed "<PAGECOUNT" and the trailing
    // ">" stay as they are.
    EXPECT_EQ(ReplacePlaceholders("<PAGECOUNT<PAGECOUNT>>", now), "<PAGECOUNT\x1b%-12434X>");
    EXPECT_EQ(ReplacePlaceholders("<DATECODE><<SERIALNO", now), "\x1b%-12433X<<SERIALNO");
    // NUL bytes pass through, and an unknown name between angle brackets is left unchanged.
    EXPECT_EQ(ReplacePlaceholders(QByteArray("\0<X>\0", 5), now), QByteArray("\0<X>\0", 5));
    // A "<" with no closing ">" before the end of the input is copied as it stands.
    EXPECT_EQ(ReplacePlaceholders("<PRNMODEL><D", now), "\x1b%-12430X<D");  // cut short at the end
    EXPECT_EQ(ReplacePlaceholders("x<", now), "x<");
}
