// Main window: load sequence, printer list, selection, password box, product types and menus.
#include "doubles.h"
#include "ending.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "modMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// Captions of the six product types, as shown in the popup and stored per printer; Section is the
// settings section that holds one caption per printer name.
const QString Other = QStringLiteral("Other Printer");
const QString VQ = QStringLiteral("VQ MICR Secure Printer");
const QString SecurePrinter = QStringLiteral("MICR Secure Printer");
const QString SecureCard = QStringLiteral("MICR Secure Card / DIMM");
const QString MicrPrinter = QStringLiteral("MICR Printer");
const QString FontCard = QStringLiteral("MICR Font Card / DIMM");
const QString Section = QStringLiteral("Product Type");

// Builds the main window over a test context with its end and popup hooks replaced, and offers
// helpers to find, select and choose rows and product types.
class MainWindow : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<frmMain> form;
    // Counts calls of the replaced endProgram hook, so exit and close can be checked without
    // ending the process.
    int ended = 0;
    // popups counts calls of the popup hook, and popupAt keeps the last position it was asked to
    // open at.
    int popups = 0;
    QPoint popupAt;
    int popupChoice = -1;  // item the scripted popup picks; -1 closes it without a choice

    // Stores a caption for a printer name before the load reads it; each call adds one to the
    // store's write count.
    void store(const QString &name, const QString &caption) { t.settings.save(Section, name, caption); }

    // Creates the window and registers it as MainForm but leaves the load to the caller, so tests
    // of a failing load can check its result themselves.
    frmMain *make()
    {
        form = std::make_unique<frmMain>(t.ctx);
        t.state().MainForm = form.get();
        form->endProgram = [this] { ++ended; };
        // Stands in for the popup menu: it checks that the product menu is the one shown, then
        // triggers the chosen item as a user's pick would, or returns nothing as a popup closed
        // without a choice does.
        form->runPopup = [this](QMenu *menu, const QPoint &pos) -> QAction * {
            ++popups;
            popupAt = pos;
            EXPECT_EQ(menu, form->mnuProduct);
            if (popupChoice < 0)
                return nullptr;
            QAction *a = form->mnuProductList[size_t(popupChoice)];
            a->trigger();
            return a;
        };
        return form.get();
    }

    // Creates and loads the window, and fails the test if Form_Load returns false or changes the
    // store's write count.
    frmMain *load()
    {
        make();
        const int writesBefore = t.settings.writes;
        EXPECT_TRUE(form->Form_Load());
        EXPECT_EQ(t.settings.writes, writesBefore) << "the load writes nothing to the settings store";
        return form.get();
    }

    QTableWidget *grid() { return form->fgPrinters; }
    QString cell(int row, int col) { return grid()->item(row, col)->text(); }
    // Row of a printer by its name column, or -1 when none matches; rows follow the sorted order,
    // not the system order.
    int rowOf(const QString &name)
    {
        for (int r = 0; r < grid()->rowCount(); ++r)
            if (cell(r, frmMain::ColName) == name)
                return r;
        return -1;
    }
    // Making a row current runs the window's selection handling, as the PrinterIndex checks after
    // each select show.
    void select(const QString &name)
    {
        const int r = rowOf(name);
        ASSERT_GE(r, 0) << name.toStdString();
        grid()->setCurrentCell(r, 0);
    }
    // Opens the product popup through a click on the product box and picks item, then resets the
    // pick so a popup opened later by focus closes without a choice.
    void choose(int item)
    {
        popupChoice = item;
        form->txtProduct_Click();
        popupChoice = -1;
    }
};

TEST_F(MainWindow, LoadListsSortedPrintersAndSelectsTheDefault)
{
    t.printers.add("B", "socket://10.0.0.2:9100", "Raw Queue B", true);
    t.printers.add("A", "ipp://host/printers/a", "Generic PCL Laser");
    t.printers.add("C", "usb://Maker/Model?serial=1", "");
    load();

    EXPECT_EQ(form->windowTitle(), QStringLiteral("ZORV Printer Utility v3.3.17"));
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(cell(0, 0), "A");
    EXPECT_EQ(cell(1, 0), "B");
    EXPECT_EQ(cell(2, 0), "C");
    // ColIndex keeps each printer's position in the system list: A was added second, so it shows 1
    // though sorted first, and the default B shows 0.
    EXPECT_EQ(cell(0, frmMain::ColIndex), "1");
    EXPECT_EQ(cell(1, frmMain::ColIndex), "0");
    EXPECT_EQ(cell(2, frmMain::ColIndex), "2");
    EXPECT_EQ(cell(0, frmMain::ColPort), "ipp://host/printers/a");
    EXPECT_EQ(cell(0, frmMain::ColDriver), "Generic PCL Laser");
    EXPECT_EQ(cell(2, frmMain::ColProduct), Other);
    EXPECT_EQ(grid()->horizontalHeaderItem(0)->text(),
              QStringLiteral("Select the printer to configure from the following list."));
    EXPECT_EQ(grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Selected printer location (port)."));

    // The default printer B is selected and applied.
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->selectionModel()->selectedRows().size(), 1);
    // PrinterIndex follows the system position, not the row: B is row 1 but printer 0.
    EXPECT_EQ(t.state().PrinterIndex, 0);
    EXPECT_EQ(t.state().PrinterPort, QStringLiteral("socket://10.0.0.2:9100"));
    EXPECT_EQ(form->txtPrinterDriver->text(), QStringLiteral("Raw Queue B"));
    EXPECT_EQ(form->txtProduct->text(), Other);
    EXPECT_EQ(t.state().Printers.size(), 3);
    EXPECT_EQ(t.state().Printers.at(0).name, "B");  // system order kept for addressing

    // The visible end of the load: splash gone, grid shown full height, loading label hidden.
    EXPECT_TRUE(grid()->isVisible());
    EXPECT_EQ(grid()->height(), 200);
    EXPECT_FALSE(form->lblLoading->isVisible());
    EXPECT_EQ(form->lblLoading->text(),
              QStringLiteral("\n  Please wait... Loading Window's Installed Printer Collection.  \n"));
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmSplash *>(w), nullptr) << "splash still open";
    // The load makes exactly one wait, 2000 ms in Frozen mode; the time-of-day test below shows
    // how its length follows the clock.
    ASSERT_EQ(t.clock.waits.size(), 1);
    EXPECT_EQ(t.clock.waits.at(0).milliseconds, 2000);
    EXPECT_EQ(t.clock.waits.at(0).mode, WaitMode::Frozen);
    // The load counts as a change of product types, so an exit right after start still rewrites
    // them; with no stored caption the default printer is Other Printer, code 0.
    EXPECT_TRUE(t.state().ProductTypesChanged);
    EXPECT_EQ(t.state().ProductCode, 0);
    EXPECT_EQ(form->cboFake->toolTip(), QStringLiteral("Click to change Product Type"));

    // Selecting another row applies it at once: A is printer 1 in the system order.
    select("A");
    EXPECT_EQ(t.state().PrinterIndex, 1);
    EXPECT_EQ(t.state().PrinterPort, QStringLiteral("ipp://host/printers/a"));
    EXPECT_EQ(form->txtPrinterDriver->text(), QStringLiteral("Generic PCL Laser"));
}

TEST_F(MainWindow, DragOverRowsKeepsTheRowWhereItBegan)
{
    // D is the default, so the load selects row 3; the press on A must move the selection there
    // and then hold it.
    for (const char *n : {"A", "B", "C", "D"})
        t.printers.add(n, QStringLiteral("port-") + n, QString(), QLatin1String(n) == QLatin1String("D"));
    load();
    QWidget *vp = grid()->viewport();
    const QPoint a = grid()->visualItemRect(grid()->item(0, 0)).center();
    const QPoint c = grid()->visualItemRect(grid()->item(2, 0)).center();
    QTest::mousePress(vp, Qt::LeftButton, {}, a);
    // A move with the left button held over C's row, between the press on A and the release on C.
    QMouseEvent move(QEvent::MouseMove, c, vp->mapToGlobal(c), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, c);
    EXPECT_EQ(grid()->currentRow(), 0);
    EXPECT_EQ(grid()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(t.state().PrinterPort, QStringLiteral("port-A"));
    // The keyboard moves the selection too.
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(t.state().PrinterPort, QStringLiteral("port-B"));
}

TEST_F(MainWindow, SortIsNumericForNumbersAndTextOtherwise)
{
    // 9 sorts before 10 as a number, the numbers come before the texts, and the texts ignore
    // letter case: A, alpha, b, Zeta.
    for (const char *n : {"b", "10", "Zeta", "9", "A", "alpha"})
        t.printers.add(n);
    load();
    QStringList order;
    for (int r = 0; r < grid()->rowCount(); ++r)
        order << cell(r, 0);
    EXPECT_EQ(order, (QStringList{"9", "10", "A", "alpha", "b", "Zeta"}));
}

TEST(PrinterListOrder, OnlyDecimalDigitsMakeANumberAndTheOrderIsStrict)
{
    // What is sorted as a number, and what as a text.
    const QStringList sorted = {"-2", "01", "1", "1.5", "+3", "10", " 11 ", "12345678901234567890",
                                "12345678901234567891", "+inf", "-inf", "1e5", "Inf", "inf", "NaN", "nan", "x"};
    // Getting the given order back from the reversed list also shows no two entries tie: were 01
    // and 1 equal, the stable sort would keep 1 ahead of 01, as the reversal left it.
    QStringList names = sorted;
    std::reverse(names.begin(), names.end());
    std::stable_sort(names.begin(), names.end(), PrinterListLess);
    EXPECT_EQ(names, sorted);
    // Queues the sort used to leave as they came.
    names = {"2", "nan", "1"};
    std::stable_sort(names.begin(), names.end(), PrinterListLess);
    EXPECT_EQ(names, (QStringList{"1", "2", "nan"}));
    // A strict weak order over every pair and triple of them.
    for (const QString &x : sorted) {
        EXPECT_FALSE(PrinterListLess(x, x)) << x.toStdString();
        for (const QString &y : sorted) {
            EXPECT_FALSE(PrinterListLess(x, y) && PrinterListLess(y, x)) << x.toStdString() << " " << y.toStdString();
            for (const QString &z : sorted) {
                if (PrinterListLess(x, y) && PrinterListLess(y, z)) {
                    EXPECT_TRUE(PrinterListLess(x, z)) << x.toStdString() << " " << y.toStdString() << " " << z.toStdString();
                }
            }
        }
    }
}

TEST_F(MainWindow, WaitRoundsTheTimeOfDayToTheSecond)
{
    t.printers.add("P", "", "", true);
    // 23:59:59.700 is 300 ms short of a whole second; 300 ms plus two seconds ends the wait at
    // exactly 00:00:02 on the next day.
    t.clock.fixedNow = QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59, 700));
    load();
    ASSERT_EQ(t.clock.waits.size(), 1);
    EXPECT_EQ(t.clock.waits.at(0).milliseconds, 2300);  // 1.5 to 2.5 seconds, also across midnight
    EXPECT_EQ(t.clock.waits.at(0).mode, WaitMode::Frozen);
}

TEST_F(MainWindow, WithoutDefaultPrinterTheFirstRowIsSelectedAndApplied)
{
    // No default printer: the first sorted row, Alpha, is selected, though it is printer 1 in the
    // system order.
    t.printers.add("Zed");
    t.printers.add("Alpha", "socket://1.2.3.4", "Drv");
    store("Alpha", MicrPrinter);
    load();
    EXPECT_EQ(grid()->currentRow(), 0);
    EXPECT_EQ(t.state().PrinterIndex, 1);
    EXPECT_EQ(t.state().PrinterPort, QStringLiteral("socket://1.2.3.4"));
    EXPECT_EQ(form->txtProduct->text(), MicrPrinter);
    // The stored MICR Printer caption gives code 3 with login, and popup item 4 takes the check
    // mark.
    EXPECT_EQ(t.state().ProductCode, 3);
    EXPECT_TRUE(t.state().UseLogin);
    EXPECT_TRUE(form->mnuProductList[4]->isChecked());
    EXPECT_EQ(form->ProductListChecked, 4);
}

TEST_F(MainWindow, NoPrinterTellsTheUserAndEndsWithoutSaving)
{
    // A caption stored for a printer that is not installed; the failed load must leave it as it
    // is.
    store("Old", MicrPrinter);
    t.dialogs.answerMessage(MsgResult::Ok);
    make();
    // With no printer, the load shows one critical message and returns false without calling
    // endProgram.
    EXPECT_FALSE(form->Form_Load());
    const auto msgs = t.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0].text,
              QStringLiteral("The ZORV Printer Utility has detected that no printer drivers are installed in Windows.\n"
                             "In order to use this application, you must have at least one printer driver installed.\n"
                             "Please add a printer driver to the Windows Printer Collection and then try again."));
    EXPECT_EQ(msgs[0].title, QStringLiteral("Notification"));
    EXPECT_EQ(msgs[0].icon, MsgIcon::Critical);
    EXPECT_EQ(t.settings.writes, 1);  // only the fixture's own save
    EXPECT_EQ(t.settings.getAll(Section).size(), 1);
    EXPECT_EQ(ended, 0);
}

TEST_F(MainWindow, UnreachableSpoolerIsToldApartFromNoPrinters)
{
    // The printer query fails instead of returning an empty list; the message must carry the error
    // text and not the no-drivers wording.
    t.printers.result.ok = false;
    t.printers.result.error = QStringLiteral("Connection refused");
    t.dialogs.answerMessage(MsgResult::Ok);
    make();
    EXPECT_FALSE(form->Form_Load());
    const auto msgs = t.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs[0].text.contains(QStringLiteral("could not reach the print spooler"))) << msgs[0].text.toStdString();
    EXPECT_TRUE(msgs[0].text.contains(QStringLiteral("Connection refused")));
    EXPECT_FALSE(msgs[0].text.contains(QStringLiteral("no printer drivers")));
    EXPECT_EQ(msgs[0].icon, MsgIcon::Critical);
    // Nothing was stored before this load, so any write would have come from the failed load.
    EXPECT_EQ(t.settings.writes, 0);
}

TEST_F(MainWindow, TypedPasswordsAreRememberedPerPrinterAndNeverShown)
{
    // Both types use login, so the box stays enabled on either printer and each printer keeps its
    // own typed text.
    t.printers.add("A", "", "", true);
    t.printers.add("B");
    store("A", SecurePrinter);
    store("B", VQ);
    load();
    ASSERT_TRUE(form->txtAdminPassword->isEnabled());
    QTest::keyClicks(form->txtAdminPassword, "secret1");
    // Typed lower case is kept in upper case, and the box echoes one star per character.
    EXPECT_EQ(form->txtAdminPassword->text(), QStringLiteral("SECRET1"));
    EXPECT_EQ(form->txtAdminPassword->displayText(), QStringLiteral("*******"));
    EXPECT_EQ(t.state().AdminPassword, QStringLiteral("SECRET1"));

    // B has nothing remembered yet, so the box and the state are empty rather than carrying A's
    // password.
    select("B");
    EXPECT_EQ(form->txtAdminPassword->text(), QString());
    EXPECT_EQ(t.state().AdminPassword, QString());
    QTest::keyClicks(form->txtAdminPassword, "bee");

    // Switching back puts each printer's own password into both the box and AdminPassword.
    select("A");
    EXPECT_EQ(form->txtAdminPassword->text(), QStringLiteral("SECRET1"));
    EXPECT_EQ(t.state().AdminPassword, QStringLiteral("SECRET1"));
    select("B");
    EXPECT_EQ(t.state().AdminPassword, QStringLiteral("BEE"));

    // Nothing the window can display holds a password.
    for (int r = 0; r < grid()->rowCount(); ++r)
        for (int c = 0; c < grid()->columnCount(); ++c)
            EXPECT_FALSE(cell(r, c).contains(QStringLiteral("SECRET1")) || cell(r, c) == QStringLiteral("BEE"));
    // No label holds it either; the remembered text is reached only through rememberedPassword,
    // keyed by system index, where A is printer 0.
    for (QLabel *l : form->findChildren<QLabel *>())
        EXPECT_FALSE(l->text().contains(QStringLiteral("SECRET1")));
    EXPECT_EQ(form->rememberedPassword(0), QStringLiteral("SECRET1"));
}

TEST_F(MainWindow, PasswordBoxFiltersEveryChange)
{
    t.printers.add("A", "", "", true);
    store("A", SecurePrinter);
    load();
    QLineEdit *box = form->txtAdminPassword;
    struct Case {
        const char *typed;
        const char *expected;
    };
    // Typed text is upper-cased, characters outside the allowed set are dropped, the blank is
    // kept, and the length stops at 8.
    const Case typedCases[] = {
        {"abc", "ABC"},
        {"a!b?c", "ABC"},          // outside the password characters
        {"ab cd", "AB CD"},        // the blank is allowed
        {"abcdefghi", "ABCDEFGH"}, // a ninth character is refused
    };
    for (const Case &c : typedCases) {
        box->clear();
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.expected)) << c.typed;
        EXPECT_EQ(t.state().AdminPassword, QString::fromUtf8(c.expected)) << c.typed;
    }

    // Backspace works.
    box->setText(QStringLiteral("ABC"));
    // The cursor goes to the end so that Backspace removes the last character.
    box->end(false);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(t.state().AdminPassword, QStringLiteral("AB"));

    // A full box refuses a character typed in the middle.
    box->setText(QStringLiteral("ABCDEFGH"));
    // With 8 characters already in the box, a ninth typed at position 2 is refused and the text
    // stays whole, not shifted.
    box->setCursorPosition(2);
    QTest::keyClicks(box, "z");
    EXPECT_EQ(box->text(), QStringLiteral("ABCDEFGH"));

    // Paste and drop arrive as one change: the whole text is filtered.
    const Case pasted[] = {
        {"x!y z12345678", "XY Z1234"},
        {"pass\tword\n", "PASSWORD"},
        {"<esc>%u1S", "ESCU1S"},
        {"é1ß2", "12"},
    };
    // insert hands the whole text over as one change: x!y z12345678 loses the ! and is cut to its
    // first 8 allowed characters, XY Z1234; tab, newline, é and ß are dropped.
    for (const Case &c : pasted) {
        box->clear();
        box->insert(QString::fromUtf8(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.expected)) << c.typed;
        EXPECT_EQ(t.state().AdminPassword, QString::fromUtf8(c.expected));
    }
    box->clear();
    QApplication::clipboard()->setText(QStringLiteral("ab#cd"));
    // The paste is checked only where the clipboard took the text; a platform without a usable
    // clipboard skips it.
    if (QApplication::clipboard()->text() == QStringLiteral("ab#cd")) {
        box->paste();
        EXPECT_EQ(box->text(), QStringLiteral("ABCD"));
    }
    // Set from code (the names and passwords window does so): filtered, handler once.
    box->setText(QStringLiteral("new1"));
    // Text set from code is filtered too, and the memory follows: printer 0 now remembers NEW1.
    EXPECT_EQ(t.state().AdminPassword, QStringLiteral("NEW1"));
    EXPECT_EQ(form->rememberedPassword(0), QStringLiteral("NEW1"));
}

// Enabled state after ProductChange per code; -1 = not touched.
struct Gate {
    // An item's object name; state gives its enabled state after each product code 0 to 5, and U
    // leaves the state it had before the change.
    const char *name;
    int state[6];
};
constexpr int U = -1;
// Columns are indexed by ProductCode, not by popup item: code 3 is MICR Printer, item 4, and code
// 4 is the font card, item 5.
const Gate Gates[] = {
    {"mnuSettings", {0, 1, 1, 1, 0, 1}},
    {"mnuSecurityUsers", {U, 1, 1, 1, U, 1}},
    {"mnuSettingsSeal", {U, 1, 1, 0, U, 1}},
    {"mnuSettingsTrayMapping", {U, 1, 1, 0, U, 1}},
    {"mnuDataCaptureConfigureFonts", {0, 1, 1, 0, 0, 1}},
    {"mnuSettingsZORVmark", {U, 0, 0, 0, U, 1}},
    {"mnuSettingsPageOffset", {U, 1, 1, 1, U, 1}},
    {"mnuSettingsAudit", {U, 0, 1, 0, U, 1}},
    {"mnuSettingsRegional", {U, 1, 1, 0, U, 1}},
    {"mnuResources", {1, 1, 1, 1, 1, 1}},
    {"mnuResourcesPrint", {0, 1, 1, 1, 0, 1}},
    {"mnuResourcesDeleteB", {0, 1, 1, 1, 0, 1}},
    {"mnuFileAudit", {0, 1, 1, 0, 0, 1}},
    {"mnuFileDocuments", {0, 1, 1, 1, 1, 1}},
    {"mnuFilePrintQualityDocE13B", {0, 1, 1, 1, 1, 1}},
    {"mnuFilePrintQualityDocCMC7", {0, 1, 1, 1, 1, 1}},
    {"mnuFilePrintConfPage", {0, 1, 1, 1, 1, 1}},
    {"mnuHelpZPUHelp", {U, 1, 1, 1, U, 1}},
    {"mnuMaintenanceFlashUpdate", {U, 1, 1, 1, U, 1}},
    // never touched: follow their menu
    {"mnuSecuritySecurity", {U, U, U, U, U, U}},
    {"mnuSettingsPatternProcessor", {U, U, U, U, U, U}},
    {"mnuMaintenanceWinSecurityDemo", {U, U, U, U, U, U}},
    {"mnuResourcesDownload", {U, U, U, U, U, U}},
    {"mnuResourcesDownloadPCLFile", {U, U, U, U, U, U}},
    {"mnuFileExit", {U, U, U, U, U, U}},
};

// A submenu is found as a QMenu, and its enabled state is read from its menuAction; plain items
// are actions.
QAction *actionNamed(frmMain &f, const char *name)
{
    if (auto *m = f.findChild<QMenu *>(QLatin1String(name)))
        return m->menuAction();
    return f.findChild<QAction *>(QLatin1String(name));
}

// 66 pairs in all: 36 by selection and 30 by the popup, which does not offer Other Printer.
TEST_F(MainWindow, ProductTypeGatingTable)
{
    // A product type: its popup item, caption, ProductCode, and whether it uses login.
    struct Type {
        int item;  // popup item, or -1 for "Other Printer" (only as a stored caption)
        QString caption;
        qint16 code;
        bool login;
    };
    const Type types[] = {{-1, Other, 0, false},    {1, VQ, 5, true},         {2, SecurePrinter, 2, true},
                          {3, SecureCard, 1, true}, {4, MicrPrinter, 3, true}, {5, FontCard, 4, false}};
    // Every type after every type, by selecting a printer of that type and by the popup:
    // touched items take the table's state, the others keep the one they had.
    for (const bool byPopup : {false, true})
        for (const Type &before : types)
            for (const Type &after : types) {
                if (byPopup && after.item < 0)
                    continue;  // "Other Printer" is not offered
                // Each pair starts clean: a fresh state is swapped in and the printers and stored
                // captions are cleared, so nothing carries over from the pair before.
                TestContext fresh;
                std::swap(t.ctx.state, fresh.ctx.state);
                t.printers.result.printers.clear();
                t.settings.sections.clear();
                // P, the default, holds the type before; by selection Q brings the type after, and
                // by the popup that type is recorded for P instead.
                t.printers.add("P", "", "", true);
                t.printers.add("Q");
                store("P", before.caption);
                store("Q", after.caption);
                load();
                const std::string label = before.caption.toStdString() + " -> " + after.caption.toStdString() +
                                          (byPopup ? " (popup)" : " (selection)");
                ASSERT_EQ(t.state().ProductCode, before.code) << label;
                // The enabled state of every gated item before the change; items the table leaves
                // untouched must keep it.
                std::map<std::string, bool> was;
                for (const Gate &g : Gates)
                    was[g.name] = actionNamed(*form, g.name)->isEnabled();
                // A typed password, so a change to a type without login can be seen clearing it.
                QTest::keyClicks(form->txtAdminPassword, "pw");
                if (byPopup)
                    choose(after.item);
                else
                    select("Q");
                EXPECT_EQ(form->txtProduct->text(), after.caption) << label;
                EXPECT_EQ(t.state().ProductCode, after.code) << label;
                EXPECT_EQ(t.state().UseLogin, after.login) << label;
                EXPECT_EQ(form->txtAdminPassword->isEnabled(), after.login) << label;
                EXPECT_EQ(form->lblAdminPassword->isEnabled(), after.login) << label;
                if (!after.login) {
                    EXPECT_EQ(form->txtAdminPassword->text(), QString()) << label;
                    EXPECT_EQ(t.state().AdminPassword, QString()) << label;
                }
                for (const Gate &g : Gates) {
                    const int st = g.state[after.code];
                    // A negative entry expects the state recorded before the change; otherwise 1
                    // means enabled and 0 disabled.
                    const bool expected = st < 0 ? was[g.name] : st == 1;
                    EXPECT_EQ(actionNamed(*form, g.name)->isEnabled(), expected) << label << " " << g.name;
                }
                // The window is destroyed before the next pair builds its own.
                form.reset();
            }
}

TEST_F(MainWindow, FontDemoPagesAreNotBegunOnceTheProgramIsEndingAndNothingIsTold)
{
    t.printers.add("A", "", "", true);
    load();
    t.dialogs.log.clear();
    for (const char *item : {"mnuMaintenanceWinSecurityDemo", "mnuMaintenanceWinBarcodeDemo"}) {
        SCOPED_TRACE(item);
        // With a termination request noted, the demo item starts no page and shows no message; the
        // request is forgotten right after, so the next trigger runs normally.
        NoteTerminationRequest();
        actionNamed(*form, item)->trigger();
        ForgetTerminationRequest();
        EXPECT_EQ(t.pagePrinter->pages(), 0);
        EXPECT_TRUE(t.dialogs.log.isEmpty());
        // Without the request the same item prints its page.
        actionNamed(*form, item)->trigger();
        EXPECT_EQ(t.pagePrinter->pages(), 1);
        // A new page printer for the next item, so its page count starts again at zero.
        t.pagePrinter = std::make_unique<PdfPagePrinter>(t.tempDir + QStringLiteral("/next.pdf"));
        t.ctx.platform.pagePrinter = t.pagePrinter.get();
    }
}

TEST_F(MainWindow, PopupRecordsTheTypeForTheSelectedPrinter)
{
    t.printers.add("A", "", "", true);
    t.printers.add("B");
    load();
    // Captions and visibility of the popup items.
    const QStringList captions = {Other, VQ, SecurePrinter, SecureCard, MicrPrinter, FontCard};
    // The popup has 11 items, of which only 1 to 5 are visible: Other Printer, item 0, can carry
    // the check mark but cannot be picked, and 6 to 10 have no caption.
    for (int i = 0; i < 11; ++i) {
        QAction *a = form->mnuProductList[size_t(i)];
        EXPECT_EQ(a->objectName(), QStringLiteral("mnuProductList_%1").arg(i));
        EXPECT_EQ(a->text(), i < 6 ? captions[i] : QString());
        EXPECT_EQ(a->isVisible(), i >= 1 && i <= 5) << i;
    }
    EXPECT_TRUE(form->mnuProductList[0]->isChecked());
    // The product menu is only a popup and is not on the menu bar.
    EXPECT_FALSE(form->menuBar()->actions().contains(form->mnuProduct->menuAction()));

    // Item 4 is MICR Printer, code 3: the caption goes into A's row and the code-3 gates apply, so
    // Secure Seal and Audit turn off while Security Options, never gated, stays enabled.
    choose(4);
    EXPECT_EQ(popups, 1);
    // The popup opens 4 pixels right of the product box's left edge, 152, relative to the central
    // widget.
    EXPECT_EQ(form->centralWidget()->mapFromGlobal(popupAt), QPoint(152 + 4, 193));
    EXPECT_EQ(form->txtProduct->text(), MicrPrinter);
    EXPECT_EQ(cell(rowOf("A"), frmMain::ColProduct), MicrPrinter);
    EXPECT_EQ(form->ProductListChecked, 4);
    EXPECT_TRUE(form->mnuProductList[4]->isChecked());
    EXPECT_FALSE(form->mnuProductList[0]->isChecked());
    EXPECT_EQ(t.state().ProductCode, 3);
    EXPECT_FALSE(form->mnuSettingsSeal->isEnabled());
    EXPECT_TRUE(form->mnuSecuritySecurity->isEnabled());
    EXPECT_FALSE(form->mnuFileAudit->menuAction()->isEnabled());

    // B keeps its own type; back on A the check mark follows.
    select("B");
    EXPECT_EQ(form->txtProduct->text(), Other);
    EXPECT_EQ(form->ProductListChecked, 0);
    EXPECT_FALSE(form->mnuProductList[4]->isChecked());
    select("A");
    EXPECT_TRUE(form->mnuProductList[4]->isChecked());

    // Closing the popup without a choice re-applies the type.
    t.state().ProductTypesChanged = false;
    t.state().ProductCode = 99;
    choose(-1);
    EXPECT_EQ(popups, 2);
    EXPECT_EQ(t.state().ProductCode, 3);
    EXPECT_TRUE(t.state().ProductTypesChanged);

    // Font card after a typed password: emptied, disabled, forgotten.
    choose(2);
    QTest::keyClicks(form->txtAdminPassword, "abc");
    // Item 5 is the font card, code 4, without login: the typed ABC is cleared and the box
    // disabled, and the code-4 gates keep Documents on but turn the resources items and settings
    // off.
    choose(5);
    EXPECT_FALSE(form->txtAdminPassword->isEnabled());
    EXPECT_EQ(t.state().AdminPassword, QString());
    EXPECT_TRUE(form->mnuFileDocuments->menuAction()->isEnabled());
    EXPECT_FALSE(form->mnuResourcesPrint->isEnabled());
    EXPECT_FALSE(form->mnuResourcesDeleteB->isEnabled());
    EXPECT_FALSE(form->mnuSettings->menuAction()->isEnabled());
    // Switching away and back, then picking a login type again, shows the password was forgotten
    // and not only hidden: the box and A's memory are both empty.
    select("B");
    select("A");
    choose(2);
    EXPECT_TRUE(form->txtAdminPassword->isEnabled());
    EXPECT_EQ(form->txtAdminPassword->text(), QString());
    EXPECT_EQ(form->rememberedPassword(t.state().PrinterIndex), QString());

    // The drop-down button beside the box opens the same popup.
    const int before = popups;
    form->cboFake_GotFocus();
    EXPECT_EQ(popups, before + 1);
}

TEST_F(MainWindow, ProductPopupOpensOnTabIntoTheButtonOnly)
{
    t.printers.add("A", "", "", true);
    t.printers.add("B");
    // A, the default, has no caption, so it is Other Printer with the box disabled; B gets MICR
    // Printer so a later selection can enable the box.
    store("B", MicrPrinter);
    load();
    ASSERT_FALSE(form->txtAdminPassword->isEnabled());  // "Other Printer": the box is disabled
    // Runs queued events a few times, so focus changes and posted handlers have settled before
    // popups are counted.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };

    // Window activation, also coming back from another window, opens nothing.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    settle();
    EXPECT_EQ(popups, 0);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    settle();
    EXPECT_EQ(popups, 0);

    // Tab from the list into the button opens it (the disabled box is skipped).
    form->fgPrinters->setFocus();
    settle();
    QTest::keyClick(form->fgPrinters, Qt::Key_Tab);
    settle();
    EXPECT_EQ(popups, 1);

    // Choosing the font card (a click on the box) while the password box has the focus
    // disables the box; the focus moving on to the button opens nothing.
    select("B");
    ASSERT_TRUE(form->txtAdminPassword->isEnabled());
    form->txtAdminPassword->setFocus();
    settle();
    ASSERT_TRUE(form->txtAdminPassword->hasFocus());
    // The box loses its enabled state while it has the focus; the focus moving on must not open a
    // second popup, so the count of 2 includes only the one opened by choose.
    choose(5);
    settle();
    EXPECT_EQ(popups, 2);
    EXPECT_FALSE(form->txtAdminPassword->isEnabled());
    EXPECT_EQ(form->txtProduct->text(), FontCard);

    // A popup closing gives the focus back without opening one.
    form->cboFake->setFocus(Qt::PopupFocusReason);
    settle();
    EXPECT_EQ(popups, 2);
}

TEST_F(MainWindow, FirstActivationLeavesTheKeyboardUsable)
{
    // A fresh install: every printer "Other Printer", the password box disabled. Keys go where
    // the real keyboard's go: to the application's focus widget.
    t.printers.add("A", "", "", true);
    t.printers.add("B");
    t.printers.add("C");
    load();
    ASSERT_FALSE(form->txtAdminPassword->isEnabled());
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    const auto focusName = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(none)");
    };
    // Sends the key to whichever widget has the application focus, as real typing would, then
    // settles; fails if nothing has focus.
    const auto key = [&](Qt::Key k) {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k);
        settle();
    };
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    settle();
    EXPECT_EQ(popups, 0);
    // On first activation, the list has the focus.
    EXPECT_EQ(focusName(), QStringLiteral("fgPrinters"));

    // The arrows move through the list, as after a click into it.
    key(Qt::Key_Down);
    // Row 1 is B, which is also printer 1 in the system order.
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(t.state().PrinterIndex, 1);
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    EXPECT_EQ(grid()->currentRow(), 1);
    // Tab goes on to the drop-down button (the disabled box is skipped), which opens the popup
    // and gives the keyboard back to the list.
    key(Qt::Key_Tab);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(focusName(), QStringLiteral("fgPrinters"));
    key(Qt::Key_Up);
    EXPECT_EQ(grid()->currentRow(), 0);
}

TEST_F(MainWindow, UnknownStoredCaptionActsAsOtherPrinterAndIsKept)
{
    t.printers.add("A", "", "", true);
    t.printers.add("B");
    t.printers.add("C");
    store("A", SecurePrinter);
    // An old caption that names no type, and a known caption in another letter case.
    store("B", QStringLiteral("MICR Secure Printer (old)"));
    store("C", QStringLiteral("micr printer"));
    load();
    ASSERT_EQ(t.state().ProductCode, 2);
    QTest::keyClicks(form->txtAdminPassword, "a1");

    select("B");
    // The unknown caption is shown as stored but acts as Other Printer: code 0, no login, the
    // password cleared, and no popup item checked.
    EXPECT_EQ(form->txtProduct->text(), QStringLiteral("MICR Secure Printer (old)"));
    EXPECT_EQ(t.state().ProductCode, 0);
    EXPECT_FALSE(t.state().UseLogin);
    EXPECT_FALSE(form->txtAdminPassword->isEnabled());
    EXPECT_EQ(t.state().AdminPassword, QString());
    EXPECT_FALSE(form->mnuSettings->menuAction()->isEnabled());
    for (QAction *a : form->mnuProductList)
        EXPECT_FALSE(a->isChecked());

    // Another letter case names the same type; no popup item carries the check mark.
    select("C");
    // Code 3 with login, as for MICR Printer.
    EXPECT_EQ(t.state().ProductCode, 3);
    EXPECT_TRUE(t.state().UseLogin);
    for (QAction *a : form->mnuProductList)
        EXPECT_FALSE(a->isChecked());

    select("A");
    EXPECT_EQ(t.state().ProductCode, 2);
    // A's typed A1 is still remembered after passing through printers without login.
    EXPECT_EQ(t.state().AdminPassword, QStringLiteral("A1"));

    // Exit writes each caption exactly as it was stored, the unknown and lower-case ones included.
    form->mnuFileExit_Click();
    EXPECT_EQ(ended, 1);
    const QList<QPair<QString, QString>> expected = {
        {"A", SecurePrinter}, {"B", QStringLiteral("MICR Secure Printer (old)")}, {"C", QStringLiteral("micr printer")}};
    EXPECT_EQ(t.settings.getAll(Section), expected);
}

TEST_F(MainWindow, ProductTypesAreReadByExactNameAndReplacedAtExit)
{
    t.printers.add("Office Printer", "", "", true);
    // Bank/2 has a slash and Kasse Süd a non-ASCII letter; Gone names no installed printer, and
    // Office Printer is stored twice.
    t.printers.add("Bank/2");
    t.printers.add("Kasse Süd");
    store("Office Printer", MicrPrinter);
    store("office printer", VQ);  // another letter case: not this printer
    store("Bank/2", FontCard);
    store("Gone", SecurePrinter);
    store("Office Printer", MicrPrinter);
    load();
    EXPECT_EQ(cell(rowOf("Office Printer"), frmMain::ColProduct), MicrPrinter);
    EXPECT_EQ(cell(rowOf("Bank/2"), frmMain::ColProduct), FontCard);
    EXPECT_EQ(cell(rowOf("Kasse Süd"), frmMain::ColProduct), Other);
    EXPECT_EQ(t.state().ProductCode, 3);

    select("Kasse Süd");
    // Item 1 is the VQ type, recorded for Kasse Süd.
    choose(1);
    form->close();  // the close box runs the same unload
    EXPECT_EQ(ended, 1);
    // The rewritten section holds only the installed printers: Gone and the other-case name are
    // dropped, and the new VQ caption is kept.
    const QList<QPair<QString, QString>> expected = {
        {"Bank/2", FontCard}, {"Kasse Süd", VQ}, {"Office Printer", MicrPrinter}};
    EXPECT_EQ(t.settings.getAll(Section), expected);

    // Exit right after start still rewrites the section (the load's evaluation counts).
    form.reset();
    // Starting again from an empty section, the exit writes the load's own evaluation of all three
    // printers.
    t.settings.sections.clear();
    t.state().ProductTypesChanged = false;
    load();
    form->mnuFileExit_Click();
    EXPECT_EQ(t.settings.getAll(Section).size(), 3);
    EXPECT_EQ(t.settings.flushes, 2);  // written at each exit, not left to the store's close

    // A store that cannot be written (a full disk) is told before the program ends.
    form.reset();
    // A flush error is shown at exit as an exclamation message, and endProgram still runs, which
    // brings its count to 3 over the three exits.
    t.settings.flushError = QStringLiteral("The settings could not be saved to /x/s.ini: No space left on device.");
    load();
    t.dialogs.answerMessage(MsgResult::Ok);
    form->mnuFileExit_Click();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages().at(0).text, t.settings.flushError);
    EXPECT_EQ(t.dialogs.messages().at(0).icon, MsgIcon::Exclamation);
    EXPECT_EQ(ended, 3);
}

TEST_F(MainWindow, AutomaticSwitchOutputsAreFoundOnlyWithTheKeyword)
{
    const QStringList ports = {
        QStringLiteral("socket://10.0.0.9/LPT1-  PA (auto switch)"),  // 0 -> entry 1
        QStringLiteral("LPx2-  PC (auto switch)"),                    // 1 -> entry 7
        QStringLiteral("LPx2-  PC"),                                  // no mark
        QStringLiteral("lpx1-  PB (auto switch)"),                    // other letter case
        QStringLiteral("(auto switch)"),                              // "(" first
        QStringLiteral("LPT2-  PD (auto switch)"),                    // 5 -> entry 8
        QStringLiteral("LPT2-  PD (auto switch)"),                    // 6 replaces 5
        QStringLiteral("socket://hostLPT1-  PB (auto switch)"),       // glued to other text
        QStringLiteral("LPT1- PC (auto switch)"),                     // one blank only
        QStringLiteral("LPT1-  PB(auto switch)"),                     // no blank before "("
    };
    // P0 is the default; the command line is passed upper-cased and holds PLANTREVEAL.
    for (int i = 0; i < ports.size(); ++i)
        t.printers.add(QStringLiteral("P%1").arg(i), ports[i], QString(), i == 0);
    t.state().CommandLine = UpperCaseEachChar(QStringLiteral("x plantreveal"));
    load();
    EXPECT_TRUE(form->mnuManufacturing->menuAction()->isVisible());
    // Entry 1 gets P0, entry 7 gets P1, and entry 8 gets P6, which replaces P5; every other entry,
    // entry 0 included, stays -1.
    const std::array<qint16, 9> expected{-1, 0, -1, -1, -1, -1, -1, 1, 6};
    EXPECT_EQ(t.state().SwitchPrinter, expected);

    // Without the keyword the load leaves the entries as the state starts them: no printer, not
    // even printer 0.
    const std::array<qint16, 9> none{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    form.reset();
    // The entries are reset to a default state's values, all -1, before the second load.
    t.state().SwitchPrinter = AppState().SwitchPrinter;
    EXPECT_EQ(t.state().SwitchPrinter, none);
    t.state().CommandLine.clear();
    load();
    EXPECT_FALSE(form->mnuManufacturing->menuAction()->isVisible());
    EXPECT_EQ(t.state().SwitchPrinter, none);
}

TEST_F(MainWindow, PercentEncodedSwitchPortFromTheSystemList)
{
    // What the system list gives for socket://10.0.0.9/LPT1-%20%20PA%20(auto%20switch).
    PrinterInfo p;
    p.name = "Switch A";
    // The system hands the port over decoded, so it is matched like a literal port.
    p.port = QUrl::fromPercentEncoding("socket://10.0.0.9/LPT1-%20%20PA%20(auto%20switch)");
    p.isDefault = true;
    t.printers.result.printers = {p};
    t.state().CommandLine = QStringLiteral("PLANTREVEAL");
    load();
    EXPECT_EQ(cell(0, frmMain::ColPort), QStringLiteral("socket://10.0.0.9/LPT1-  PA (auto switch)"));
    EXPECT_EQ(t.state().SwitchPrinter[1], 0);
}

TEST_F(MainWindow, MenuTreeCaptionsKeywordsAndToggles)
{
    t.printers.add("A", "", "", true);
    // These keywords show the PCL Tools and KVB menus; Manufacturing stays hidden because its
    // keyword is absent.
    t.state().CommandLine = UpperCaseEachChar(QStringLiteral("--benchkitx NetLineAdminMode"));
    load();
    const QList<QPair<const char *, QString>> captions = {
        {"mnuFile", "&File"},
        {"mnuFileAudit", "&Audit"},
        {"mnuDataCaptureAuditReport", "&Print Audit Report"},
        {"mnuDataCaptureAuditDelete", "&Delete Audit Data"},
        {"mnuFileDocuments", "&Print"},
        {"mnuFilePrintQualityDocE13B", "&Quality Document ( E-13B )"},
        {"mnuFilePrintQualityDocCMC7", "Quality Document ( CMC-&7 )"},
        {"mnuFilePrintConfPage", "&Configuration Page"},
        {"mnuMaintenanceWinSecurityDemo", "Windows &Security (MICR) Font  Demo"},
        {"mnuMaintenanceWinBarcodeDemo", "Windows &Barcode Font Demo"},
        {"mnuMaintenancePCLFontDemo", "&PCL Security / Barcode Font  Demo"},
        {"mnuResourcesDownloadPCLFile", "&Download File"},
        {"mnuFileExit", "E&xit"},
        {"mnuSettings", "&Settings"},
        {"mnuSecurityUsers", "&Names && Passwords"},
        {"mnuSecuritySecurity", "&Security Options"},
        {"mnuSettingsSeal", "S&ecure Seal"},
        {"mnuSettingsTrayMapping", "&Tray Mapping"},
        {"mnuDataCaptureConfigureFonts", "&Data Capture Fonts"},
        {"mnuSettingsZORVmark", "ZORV&mark Pattern"},
        {"mnuSettingsPageOffset", "QuMB &Offsets"},
        {"mnuSettingsAudit", "&Audit Options"},
        {"mnuSettingsRegional", "&Regional Options"},
        {"mnuSettingsPatternProcessor", "&Pattern Processor"},
        {"mnuSettings4400Options", "&4600 Series Options"},
        {"mnuResources", "&Resources"},
        {"mnuResourcesDownload", "&Install New Resources"},
        {"mnuResourcesDownloadSoftFont", "&Soft Fonts"},
        {"mnuResourcesDownloadData", "&Data Files"},
        {"mnuResourcesDownloadMacro", "&Macros / Forms"},
        {"mnuResourcesPrint", "&Print Current Resources"},
        {"mnuResourcesDeleteB", "&Delete Current Resources"},
        {"mnuPCLTools", "PCL &Tools"},
        {"mnuPCLToolsDownload", "&Download"},
        {"mnuPCLToolsDownloadSoftFonts", "Soft &Fonts"},
        {"mnuPCLToolsDownloadMacros", "&Macros"},
        {"mnuPCLToolsDownloadPCLFile", "&PCL File"},
        {"mnuPCLToolsDFM", "Display Functions Mode"},
        {"mnuPCLToolsDFMEnable", "&Enable"},
        {"mnuPCLToolsDFMDisable", "&Disable"},
        {"mnuPCLToolsEOLWrap", "End-of-Line Wrap"},
        {"mnuPCLToolsEOLWrapEnable", "&Enable"},
        {"mnuPCLToolsEOLWrapDisable", "&Disable"},
        {"mnuPCLToolsRedirectOutput", "Redirect Output"},
        {"mnuPCLToolsRedirectOutputPSF_0", "&Printer"},
        {"mnuPCLToolsRedirectOutputPSF_1", "&Screen"},
        {"mnuPCLToolsRedirectOutputPSF_2", "&File"},
        {"mnuKVBSetting", "KV&B Settings"},
        {"mnuKVBSettingSequential", "&Sequential MICR Configuration"},
        {"mnuKVBSettingEmail", "&Email Account Configuration"},
        {"mnuKVBSettingNetwork", "&Network Configuration"},
        {"mnuKVBSettingsWizard", "KVB Settings &Wizard"},
        {"mnuManufacturing", "&Manufacturing"},
        {"mnuManufacturijngScripts", "&Product Script Files"},
        {"mnuHelp", "&Help"},
        {"mnuHelpZPUHelp", "ZORV Printer Utility &Help"},
        {"mnuHelpZORVWEB", "ZORV on the &WEB"},
        {"mnuHelpTechSupport", "&Technical Support"},
        {"mnuMaintenanceSystemInfo", "&System Information"},
        {"mnuMaintenanceFlashUpdate", "&Firmware Update"},
        {"mnuHelpDiagnostics", "&Diagnostics"},
        {"mnuHelpAbout", "&About "},
        {"mnuProduct", "Product"},
    };
    // Each named item must exist and carry its exact caption, ampersand accelerators included.
    for (const auto &[name, caption] : captions) {
        QAction *a = actionNamed(*form, name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(), caption) << name;
    }
    // The menu bar order, without the product menu.
    QStringList bar;
    for (QAction *a : form->menuBar()->actions())
        bar << a->objectName();
    EXPECT_EQ(bar, (QStringList{"mnuFile", "mnuSettings", "mnuResources", "mnuPCLTools", "mnuKVBSetting",
                                "mnuManufacturing", "mnuHelp"}));
    EXPECT_TRUE(form->mnuPCLTools->menuAction()->isVisible());
    EXPECT_TRUE(form->mnuKVBSetting->menuAction()->isVisible());
    EXPECT_FALSE(form->mnuManufacturing->menuAction()->isVisible());
    EXPECT_FALSE(form->mnuSettings4400Options->isVisible());
    EXPECT_FALSE(form->mnuSettings4400Options->isEnabled());
    EXPECT_FALSE(form->mnuHelpDiagnostics->isVisible());
    EXPECT_FALSE(form->mnuManufacturingEntity->isEnabled());
    EXPECT_FALSE(form->mnuManufacturingFactory->menuAction()->isVisible());
    EXPECT_FALSE(form->mnuManufacturingCustomer->menuAction()->isEnabled());
    EXPECT_EQ(form->mnuHelpZPUHelp->shortcut(), QKeySequence(Qt::Key_F1));
    // F1 on Help is the only shortcut among all of the window's actions.
    int withShortcut = 0;
    for (QAction *a : form->findChildren<QAction *>())
        withShortcut += a->shortcut().isEmpty() ? 0 : 1;
    EXPECT_EQ(withShortcut, 1);
    // Product gating never reaches the keyword menus.
    choose(5);
    // The font card turns the settings menu off, yet the keyword menus stay enabled.
    EXPECT_TRUE(form->mnuPCLTools->menuAction()->isEnabled());
    EXPECT_TRUE(form->mnuKVBSetting->menuAction()->isEnabled());

    // The toggles follow the state.
    EXPECT_TRUE(form->mnuPCLToolsRedirectOutputPSF_0->isChecked());
    // Printer is the default output target: its item is checked and Screen's is not.
    EXPECT_FALSE(form->mnuPCLToolsRedirectOutputPSF_1->isChecked());
    // Screen and file turned on; syncRedirectToggles copies each flag onto its item.
    t.state().RedirectOutput = {false, true, true};
    form->syncRedirectToggles();
    EXPECT_FALSE(form->mnuPCLToolsRedirectOutputPSF[0]->isChecked());
    EXPECT_TRUE(form->mnuPCLToolsRedirectOutputPSF[1]->isChecked());
    EXPECT_TRUE(form->mnuPCLToolsRedirectOutputPSF[2]->isChecked());
}

TEST_F(MainWindow, MainCreatesTheWindowAndAppliesTheStartSwitch)
{
    t.printers.add("A", "", "", true);
    store("A", SecurePrinter);
    // Cleared so that the test sees the window Main creates.
    t.state().MainForm = nullptr;
    ASSERT_TRUE(Main(t.ctx, {QStringLiteral("-ROpSf")}, t.tempDir, MainFormHooks()));
    // The test takes the window Main left in MainForm and destroys it at the end.
    std::unique_ptr<frmMain> owned(t.state().MainForm);
    ASSERT_NE(owned, nullptr);
    owned->endProgram = [] {};
    // After the start switch only the Screen item is checked, and the stored Secure Printer
    // caption gives code 2.
    EXPECT_TRUE(owned->isVisible());
    EXPECT_EQ(t.state().AdminPassword, QString());
    EXPECT_EQ(t.state().ProductCode, 2);
    EXPECT_FALSE(owned->mnuPCLToolsRedirectOutputPSF_0->isChecked());
    EXPECT_TRUE(owned->mnuPCLToolsRedirectOutputPSF_1->isChecked());
    EXPECT_FALSE(owned->mnuPCLToolsRedirectOutputPSF_2->isChecked());
    EXPECT_EQ(t.state().PasswordChars.size(), 38);

    // A failed load ends Main and leaves no main window.
    TestContext empty;
    empty.dialogs.answerMessage(MsgResult::Ok);
    EXPECT_FALSE(Main(empty.ctx, {}, empty.tempDir, MainFormHooks()));
    EXPECT_EQ(empty.state().MainForm, nullptr);
}

TEST_F(MainWindow, OddPrinterDataAndManyQueues)
{
    // A nameless default printer with no port or driver; its empty name sorts first.
    t.printers.add(QString(), QString(), QString(), true);  // nameless, no URI, no model
    t.printers.add(QStringLiteral("Drucker Büro 2. Stock"), QStringLiteral("%zz%"), QStringLiteral("\t\n"));
    t.printers.add(QStringLiteral("プリンタ"), QStringLiteral("ipp://[::1]:631/printers/x?y=(1)"), QStringLiteral("<b>x</b>"));
    // 1000 queues named Q0999 down to Q0000, so Q0000 is added last, at system index 3 + 999 =
    // 1002.
    for (int i = 0; i < 1000; ++i)
        t.printers.add(QStringLiteral("Q%1").arg(999 - i, 4, 10, QLatin1Char('0')), QStringLiteral("socket://10.0.%1.1").arg(i % 250));
    // An empty name is stored like any other and is written back at exit with the rest, 1003
    // entries.
    store(QString(), MicrPrinter);
    load();
    EXPECT_EQ(grid()->rowCount(), 1003);
    EXPECT_EQ(cell(0, 0), QString());
    EXPECT_EQ(t.state().PrinterIndex, 0);
    select(QStringLiteral("プリンタ"));
    EXPECT_EQ(form->txtPrinterDriver->text(), QStringLiteral("<b>x</b>"));
    // The driver box shows markup as plain text, and its tooltip, read as HTML, gives back the
    // same characters.
    EXPECT_EQ(form->txtPrinterDriver->textFormat(), Qt::PlainText);
    EXPECT_EQ(QTextDocumentFragment::fromHtml(form->txtPrinterDriver->toolTip()).toPlainText(),
              QStringLiteral("<b>x</b>"));
    select(QStringLiteral("Drucker Büro 2. Stock"));  // a driver of blanks
    // A driver made only of blanks falls back to the fixed tooltip.
    EXPECT_EQ(form->txtPrinterDriver->toolTip(), QStringLiteral("Driver associated with printer selected"));
    EXPECT_EQ(cell(rowOf("Q0000"), frmMain::ColIndex), QStringLiteral("1002"));
    // Q0000 sorts before Q0999 though it was added after it.
    EXPECT_LT(rowOf("Q0000"), rowOf("Q0999"));
    form->mnuFileExit_Click();
    EXPECT_EQ(t.settings.getAll(Section).size(), 1003);
}

TEST_F(MainWindow, UnreadableSettingsStoreIsToldAfterTheLoad)
{
    t.printers.add("A", "", "", true);
    // An unreadable store is reported in one exclamation message, and the load still ends with the
    // grid shown.
    t.settings.brokenMessage = QStringLiteral("The settings file x.conf could not be read; settings will not be saved this run.");
    t.dialogs.answerMessage(MsgResult::Ok);
    load();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages()[0].text, t.settings.brokenMessage);
    EXPECT_EQ(t.dialogs.messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(grid()->isVisible());
}

TEST_F(MainWindow, TheDriverBoxKeepsItsSizeAndGivesTheWholeNameAsItsTooltip)
{
    const QString pcl = QStringLiteral("Generic PCL Laser Printer");
    t.printers.add("PCL Queue", "socket://127.0.0.1:9102", pcl, true);
    t.printers.add("Office Laser", "ipp://printserver.local/printers/office", "Generic PCL 6 Printer");
    load();
    EXPECT_EQ(form->txtPrinterDriver->text(), pcl);
    // The box keeps a fixed geometry narrower than this name, so only the tooltip shows the name
    // whole.
    EXPECT_EQ(form->txtPrinterDriver->geometry(), QRect(352, 40, 129, 21));
    EXPECT_GT(form->txtPrinterDriver->fontMetrics().horizontalAdvance(pcl),
              form->txtPrinterDriver->contentsRect().width());
    EXPECT_EQ(form->txtPrinterDriver->toolTip(), pcl);
    form->show();
    // A tooltip event on the box shows the full name.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), form->txtPrinterDriver->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form->txtPrinterDriver, &hover);
    EXPECT_EQ(QToolTip::text(), pcl);
    QToolTip::hideText();
    // The tooltip follows the selection.
    select("Office Laser");
    EXPECT_EQ(form->txtPrinterDriver->toolTip(), QStringLiteral("Generic PCL 6 Printer"));
}

TEST_F(MainWindow, ADriverNameThatLooksLikeMarkupShowsInItsTooltipAsPlainNamesShow)
{
    // Markup, an entity, two blanks and a tab, wider than a quarter of the screen.
    const QString odd = QStringLiteral("Generic <b>PCL</b>  Laser &lt;2&gt; & Co.\tPrinter Driver for MICR Checks");
    t.printers.add("Odd Queue", "socket://127.0.0.1:9102", odd, true);
    load();
    form->show();
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), form->txtPrinterDriver->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form->txtPrinterDriver, &hover);
    ASSERT_TRUE(QToolTip::isVisible());
    QLabel *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = qobject_cast<QLabel *>(w);
    ASSERT_NE(tip, nullptr);
    // Every character as it is, on one line as wide as the name.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(tip->text()).toPlainText().toStdString(), odd.toStdString());
    const QFontMetrics fm(tip->font());
    // Less than two line heights means the name was not wrapped.
    EXPECT_LT(tip->height(), 2 * fm.lineSpacing()) << tip->text().toStdString();
    // The width may fall short of the name's width by at most one tab's advance.
    EXPECT_GE(tip->contentsRect().width(), fm.horizontalAdvance(odd) - fm.horizontalAdvance(QLatin1Char('\t')));
    QToolTip::hideText();
}

TEST_F(MainWindow, LayoutAndScreenshots)
{
    t.printers.add("ZORV_Virtual_1", "socket://127.0.0.1:9101", "Local Raw Printer", true);
    t.printers.add("Office Laser", "ipp://printserver.local/printers/office", "Generic PCL 6 Printer");
    // A switch port is listed like any other.
    t.printers.add("Switch A", "socket://10.0.0.9/LPT1-  PA (auto switch)", "Local Raw Printer");
    // A USB address wider than its column, with its percent escapes kept.
    const QString usb = QStringLiteral("usb://Maker/MICR%20Laser%204600?serial=ZX0123456789&interface=1");
    t.printers.add("USB MICR", usb, "Generic PCL 6 Printer");
    store("ZORV_Virtual_1", SecurePrinter);
    load();
    // A device address wider than its column is elided there; its tooltip holds it whole.
    const int usbRow = rowOf("USB MICR");
    EXPECT_GT(grid()->fontMetrics().horizontalAdvance(usb), grid()->columnWidth(frmMain::ColPort));
    EXPECT_EQ(cell(usbRow, frmMain::ColPort), usb);
    EXPECT_EQ(grid()->item(usbRow, frmMain::ColPort)->toolTip(), usb);
    {
        const QRect r = grid()->visualItemRect(grid()->item(usbRow, frmMain::ColPort));
        QHelpEvent hover(QEvent::ToolTip, r.center(), grid()->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(grid()->viewport(), &hover);
        EXPECT_EQ(QToolTip::text(), usb);
        QToolTip::hideText();
    }
    EXPECT_EQ(grid()->item(rowOf("Office Laser"), frmMain::ColPort)->toolTip(),
              QStringLiteral("ipp://printserver.local/printers/office"));
    // Fixed geometry of the list, the information frame and the three boxes; minimum and maximum
    // sizes are equal, so the window cannot be resized.
    EXPECT_EQ(form->fgPrinters->geometry(), QRect(8, 16, 505, 200));
    EXPECT_EQ(form->fraPrinterInformation->geometry(), QRect(8, 224, 505, 73));
    EXPECT_EQ(form->txtProduct->geometry(), QRect(152, 40, 193, 21));
    EXPECT_EQ(form->txtAdminPassword->geometry(), QRect(8, 40, 129, 21));
    EXPECT_EQ(form->txtPrinterDriver->geometry(), QRect(352, 40, 129, 21));
    EXPECT_TRUE(form->maximumSize() == form->minimumSize());
    // The outer 7950 x 5350 less the frame allowance: 7830 x 4620 twips below the menu bar.
    EXPECT_EQ(form->width(), 522);
    EXPECT_EQ(form->height() - form->menuBar()->height(), 308);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The splash shows the same version as the title, at a fixed size, with a picture and without
    // a frame.
    Loaded<frmSplash> splash;
    EXPECT_EQ(splash.lblVersion->text(), QStringLiteral("version 3.3.17"));
    EXPECT_EQ(splash.size(), QSize(527, 354));
    EXPECT_FALSE(splash.Picture1->pixmap().isNull());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    // Screenshots are saved only when ZORV_SCREENSHOT_DIR is set; otherwise the test only checks
    // the layout.
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        form->grab().save(dir + QStringLiteral("/frmMain.png"));
        splash.grab().save(dir + QStringLiteral("/frmSplash.png"));
    }
}

} // namespace
