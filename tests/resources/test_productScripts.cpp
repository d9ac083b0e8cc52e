// The production data: script lines, the searches over fixture trees, and where step files come from.
#include "doubles.h"
#include "productScripts.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Makes the files (relative paths; a trailing "/" makes a folder) under root.
void make(const QString &root, const QStringList &paths)
{
    for (const QString &p : paths) {
        if (p.endsWith(QLatin1Char('/')))
            ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + p));
        else
            ASSERT_TRUE(writeFile(root + QLatin1Char('/') + p, "x"));
    }
}

QStringList names(const QList<Product> &list)
{
    QStringList out;
    for (const Product &p : list)
        out << p.name;
    return out;
}

}  // namespace

TEST(ScriptReader, SortsLinesIntoStepsPrefixesAndSuffixes)
{
    struct Case {
        const char *bytes;
        QList<ScriptStep> steps;
        QStringList prefixes, suffixes;
    };
    const QList<Case> cases = {
        {"Welcome.TXT\r\nWelcome.prefix\r\nMain.CFS\r\nFonts.PCL\r\nCheck Point 1.ATT\r\n",
         {{"Welcome", ".TXT"}, {"Main", ".CFS"}, {"Fonts", ".PCL"}, {"Check Point 1", ".ATT"}},
         {"Welcome"},
         {}},
        // ".PREFIX" anywhere makes a prefix line; the name is the line less 7 characters.
        {"Setup.prefix.TXT", {}, {"Setup.pre"}, {}},
        {"README", {{"RE", "ADME"}}, {}, {}},
        // Both marks: a prefix and a suffix line at once, no step.
        {"a.prefix.suffix\r", {}, {"a.prefix"}, {"a.prefix"}},
        // A lone CR and a lone LF end lines too; the last line needs no end.
        {"One.TXT\rTwo.TXT\nThree.ATT", {{"One", ".TXT"}, {"Two", ".TXT"}, {"Three", ".ATT"}}, {}, {}},
        // Short lines, the empty ones among them, are ignored; nothing is trimmed.
        {"\r\n\r\nab\r\nabc\r\n  x.TXT \r\n", {{"  x.", "TXT "}}, {}, {}},
        // Every prefix line is kept in order; the first one of a name is the one used.
        {"A.Suffix\r\nA.SUFFIX\r\n", {}, {}, {"A", "A"}},
        // 8-bit text; "\xdf" upper-cases to "SS", which makes no ".SUFFIX".
        {"Caf\xe9.TXT", {{QStringLiteral("Caf\u00e9"), ".TXT"}}, {}, {}},
        {"a.\xdf"
         "uffix\r\nb.PR\xc9"
         "FIX",
         {{QStringLiteral("a.\u00dfu"), "ffix"}, {"b.PR", QStringLiteral("\u00c9FIX")}},
         {},
         {}},
        // More extensions than are shared, in turn.
        {"a.EX1\nb.EX2\nc.EX3\nd.EX4\ne.EX5\nf.EX6\ng.EX7\nh.EX8\ni.EX9\nj.EX1\nk.ex1",
         {{"a", ".EX1"},
          {"b", ".EX2"},
          {"c", ".EX3"},
          {"d", ".EX4"},
          {"e", ".EX5"},
          {"f", ".EX6"},
          {"g", ".EX7"},
          {"h", ".EX8"},
          {"i", ".EX9"},
          {"j", ".EX1"},
          {"k", ".ex1"}},
         {},
         {}},
    };
    for (const Case &c : cases) {
        const ProductScript s = ReadScript(QByteArray(c.bytes));
        EXPECT_EQ(s.steps, c.steps) << c.bytes;
        EXPECT_EQ(s.prefixes, c.prefixes) << c.bytes;
        EXPECT_EQ(s.suffixes, c.suffixes) << c.bytes;
    }
}

TEST(ScriptReader, KindComesFromTheExtensionInAnyCase)
{
    EXPECT_EQ((ScriptStep{"a", ".txt"}.kind()), StepKind::Message);
    EXPECT_EQ((ScriptStep{"a", ".Cfs"}.kind()), StepKind::Firmware);
    EXPECT_EQ((ScriptStep{"a", ".att"}.kind()), StepKind::Operator);
    EXPECT_EQ((ScriptStep{"a", ".PCL"}.kind()), StepKind::Data);
}

TEST(ScriptReader, GarbageAndLongLinesReadWithoutFailing)
{
    QByteArray garbage;
    for (int i = 0; i < 70000; ++i)
        garbage += char(i * 37 % 256);
    const ProductScript s = ReadScript(garbage);
    EXPECT_FALSE(s.steps.isEmpty());
    const ProductScript longLine = ReadScript(QByteArray(1 << 20, 'a') + ".PCL");
    ASSERT_EQ(longLine.steps.size(), 1);
    EXPECT_EQ(longLine.steps[0].ext, ".PCL");
}

class ProductSearch : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString root() const { return tmp.path(); }
    ProductScriptData data;
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        data.ScriptLocM1 = root() + "/Scripts/";
        data.ScriptLocM2 = root() + "/Products/";
        data.FirmwareLocM2 = root() + "/";
    }
};

TEST_F(ProductSearch, TreeBeforeFlatFirstScriptOfAFolderAndTheSearchGoesOnBelowProducts)
{
    make(root(), {"Products/A/b.zsf", "Products/A/a.ZSF", "Products/A/Files/Inner.zsf", "Products/Z/Board.zsf",
                  "Products/.hidden/Secret.zsf", "Products/C/.Dot.zsf", "Scripts/board.zsf", "Scripts/Flat.ZSF",
                  "Scripts/notes.txt"});
    data.Products_Refresh();
    // Sorted ignoring case; "a.ZSF" comes before "b.zsf" in A; hidden folders are searched,
    // hidden files are not listed; the flat "board" loses to the tree's "Board".
    EXPECT_EQ(names(data.productList()), QStringList({"a", "Board", "Flat", "Inner", "Secret"}));
    const Product *a = data.product("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->layout, 1);
    EXPECT_EQ(a->folder, root() + "/Products/A/");
    EXPECT_EQ(a->scriptFile, "a.ZSF");
    const Product *board = data.product("board");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->layout, 1);
    EXPECT_EQ(board->name, "Board");
    const Product *flat = data.product("flat");
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->layout, 0);
    EXPECT_EQ(flat->folder, data.ScriptLocM1);  // as stored
    EXPECT_EQ(data.scriptPath(*flat), root() + "/Scripts/Flat.ZSF");
}

TEST_F(ProductSearch, FirstProductFoundInTheDepthFirstSearchStays)
{
    make(root(), {"Products/a/x/Board.zsf", "Products/b/Board.zsf", "Products/c/Main.cfs"});
    data.Products_Refresh();
    ASSERT_TRUE(data.product("Board"));
    EXPECT_EQ(data.product("Board")->folder, root() + "/Products/a/x/");
    EXPECT_TRUE(data.firmware("main.CFS"));  // the search went on and the index was built
}

TEST_F(ProductSearch, FirmwareIndexKeepsTheLastFound)
{
    make(root(),
         {"Files/Main.cfs", "Products/P/Firmware/MAIN.CFS", "Products/P/P.zsf", "Zeta/main.cfs", "Zeta/.h.cfs"});
    data.Products_Refresh();
    const FirmwareEntry *e = data.firmware("Main.CFS");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->folder, root() + "/Zeta/");
    EXPECT_EQ(e->name, "main.cfs");
    EXPECT_FALSE(data.firmware(".h.cfs"));
    EXPECT_EQ(data.firmwareIndex().size(), 1);
}

TEST_F(ProductSearch, UnreadableFolderIsSkippedAndTheSearchGoesOn)
{
    make(root(), {"Products/A/Bad/Lost.zsf", "Products/A/A.zsf", "Products/B/B.zsf", "Products/A/Bad/x.cfs"});
    const QString bad = root() + "/Products/A/Bad/";
    data.lister = [bad](const QString &folder) -> std::optional<FolderListing> {
        if (folder == bad)
            return std::nullopt;
        return ListFolder(folder);
    };
    data.Products_Refresh();
    EXPECT_EQ(names(data.productList()), QStringList({"A", "B"}));
    EXPECT_FALSE(data.firmware("x.cfs"));
}

TEST_F(ProductSearch, LinksAreFollowedAndALoopEnds)
{
    make(root(), {"Products/A/A.zsf", "Shared/S.zsf"});
    ASSERT_TRUE(QFile::link(root() + "/Products", root() + "/Products/A/loop"));
    ASSERT_TRUE(QFile::link(root() + "/Shared", root() + "/Products/shared"));
    data.Products_Refresh();
    EXPECT_EQ(names(data.productList()), QStringList({"A", "S"}));
}

TEST_F(ProductSearch, LinksToTheLocationOrAboveItAreNotFollowed)
{
    // root/ZORVdata/Products/A holds links to "/", to Products itself, to ZORVdata and to root,
    // and a shared firmware folder and a shared product linked in from beside ZORVdata.
    make(root(), {"ZORVdata/Products/A/A.zsf", "ZORVdata/Other/Stray.zsf", "ZORVdata/Other/Stray.cfs",
                  "Shared/Boot.cfs", "Lib/Lib.zsf", "Elsewhere/X.zsf", "Elsewhere/X.cfs"});
    const QString zorv = root() + "/ZORVdata", a = zorv + "/Products/A";
    ASSERT_TRUE(QFile::link("/", a + "/root"));
    ASSERT_TRUE(QFile::link(zorv + "/Products", a + "/self"));
    ASSERT_TRUE(QFile::link(zorv, a + "/up"));
    ASSERT_TRUE(QFile::link(root(), a + "/top"));
    ASSERT_TRUE(QFile::link(root() + "/Shared", a + "/Firmware"));
    ASSERT_TRUE(QFile::link(root() + "/Lib", zorv + "/Products/lib"));
    ASSERT_TRUE(QFile::link(zorv, root() + "/alias"));
    // Folders are listed only inside the fixture, so a fault cannot walk the disk.
    const QString inside = QFileInfo(root()).canonicalFilePath() + "/";
    QStringList listed;
    data.lister = [&](const QString &folder) -> std::optional<FolderListing> {
        const QString real = QFileInfo(folder).canonicalFilePath() + "/";
        if (!real.startsWith(inside)) {
            listed << real;
            return std::nullopt;
        }
        listed << real.mid(inside.size());
        return ListFolder(folder);
    };
    // The location as written and reached through a link.
    for (const QString &top : {zorv, root() + "/alias"}) {
        SCOPED_TRACE(top.toStdString());
        data.clear();
        listed.clear();
        data.SearchDirForScript(top + "/Products/");
        EXPECT_EQ(listed, QStringList({"ZORVdata/Products/", "ZORVdata/Products/A/", "Shared/", "Lib/"}));
        EXPECT_EQ(names(data.productList()), QStringList({"A", "Lib"}));
        listed.clear();
        data.SearchDirForFirmware(top);
        EXPECT_EQ(listed, QStringList({"ZORVdata/", "ZORVdata/Other/", "ZORVdata/Products/", "ZORVdata/Products/A/",
                                       "Shared/", "Lib/"}));
        EXPECT_EQ(data.firmwareIndex().size(), 2);
        EXPECT_TRUE(data.firmware("boot.cfs"));
        EXPECT_TRUE(data.firmware("stray.cfs"));
    }
}

TEST_F(ProductSearch, BadLocationsContributeNothing)
{
    make(root(), {"file.txt", "cwd.zsf"});
    for (const QString &loc : {root() + "/missing", root() + "/file.txt", QString()}) {
        data.ScriptLocM1 = data.ScriptLocM2 = data.FirmwareLocM2 = loc;
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(root());  // an empty location is not the working folder
        data.Products_Refresh();
        QDir::setCurrent(cwd);
        EXPECT_TRUE(data.productList().isEmpty()) << loc.toStdString();
        EXPECT_TRUE(data.firmwareIndex().isEmpty());
    }
}

TEST(StepFiles, PathHelpers)
{
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(ParentFolder("/a/b/"), "/a");
    EXPECT_EQ(ParentFolder("/a/b"), "/a");
    EXPECT_EQ(ParentFolder("/a"), "/");
    EXPECT_EQ(ParentFolder("/"), "/");
}

TEST(StepFiles, ResolvedByLayoutKindAndCase)
{
    QTemporaryDir tmp;
    const QString r = tmp.path();
    make(r, {"Messages/Hello.TXT", "files/main.cfs", "Files/Fonts.pcl", "Files/Intro.PREFIX", "Products/P/Messages/",
             "Products/P/Files/Sub/Data.PCL", "Products/P/firmware/Boot.cfs", "Fw/Main.cfs", "Files/"});
    ProductScriptData data;
    data.ScriptLocM1 = r + "/Scripts";
    data.ScriptLocM2 = r + "/Products/";
    data.FirmwareLocM2 = r + "/Fw";
    data.Products_Refresh();
    const Product flat{"F", 0, r + "/Scripts", "F.zsf"}, flatSlash{"F", 0, r + "/Scripts/", "F.zsf"};
    const Product tree{"P", 1, r + "/Products/P/", "P.zsf"};
    struct Case {
        const Product &p;
        ScriptStep step;
        QString want;
    };
    const QList<Case> cases = {
        {flat, {"Hello", ".TXT"}, r + "/Messages/Hello.TXT"},
        {flatSlash, {"hello", ".txt"}, r + "/Messages/Hello.TXT"},
        // Flat firmware always comes from "Files", even with the index holding the name.
        {flat, {"Main", ".CFS"}, r + "/Files/Main.CFS"},
        {flat, {"Fonts", ".PCL"}, r + "/Files/Fonts.pcl"},
        {flat, {"Check", ".ATT"}, QString()},
        // Tree firmware: the index first, else the product's Firmware folder (case fallback).
        {tree, {"Main", ".CFS"}, r + "/Fw/Main.cfs"},
        {tree, {"Boot", ".CFS"}, r + "/Products/P/firmware/Boot.cfs"},
        {tree, {"Gone", ".CFS"}, r + "/Products/P/firmware/Gone.CFS"},
        {tree, {"Sub\\Data", ".PCL"}, r + "/Products/P/Files/Sub/Data.PCL"},
        {tree, {"Note", ".TXT"}, r + "/Products/P/Messages/Note.TXT"},
        // Names with ".." are opened as they stand.
        {tree, {"../../../Files/Fonts", ".PCL"}, r + "/Products/P/Files/../../../Files/Fonts.pcl"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(data.stepFile(c.p, c.step), c.want) << c.step.fileName().toStdString();
    EXPECT_EQ(data.prefixFile(flat, "Intro"), r + "/Files/Intro.PREFIX");
    EXPECT_EQ(data.suffixFile(tree, "Intro"), r + "/Products/P/Files/Intro.suffix");
    // The flat layout of a location at the top: its parent is "/".
    const Product top{"T", 0, "/", "T.zsf"};
    EXPECT_EQ(data.stepFile(top, {"zz-none", ".PCL"}), "/Files/zz-none.PCL");
}
