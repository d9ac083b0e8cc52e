// Product script runs and a diagnostics update through the private cupsd to the capture printers.
#include "doubles.h"
#include "e2e.h"
#include "frmDiagnostics.h"
#include "frmMain.h"
#include "frmTestPrinter2.h"
#include "printers.h"
#include "windowtest.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// A product with a data step holding placeholders under the production data folder.
void makeProduct(const QString &zorvData)
{
    // Builds the product script Board.zsf, which names the single step Load.PCL, and that step's
    // file, where three placeholders sit between two reset sequences.
    ASSERT_TRUE(writeFile(zorvData + "Products/Board/Board.zsf", "Load.PCL\r\n"));
    ASSERT_TRUE(writeFile(zorvData + "Products/Board/Files/Load.PCL", "\x1b"
                                                                      "E<SERIALNO>|<DATE>|<PAGECOUNT>\x1b"
                                                                      "E"));
}

// Selects the only list entry named exactly Board and clicks Download. A failed ASSERT here
// returns only from this helper, not from the calling test.
void runBoard(frmTestPrinter2 &w)
{
    const QList<QListWidgetItem *> items = w.lstProducts->findItems(QStringLiteral("Board"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    w.lstProducts->setCurrentItem(items[0]);
    ASSERT_TRUE(w.cmdDownload->isEnabled());
    w.cmdDownload->click();
}

}  // namespace

TEST(ScriptsE2e, DataStepWithPlaceholdersOnAnOrdinaryPort)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();
    E2eContext t(spooler, 3, QStringLiteral("pw"));
    QTemporaryDir tmp;
    t.state().ZorvDataDir = tmp.path() + "/ZORVdata/";
    makeProduct(t.state().ZorvDataDir);
    // A fixed US English locale and a fixed clock make the date placeholder render the same text
    // on every run.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    t.clock.fixedNow = QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9));

    Loaded<frmTestPrinter2> w(t.ctx);
    runBoard(w);
    // The default locale is restored even if runBoard's asserts failed, because those return only
    // from the helper.
    QLocale::setDefault(QLocale::c());

    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    // Each placeholder is replaced in place; the step's bytes are sent as they are.
    EXPECT_EQ(got[0], E("~E~%-12431X|3/4/2026|~%-12434X~E"));  // raw: no header, login or trailer
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
}

TEST(ScriptsE2e, AutoSwitchSendsTheStepToEachSwitchOutputOnce)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();
    const SwitchQueues switchQueues(spooler);
    ASSERT_TRUE(switchQueues.ok());
    const QString &outA = switchQueues.outA;

    // The program's load with the manufacturing keyword, on the spooler's real list.
    E2eContext t(spooler, 3, QStringLiteral("pw"));
    CupsPrinterList real;
    // Uses the spooler's real printer list instead of the test double, so the switch queues
    // created above are visible to frmMain.
    t.ctx.platform.printers = &real;
    t.state().CommandLine = QStringLiteral("PLANTREVEAL");
    QTemporaryDir tmp;
    t.state().ZorvDataDir = tmp.path() + "/ZORVdata/";
    makeProduct(t.state().ZorvDataDir);
    t.state().RedirectOutput = {true, false, true};  // no part in auto-switch mode
    frmMain form(t.ctx);
    // A no-op replaces the exit action, so Form_Load cannot end the test process.
    form.endProgram = [] {};
    ASSERT_TRUE(form.Form_Load());
    int row = -1;
    // If several rows have the name, the last one is selected.
    for (int r = 0; r < form.fgPrinters->rowCount(); ++r)
        if (form.fgPrinters->item(r, frmMain::ColName)->text() == outA)
            row = r;
    ASSERT_GE(row, 0);
    form.fgPrinters->setCurrentCell(row, frmMain::ColName);
    form.fgPrinters_SelChange();
    // Selecting the switch output must put the port into auto-switch mode before the script window
    // opens.
    ASSERT_TRUE(t.state().PrinterPort.contains("(auto switch)"));

    // Waits recorded during the load are taken as the baseline, so only new waits from the script
    // run count below.
    const qsizetype waits = t.clock.waits.size();  // the splash's
    Loaded<frmTestPrinter2> w(t.ctx);
    runBoard(w);
    const QList<QByteArray> a = waitForCaptures(spooler.captureDir, 1, 15000);
    const QList<QByteArray> c = waitForCaptures(spooler.captureDir2, 1, 15000);
    ASSERT_EQ(a.size(), 1);
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(a[0].left(8), E("~E~%-12431X").left(8));
    // Both switch outputs receive the same bytes, one job each. The prefix check above confirms
    // the content is the script step.
    EXPECT_EQ(a[0], c[0]);
    EXPECT_EQ(t.clock.waits.size(), waits);  // no pause, though File output is on
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir2, 1, 100));
}

TEST(ScriptsE2e, DiagnosticsUpdate)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();
    E2eContext t(spooler, 2, QStringLiteral("Adm1n"));
    Loaded<frmDiagnostics> w(t.ctx);
    w.tsDiagnostics->setCurrentIndex(1);
    // setText does not raise focus events, so each LostFocus handler is called by hand to commit
    // the value.
    w.txtBitInput->setText("5");
    w.txtBitInput_LostFocus();
    w.txtBitCount->setText("3");
    w.txtBitCount_LostFocus();
    t.dialogs.answerMessage(MsgResult::Ok);
    w.cmdDownload->click();
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    // The 5 and 3 typed into the two boxes appear in the single diagnostics command, wrapped with
    // the ADMIN login.
    EXPECT_EQ(got[0], SettingsJobBytes(E("~%r5i0o3J"), "ADMIN", "Adm1n"));
    EXPECT_EQ(t.dialogs.messageTexts(),
              QStringList({"The diagnostic commands have been sent to the selected printer."}));
}
