// The single-file, firmware and deletion windows, driven headlessly, send through the private
// cupsd to the capture printer, byte for byte.
#include "doubles.h"
#include "e2e.h"
#include "frmDeleteCurrentResources.h"
#include "frmDownloadPCL.h"
#include "frmFirmwareUpdate.h"
#include "windowtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The login that precedes each job body here. 5W counts the five characters of ADMIN and of Adm1n,
// the password the tests pass to E2eContext.
const QByteArray Login = E("~%u5WADMIN~%p5WAdm1n~%u1S");

// Returns rounds × 256 bytes with every value 0 to 255 in order, zero and escape bytes included,
// so any escaping or truncation on the way shows up. For example, 4 rounds give 1024 bytes.
QByteArray everyByte(int rounds)
{
    QByteArray bytes;
    for (int r = 0; r < rounds; ++r)
        for (int b = 0; b < 256; ++b)
            bytes += char(b);
    return bytes;
}

}  // namespace

TEST(ResourcesE2e, SingleFileWithAllThreeBoxes)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();
    E2eContext t(spooler, 2, QStringLiteral("Adm1n"));
    const QString file = t.tempDir + QStringLiteral("/all.bin");
    const QByteArray bytes = everyByte(4);
    ASSERT_TRUE(writeFile(file, bytes));

    t.dialogs.answerOpen(file);
    Loaded<frmDownloadPCL> w(t.ctx);
    w.show();
    // Events are processed after show and before the check boxes are clicked.
    QApplication::processEvents();
    w.chkUEL->click();
    w.chkAdmin->click();
    w.chkDownload->click();
    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    // With all three boxes on, the file's bytes arrive unchanged between the header and login on
    // one side and the closing sequences and trailer on the other.
    EXPECT_EQ(got[0], E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E") + Login + E("~%v1D") + bytes + E("~%v0D~%u0S") +
                          E("~E~%-12345X"));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
}

TEST(ResourcesE2e, FirmwareImage)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();
    E2eContext t(spooler, 5, QStringLiteral("Adm1n"));
    const QString file = t.tempDir + QStringLiteral("/printer.zfw");
    // 64 rounds make a 16384-byte image.
    const QByteArray image = everyByte(64);
    ASSERT_TRUE(writeFile(file, image));

    Loaded<frmFirmwareUpdate> w(t.ctx);
    t.dialogs.answerOpen(file);
    w.mnuFileOpen_Click();
    // Opening the file must enable the download button; otherwise the click below would send
    // nothing.
    ASSERT_TRUE(w.cmdDownload->isEnabled());
    t.dialogs.answerMessage(MsgResult::Ok);  // the question
    t.dialogs.answerMessage(MsgResult::Ok);  // the confirmation
    w.cmdDownload->click();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    // The fake clock records exactly one wait during the firmware send.
    ASSERT_EQ(t.clock.waits.size(), 1);

    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    // Unlike a plain settings job, the firmware job shows a ready message before the PCL section,
    // and another in a second section after the image.
    EXPECT_EQ(got[0], E("~%-12345X@PJL RDYMSG DISPLAY = \"ZORV FIRMWARE       DOWNLOADING...  \"\r\n"
                        "@PJL ENTER LANGUAGE=PCL\r\n~E") +
                          Login + E("~%v1D") + image + E("~%v0D~%u0S") +
                          E("~%-12345X@PJL RDYMSG DISPLAY = \"ZORV GROUP          PLEASE WAIT...  \"\r\n~E~%-12345X"));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
}

TEST(ResourcesE2e, FullRangeDeletion)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();
    E2eContext t(spooler, 1, QStringLiteral("Adm1n"));

    Loaded<frmDeleteCurrentResources> w(t.ctx);
    // Resource type 1 is the data files choice; memory area 4 is chosen by index only.
    w.optResrcType[1]->click();  // data files
    w.optMemArea[4]->click();
    w.txtIDfrom->setText(QStringLiteral("0"));
    w.txtIDto->setText(QStringLiteral("32767"));
    // Yes answers the deletion question and Ok the completion message, taken in that order.
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    QByteArray body;
    // From 0 to 32767 inclusive gives 32768 per-ID commands, built the same way the window is
    // expected to build them, then wrapped with the ADMIN login by SettingsJobBytes.
    for (int i = 0; i <= 32767; ++i)
        body += E("~%v") + QByteArray::number(i) + E("I~%v31D");
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], SettingsJobBytes(body, QStringLiteral("ADMIN"), QStringLiteral("Adm1n")));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
}
