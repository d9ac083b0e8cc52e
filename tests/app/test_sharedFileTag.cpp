// Regional options and audit options files share their tag: each window refuses the other's
// file, so a later Save cannot overwrite it.
#include "doubles.h"
#include "frmAudit.h"
#include "frmRegional.h"
#include "windowtest.h"

#include <QComboBox>
#include <gtest/gtest.h>

TEST(SharedFileTag, RegionalAndAuditWindowsRefuseEachOthersFiles)
{
    TestContext t;
    t.setPrinters({QStringLiteral("MICR-1")});
    t.state().ProductCode = 2;
    Loaded<frmRegional> regional(t.ctx);
    Loaded<frmAudit> audit(t.ctx);

    // Each window first saves its own file through Save As, which makes that file the window's
    // CurrentFile for the later Save.
    const QString rds = t.tempDir + QStringLiteral("/symbols.rds"), ads = t.tempDir + QStringLiteral("/audit.ads");
    choose(regional.cboCurrency, QStringLiteral("Euro"));
    t.dialogs.answerSave(rds);
    regional.mnuFileSaveAs_Click();
    choose(audit.cboPrint, QStringLiteral("Enable"));
    t.dialogs.answerSave(ads);
    audit.mnuFileSaveAs_Click();
    const QByteArray rdsBytes = readFile(rds), adsBytes = readFile(ads);
    // Both files begin with the same tag line and differ only after it, so a window has to look
    // past the tag to refuse the other's file.
    ASSERT_TRUE(rdsBytes.startsWith("[ZORVADS,v1.0]\r\n{{ROCU|Euro}}"));
    ASSERT_TRUE(adsBytes.startsWith("[ZORVADS,v1.0]\r\n{{AOAM|"));

    // Each refused open shows one message, answered Ok; the messages are kept in call order, the
    // regional window's first.
    t.dialogs.answerMessage(MsgResult::Ok);
    EXPECT_FALSE(regional.OpenSettingsFile(ads));
    t.dialogs.answerMessage(MsgResult::Ok);
    EXPECT_FALSE(audit.OpenSettingsFile(rds));
    ASSERT_EQ(t.dialogs.messages().size(), 2);
    EXPECT_EQ(t.dialogs.messages().at(0).title, QStringLiteral("Regional Settings"));
    EXPECT_EQ(t.dialogs.messages().at(1).title, QStringLiteral("ZORV Audit"));
    for (const MessageSpec &m : t.dialogs.messages())
        EXPECT_EQ(m.text, QStringLiteral("Incorrect file type or file contains corrupt information."));

    // Each Save still writes the window's own file.
    regional.mnuFileSave_Click();
    audit.mnuFileSave_Click();
    // A refused open leaves CurrentFile and the file on disk as they were, so each Save rewrites
    // its window's own bytes unchanged.
    EXPECT_EQ(readFile(rds), rdsBytes);
    EXPECT_EQ(readFile(ads), adsBytes);
    EXPECT_EQ(regional.CurrentFile, rds);
    EXPECT_EQ(audit.CurrentFile, ads);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    audit.FileSaved = true;
}
