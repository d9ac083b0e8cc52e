// The data-capture font rules without the window: the font list, the ".dcf" lines, template
// lookup and the metrics builder.
#include "dataCapture.h"
#include "doubles.h"
#include "settingsfiles.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace datacapture;

namespace {

// The first list entry whenever a default font file exists. It is also the value a field falls
// back to when its font is unknown.
const QString NoFontEntry = QStringLiteral("(no font selected)");

// An entry template: a marker, the name and code placeholders, and a closing byte.
QByteArray entryTemplate(char marker)
{
    // The placeholders sit directly between the marker byte and the closing '.', so the built
    // entry can be compared byte for byte.
    return QByteArray(1, marker) + NamePlaceholder + CodePlaceholder + '.';
}

// The ten entries as the builder must write them: name of the field CaptureTagOrder names,
// padded with NULs, and the code text.
QByteArray expectedEntry(char marker, const char *name, const QByteArray &code)
{
    QByteArray n(name);
    // The name is padded with NULs to a 29-byte field. With a 7-byte code, the marker and the '.',
    // that makes the 38-byte entry used below.
    n.append(29 - n.size(), '\0');
    return QByteArray(1, marker) + n + code + '.';
}

}  // namespace

// gtest prints a CaptureSettings with this on a failed comparison: each field's index, font and
// flags as 1 or 0, then the legacy flag.
void PrintTo(const CaptureSettings &s, std::ostream *os)
{
    for (int k = 0; k < FieldCount; ++k) {
        *os << k << ":\"" << s.fonts[size_t(k)].toStdString() << "\" ";
        for (bool f : s.flags[size_t(k)])
            *os << (f ? '1' : '0');
        *os << ' ';
    }
    *os << "legacy " << s.legacyDriver;
}

TEST(DataCaptureFonts, FontListFromFileNames)
{
    struct Case {
        const char *what;
        QStringList files;
        QStringList want;
    };
    const Case cases[] = {
        {"default first, the rest sorted without regard to case",
         {"zeta.pfm", "DEFAULT.pfm", "Beta.PFM", "alpha.pfm", "notes.txt", "alpha.met", "Gamma.Pfm"},
         {NoFontEntry, "alpha", "Beta", "Gamma", "zeta"}},
        {"a name sorting before \"(\" stays after the default",
         {"!first.pfm", "#2.pfm", "default.pfm"},
         {NoFontEntry, "!first", "#2"}},
        {"without a default the first font comes first", {"b.pfm", "!a.pfm"}, {"!a", "b"}},
        {"names a .dcf cannot keep are left out",
         {"Bad, Name.pfm", "Say \"hi\".pfm", "two\nlines.pfm", QStringLiteral("Om\u03a9ga.pfm"),
          QStringLiteral("Euro \u20ac.pfm"), ".pfm", "(no font selected).pfm", "ok.pfm"},
         {QStringLiteral("Euro \u20ac"), "ok"}},
        {"one entry per shown name", {"a.pfm", "a.PFM", "Default.pfm", "DEFAULT.PFM"}, {NoFontEntry, "a"}},
        {"only the ending counts", {"x.pfm.txt", "pfm", "y.pfmx", "default.pfm.pfm"}, {"default.pfm"}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FontListEntries(c.files), c.want);
    }
}

TEST(DataCaptureFonts, FontListTakesTheFolder)
{
    TestContext t;
    const QString dir = t.tempDir + QStringLiteral("/fonts/");
    ASSERT_TRUE(writeFile(dir + QStringLiteral("b.pfm"), "x"));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("DEFAULT.PFM"), "x"));
    // A folder is skipped even though its name ends in ".pfm". A missing folder gives an empty
    // list.
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("folder.pfm")));  // a folder is no font
    EXPECT_EQ(FontListFromFolder(dir), QStringList({NoFontEntry, "b"}));
    EXPECT_EQ(FontListFromFolder(t.tempDir + QStringLiteral("/missing/")), QStringList());
}

TEST(DataCaptureFonts, LinesRoundTripAndHandWrittenFiles)
{
    const QStringList fonts = {NoFontEntry, "Alpha", "Beta"};
    // Every field starts with no font and all flags off, which is why field 1's font line reads
    // "(no font selected)".
    CaptureSettings s = NewCaptureSettings(fonts);
    s.fonts[0] = "Alpha";
    s.flags[0] = {true, false, true, false};
    s.fonts[9] = "Beta";
    s.flags[9] = {false, true, false, true};
    s.legacyDriver = true;
    LineSettingsText lines;
    WriteCaptureLines(lines, s);
    const QByteArray bytes = lines.toBytes(FileTag);
    // 62 lines: the tag, six per field (caption, font, four flags) for ten fields, and the legacy
    // line.
    ASSERT_EQ(bytes.count("\r\n"), 62);
    EXPECT_TRUE(bytes.startsWith("[ZORVZDC,v2.0]\r\n\"Check Date\"\r\n\"Alpha\"\r\n\"1\"\r\n\"0\"\r\n\"1\"\r\n\"0\"\r\n"
                                 "\"Payee Name\"\r\n\"(no font selected)\"\r\n\"0\"\r\n"));
    EXPECT_TRUE(bytes.endsWith("\"Transaction Number\"\r\n\"Beta\"\r\n\"0\"\r\n\"1\"\r\n\"0\"\r\n\"1\"\r\n\"1\"\r\n"));
    LineSettingsText read;
    ASSERT_EQ(read.parse(bytes, FileTag), ReadStatus::Ok);
    // Reading the written lines back must give the same settings.
    EXPECT_EQ(ReadCaptureLines(read, fonts), s);

    // Hand-made changes to that file, line by line (0 is the tag line).
    struct Case {
        const char *what;
        std::function<void(QList<QByteArray> &)> edit;
        std::function<void(CaptureSettings &)> want;  // nullptr: refused
    };
    const Case cases[] = {
        {"no legacy line", [](QList<QByteArray> &l) { l.removeLast(); }, [](CaptureSettings &w) { w.legacyDriver = false; }},
        {"unknown font", [](QList<QByteArray> &l) { l[2] = "\"Gamma\""; },
         [&](CaptureSettings &w) { w.fonts[0] = NoFontEntry; w.flags[0] = {}; }},
        {"font in other case", [](QList<QByteArray> &l) { l[2] = "\"alpha\""; },
         [&](CaptureSettings &w) { w.fonts[0] = NoFontEntry; w.flags[0] = {}; }},
        {"a path for a font", [](QList<QByteArray> &l) { l[2] = "\"../../etc/passwd\""; },
         [&](CaptureSettings &w) { w.fonts[0] = NoFontEntry; w.flags[0] = {}; }},
        {"flags other than 0 and 1", [](QList<QByteArray> &l) { l[3] = "\"2\""; l[5] = "\"yes\""; l[6] = "1"; },
         [](CaptureSettings &w) { w.flags[0] = {false, false, false, true}; }},
        {"flags on a field without font", [](QList<QByteArray> &l) { l[9] = "\"1\""; },
         [](CaptureSettings &) {}},
        {"unquoted values", [](QList<QByteArray> &l) { l[56] = "Beta"; l[61] = "0"; },
         [](CaptureSettings &w) { w.legacyDriver = false; }},
        {"lines after the last", [](QList<QByteArray> &l) { l << "garbage" << "\"1\""; }, [](CaptureSettings &) {}},
        {"captions in other case, unquoted or padded", [](QList<QByteArray> &l) { l[1] = "\"CHECK DATE\""; l[7] = "Payee Name"; l[55] = "\" Transaction Number \""; },
         [](CaptureSettings &) {}},
        {"ends inside the last field", [](QList<QByteArray> &l) { l.removeLast(); l.removeLast(); }, nullptr},
        {"sixty-one lines of anything", [](QList<QByteArray> &l) { for (int k = 1; k < l.size(); ++k) l[k] = "\"1\""; }, nullptr},
        {"fields out of order", [](QList<QByteArray> &l) { std::swap(l[1], l[7]); std::swap(l[2], l[8]); }, nullptr},
        {"one caption missing, the lines shifted", [](QList<QByteArray> &l) { l.removeAt(13); l << "\"0\""; }, nullptr},
        {"another field's caption", [](QList<QByteArray> &l) { l[49] = "\"Check Date\""; }, nullptr},
        {"tag only", [](QList<QByteArray> &l) { l = {l[0]}; }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is split back into lines without CR LF so that each case can edit single lines.
        // The lines are then joined again with CR LF.
        QList<QByteArray> l = bytes.split('\n');
        l.removeLast();  // after the last line end
        for (QByteArray &x : l)
            x.chop(1);  // the CR
        c.edit(l);
        QByteArray file;
        for (const QByteArray &x : l)
            file += x + "\r\n";
        LineSettingsText in;
        ASSERT_EQ(in.parse(file, FileTag), ReadStatus::Ok);
        const std::optional<CaptureSettings> got = ReadCaptureLines(in, fonts);
        // A case without an expected result must be refused as a whole.
        if (!c.want) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        // Cases that are accepted start from the written settings and change only what the edit
        // should change.
        CaptureSettings want = s;
        c.want(want);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, want);
    }
}

TEST(DataCaptureFonts, TemplatesResolveInsideTheFolderOnly)
{
    TestContext t;
    const QString dir = t.tempDir + QStringLiteral("/FontData/");
    for (const char *f : {"Exact.pfm", "exact.pfm", "Upper.PFM", "header.BIN"})
        ASSERT_TRUE(writeFile(dir + QLatin1String(f), "x"));
    ASSERT_TRUE(writeFile(t.tempDir + QStringLiteral("/outside.pfm"), "x"));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("sub.pfm")));
    struct Case {
        const char *name;
        const char *found;  // nullptr: none
    } cases[] = {
        {"Exact.pfm", "Exact.pfm"}, {"exact.pfm", "exact.pfm"}, {"EXACT.pfm", "Exact.pfm"},
        {"upper.pfm", "Upper.PFM"}, {"header.bin", "header.BIN"}, {"../outside.pfm", nullptr},
        {"sub.pfm", nullptr},       {"missing.pfm", nullptr},     {"", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // On success, the result is the matching file's path inside the folder, spelled as it is
        // on disk.
        const std::optional<QString> got = ResolveInFolder(dir, QLatin1String(c.name));
        if (!c.found)
            EXPECT_FALSE(got.has_value()) << got.value_or(QString()).toStdString();
        else
            EXPECT_EQ(got.value_or(QString()), QDir(dir).filePath(QLatin1String(c.found)));
    }
}

TEST(DataCaptureFonts, MetricsFileFromTemplatesInMemory)
{
    // Fields 0, 1, 3 and 9 get font "F". The others keep no font, and their codes come out as
    // "%m0000T".
    CaptureSettings s = NewCaptureSettings({NoFontEntry, "F"});
    s.fonts[0] = s.fonts[1] = s.fonts[3] = s.fonts[9] = "F";
    s.flags[0] = {false, true, false, false};  // ZORVmark on the date: 512 + 5
    s.flags[1] = {true, false, true, false};   // audit and seal on the payee: 256 + 1024 + 3
    s.flags[3] = {false, false, false, true};  // invisible on Custom 1: 4096 + 7
    s.flags[9] = {true, true, true, true};     // everything on the transaction number: 5888 + 13
    std::array<QByteArray, FieldCount> templates;
    for (int i = 0; i < FieldCount; ++i)
        templates[size_t(i)] = entryTemplate(char('a' + i));
    // 1 + 4 + 2614 + 1 = 2620 bytes once the size placeholder is replaced by four size bytes.
    const QByteArray header = QByteArray("H") + SizePlaceholder + QByteArray(2614, '-') + 'h';

    QString error;
    const std::optional<QByteArray> out = BuildMetricsFile(header, templates, s, &error);
    ASSERT_TRUE(out.has_value()) << error.toStdString();
    // 2620 bytes of header and ten entries of 38: 3000 bytes, written 184, 11, 0, 0.
    ASSERT_EQ(out->size(), 3000);
    // The size is written little-endian where the placeholder stood, just after "H".
    EXPECT_EQ(out->mid(1, 4), QByteArray("\xb8\x0b\x00\x00", 4));
    const struct {
        const char *name;
        const char *code;
    } entries[] = {
        {"Zorv - Date", "%m0517T"},          {"Zorv - Amount", "%m1283T"},        {"Zorv - Payee", "%m0000T"},
        {"Zorv - Custom 1", "%m4103T"},      {"Zorv - Custom 2", "%m0000T"},      {"Zorv - Custom 3", "%m0000T"},
        {"Zorv - Account Number", "%m0000T"}, {"Zorv - Bank Number", "%m0000T"}, {"Zorv - Check Number", "%m0000T"},
        {"Zorv - Transaction Number", "%m5901T"},
    };
    for (int i = 0; i < FieldCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out->mid(2620 + 38 * i, 38), expectedEntry(char('a' + i), entries[i].name, entries[i].code));
    }

    // Every placeholder is replaced wherever it stands; a template without them passes unchanged.
    templates[0] = NamePlaceholder + CodePlaceholder + NamePlaceholder + CodePlaceholder;
    templates[2] = "plain";
    // A header of two size placeholders becomes 8 bytes. Entry 0 follows at byte 8, and its (29 +
    // 7) × 2 = 72 bytes are checked next.
    const std::optional<QByteArray> twice = BuildMetricsFile(SizePlaceholder + SizePlaceholder, templates, s, &error);
    ASSERT_TRUE(twice.has_value());
    const QByteArray name = QByteArray("Zorv - Date") + QByteArray(18, '\0');
    EXPECT_EQ(twice->mid(8, 72), name + "%m0517T" + name + "%m0517T");
    EXPECT_EQ(twice->left(4), twice->mid(4, 4));
    // The low two bytes of the little-endian size equal the total length.
    EXPECT_EQ(quint32(uchar(twice->at(0))) | quint32(uchar(twice->at(1))) << 8, quint32(twice->size()));
    EXPECT_TRUE(twice->contains("plain"));

    // A total beyond the size field is refused.
    EXPECT_FALSE(BuildMetricsFile(header, templates, s, &error, 1000).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("size field"))) << error.toStdString();
}

TEST(DataCaptureFonts, TemplateNamesFollowTheLegacyBox)
{
    CaptureSettings s = NewCaptureSettings({NoFontEntry, "Zorv Messaging (no print)"});
    s.fonts[4] = "Zorv Messaging (no print)";
    // Field 0 has no font selected and takes the default template. The extension is .pfm unless
    // the legacy box is checked, and then it is .met.
    EXPECT_EQ(TemplateFileName(s, 0), QStringLiteral("default.pfm"));
    EXPECT_EQ(TemplateFileName(s, 4), QStringLiteral("Zorv Messaging (no print).pfm"));
    s.legacyDriver = true;
    EXPECT_EQ(TemplateFileName(s, 0), QStringLiteral("default.met"));
    EXPECT_EQ(TemplateFileName(s, 4), QStringLiteral("Zorv Messaging (no print).met"));
    // Only the font name is replaced, whatever the folder is called.
    s.fonts[5] = "";
    // An empty font name also falls back to the default template.
    EXPECT_EQ(TemplateFileName(s, 5), QStringLiteral("default.met"));
}

// The folder the build lays out beside the program builds a complete file.
TEST(DataCaptureFonts, ShippedFontFolderBuildsAMetricsFile)
{
    // ZORV_PROGRAM_DIR comes from the build and names the folder the program's font files are laid
    // out in.
    const QString dir = QStringLiteral(ZORV_PROGRAM_DIR "/FontData/");
    const QStringList fonts = FontListFromFolder(dir);
    // At least the no-font entry and two fonts, one of them the single "(no print)" font.
    ASSERT_GE(fonts.size(), 3);
    EXPECT_EQ(fonts.value(0), NoFontEntry);
    EXPECT_TRUE(fonts.filter(QStringLiteral("(no print)")).size() == 1) << fonts.join(',').toStdString();
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy);
        CaptureSettings s = NewCaptureSettings(fonts);
        s.legacyDriver = legacy;
        // Fonts are spread over the fields in turn, so with three fonts field 0 gets no font,
        // field 1 the next, and so on.
        for (int i = 0; i < FieldCount; ++i)
            s.fonts[size_t(i)] = fonts.value(i % fonts.size());
        s.flags[2] = {true, false, false, false};
        QString error;
        const std::optional<QByteArray> out = BuildMetricsFromFolder(dir, s, &error);
        ASSERT_TRUE(out.has_value()) << error.toStdString();
        // In the shipped header the size field is four little-endian bytes starting at byte 8.
        const quint32 size = quint32(uchar(out->at(8))) | quint32(uchar(out->at(9))) << 8 |
                             quint32(uchar(out->at(10))) << 16 | quint32(uchar(out->at(11))) << 24;
        EXPECT_EQ(size, quint32(out->size()));
        EXPECT_FALSE(out->contains(NamePlaceholder));
        EXPECT_FALSE(out->contains(SizePlaceholder));
        EXPECT_TRUE(out->contains("%m0260T"));  // the amount field's audit flag
        // Each field's font name must appear somewhere in the built file.
        for (const Field &f : Fields)
            EXPECT_TRUE(out->contains(f.windowsFont)) << f.windowsFont;
    }
}
