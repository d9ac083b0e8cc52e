// The security options window, driven headlessly, sends its job through the private cupsd
// to the capture printer.
#include "doubles.h"
#include "e2e.h"
#include "frmSecurity.h"
#include "UpDown.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(SecurityE2e, UpdatePrinterJobArrivesByteForByte)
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

    Loaded<frmSecurity> w(t.ctx);
    const auto choose = [](QComboBox *list, const QString &caption) {
        const int k = list->findText(caption);
        list->setCurrentIndex(k);
        Q_EMIT list->activated(k);
    };
    choose(w.cboMICRmode, QStringLiteral("MICR On"));
    w.udESC->stepUp();  // 127
    choose(w.cboTrayRemap, QStringLiteral("Disable"));
    choose(w.cboDecryptionMode, QStringLiteral("Job By Job"));
    choose(w.cboLanguagesSupported, QStringLiteral("All"));
    w.edtDecryptionPassword->selectAll();
    QTest::keyClicks(w.edtDecryptionPassword, QStringLiteral("k3y<esc>!"));
    w.edtPrinterPin->selectAll();
    QTest::keyClicks(w.edtPrinterPin, QStringLiteral("2468"));
    w.edtMICRPin->selectAll();
    QTest::keyClicks(w.edtMICRPin, QStringLiteral("0"));
    choose(w.cboAltCommandSet, QStringLiteral("Enable"));
    choose(w.cboTonerSensorResponse, QStringLiteral("Halt"));

    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts(),
              QStringList({QStringLiteral("The Security Options have been sent to the selected printer.")}));

    const QByteArray expected = QByteArray("\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1b" "E"
                                           "\x1b%u5WADMIN\x1b%p5WAdm1n\x1b%u1S\x1b%v1D"
                                           "\x1b%t2X\x1b%e1W\x7f\x1b%i0T\x1b%c0M\x1b%l0T"
                                           "\x1b%c5Wk3y\x1b!\x1b%l4W2468\x1b%m1W0\x1b%i1E\x1b%t0E"
                                           "\x1b%v0D\x1b%u0S\x1b" "E\x1b%-12345X");
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], expected);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
    w.FileSaved = true;
}
