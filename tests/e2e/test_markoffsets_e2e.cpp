// The watermark pattern and offsets windows, driven headlessly, send their two jobs each through
// the private cupsd to the capture printer: the settings first, then the page that shows them.
#include "doubles.h"
#include "e2e.h"
#include "frmMarkPattern.h"
#include "frmPageOffset.h"
#include "windowtest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

TEST(MarkOffsetsE2e, PatternThenSamplePageArriveInOrder)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    E2eContext t(spooler, 5, QStringLiteral("Adm1n"));
    t.state().AppDataDir = QStringLiteral(ZORV_PROGRAM_DIR "/AppData/");  // the installed sample page

    Loaded<frmMarkPattern> w(t.ctx);
    // Pattern 5 is the number that replaces <PATTERNID> in the sample page and appears as %w5P in
    // the settings job.
    w.userDefine(5)->click();
    w.mnuOptionsShadingD[1]->trigger();  // 50%
    w.PatternCell_Click(0);              // and one cell of our own
    t.dialogs.answerMessage(MsgResult::Yes);  // the sample page
    w.cmdDownload->click();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    // The expected tile is read back from the window after the download. The check therefore
    // covers how the bytes are built from the grid, whatever grid the shading and the cell click
    // left.
    PatternGrid tile = w.Pattern;
    const QByteArray sample = readFile(t.state().AppDataDir + QStringLiteral("ZORVmark sample.zmf"));
    // Without the placeholder, the replace below would change nothing, and the check could not
    // show that the pattern number was put in.
    ASSERT_TRUE(sample.contains("<PATTERNID>"));
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 2, 15000);
    ASSERT_EQ(got.size(), 2);
    const QString user = QStringLiteral("ADMIN"), password = QStringLiteral("Adm1n");
    EXPECT_EQ(got[0], SettingsJobBytes(E("~%w5P~%w32W") + PatternBytes(tile), user, password));
    EXPECT_EQ(got[1], CommandJobBytes(QByteArray(sample).replace("<PATTERNID>", "5"), user, password));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 2, 300));
    w.FileSaved = true;
}

TEST(MarkOffsetsE2e, OffsetsThenQualityDocumentArriveInOrder)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    E2eContext t(spooler, 2, QStringLiteral("Adm1n"));

    Loaded<frmPageOffset> w(t.ctx);
    type(w.txtImageY, QStringLiteral("12"));
    // The offsets come out in the settings job as %o12J, %o-5I and %o720M, followed by %o0R for
    // the rotation set to Disable.
    type(w.txtImageX, QStringLiteral("-5"));
    type(w.txtMICRX, QStringLiteral("720"));
    choose(w.cboImageRotate, QStringLiteral("Disable"));
    t.dialogs.answerMessage(MsgResult::Yes);  // the quality document
    w.cmdDownload->click();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 2, 15000);
    ASSERT_EQ(got.size(), 2);
    const QString user = QStringLiteral("ADMIN"), password = QStringLiteral("Adm1n");
    EXPECT_EQ(got[0], SettingsJobBytes(E("~%o12J~%o-5I~%o720M~%o0R"), user, password));
    // The second job, sent because of the Yes answer, is a command job holding only %-12403X under
    // the same login.
    EXPECT_EQ(got[1], CommandJobBytes(E("~%-12403X"), user, password));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 2, 300));
    w.FileSaved = true;
}
