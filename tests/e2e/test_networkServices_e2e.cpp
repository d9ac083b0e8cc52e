// The network services window against the fake card over real loopback TCP, and its report page
// through the private cupsd's PCL queue.
#include "doubles.h"
#include "e2e.h"
#include "fakecard.h"
#include "frmNetworkServices.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TEST(NetworkServicesE2e, CardGetsTheSettingsAndTheReportArrivesAsPcl)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    TestContext t;
    SteadyClock clock;  // real pauses, as the user waits them
    // A real page printer, so the report is rendered and sent to the queue chosen by
    // answerPrinter.
    QtPagePrinter pages;
    t.ctx.platform.clock = &clock;
    t.ctx.platform.pagePrinter = &pages;
    // Lets the connect and set steps show their messages without a queued answer for each one.
    t.dialogs.acceptUnscriptedMessages = true;
    FakeNetworkCard card;
    ASSERT_TRUE(card.start());

    Loaded<frmNetworkServices> w(t.ctx);
    // The session talks to the fake card's loopback port instead of the window's usual port.
    w.session().setPort(card.port());
    w.edtIPAddress->setText(QStringLiteral("127.0.0.1"));
    w.btnConnect->click();
    ASSERT_FALSE(w.btnDisconnect->isHidden());
    w.optEnable->click();
    w.btnNetworkSet->click();
    card.settle();
    ASSERT_EQ(card.connections().size(), 1);
    const QStringList lines = card.connection(0).lineTexts();
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines.first(), QStringLiteral("passwd:  "));
    EXPECT_EQ(lines.last(), QStringLiteral("save"));

    // Cleared so that the check below sees only the messages from printing the report.
    t.dialogs.log.clear();
    t.dialogs.answerPrinter(spooler.pclQueue);
    w.mnuFilePrint_Click();
    EXPECT_TRUE(t.dialogs.messages().isEmpty()) << t.dialogs.messageTexts().join(' ').toStdString();
    // The allowance is 90 seconds because the page goes through the real PCL queue before it is
    // captured.
    const QList<QByteArray> report = waitForCaptures(spooler.pclCaptureDir, 1, 90000);
    ASSERT_EQ(report.size(), 1) << "no page from " << spooler.pclQueue.toStdString();
    EXPECT_TRUE(report[0].startsWith("\x1b" "E"));
    EXPECT_TRUE(report[0].contains("\x1b&l2A")) << "a Letter page";
    w.FileSaved = true;
}
