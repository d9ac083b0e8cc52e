// The print-feature windows, driven headlessly, send their jobs through the private cupsd to the
// capture printer.
#include "doubles.h"
#include "e2e.h"
#include "frmSeal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(SealE2e, UpdatePrinterJobArrivesByteForByte)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    E2eContext t(spooler, 5, QStringLiteral("S3AL"));

    Loaded<frmSeal> w(t.ctx);
    const char *texts[seal::BoxCount] = {"tmpl.est", "Jo Ng", "99.01", "4455", "021000021", "27.04.2005",
                                         "12345",    "158",   "-720",  "150",  "77 0-1_2"};
    for (int b = 0; b < seal::BoxCount; ++b) {
        w.box(b)->selectAll();
        QTest::keyClicks(w.box(b), QString::fromLatin1(texts[b]));
    }
    const int k = w.cboResolution->findText(QStringLiteral("600"));
    w.cboResolution->setCurrentIndex(k);
    Q_EMIT w.cboResolution->activated(k);
    w.cboxAutoApply->click();
    w.cboxDisplayError->click();

    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({seal::Confirmation}));

    const auto field = [](const QByteArray &letterAndValue) {
        const QByteArray payload = "##SEAL#" + letterAndValue + "##";
        return "\x1b%h" + QByteArray::number(payload.size() + 8) + "W" + QByteArray::fromHex("0000000400010000") +
               payload;
    };
    const QByteArray expected =
        QByteArray("\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1b" "E\x1b%u5WADMIN\x1b%p4WS3AL\x1b%u1S\x1b%v1D") +
        field("T:tmpl.est") + field("P:Jo Ng") + field("V:99.01") + field("A:4455") + field("B:021000021") +
        field("D:27.04.2005") + field("N:12345") + field("C:158") + field("X:-720") + field("Y:150") + "\x1b%h16W" +
        QByteArray::fromHex("0000000400030000") + "77 0-1_2" + field("R:600") + "\x1b%h8W" +
        QByteArray::fromHex("000000040002000A") + "\x1b%v0D\x1b%u0S\x1b" "E\x1b%-12345X";
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].toHex(' '), expected.toHex(' '));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
    w.FileSaved = true;
}
