// The watermark pattern and offsets windows, driven headlessly, send their two jobs each through
// the private cupsd to the capture printer: the settings first, then the page that shows them.
#include "doubles.h"
#include "e2e.h"
#include "frmMarkPattern.h"
#include "frmPageOffset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

QByteArray E(const QByteArray &text) { return QByteArray(text).replace("~", "\x1b"); }

const QByteArray Head = E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E");
const QByteArray Tail = E("~E~%-12345X");
const QByteArray Login = E("~%u5WADMIN~%p5WAdm1n~%u1S");
const QByteArray Logout = E("~%u0S");

}  // namespace

TEST(MarkOffsetsE2e, PatternThenSamplePageArriveInOrder)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    TestContext t;
    CupsSpooler cups;
    t.ctx.platform.spooler = &cups;
    t.setPrinters({spooler.queue});
    t.state().ProductCode = 5;
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("Adm1n");
    t.state().AppDataDir = QStringLiteral(ZORV_PROGRAM_DIR "/AppData/");  // the installed sample page

    Loaded<frmMarkPattern> w(t.ctx);
    w.userDefine(5)->click();
    w.mnuOptionsShadingD[1]->trigger();  // 50%
    w.PatternCell_Click(0);              // and one cell of our own
    t.dialogs.answerMessage(MsgResult::Yes);  // the sample page
    w.cmdDownload->click();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    PatternGrid tile = w.Pattern;
    const QByteArray sample = readFile(t.state().AppDataDir + QStringLiteral("ZORVmark sample.zmf"));
    ASSERT_TRUE(sample.contains("<PATTERNID>"));
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 2, 15000);
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0], Head + Login + E("~%v1D~%w5P~%w32W") + PatternBytes(tile) + E("~%v0D") + Logout + Tail);
    EXPECT_EQ(got[1], Head + Login + QByteArray(sample).replace("<PATTERNID>", "5") + Logout + Tail);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 2, 300));
    w.FileSaved = true;
}

TEST(MarkOffsetsE2e, OffsetsThenQualityDocumentArriveInOrder)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    TestContext t;
    CupsSpooler cups;
    t.ctx.platform.spooler = &cups;
    t.setPrinters({spooler.queue});
    t.state().ProductCode = 2;
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("Adm1n");

    Loaded<frmPageOffset> w(t.ctx);
    const auto type = [](QLineEdit *box, const QString &text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    type(w.txtImageY, QStringLiteral("12"));
    type(w.txtImageX, QStringLiteral("-5"));
    type(w.txtMICRX, QStringLiteral("720"));
    const int k = w.cboImageRotate->findText(QStringLiteral("Disable"));
    w.cboImageRotate->setCurrentIndex(k);
    Q_EMIT w.cboImageRotate->activated(k);
    t.dialogs.answerMessage(MsgResult::Yes);  // the quality document
    w.cmdDownload->click();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 2, 15000);
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0], Head + Login + E("~%v1D~%o12J~%o-5I~%o720M~%o0R~%v0D") + Logout + Tail);
    EXPECT_EQ(got[1], Head + Login + E("~%-12403X") + Logout + Tail);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 2, 300));
    w.FileSaved = true;
}
