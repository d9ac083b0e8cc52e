// The print-feature windows, driven headlessly, send their jobs through the private cupsd to the
// capture printer.
#include "doubles.h"
#include "e2e.h"
#include "frmPatternProcessor.h"
#include "frmSeal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

TEST(SealE2e, UpdatePrinterJobArrivesByteForByte)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    E2eContext t(spooler, 5, QStringLiteral("S3AL"));

    Loaded<frmSeal> w(t.ctx);
    const char *texts[seal::BoxCount] = {"tmpl.est", "Jo Ng", "99.01", "4455", "021000021", "27.04.2005",
                                         "12345",    "158",   "-720",  "150",  "77 0-1_2"};
    // Selecting all before typing leaves each box holding only the test text, not whatever the
    // window put there first.
    for (int b = 0; b < seal::BoxCount; ++b) {
        w.box(b)->selectAll();
        QTest::keyClicks(w.box(b), QString::fromLatin1(texts[b]));
    }
    const int k = w.cboResolution->findText(QStringLiteral("600"));
    w.cboResolution->setCurrentIndex(k);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is emitted here for the window to take up 600.
    Q_EMIT w.cboResolution->activated(k);
    w.cboxAutoApply->click();
    w.cboxDisplayError->click();

    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({seal::Confirmation}));

    // Builds one lettered seal field as the expected job holds it: for T:tmpl.est the payload
    // ##SEAL#T:tmpl.est## has 19 bytes, and 19 plus the 8 header bytes gives %h27W.
    const auto field = [](const QByteArray &letterAndValue) {
        const QByteArray payload = "##SEAL#" + letterAndValue + "##";
        return "\x1b%h" + QByteArray::number(payload.size() + 8) + "W" + QByteArray::fromHex("0000000400010000") +
               payload;
    };
    // The last text box is not a lettered field: its 8 bytes, 77 0-1_2, follow their own 8-byte
    // header, hence %h16W. The closing %h8W block is a header with no payload.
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

TEST(PatternProcessorE2e, UpdatePrinterSendsTwoJobsInOrder)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    E2eContext t(spooler, 2, QStringLiteral("PP0k"));
    Loaded<frmPatternProcessor> w(t.ctx);
    w.optStatusEnable->click();
    const auto add = [&w](const QString &regex, const QString &sub) {
        w.txtRegex->selectAll();
        QTest::keyClicks(w.txtRegex, regex);
        w.txtSub->selectAll();
        QTest::keyClicks(w.txtSub, sub);
        w.cmdAdd->click();
    };
    add(QStringLiteral("^(\\d{3})$"), QStringLiteral("[$1]<0x0D><0x0A>"));
    add(QStringLiteral("PAY"), QStringLiteral("<0x1B>(s3B<0x00>"));

    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({pattern::Confirmation}));

    const QByteArray head = QByteArray("\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1b"
                                       "E\x1b%u5WADMIN\x1b%p4WPP0k\x1b%u1S\x1b%v1D");
    const QByteArray tail = "\x1b%v0D\x1b%u0S\x1b"
                            "E\x1b%-12345X";
    const QByteArray status =
        "\x1b%h8W" + QByteArray::fromHex("0000000500040001") + "\x1b%h8W" + QByteArray::fromHex("0000000500020000");
    // The first item's block is %h25W: 8 header bytes, 2 bytes, the 9-character regex and the
    // 6-byte substitution once <0x0D><0x0A> has become CR LF. The two bytes, 9 and 6, match those
    // two lengths. The second item works out the same way: 8 + 2 + 3 for PAY + 6 for ESC (s3B NUL
    // gives %h19W.
    const QByteArray items = "\x1b%h25W" + QByteArray::fromHex("0000000500010000") + "\x09\x06" + "^(\\d{3})$" +
                             "[$1]\r\n" + "\x1b%h19W" + QByteArray::fromHex("0000000500010000") + "\x03\x06" + "PAY" +
                             QByteArray("\x1b(s3B\0", 6);
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 2, 15000);
    ASSERT_EQ(got.size(), 2);
    // The status settings go as the first job and the items as the second, each between the same
    // login head and tail.
    EXPECT_EQ(got[0].toHex(' '), (head + status + tail).toHex(' '));
    EXPECT_EQ(got[1].toHex(' '), (head + items + tail).toHex(' '));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 2, 300));
    w.FileSaved = true;
}
