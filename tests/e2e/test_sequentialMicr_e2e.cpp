// The Sequential MICR Configuration window, driven headlessly, sends its job with the login
// through the private cupsd to the capture printer.
#include "doubles.h"
#include "e2e.h"
#include "frmSequentialMICR.h"
#include "windowtest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(SequentialMicrE2e, UpdatePrinterJobArrivesByteForByte)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    E2eContext t(spooler, 3, QStringLiteral("Mi9r"));
    Loaded<frmSequentialMICR> w(t.ctx);
    // Selecting everything first makes the typed keys replace the field's text; an empty key
    // string presses Backspace instead, which clears the selection, since typing nothing would
    // leave the old text in place.
    const auto enter = [](QLineEdit *box, const char *keys) {
        box->selectAll();
        if (*keys)
            QTest::keyClicks(box, QString::fromLatin1(keys));
        else
            QTest::keyClick(box, Qt::Key_Backspace);
    };
    enter(w.edtField, "2");
    enter(w.edtPosition, "1");
    // Cleared, so the expected bytes carry the length command with no value.
    enter(w.edtLength, "");
    enter(w.edtPrevCheckNum, "100:");
    enter(w.edtSavePer, "1");
    // Set before the click, so the message the download raises is answered Ok.
    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({seqmicr::Confirmation}));

    const QByteArray expected =
        SettingsJobBytes(E("~%m2F~%m1P~%m100:M~%mL~%m1O"), QStringLiteral("ADMIN"), QStringLiteral("Mi9r"));
    // Waits up to 15000 ms for one job in the capture folder.
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    // Hex with spaces between bytes makes a mismatch readable byte by byte.
    EXPECT_EQ(got[0].toHex(' '), expected.toHex(' '));
    // A further 300 ms shows that no second job follows.
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
    w.FileSaved = true;
}
