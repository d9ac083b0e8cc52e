// The data-file and plain macro downloads through the private cupsd to the capture printer.
#include "doubles.h"
#include "e2e.h"
#include "frmDownloadData.h"
#include "frmDownloadMacro_nonNVRAM.h"
#include "windowtest.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace {

// Queues the file-dialog answer before the window is built, then shows the window and runs pending
// events, so the files are taken in before the caller clicks Download.
template <class W>
std::unique_ptr<W> openWith(TestContext &t, const QStringList &paths)
{
    t.dialogs.answerOpenFiles(paths);
    auto w = std::make_unique<Loaded<W>>(t.ctx);
    w->show();
    QApplication::processEvents();
    return w;
}

}  // namespace

TEST(ResourcesE2e, DataFilesWithLoginAndAPlainMacro)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();
    E2eContext t(spooler, 2, QStringLiteral("Pw 1"));
    // With the random source set to 41, the expected bytes below carry 41 for the first data file,
    // 42 for the second and 41 again for the macro.
    t.random = SequenceRandom({41});

    // every holds each byte value from 0 to 255 once, so any byte changed on the way through the
    // spooler shows up in the hex comparison.
    QByteArray every;
    for (int i = 0; i < 256; ++i)
        every += char(i);
    const QString dir = t.tempDir + QStringLiteral("/files/");
    ASSERT_TRUE(writeFile(dir + QStringLiteral("all bytes.bin"), every));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("SEAL1.est"), "seal"));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("logo.mac"), QByteArray("\x1b*p0x0Y\0\r\n", 10)));

    auto data = openWith<frmDownloadData>(t, {dir + QStringLiteral("all bytes.bin"), dir + QStringLiteral("SEAL1.est")});
    t.dialogs.answerMessage(MsgResult::Ok);
    data->cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts().last(), QStringLiteral("The Data file has have been sent to the selected printer."));

    auto macro = openWith<frmDownloadMacro_nonNVRAM>(t, {dir + QStringLiteral("logo.mac")});
    macro->optSecure.at(1)->click();
    t.dialogs.answerMessage(MsgResult::Ok);
    macro->cmdDownload->click();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    const QByteArray header("\0\0\0\x03\0\x01\0\0", 8);
    // Each data file goes as its 256 or 4 bytes, then a header block whose length counts the 8
    // header bytes and the name: 8 + 12 for allbytes.bin gives 20, and 8 + 9 for SEAL1.est gives
    // 17. The space in the file name all bytes.bin does not reach the printer.
    const QByteArray dataBody = E("~%v41I~%v256W") + every + E("~%v33D~%v41I~%h20W") + header + "allbytes.bin" +
                                E("~%v42I~%v4W") + "seal" + E("~%v33D~%v42I~%h17W") + header + "SEAL1.est";
    const QByteArray macroJob = QByteArray("\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1b" "E") + E("~&f41Y~&f0X") +
                                QByteArray("\x1b*p0x0Y\0\r\n", 10) + E("~&f1X~&f41Y~&f9X") + QByteArray("\x1b" "E\x1b%-12345X");
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 2, 15000);
    ASSERT_EQ(got.size(), 2);
    // Only the data job is wrapped in the ADMIN login; the macro job in got[1] goes without it.
    EXPECT_EQ(got[0].toHex(' '), SettingsJobBytes(dataBody, QStringLiteral("ADMIN"), QStringLiteral("Pw 1")).toHex(' '));
    EXPECT_EQ(got[1].toHex(' '), macroJob.toHex(' '));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 2, 300));
}
