// The security options window, driven headlessly, sends its job through the private cupsd
// to the capture printer.
#include "doubles.h"
#include "e2e.h"
#include "frmSecurity.h"
#include "UpDown.h"
#include "windowtest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(SecurityE2e, UpdatePrinterJobArrivesByteForByte)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    // Adm1n must match the password that SettingsJobBytes adds to the expected job below.
    E2eContext t(spooler, 2, QStringLiteral("Adm1n"));

    Loaded<frmSecurity> w(t.ctx);
    choose(w.cboMICRmode, QStringLiteral("MICR On"));
    w.udESC->stepUp();  // 127
    choose(w.cboTrayRemap, QStringLiteral("Disable"));
    choose(w.cboDecryptionMode, QStringLiteral("Job By Job"));
    choose(w.cboLanguagesSupported, QStringLiteral("All"));
    type(w.edtDecryptionPassword, QStringLiteral("k3y<esc>!"));
    type(w.edtPrinterPin, QStringLiteral("2468"));
    type(w.edtMICRPin, QStringLiteral("0"));
    choose(w.cboAltCommandSet, QStringLiteral("Enable"));
    choose(w.cboTonerSensorResponse, QStringLiteral("Halt"));

    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts(),
              QStringList({QStringLiteral("The Security Options have been sent to the selected printer.")}));

    // The stepped-up value 127 is sent as the single byte 0x7f after ~%e1W. The four-digit PIN
    // 2468 follows ~%l4W, and the MICR PIN 0 follows ~%m1W.
    const QByteArray expected = SettingsJobBytes(E("~%t2X~%e1W\x7f~%i0T~%c0M~%l0T"
                                                   "~%c5Wk3y~!~%l4W2468~%m1W0~%i1E~%t0E"),
                                                 QStringLiteral("ADMIN"), QStringLiteral("Adm1n"));
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    // The whole job must match, so a change in the order of the options, or in any default, fails
    // this test.
    EXPECT_EQ(got[0], expected);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
    // Set before the window is destroyed at the end of the test, after its settings were changed.
    w.FileSaved = true;
}
