// The e-mail account window, driven headlessly, sends the printer's account file through the
// private cupsd to the capture printer.
#include "doubles.h"
#include "e2e.h"
#include "frmEmailSerSetting.h"
#include "windowtest.h"

#include <QLineEdit>
#include <QPushButton>

TEST(EmailAccountE2e, UpdatePrinterJobArrivesByteForByte)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    // A product type that logs in: the account job goes without the login all the same.
    E2eContext t(spooler, 3, QStringLiteral("Adm1n"));

    Loaded<frmEmailSerSetting> w(t.ctx);
    type(w.edtEmailServer, QStringLiteral("pop.bank.example"));
    type(w.edtAccountUser, QStringLiteral("kvb_02"));
    type(w.edtAccountPassword, QStringLiteral("Mail-pw:9"));
    type(w.edtPortNumber, QStringLiteral("995"));
    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({emailaccount::SentMessage}));

    const QByteArray payload = "pop.bank.example\nkvb_02\nMail-pw:9\n995\n";
    const QByteArray expected =
        E("~%-12345X@PJL COMMENT\r\n@PJL FSDOWNLOAD FORMAT:BINARY NAME=\"0:\\webServer\\zorv\\kvb02pop.cfg\" SIZE=38\r\n")
        + payload + E("~E~%-12345X");
    ASSERT_EQ(payload.size(), 38);
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].toHex(' '), expected.toHex(' '));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
    w.FileSaved = true;
}
