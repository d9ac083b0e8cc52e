// A queue with a PCL driver, as a MICR printer has: pages reach the printer as PCL, settings
// jobs pass through it untouched.
#include "doubles.h"
#include "e2e.h"
#include "frmSecurity.h"
#include "modConstants.h"
#include "modOutput.h"

#include <QRegularExpression>

TEST(PclQueueE2e, ReportArrivesAsPclAndASettingsJobByteForByte)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    TestContext t;
    CupsSpooler cups;
    QtPagePrinter pages;
    t.ctx.platform.spooler = &cups;
    t.ctx.platform.pagePrinter = &pages;
    t.setPrinters({spooler.pclQueue});
    t.state().ProductCode = 2;
    t.state().RedirectOutput = {true, false, false};

    // The security window's report, through Qt's printing and the queue's driver.
    Loaded<frmSecurity> w(t.ctx);
    t.dialogs.answerPrinter(spooler.pclQueue);
    w.mnuFilePrint_Click();
    EXPECT_TRUE(t.dialogs.messages().isEmpty()) << t.dialogs.messageTexts().join(' ').toStdString();
    const QList<QByteArray> report = waitForCaptures(spooler.pclCaptureDir, 1, 90000);
    ASSERT_EQ(report.size(), 1) << "no page from " << spooler.pclQueue.toStdString();
    const QByteArray &pcl = report[0];
    EXPECT_TRUE(pcl.startsWith("\x1b" "E")) << "starts with the PCL reset";
    EXPECT_TRUE(pcl.endsWith("\x1b" "E")) << "ends with the PCL reset";
    EXPECT_TRUE(pcl.contains("\x1b&l2A")) << "a Letter page";
    EXPECT_TRUE(pcl.contains("\x1b*r1A")) << "starts raster graphics";
    EXPECT_FALSE(pcl.contains("%PDF"));
    EXPECT_FALSE(pcl.contains("%!PS"));
    // Rows of raster data ("ESC * b <n> W"): the page's text and rules, not a blank page.
    static const QRegularExpression row(QStringLiteral("\x1b\\*b\\d+W"));
    EXPECT_GT(QString::fromLatin1(pcl).count(row), 300);

    // A settings job holding every byte value is not touched by the driver.
    static const char start[] = "\x1b*b4W\x00\x1b%-12345X";
    QByteArray body(start, sizeof start - 1);
    for (int b = 0; b < 256; ++b)
        body += char(b);
    const QByteArray job = SettingsJob(t.state(), body);
    QByteArray sent = job;
    const OutputResult r = SendOutput(t.ctx, sent);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QList<QByteArray> got = waitForCaptures(spooler.pclCaptureDir, 1, 15000, 1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].toHex(), job.toHex());
    EXPECT_TRUE(noFurtherCaptures(spooler.pclCaptureDir, 2, 300));
}
