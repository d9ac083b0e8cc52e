// The per-user settings store over QSettings.
#include "settingsstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
    ASSERT_EQ(all.size(), 2);
    QStringList names;
    for (const auto &kv : all)
        names << kv.first;
    EXPECT_TRUE(names.contains(QStringLiteral("laser/2")));
    EXPECT_TRUE(names.contains(QStringLiteral("Büro 1 \\ %x")));
    EXPECT_EQ(s.get(QStringLiteral("Product Type"), QStringLiteral("laser/2")), QStringLiteral("MICR Printer"));
    EXPECT_EQ(s.get(QStringLiteral("Folders Last"), QStringLiteral("Security Options")), QStringLiteral("/home/a b/"));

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
        f.write(QByteArray("[Product Type]\nok=MICR Printer\n\x00\xff[[[=\n=\n[", 40));
    }
    QSettingsStore s(ini);
    s.getAll(QStringLiteral("Product Type"));
    s.get(QStringLiteral("Folders Last"), QStringLiteral("x"));
    SUCCEED();
}

} // namespace
