// Tables, gating, job bytes, value rules and the ".psf" records of the security options.
#include "clsKeyVal.h"
#include "doubles.h"
#include "securityOptions.h"
#include "windowtest.h"

#include <gtest/gtest.h>

// Checks the security-option functions without any window. SecurityTables gives combo captions and
// commands per product type, and SecurityGatingFor gives which groups are enabled. SecurityJobBody
// turns a SecurityOptions value into escape bytes in one fixed order, and WriteSecurityRecords and
// ReadSecurityRecords move options through a clsKeyVal as captions and texts. E() takes the
// expected bytes with "~" marking the escape byte. Index 0 of every table, and empty or "(no
// change)" texts, mean idle and add nothing.
TEST(SecurityTables, PrinterTypeEntriesFollowTheProductType)
{
    // Types 1, 2 and 5 share the full six-entry list, type 3 drops both Off entries, and types 0
    // and 4 get only the idle entry, so the same index means different modes per type.
    const QStringList full = {"(no change)", "MICR Off", "MICR Off (timeout)", "MICR On", "MICR Always",
                              "Hardware Settings"};
    for (int code : {1, 2, 5})
        EXPECT_EQ(SecurityTables(code).MicrModeTable.captions(), full) << code;
    const SecurityTables t3(3);
    EXPECT_EQ(t3.MicrModeTable.captions(), QStringList({"(no change)", "MICR On", "MICR Always", "Hardware Settings"}));
    // Stored commands keep the textual "<esc>" placeholder, and index 1 is MICR On here because
    // type 3's list starts with it right after the idle entry.
    EXPECT_EQ(t3.MicrModeTable.command(1), QByteArray("<esc>%t2X"));
    for (int code : {0, 4})
        EXPECT_EQ(SecurityTables(code).MicrModeTable.captions(), QStringList({"(no change)"})) << code;

    const SecurityTables t(2);
    EXPECT_EQ(t.TrayRemapTable.captions(), QStringList({"(no change)", "Enable", "Disable"}));
    EXPECT_EQ(t.DecryptionModeTable.captions(), QStringList({"(no change)", "Job By Job", "Always"}));
    EXPECT_EQ(t.LanguagesTable.captions(), QStringList({"(no change)", "All", "PCL5"}));
    EXPECT_EQ(t.AltCommandSetTable.captions(), QStringList({"(no change)", "Enable", "Disable"}));
    EXPECT_EQ(t.TonerResponseTable.captions(), QStringList({"(no change)", "Halt", "Warn", "Ignore", "Flush"}));
}

TEST(SecurityGating, GroupsEnabledPerProductType)
{
    // altEscape, tray, decryption mode, languages, password, printer PIN, MICR PIN, alt command set, toner, help
    struct Row {
        int code;
        SecurityGating g;
    };
    // Type 1 enables everything but toner response; type 3 enables only the alternate escape,
    // alternate command set, toner and help; types 0 and 4 enable nothing.
    const Row rows[] = {
        {0, {false, false, false, false, false, false, false, false, false, false}},
        {1, {true, true, true, true, true, true, true, true, false, true}},
        {2, {true, true, true, true, true, true, true, true, true, true}},
        {3, {true, false, false, false, false, false, false, true, true, true}},
        {4, {false, false, false, false, false, false, false, false, false, false}},
        {5, {true, true, true, true, true, true, true, true, true, true}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(SecurityGatingFor(r.code), r.g) << "product type " << r.code;
}

TEST(SecurityJob, EveryOptionSetInTheFixedOrder)
{
    const SecurityTables t(2);
    SecurityOptions o;
    o.micrMode = 4;  // MICR Always
    o.escValue = 65;
    o.trayRemap = 1;
    o.decryptionMode = 2;
    o.languages = 2;
    o.decryptionPassword = QStringLiteral("ab<esc>");
    o.printerPin = QStringLiteral("1234");
    o.micrPin = QStringLiteral("0");
    o.altCommandSet = 2;
    o.tonerResponse = 4;
    // The expected order is MICR mode, escape, tray, decryption mode, languages, password, printer
    // PIN, MICR PIN, alternate command set, then toner. Escape 65 is written as the single byte A.
    // The password "ab<esc>" counts 3 bytes because the placeholder becomes one escape byte before
    // the length is taken.
    EXPECT_EQ(SecurityJobBody(t, o),
              E("~%t4X~%e1WA~%i1T~%c1M~%l1T~%c3Wab~~%l4W1234~%m1W0~%i0E~%t3E"));

    TestContext c;
    c.state().UseLogin = true;
    c.state().AdminPassword = QStringLiteral("pw");
    o = SecurityOptions();
    o.trayRemap = 2;
    // With UseLogin set, the body sits inside the ADMIN login using AdminPassword, wrapped in %v1D
    // and %v0D and closed by %u0S, all between JobHead and JobTail.
    EXPECT_EQ(SecurityJob(c.state(), t, o), JobHead + E("~%u5WADMIN~%p2Wpw~%u1S~%v1D~%i0T~%v0D~%u0S") + JobTail);
}

TEST(SecurityJob, EachOptionAlone)
{
    const SecurityTables t2(2), t3(3);
    struct Case {
        const char *what;
        const SecurityTables *t;
        void (*set)(SecurityOptions &);
        QByteArray body;
    };
    // Command digits do not follow the index: MICR Off (timeout) at index 2 sends %t3X and toner
    // Halt at index 1 sends %t0E. Lengths count decoded bytes, so upper-case "<ESC>" is not a
    // placeholder and stays 5 bytes, while "<esc><esc>" becomes 2 escape bytes. A PIN of "0" is a
    // real value, not idle.
    const Case cases[] = {
        {"MICR Off", &t2, [](SecurityOptions &o) { o.micrMode = 1; }, E("~%t1X")},
        {"MICR Off (timeout)", &t2, [](SecurityOptions &o) { o.micrMode = 2; }, E("~%t3X")},
        {"Hardware Settings", &t2, [](SecurityOptions &o) { o.micrMode = 5; }, E("~%t0X")},
        {"type 3 MICR On", &t3, [](SecurityOptions &o) { o.micrMode = 1; }, E("~%t2X")},
        {"type 3 Hardware Settings", &t3, [](SecurityOptions &o) { o.micrMode = 3; }, E("~%t0X")},
        {"escape 1", &t2, [](SecurityOptions &o) { o.escValue = 1; }, E("~%e1W\x01")},
        {"escape 255", &t2, [](SecurityOptions &o) { o.escValue = 255; }, E("~%e1W\xff")},
        {"escape '<'", &t2, [](SecurityOptions &o) { o.escValue = '<'; }, E("~%e1W<")},
        {"tray Enable", &t2, [](SecurityOptions &o) { o.trayRemap = 1; }, E("~%i1T")},
        {"decryption Job By Job", &t2, [](SecurityOptions &o) { o.decryptionMode = 1; }, E("~%c0M")},
        {"languages All", &t2, [](SecurityOptions &o) { o.languages = 1; }, E("~%l0T")},
        {"password", &t2, [](SecurityOptions &o) { o.decryptionPassword = "Secret 1"; }, E("~%c8WSecret 1")},
        {"password with upper-case placeholder", &t2, [](SecurityOptions &o) { o.decryptionPassword = "<ESC>"; },
         E("~%c5W<ESC>")},
        {"password of two placeholders", &t2, [](SecurityOptions &o) { o.decryptionPassword = "<esc><esc>"; },
         E("~%c2W~~")},
        {"printer PIN", &t2, [](SecurityOptions &o) { o.printerPin = "42"; }, E("~%l2W42")},
        {"printer PIN 0", &t2, [](SecurityOptions &o) { o.printerPin = "0"; }, E("~%l1W0")},
        {"MICR PIN", &t2, [](SecurityOptions &o) { o.micrPin = "9999"; }, E("~%m4W9999")},
        {"alt command set Enable", &t2, [](SecurityOptions &o) { o.altCommandSet = 1; }, E("~%i1E")},
        {"toner Halt", &t2, [](SecurityOptions &o) { o.tonerResponse = 1; }, E("~%t0E")},
        {"toner Warn", &t2, [](SecurityOptions &o) { o.tonerResponse = 2; }, E("~%t1E")},
        {"toner Ignore", &t2, [](SecurityOptions &o) { o.tonerResponse = 3; }, E("~%t2E")},
    };
    for (const Case &c : cases) {
        SecurityOptions o;
        c.set(o);
        EXPECT_FALSE(SecurityNothingSet(o)) << c.what;
        // Each case sets exactly one field, so the body must be that one command alone.
        EXPECT_EQ(SecurityJobBody(*c.t, o), c.body) << c.what;
    }
}

TEST(SecurityJob, IdleAndRefusedValuesAddNothing)
{
    const SecurityTables t(2);
    SecurityOptions o;
    EXPECT_TRUE(SecurityNothingSet(o));
    EXPECT_EQ(SecurityJobBody(t, o), QByteArray());
    // Negative indices count as idle just as 0 does, and null PIN texts count as idle just as "(no
    // change)" does.
    o.micrMode = o.trayRemap = o.decryptionMode = o.languages = o.altCommandSet = o.tonerResponse = -1;
    o.printerPin = QString();
    o.micrPin = QString();
    EXPECT_TRUE(SecurityNothingSet(o));
    EXPECT_EQ(SecurityJobBody(t, o), QByteArray());
    // Texts the PIN rule refuses never become PIN data, even if they reached the options.
    for (const char *bad : {"abc", "0x", "(NO CHANGE)", "12345", "-1", " 12"}) {
        o.printerPin = QString::fromLatin1(bad);
        // SecurityNothingSet only asks whether the text differs from idle, so these count as set,
        // yet the body still drops them.
        EXPECT_FALSE(SecurityNothingSet(o)) << bad;
        EXPECT_EQ(SecurityJobBody(t, o), QByteArray()) << bad;
    }
}

TEST(SecurityEscapeLabel, IdleAndAsciiText)
{
    // Zero gives the idle caption; any other value, up to 255, shows as its decimal code.
    EXPECT_EQ(EscapeLabelText(0), QStringLiteral("(no change)"));
    EXPECT_EQ(EscapeLabelText(27), QStringLiteral("ASCII 27"));
    EXPECT_EQ(EscapeLabelText(255), QStringLiteral("ASCII 255"));
}

TEST(SecurityValues, PinTexts)
{
    // Only the exact lower-case idle caption, empty text, or one to four ASCII digits pass; case
    // changes, signs, spaces, decimals, a fifth digit and non-ASCII digits are all refused.
    for (const char *ok : {"(no change)", "", "0", "7", "0000", "1234", "9999"})
        EXPECT_TRUE(IsAcceptablePinText(QString::fromLatin1(ok))) << ok;
    for (const char *bad : {"abc", "0x", "(NO CHANGE)", "(no change", "12345", "00000", "1a", "-1", " 1", "1 ",
                            "+1", "1.0", "\xd9\xa1"})  // the last: an Arabic-Indic digit
        EXPECT_FALSE(IsAcceptablePinText(QString::fromUtf8(bad))) << bad;
}

TEST(SecurityValues, PasswordTexts)
{
    PasswordValidator v;
    int pos = 0;
    QString s = QStringLiteral("plain ~!{}<esc>");
    // Only printable ASCII passes: tilde, braces and the placeholder are fine, while the accented
    // letter and DEL (127) are refused.
    EXPECT_EQ(v.validate(s, pos), QValidator::Acceptable);
    s = QStringLiteral("caf\u00e9");
    EXPECT_EQ(v.validate(s, pos), QValidator::Invalid);
    s = QString(1, QChar(127));
    EXPECT_EQ(v.validate(s, pos), QValidator::Invalid);
    // 128 characters is the longest password taken.
    EXPECT_TRUE(IsAcceptablePassword(QString(128, QLatin1Char('x'))));
    EXPECT_FALSE(IsAcceptablePassword(QString(129, QLatin1Char('x'))));

    // Refused is only what would not read back from the file.
    for (const char *fine : {"a}b{c", "{{a", "a{{b", "{{", "}a"})
        EXPECT_TRUE(PasswordFileProblem(QString::fromLatin1(fine)).isEmpty()) << fine;
    for (const char *bad : {"a}}b", "ab}", "}}"})
        EXPECT_FALSE(PasswordFileProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
}

TEST(SecurityRecords, NewWindowWritesTheTenIdleRecords)
{
    clsKeyVal kv;
    WriteSecurityRecords(kv, SecurityTables(2), SecurityOptions());
    // Every record is written even when idle, after the tag line: combo values as captions, the
    // escape as 0 and the password as empty text. Record order differs from the job's byte order.
    EXPECT_EQ(kv.KeyValText(security::FileTag),
              QByteArray("[ZORVPSF,v1.0]\r\n{{SCMM|(no change)}}{{SCTR|(no change)}}{{SCEC|0}}{{STDP|}}"
                         "{{SCDM|(no change)}}{{SCLS|(no change)}}{{SCPP|(no change)}}{{SCMP|(no change)}}"
                         "{{SCAC|(no change)}}{{SCSE|(no change)}}"));
}

TEST(SecurityRecords, RoundTripUnderEachProductTypeKeepsWhatIsEnabled)
{
    SecurityOptions set;
    set.micrMode = 2;
    set.escValue = 27;
    set.trayRemap = 2;
    set.decryptionMode = 1;
    set.languages = 2;
    // The pipe and the single braces check that the separator and the closing "}}" do not cut the
    // value, and "<esc>" must come back as text, not as a byte.
    set.decryptionPassword = QStringLiteral("p|w <esc> }x{");
    set.printerPin = QStringLiteral("0");
    set.micrPin = QStringLiteral("9876");
    set.altCommandSet = 1;
    set.tonerResponse = 3;
    // Types 0 and 4 are left out: their MICR list holds only the idle entry, so micrMode 2 would
    // have no caption to write.
    for (int code : {1, 2, 3, 5}) {
        const SecurityTables t(code);
        const SecurityGating g = SecurityGatingFor(code);
        clsKeyVal out;
        WriteSecurityRecords(out, t, set);
        clsKeyVal in;
        // The written text is parsed back from bytes, so the file format itself is covered, not
        // just the key store.
        ASSERT_EQ(in.DepersistBytes(out.KeyValText(security::FileTag), security::FileTag, false), ReadStatus::Ok);
        const SecurityOptions got = ReadSecurityRecords(in, t, g, SecurityOptions());
        SecurityOptions want;  // the disabled controls keep their New values
        // MICR mode is kept under every tested type because index 2 has a caption in each list,
        // MICR Off (timeout) for types 1, 2 and 5 and MICR Always for type 3, and it is read back
        // by caption to the same index.
        want.micrMode = set.micrMode;
        if (g.altEscape)
            want.escValue = set.escValue;
        if (g.trayRemap)
            want.trayRemap = set.trayRemap;
        if (g.decryptionMode)
            want.decryptionMode = set.decryptionMode;
        if (g.languages)
            want.languages = set.languages;
        if (g.decryptionPassword)
            want.decryptionPassword = set.decryptionPassword;
        if (g.printerPin)
            want.printerPin = set.printerPin;
        if (g.micrPin)
            want.micrPin = set.micrPin;
        if (g.altCommandSet)
            want.altCommandSet = set.altCommandSet;
        if (g.tonerResponse)
            want.tonerResponse = set.tonerResponse;
        EXPECT_EQ(got, want) << "product type " << code;
    }
}

TEST(SecurityRecords, StoredValuesThatTypingCouldNotProduceReadAsIdle)
{
    const SecurityTables t(2);
    const SecurityGating g = SecurityGatingFor(2);
    SecurityOptions current;
    current.micrMode = 3;
    current.escValue = 9;
    current.printerPin = QStringLiteral("55");
    current.decryptionPassword = QStringLiteral("old");

    clsKeyVal kv;  // keys in another order and letter case
    kv.SetVal("scse", "Sometimes");
    kv.SetVal("SCMM", "MICR Maybe");
    kv.SetVal("SCEC", "256");
    kv.SetVal("SCPP", "abc");
    kv.SetVal("SCMP", "12345");
    kv.SetVal("STDP", QString::fromUtf8("caf\u00e9"));
    kv.SetVal("sctr", "Disable");
    const SecurityOptions o = ReadSecurityRecords(kv, t, g, current);
    // "Sometimes" matches no toner caption and "MICR Maybe" no MICR caption, so both become 0
    // instead of keeping the current MICR mode 3.
    EXPECT_EQ(o.tonerResponse, 0);
    EXPECT_EQ(o.micrMode, 0);
    // 256 is past the one-byte range that 255 tops, so the escape falls to 0 instead of keeping
    // the current 9.
    EXPECT_EQ(o.escValue, 0);
    // A refused PIN reads as the idle caption, not as the current "55"; "12345" fails the same way
    // through its fifth digit.
    EXPECT_EQ(o.printerPin, QStringLiteral("(no change)"));
    EXPECT_EQ(o.micrPin, QStringLiteral("(no change)"));
    // The non-ASCII password is refused and reads as empty text, not as the current "old".
    EXPECT_EQ(o.decryptionPassword, QString());
    // A valid caption under a lower-case key is taken, and Disable is index 2 in the tray list.
    EXPECT_EQ(o.trayRemap, 2);
    EXPECT_EQ(o.decryptionMode, 0);  // missing

    // Only plain decimal digits in range are taken; empty text, letters, signs, fractions, spaces,
    // exponents, hex and an over-large number all read as 0.
    for (const char *bad : {"", "x", "-1", "27.5", " 27", "1e2", "0x1B", "999999999999"}) {
        clsKeyVal e;
        e.SetVal("SCEC", QString::fromLatin1(bad));
        EXPECT_EQ(ReadSecurityRecords(e, t, g, current).escValue, 0) << bad;
    }
    clsKeyVal ok;
    ok.SetVal("SCEC", "27");
    // Empty PIN text is accepted and read as the idle caption, while "0" stays a real PIN.
    ok.SetVal("SCPP", "");
    ok.SetVal("SCMP", "0");
    const SecurityOptions o2 = ReadSecurityRecords(ok, t, g, current);
    EXPECT_EQ(o2.escValue, 27);
    EXPECT_EQ(o2.printerPin, QStringLiteral("(no change)"));
    EXPECT_EQ(o2.micrPin, QStringLiteral("0"));
    // A type 1 caption that type 3's list does not hold.
    clsKeyVal off;
    off.SetVal("SCMM", "MICR Off");
    // Captions are looked up in the given type's list, so a caption that type 3 lacks reads as 0
    // even though type 2 has it.
    EXPECT_EQ(ReadSecurityRecords(off, SecurityTables(3), SecurityGatingFor(3), current).micrMode, 0);
}
