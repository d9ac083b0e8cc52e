// The audit options window, driven headlessly, sends its job through the private cupsd to the
// capture printer.
#include "UpDown.h"
#include "doubles.h"
#include "e2e.h"
#include "frmAudit.h"
#include "spooler.h"
#include "windowtest.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

TEST(AuditE2e, UpdatePrinterJobArrivesByteForByte)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    E2eContext t(spooler, 5, QStringLiteral("AUD1T"));

    Loaded<frmAudit> w(t.ctx);
    choose(w.cboSortDirection, QStringLiteral("Ascending"));
    choose(w.cboAuditMode, QStringLiteral("Enable - Summary"));
    choose(w.cboReportType, QStringLiteral("Summary"));
    choose(w.cboDelete, QStringLiteral("Enable"));
    choose(w.cboSortBy, QStringLiteral("Check Date"));
    choose(w.cboPrint, QStringLiteral("Disable"));
    choose(w.cboPrintRange, QStringLiteral("Recent"));
    // Forty-three clicks on the up button leave the tray at 42, the number that appears as ~%a42T
    // in the expected job.
    for (int i = 0; i < 43; ++i)
        w.udTRAY->upButton()->click();  // tray 42

    // The Ok answer is queued before the click because click() runs the download at once, and the
    // message box opens inside that call.
    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts(),
              QStringList({QStringLiteral("The Audit options have been sent to the selected printer.")}));

    const QByteArray expected = E("~%-12345X@PJL ENTER LANGUAGE=PCL\r\n~E~%u5WADMIN~%p5WAUD1T~%u1S~%v1D"
                                  "~%a1E~%a31E~%a32E~%a11E~%a5S~%a15E~%a13E~%a42T"
                                  "~%v0D~%u0S~E~%-12345X");
    // Waits up to 15 seconds for one capture; the 300 ms check after it shows that the download
    // sent one job, not two.
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], expected);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
    w.FileSaved = true;
}
