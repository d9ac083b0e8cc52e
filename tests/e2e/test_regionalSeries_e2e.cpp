// The regional and series options windows, driven headlessly, send their jobs through the
// private cupsd to the capture printer.
#include "doubles.h"
#include "e2e.h"
#include "frm4400options.h"
#include "frmRegional.h"
#include "spooler.h"
#include "windowtest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The third argument, REG10N, reappears as the password in the expected job, where the 6 before W
// matches its six characters.
TEST(RegionalE2e, UpdatePrinterJobArrivesByteForByte)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    E2eContext t(spooler, 2, QStringLiteral("REG10N"));
    Loaded<frmRegional> w(t.ctx);
    choose(w.cboDecimal, QStringLiteral("Comma"));
    choose(w.cboCurrency, QStringLiteral("Euro"));
    // The answer is queued before the click, so the download's completion message takes it instead
    // of blocking the headless run.
    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts(),
              QStringList({QStringLiteral("The Regional options have been sent to the selected printer.")}));

    // Only the two combo choices vary this body. Any other change to the window's defaults also
    // changes these bytes.
    const QByteArray expected = E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E~%u5WADMIN~%p6WREG10N~%u1S~%v1D"
                                  "~%l2C~%l1D~%v0D~%u0S~E~%-12345X");
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], expected);
    // One capture is required; this check fails if the same job is sent a second time.
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
}

TEST(SeriesE2e, UpdatePrinterJobArrivesByteForByte)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    // S4600 has five characters, hence the ~%p5W in this test's expected job, against ~%p6W for
    // REG10N above.
    E2eContext t(spooler, 2, QStringLiteral("S4600"));
    Loaded<frm4400options> w(t.ctx);
    // Showing and activating the window gives it real focus, so typed keys land in the box and the
    // later mouse click can move focus out of it.
    w.show();
    QApplication::setActiveWindow(&w);
    choose(w.cboTonerLowWarning, QStringLiteral("Disable"));
    w.txtPagesCartridge->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.txtPagesCartridge, QStringLiteral("3000"));
    choose(w.cboPageCounter, QStringLiteral("Yes"));
    t.dialogs.answerMessage(MsgResult::Ok);
    QTest::mouseClick(w.cmdDownload, Qt::LeftButton);  // leaving the box takes its number first
    EXPECT_EQ(t.dialogs.messageTexts(),
              QStringList({QStringLiteral("The 4600 Series Options have been sent to the selected printer.")}));

    // The 3000 typed into the pages box appears as ~%t3000L between the two extra sequences that
    // this window adds.
    const QByteArray expected = E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E~%u5WADMIN~%p5WS4600~%u1S~%v1D"
                                  "~%-12402X~%t3000L~%-12410X~%v0D~%u0S~E~%-12345X");
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], expected);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
    // Set before the window is destroyed at the end of the test, after its settings were changed.
    w.FileSaved = true;
}
