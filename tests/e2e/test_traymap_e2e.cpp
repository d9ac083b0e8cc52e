// The Tray Mapping window, driven headlessly, sends its map through the private cupsd to the
// capture printer.
#include "doubles.h"
#include "e2e.h"
#include "frmTrayMap.h"
#include "windowtest.h"

#include <QLineEdit>
#include <QPushButton>

TEST(TrayMapE2e, UpdatePrinterJobArrivesByteForByte)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    E2eContext t(spooler, 1, QStringLiteral("Tr4y"));

    Loaded<frmTrayMap> w(t.ctx);
    // Before cmd25End is clicked, box 0 stands for tray 1.
    type(w.txtMap[0], QStringLiteral("10"));  // tray 1
    // After this click the 25 boxes stand for trays 51 to 75, so box 12 is tray 63 (51 + 12) and
    // box 24 is tray 75 (51 + 24).
    w.cmd25End->click();
    type(w.txtMap[24], QStringLiteral("0"));   // tray 75
    type(w.txtMap[12], QStringLiteral("99"));  // tray 63
    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({traymap::Confirmation}));

    // The map is one leading zero byte, then one byte per tray from 1 to TrayCount. Each tray maps
    // to its own number except the three typed: 1 maps to 10, 63 to 99 and 75 to 0.
    QByteArray map(1, '\0');
    for (int id = 1; id <= traymap::TrayCount; ++id)
        map += char(id == 1 ? 10 : id == 75 ? 0 : id == 63 ? 99 : id);
    const QByteArray expected = SettingsJobBytes(E("~%i76W") + map, QStringLiteral("ADMIN"), QStringLiteral("Tr4y"));
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].toHex(' '), expected.toHex(' '));
    // Exactly one job must reach the capture directory; nothing more may arrive within the next
    // 300 ms.
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
    // Marked saved so the window closes at scope end without the save question.
    w.FileSaved = true;
}
