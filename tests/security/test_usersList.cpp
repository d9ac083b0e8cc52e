// The names and passwords job body and the ".upl" file, without the window.
#include "doubles.h"
#include "modMain.h"
#include "modUtilCrypt.h"
#include "usersList.h"
#include "windowtest.h"

#include <gtest/gtest.h>

namespace {

// Builds a UserList from Latin-1 pairs, keeping names and passwords in two parallel lists at the
// same index.
UserList L(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    UserList l;
    for (const auto &[n, p] : entries) {
        l.names << QString::fromLatin1(n);
        l.passwords << QString::fromLatin1(p);
    }
    return l;
}

// A file as another installation writes it: the plain text scrambled, then CR LF.
QByteArray scrambled(const QByteArray &plain)
{
    // Fixed offsets make the scrambled bytes the same on every run.
    SequenceRandom r({3, 250, 77, 1, 255});
    return EncryptString(plain, r) + "\r\n";
}

ReadStatus read(const QByteArray &bytes, UserList *out, int max = 20)
{
    // Reads with the administrator named "ADMIN", the password character set and room for 20
    // entries unless given.
    return ReadUpl(bytes, max, QStringLiteral("ADMIN"), PasswordCharsText, out);
}

}  // namespace

// The first field gives the entry the body starts from. With 1 the administrator entry is written
// only as the leading part; with 0 the administrator's name and password are written too.
TEST(UsersJob, BodyCountsEachNameAndPasswordAndMarksTheAdministrator)
{
    struct Case {
        const char *what;
        UserList list;
        int first;
        QByteArray body;
    };
    const Case cases[] = {
        {"administrator only, unchanged", L({{"ADMIN", "PW"}}), 1, E("~%u5S")},
        {"users from entry 1", L({{"ADMIN", "PW"}, {"BOB", "B0B"}, {"A B", ""}}), 1,
         E("~%u5S~%u3WBOB~%p3WB0B~%u2S~%u3WA B~%p0W~%u2S")},
        {"changed administrator first", L({{"ADMIN", "NEW PASS"}, {"JO", "12345678"}}), 0,
         E("~%u5S~%u5WADMIN~%p8WNEW PASS~%u4S~%u2WJO~%p8W12345678~%u2S")},
        {"empty administrator password", L({{"ADMIN", ""}}), 0, E("~%u5S~%u5WADMIN~%p0W~%u4S")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UsersJobBody(c.list, c.first), c.body);
    }
    EXPECT_EQ(PrinterResidentListCommand(), E("~%u-1S"));
}

TEST(UsersJob, EntryLimitAndPrintItemsFollowTheProductType)
{
    // The limit is indexed by product code 0 to 5. Printing is allowed exactly for the codes whose
    // limit is 20.
    const int max[] = {1, 20, 20, 1, 1, 20};
    for (qint16 code = 0; code <= 5; ++code) {
        EXPECT_EQ(MaxUserEntries(code), max[code]) << code;
        EXPECT_EQ(UsersPrintAllowed(code), max[code] == 20) << code;
    }
}

TEST(UplFile, PlainTextIsTheTagLineAndOneRecordPerEntry)
{
    const UserList list = L({{"ADMIN", ""}, {"BOB", "PW 1"}});
    // The plain text is the tag line, CR LF, then each entry as a parenthesised name and password
    // split by a bar, with no separator between records.
    EXPECT_EQ(UplPlainText(list), QByteArray("[ZORVUPL,v1.0]\r\n(ADMIN|)(BOB|PW 1)"));
    SequenceRandom r({9});
    const QByteArray file = UplFileBytes(list, r);
    EXPECT_TRUE(file.endsWith("\r\n"));
    // Once scrambled, the tag no longer appears in the file. Without its closing CR LF, the file
    // decrypts back to the plain text and holds no zero byte.
    EXPECT_FALSE(file.contains("ZORVUPL"));
    EXPECT_EQ(DecryptString(file.chopped(2)), UplPlainText(list));
    for (const char b : file.chopped(2))
        EXPECT_NE(b, '\0');

    // Read back: the same entries in the same order, trailing blanks kept as written.
    const UserList longer = L({{"ADMIN", "A1 "}, {"ZED", ""}, {" LEAD", "X"}, {"AMY", "87654321"}});
    // A different offset sequence still reads back the same list: leading and trailing blanks and
    // an empty password are all kept.
    SequenceRandom r2({1, 255, 128});
    UserList back;
    ASSERT_EQ(read(UplFileBytes(longer, r2), &back), ReadStatus::Ok);
    EXPECT_EQ(back, longer);
    // A list that reads back has no write problem, shown by an empty text.
    EXPECT_EQ(UplWriteProblem(longer, QStringLiteral("ADMIN"), PasswordCharsText), QString());
}

TEST(UplFile, ReaderRefusesWhatTheWindowWouldNotHoldAndKeepsTheList)
{
    const QByteArray tag = "[ZORVUPL,v1.0]\r\n";
    const QByteArray good = scrambled(tag + "(ADMIN|PW)(BOB|X)");
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"line end only", QByteArray("\r\n")},
        {"odd length", good.chopped(3) + "\r\n"},
        {"no closing line end", good.chopped(2)},
        {"cut in a record", good.left(good.size() - 8) + "\r\n"},
        {"plain text file", tag + "(ADMIN|PW)\r\n"},
        {"no tag", scrambled("[ZORVPSF,v1.0]\r\n(ADMIN|PW)")},
        {"tag in lower case", scrambled("[zorvupl,v1.0]\r\n(ADMIN|PW)")},
        {"tag and no record", scrambled(tag)},
        {"record without )", scrambled(tag + "(ADMIN|PW)(BOB|X")},
        {"record without |", scrambled(tag + "(ADMIN|PW)(BOB)")},
        {"name of nine", scrambled(tag + "(ADMIN|PW)(ABCDEFGHI|X)")},
        {"password of nine", scrambled(tag + "(ADMIN|123456789)")},
        {"lower-case name", scrambled(tag + "(ADMIN|PW)(bob|X)")},
        {"star in a password", scrambled(tag + "(ADMIN|P*)")},
        {"second bar", scrambled(tag + "(ADMIN|P|Q)")},
        {"non-ASCII name", scrambled(tag + "(ADMIN|PW)(B\xc4R|X)")},
        {"blank name", scrambled(tag + "(ADMIN|PW)(  |X)")},
        {"first is not the administrator", scrambled(tag + "(BOB|X)(ADMIN|PW)")},
        {"administrator in other case", scrambled(tag + "(Admin|PW)")},
        {"administrator twice", scrambled(tag + "(ADMIN|PW)(ADMIN|OTHER)")},
        {"a user twice", scrambled(tag + "(ADMIN|PW)(BOB|X)(BOB|Y)")},
        {"a user twice far apart", scrambled(tag + "(ADMIN|PW)(BOB|X)(AL|)(CY|Z)(BOB|X)")},
        {"a security options file", scrambled("[ZORVPSF,v1.0]\r\n{{SCMM|MICR On}}\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The output starts with a sentinel entry, so a refused file is seen to leave the caller's
        // list untouched.
        UserList out = L({{"KEEP", "ME"}});
        // Only a duplicated name fills this text; every other refusal leaves it empty.
        QString twice;
        EXPECT_EQ(ReadUpl(c.bytes, 20, QStringLiteral("ADMIN"), PasswordCharsText, &out, &twice),
                  ReadStatus::WrongFile);
        EXPECT_EQ(out, L({{"KEEP", "ME"}}));
        // Only a name given twice is named.
        const QString what = QLatin1String(c.what);
        EXPECT_EQ(twice, what == "administrator twice"     ? QStringLiteral("ADMIN")
                         : what.startsWith("a user twice") ? QStringLiteral("BOB")
                                                           : QString());
    }
    UserList out;
    EXPECT_EQ(read(good, &out), ReadStatus::Ok);
    EXPECT_EQ(out, L({{"ADMIN", "PW"}, {"BOB", "X"}}));
    // Names compare exactly: blanks make other names.
    EXPECT_EQ(read(scrambled(tag + "(ADMIN|PW)(BOB|X)( BOB|Y)(BOB |Z)"), &out), ReadStatus::Ok);
    EXPECT_EQ(out.names, QStringList({"ADMIN", "BOB", " BOB", "BOB "}));
}

TEST(UplFile, MaximumOneReadsTheFirstRecordOnlyOtherwiseEveryRecordLoads)
{
    // Text before the tag is skipped. The 24 extra users make 25 entries, more than the maximum of
    // 20.
    QByteArray plain = "junk before the tag [ZORVUPL,v1.0]\r\n(ADMIN|PW)";
    UserList many = L({{"ADMIN", "PW"}});
    for (int k = 1; k < 25; ++k) {
        plain += "(U" + QByteArray::number(k) + "|P)";
        many.names << QStringLiteral("U%1").arg(k);
        many.passwords << QStringLiteral("P");
    }
    UserList out;
    // With a maximum of 20, all 25 records still load, so the limit does not cut the list.
    ASSERT_EQ(read(scrambled(plain), &out, 20), ReadStatus::Ok);
    EXPECT_EQ(out, many);
    // With a maximum of 1, only the administrator record is read, so the broken record after it
    // does not make the file wrong.
    ASSERT_EQ(read(scrambled(plain + "(broken"), &out, 1), ReadStatus::Ok);
    EXPECT_EQ(out, L({{"ADMIN", "PW"}}));
}

TEST(UplFile, ANameGivenTwiceIsFoundPastTheReadersFirstRoom)
{
    // More records than the reader first makes room for (1 << 18): names seen before and
    // after it grows are still found.
    const int records = (1 << 18) + 100;
    QByteArray plain = "[ZORVUPL,v1.0]\r\n(ADMIN|PW)";
    plain.reserve(records * 13);
    for (int k = 1; k < records; ++k)
        plain += "(U" + QByteArray::number(k).rightJustified(7, '0') + "|P)";
    const struct {
        const char *what, *last, *twice;
    } cases[] = {
        {"every name once", "", nullptr},
        {"an early name at the end", "(U0000002|X)", "U0000002"},
        {"a name from past the room", "(U0262150|X)", "U0262150"},
        {"the administrator at the end", "(ADMIN|X)", "ADMIN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UserList out;
        QString twice;
        const ReadStatus st =
            ReadUpl(scrambled(plain + c.last), 20, QStringLiteral("ADMIN"), PasswordCharsText, &out, &twice);
        EXPECT_EQ(twice, QLatin1String(c.twice));
        EXPECT_EQ(st, c.twice ? ReadStatus::WrongFile : ReadStatus::Ok);
        // On refusal the output stays as it started, which is empty, so its size is 0.
        EXPECT_EQ(out.size(), c.twice ? 0 : records);
    }
}

TEST(UplFile, WriterRefusesAListThatWouldNotReadBack)
{
    const QString admin = QStringLiteral("ADMIN");
    EXPECT_EQ(UplWriteProblem(L({{"ADMIN", "OK"}}), admin, PasswordCharsText), QString());
    // Each bad list breaks a rule the reader holds: no entries, an administrator not first, a
    // lower-case password, an empty name, a nine-character name, or a user given twice.
    for (const UserList &bad : {L({}), L({{"BOB", "X"}}), L({{"ADMIN", "lower"}}), L({{"ADMIN", "X"}, {"", "Y"}}),
                                L({{"ADMIN", "X"}, {"NINECHARS", "Y"}}),
                                L({{"ADMIN", "X"}, {"BOB", "Y"}, {"BOB", "Z"}})})
        EXPECT_NE(UplWriteProblem(bad, admin, PasswordCharsText), QString()) << bad.names.join(',').toStdString();
}
