// Framing texts, login pieces, frames, envelopes and the "<esc>" rule, byte for byte.
#include "doubles.h"
#include "modConstants.h"
#include "windowtest.h"

#include <gtest/gtest.h>

namespace {

// Builds expected bytes from a hex text, for the fixed texts and feature headers compared below.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

TEST(Framing, FixedTextsAreByteExact)
{
    TestContext t;
    const AppState &s = t.state();
    EXPECT_EQ(s.JobHeader, hex("1B252D31323334355840504A4C20454E544552204C414E47554147453D50434C0D0A1B45"));
    // These 36 header bytes, two 5-byte brackets and the 11-byte trailer add up to the 57 bytes of
    // an empty settings job checked further down.
    EXPECT_EQ(s.JobHeader.size(), 36);
    EXPECT_EQ(s.JobTrailer, hex("1B451B252D313233343558"));
    EXPECT_EQ(s.SettingsOpen, hex("1B25763144"));
    EXPECT_EQ(s.SettingsClose, hex("1B25763044"));
    EXPECT_EQ(s.CRLF, QByteArray("\r\n"));
    EXPECT_EQ(s.ESC, QByteArray("\x1b"));
    EXPECT_EQ(s.NoChange, QStringLiteral("(no change)"));
}

// One login case: whether login is used, the password put into the state, and the exact login
// bytes expected.
struct LoginCase {
    bool useLogin;
    const char *password;
    QByteArray login;
};

TEST(Framing, LoginAndLogoutPieces)
{
    // The count after %p is the password's length: ABCD1234 gives %p8W, A B gives %p3W because the
    // blank counts, and an empty password gives %p0W with nothing after it.
    const LoginCase cases[] = {
        {false, "SECRET", QByteArray()},
        {true, "", QByteArray("\x1b%u5WADMIN\x1b%p0W\x1b%u1S")},
        {true, "ABCD1234", QByteArray("\x1b%u5WADMIN\x1b%p8WABCD1234\x1b%u1S")},
        {true, "A B", QByteArray("\x1b%u5WADMIN\x1b%p3WA B\x1b%u1S")},
    };
    for (const LoginCase &c : cases) {
        TestContext t;
        t.state().UseLogin = c.useLogin;
        t.state().AdminPassword = QString::fromLatin1(c.password);
        EXPECT_EQ(GetAdminLogin(t.state()), c.login) << c.password;
        // The logout piece is there exactly when login is used, whatever the password.
        EXPECT_EQ(GetAdminLogout(t.state()), c.useLogin ? QByteArray("\x1b%u0S") : QByteArray());
    }
    TestContext t;
    t.state().UseLogin = true;
    // The 20 bytes are ESC%u5W, ADMIN, ESC%p0W and ESC%u1S, five bytes each.
    EXPECT_EQ(GetAdminLogin(t.state()).size(), 20);  // empty password: count 0, nothing after its W
}

TEST(Framing, Envelopes)
{
    TestContext t;
    AppState &s = t.state();
    const QByteArray H = s.JobHeader, T = s.JobTrailer;
    // With no body, a settings job is the header, the open and close brackets, and the trailer.
    EXPECT_EQ(SettingsJob(s, {}), H + "\x1b%v1D\x1b%v0D" + T);
    // 36 header bytes + 5 + 5 bracket bytes + 11 trailer bytes = 57.
    EXPECT_EQ(SettingsJob(s, {}).size(), 57);

    s.UseLogin = true;
    s.AdminPassword = QStringLiteral("PW");
    const QByteArray login = "\x1b%u5WADMIN\x1b%p2WPW\x1b%u1S", logout = "\x1b%u0S";
    // Login comes after the header and before the open bracket, logout after the close bracket and
    // before the trailer, so the pair wraps the bracketed body.
    EXPECT_EQ(SettingsJob(s, "BODY"), H + login + "\x1b%v1D" + "BODY" + "\x1b%v0D" + logout + T);
    // A command job carries login and logout but no settings brackets.
    EXPECT_EQ(CommandJob(s, "\x1b%a1D"), H + login + "\x1b%a1D" + logout + T);
    // A plain job never carries the login, whatever the product type.
    EXPECT_EQ(PlainJob(s, "\x1b%-12420X"), H + "\x1b%-12420X" + T);
    // The frames of jobs built in place hold the same pieces.
    const JobFrame settings = SettingsJobFrame(s), plain = PlainJobFrame(s);
    // Head plus body plus tail must equal the job built in one call, so both ways of building send
    // the same bytes.
    EXPECT_EQ(settings.head + "BODY" + settings.tail, SettingsJob(s, "BODY"));
    EXPECT_EQ(plain.head + "BODY" + plain.tail, PlainJob(s, "BODY"));

    // The login is built when the job is built.
    const QByteArray before = CommandJob(s, "X");
    s.AdminPassword = QStringLiteral("NEW");
    // The first job keeps PW while a job built after the change carries NEW, so the login is taken
    // from the state at build time and not kept from before.
    EXPECT_NE(CommandJob(s, "X"), before);
    EXPECT_TRUE(before.contains("\x1b%p2WPW"));
}

// Each case names a frame builder with its expected head and tail, with login on and off; a
// builder that never adds login has the same bytes in both pairs.
struct FrameCase {
    const char *what;
    JobFrame (*frame)(const AppState &);
    QByteArray head, tail;  // with the login of ADMIN and "PW"
    QByteArray headWithoutLogin, tailWithoutLogin;
};

TEST(Framing, EveryFrameByteForByte)
{
    // PiecesJobFrame takes designated flags; a flag left out adds nothing, so with no flags both
    // head and tail are empty.
    const FrameCase cases[] = {
        {"settings", SettingsJobFrame, E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E~%u5WADMIN~%p2WPW~%u1S~%v1D"),
         E("~%v0D~%u0S~E~%-12345X"), E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E~%v1D"), E("~%v0D~E~%-12345X")},
        {"command", CommandJobFrame, E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E~%u5WADMIN~%p2WPW~%u1S"),
         E("~%u0S~E~%-12345X"), E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E"), E("~E~%-12345X")},
        {"plain", PlainJobFrame, E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E"), E("~E~%-12345X"),
         E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E"), E("~E~%-12345X")},
        {"no pieces", [](const AppState &s) { return PiecesJobFrame(s, {}); }, "", "", "", ""},
        {"bracket alone", [](const AppState &s) { return PiecesJobFrame(s, {.bracket = true}); }, E("~%v1D"),
         E("~%v0D"), E("~%v1D"), E("~%v0D")},
        {"login and bracket", [](const AppState &s) { return PiecesJobFrame(s, {.login = true, .bracket = true}); },
         E("~%u5WADMIN~%p2WPW~%u1S~%v1D"), E("~%v0D~%u0S"), E("~%v1D"), E("~%v0D")},
        {"header and login", [](const AppState &s) { return PiecesJobFrame(s, {.jobHeader = true, .login = true}); },
         E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E~%u5WADMIN~%p2WPW~%u1S"), E("~%u0S~E~%-12345X"),
         E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E"), E("~E~%-12345X")},
        // PJL only: no PCL entry, no login.
        {"PJL", [](const AppState &s) { return PjlJobFrame(s, "@PJL COMMENT"); }, E("~%-12345X@PJL COMMENT\r\n"),
         E("~E~%-12345X"), E("~%-12345X@PJL COMMENT\r\n"), E("~E~%-12345X")},
        // The PCL entry follows the first panel line without a universal exit of its own.
        {"panel messages", [](const AppState &s) { return PanelSettingsJobFrame(s, "ON  ", "OFF"); },
         E("~%-12345X@PJL RDYMSG DISPLAY = \"ON  \"\r\n@PJL ENTER LANGUAGE=PCL\r\n~E~%u5WADMIN~%p2WPW~%u1S~%v1D"),
         E("~%v0D~%u0S~%-12345X@PJL RDYMSG DISPLAY = \"OFF\"\r\n~E~%-12345X"),
         E("~%-12345X@PJL RDYMSG DISPLAY = \"ON  \"\r\n@PJL ENTER LANGUAGE=PCL\r\n~E~%v1D"),
         E("~%v0D~%-12345X@PJL RDYMSG DISPLAY = \"OFF\"\r\n~E~%-12345X")},
    };
    // A body that looks like framing is joined as it is.
    const QByteArray body("B\0\x1b%-12345X", 11);
    // Every case runs twice in a fresh context, with login on and then off, and the password fixed
    // at PW.
    for (const FrameCase &c : cases) {
        for (const bool useLogin : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (useLogin ? ", login" : ", no login"));
            TestContext t;
            t.state().UseLogin = useLogin;
            t.state().AdminPassword = QStringLiteral("PW");
            const JobFrame f = c.frame(t.state());
            // Hex texts with blanks between bytes make a failure show which byte differs.
            EXPECT_EQ(f.head.toHex(' '), (useLogin ? c.head : c.headWithoutLogin).toHex(' '));
            EXPECT_EQ(f.tail.toHex(' '), (useLogin ? c.tail : c.tailWithoutLogin).toHex(' '));
            // Framed only joins: the body, with its NUL and an escape sequence that looks like
            // framing, sits between head and tail unchanged.
            EXPECT_EQ(Framed(f, body), f.head + body + f.tail);
        }
    }
}

TEST(Framing, EscPlaceholderRule)
{
    // Only the lower-case <esc> is replaced; other letter cases and an unclosed <esc stay as they
    // are, and in <<esc>> only the inner placeholder is replaced, leaving the outer angle
    // brackets.
    const QPair<QByteArray, QByteArray> cases[] = {
        {"<esc>%t4X", "\x1b%t4X"},
        {"<esc><esc>", "\x1b\x1b"},
        {"<ESC>%t4X<Esc>", "<ESC>%t4X<Esc>"},
        {"a<esc", "a<esc"},
        {"<<esc>>", "<\x1b>"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplaceEscPlaceholder(c.first), c.second) << c.first.constData();
}

TEST(Framing, CountedCommandCountsBytesAfterReplacement)
{
    // Typed "AB<esc>": sent as A, B and one escape character, announced as 3.
    const QByteArray typed = ReplaceEscPlaceholder("AB<esc>");
    // The count is taken after replacement: AB<esc> is 7 characters as typed but 3 bytes, so %c3W.
    EXPECT_EQ(CountedCommand("%c", typed), QByteArray("\x1b%c3WAB\x1b"));
    EXPECT_EQ(CountedCommand("%l", "0"), QByteArray("\x1b%l1W0"));
    // An empty text still gets a count, 0, and no data after the W.
    EXPECT_EQ(CountedCommand("%c", ""), QByteArray("\x1b%c0W"));
}

// One feature block case: the three header numbers, the payload, and the whole block expected.
struct FeatureCase {
    const char *what;
    quint8 feature, operation, argument;
    QByteArray payload;
    QByteArray block;
};

TEST(Framing, FeatureBlock)
{
    // Headers used by more than one case below.
    const QByteArray seal = hex("0000000400010000"), sealId = hex("0000000400030000");
    const QByteArray name8 = "ABCDEFGH";
    // The largest pattern item: two bytes of value 255 and two runs of 255 letters, 512 bytes in
    // all.
    const QByteArray item255 = QByteArray(1, char(255)) + QByteArray(1, char(255)) + QByteArray(255, 'r') +
                               QByteArray(255, 's');
    // The count after %h is 8 header bytes plus the payload length: a 15-byte payload gives %h23W,
    // 5 digits give %h13W and 512 bytes give %h520W, so the count has no fixed width.
    const FeatureCase cases[] = {
        {"seal options 1+8", 4, 2, 9, {}, "\x1b%h8W" + hex("0000000400020009")},
        {"seal options, all four", 4, 2, 15, {}, "\x1b%h8W" + hex("000000040002000F")},
        {"payee of four letters", 4, 1, 0, "##SEAL#P:Anna##", "\x1b%h23W" + seal + "##SEAL#P:Anna##"},
        {"company ID of five digits", 4, 3, 0, "12345", "\x1b%h13W" + sealId + "12345"},
        {"pattern processor enabled", 5, 4, 1, {}, "\x1b%h8W" + hex("0000000500040001")},
        {"pattern processor op 2", 5, 2, 0, {}, "\x1b%h8W" + hex("0000000500020000")},
        {"pattern item 3 + 1", 5, 1, 0, hex("0301") + "a.cX", "\x1b%h14W" + hex("0000000500010000") + hex("0301") + "a.cX"},
        {"data file name", 3, 1, 0, name8, "\x1b%h16W" + hex("0000000300010000") + name8},
        // Payload bytes that look like commands are sent unchanged; only the count delimits them.
        {"payload with 0, ESC and %h", 4, 3, 0, QByteArray("A\0B\x1b%h9W", 8),
         "\x1b%h16W" + sealId + QByteArray("A\0B\x1b%h9W", 8)},
        {"two-digit count", 4, 1, 0, "##SEAL#T:" + QByteArray(8, 't') + "##",
         "\x1b%h27W" + seal + "##SEAL#T:" + QByteArray(8, 't') + "##"},
        {"largest pattern item: three-digit count", 5, 1, 0, item255, "\x1b%h520W" + hex("0000000500010000") + item255},
        {"header bytes above 127", 200, 255, 128, {}, "\x1b%h8W" + hex("000000C800FF0080")},
    };
    // Compared as spaced hex so a failure shows the differing byte.
    for (const FeatureCase &c : cases)
        EXPECT_EQ(FeatureBlock(c.feature, c.operation, c.argument, c.payload).toHex(' '), c.block.toHex(' ')) << c.what;

    // Two blocks in a row: the second ESC follows the last payload byte of the first.
    const QByteArray two = FeatureBlock(4, 3, 0, "1") + FeatureBlock(4, 2, 0);
    // The first block has one payload byte, so its count is 9.
    EXPECT_EQ(two, "\x1b%h9W" + sealId + "1" + "\x1b%h8W" + hex("0000000400020000"));
}

} // namespace
