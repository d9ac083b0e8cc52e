// The "Product Script Files" window and its folder browser, offscreen.
#include "doubles.h"
#include "frmDirBrowser.h"
#include "frmTestPrinter2.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives the Product Script Files window and its folder browser offscreen. The window lists
// products found under base locations, reads a product's .zsf script into checkable steps, and
// runs the checked steps through the spooler and FakeClock. The browser is a modal dialog answered
// through t.dialogs.answerModal, where tests expand and click tree nodes as a user would. The
// fixture fills a QTemporaryDir with scripts under Scripts, Products and Other, so locations point
// at real folders. texts returns a list's item texts in row order; clickNode and expandTo serve
// both fixtures.
QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Clicks a tree node as the user does.
void clickNode(frmDirBrowser *b, QTreeWidgetItem *n)
{
    // Setting the current item alone is a keyboard move, which the browser ignores. Emitting
    // itemClicked is what makes it choose the folder.
    b->tvwDir->setCurrentItem(n);
    Q_EMIT b->tvwDir->itemClicked(n, 0);
}

// Expands the browser's nodes down to folder (under one of its volumes) and returns its node.
QTreeWidgetItem *expandTo(frmDirBrowser *b, const QString &folder)
{
    // The walk starts at the volume "/" and expands each level, so its children are read before
    // the next node is looked up. For /a/b it expands /, then /a, then /a/b. It returns nullptr as
    // soon as a level is missing.
    QTreeWidgetItem *n = b->node(QStringLiteral("/"));
    if (!n)
        return nullptr;
    n->setExpanded(true);
    QString path;
    for (const QString &part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        n = b->node(path);
        if (!n)
            return nullptr;
        n->setExpanded(true);
    }
    return n;
}

class TestPrinter2Window : public ::testing::Test {
protected:
    TestContext t;
    QTemporaryDir tmp;
    QString data;  // the production data folder
    std::unique_ptr<frmTestPrinter2> w;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The trailing slash matters: the expected location texts are data + "Scripts/" and the
        // like.
        data = tmp.path() + "/ZORVdata/";
        t.state().ZorvDataDir = data;
        // Lines end in CRLF, and the steps shown drop the extension, so Check Point.ATT becomes
        // Check Point.
        ASSERT_TRUE(writeFile(data + "Scripts/cherry.zsf", "Intro.TXT\r\nLoad.PCL\r\n"));
        ASSERT_TRUE(writeFile(data + "Scripts/Banana.zsf", "One.ATT\r\n"));
        ASSERT_TRUE(writeFile(data + "Products/apple/apple.zsf", "Main.CFS\r\nCheck Point.ATT\r\nFonts.PCL\r\n"));
        // Other is no default location; it is used only where a test stores it as the first script
        // location.
        ASSERT_TRUE(writeFile(data + "Other/Zed.zsf", "Zed.TXT\r\n"));
    }
    void open()
    {
        // Each call builds a new window on the same context, so stored settings and the help topic
        // carry over between openings.
        w = std::make_unique<Loaded<frmTestPrinter2>>(t.ctx);
    }
    void click(const QString &product)
    {
        // Exactly one row must match. Making it current is what loads the product's script.
        const QList<QListWidgetItem *> items = w->lstProducts->findItems(product, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        w->lstProducts->setCurrentItem(items[0]);
    }
    QString stored(const QString &name) { return t.settings.get(scripts::Section, name, "<none>"); }
};

}  // namespace

TEST_F(TestPrinter2Window, OpensWithTheAdvancedInterfaceAndSortedProducts)
{
    open();
    EXPECT_EQ(w->windowTitle(), "Product Script Files");
    EXPECT_EQ(t.state().HelpTopic, "0");
    EXPECT_TRUE(w->mnuEnableAdvanced->isChecked());
    EXPECT_FALSE(w->txtBaseScript1->isHidden());
    EXPECT_EQ(w->lblBaseScript1->text(), "Base Script & Firmware 1");
    // With nothing stored, the locations default to Scripts/, Products/ and the data folder
    // itself.
    EXPECT_EQ(w->txtBaseScript1->text(), data + "Scripts/");
    EXPECT_EQ(w->txtBaseScript2->text(), data + "Products/");
    EXPECT_EQ(w->txtBaseFirmware2->text(), data);
    // Names are sorted without regard to case: apple, Banana, cherry.
    EXPECT_EQ(texts(w->lstProducts), QStringList({"apple", "Banana", "cherry"}));
    EXPECT_EQ(w->lstProducts->currentRow(), -1);
    EXPECT_EQ(w->lstScript->count(), 0);
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    EXPECT_TRUE(w->fraAutoSwitch->isHidden());
}

TEST_F(TestPrinter2Window, HelpTopicIsSetOnlyWhenFirstCreatedInARun)
{
    open();
    t.state().HelpTopic = "7";
    open();
    // The second opening leaves 7 in place, so only the first window made in a run sets the topic.
    EXPECT_EQ(t.state().HelpTopic, "7");
}

TEST_F(TestPrinter2Window, AProductClickReadsItsScriptAllChecked)
{
    open();
    click("apple");
    // Every step starts checked and row 0 current, which is what enables Download.
    EXPECT_EQ(w->SelectedProduct, "apple");
    EXPECT_EQ(texts(w->lstScript), QStringList({"Main", "Check Point", "Fonts"}));
    for (int i = 0; i < w->lstScript->count(); ++i)
        EXPECT_EQ(w->lstScript->item(i)->checkState(), Qt::Checked);
    EXPECT_EQ(w->lstScript->currentRow(), 0);
    EXPECT_TRUE(w->cmdDownload->isEnabled());
}

TEST_F(TestPrinter2Window, ALongScriptFillsTheStepListInOneInsertion)
{
    // Items added one at a time make the shown list lay itself out again for each.
    constexpr int steps = 5000;
    QByteArray lines;
    for (int k = 0; k < steps; ++k)
        lines += "S" + QByteArray::number(k) + (k % 2 ? ".PCL\r\n" : ".ATT\n");
    ASSERT_TRUE(writeFile(data + "Products/long/long.zsf", lines));
    open();
    w->show();
    int insertions = 0;
    // rowsInserted fires once per insertion, so one per product click means all rows went in
    // together.
    QObject::connect(w->lstScript->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    click("long");
    EXPECT_EQ(insertions, 1);
    ASSERT_EQ(w->lstScript->count(), steps);
    for (int k : {0, 1, steps - 1}) {
        const QListWidgetItem *item = w->lstScript->item(k);
        EXPECT_EQ(item->text(), "S" + QString::number(k));
        EXPECT_EQ(item->checkState(), Qt::Checked);
        EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
    }
    EXPECT_EQ(w->lstScript->currentRow(), 0);
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    w->lstScript->item(steps - 1)->setCheckState(Qt::Unchecked);
    // Unchecking the list item is reflected in script().steps, so the list and the step data
    // agree.
    EXPECT_FALSE(w->script().steps[steps - 1].checked);
    click("apple");
    // A second product gives one more insertion after the old rows are cleared.
    EXPECT_EQ(insertions, 2);
    EXPECT_EQ(texts(w->lstScript), QStringList({"Main", "Check Point", "Fonts"}));
}

TEST_F(TestPrinter2Window, AdvancedToggleStoresAndUsesDefaultsWhileOff)
{
    // While advanced is on, a stored first script location overrides the default.
    t.settings.save(scripts::Section, scripts::ScriptLocM1, data + "Other");
    open();
    EXPECT_EQ(w->txtBaseScript1->text(), data + "Other");
    // The products now come from Other (Zed) and Products (apple).
    EXPECT_EQ(texts(w->lstProducts), QStringList({"apple", "Zed"}));
    click("Zed");

    // Turning advanced off stores 0 under IfcAdvanced, hides the location rows, and uses the
    // defaults without touching the stored locations.
    w->mnuEnableAdvanced->trigger();
    EXPECT_EQ(stored(scripts::IfcAdvanced), "0");
    EXPECT_FALSE(w->mnuEnableAdvanced->isChecked());
    EXPECT_TRUE(w->txtBaseScript1->isHidden());
    EXPECT_TRUE(w->cmdBaseFirmware2->isHidden());
    EXPECT_EQ(w->txtBaseScript1->text(), data + "Scripts/");
    EXPECT_EQ(stored(scripts::ScriptLocM1), data + "Other");  // kept
    EXPECT_EQ(texts(w->lstProducts), QStringList({"apple", "Banana", "cherry"}));
    EXPECT_EQ(w->lstScript->count(), 0);  // rebuilt: nothing selected

    // Off at the next opening too; on again brings the stored location back.
    open();
    EXPECT_FALSE(w->mnuEnableAdvanced->isChecked());
    w->mnuEnableAdvanced->trigger();
    EXPECT_EQ(stored(scripts::IfcAdvanced), "1");
    EXPECT_EQ(w->txtBaseScript1->text(), data + "Other");
}

TEST_F(TestPrinter2Window, SetStoresAndRebuildsOnlyWhenThePathDiffers)
{
    open();
    click("apple");
    // Cancel: the caller's path comes back.
    t.dialogs.answerModal([](QDialog *d) {
        auto *b = qobject_cast<frmDirBrowser *>(d);
        EXPECT_TRUE(b);
        EXPECT_EQ(b->lblPath->text(), b->path);
        b->cmdCancel->click();
        return int(QDialog::Rejected);
    });
    w->cmdBaseScript1->click();
    EXPECT_EQ(t.settings.writes, 0);
    EXPECT_EQ(w->lstScript->count(), 3);  // no rebuild

    // A folder chosen in the tree.
    const QString other = data + "Other";
    // The folder is reached node by node, clicked, then OK. The location is stored and the lists
    // rebuilt, which clears the chosen product's steps.
    t.dialogs.answerModal([&](QDialog *d) {
        auto *b = qobject_cast<frmDirBrowser *>(d);
        QTreeWidgetItem *n = expandTo(b, other);
        EXPECT_TRUE(n);
        if (n)
            clickNode(b, n);
        b->cmdOK->click();
        return int(QDialog::Accepted);
    });
    w->cmdBaseScript1->click();
    EXPECT_EQ(stored(scripts::ScriptLocM1), other);
    EXPECT_EQ(w->txtBaseScript1->text(), other);
    EXPECT_EQ(texts(w->lstProducts), QStringList({"apple", "Zed"}));
    EXPECT_EQ(w->lstScript->count(), 0);

    // OK without a click returns the same path: nothing stored.
    const int writes = t.settings.writes;
    t.dialogs.answerModal([](QDialog *d) {
        qobject_cast<frmDirBrowser *>(d)->cmdOK->click();
        return int(QDialog::Accepted);
    });
    w->cmdBaseScript1->click();
    EXPECT_EQ(t.settings.writes, writes);
    // Every queued modal answer must have been used, one per button press.
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(TestPrinter2Window, ScriptThatCannotBeReadLeavesTheStepsEmpty)
{
    open();
    // Removed after the window is built, cherry is still listed but cannot be read.
    ASSERT_TRUE(QFile::remove(data + "Scripts/cherry.zsf"));
    t.dialogs.answerMessage(MsgResult::Ok);
    click("cherry");
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages()[0].text, data + "Scripts/cherry.zsf\n");
    EXPECT_EQ(t.dialogs.messages()[0].title, "File not found");
    EXPECT_EQ(t.dialogs.messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(w->lstScript->count(), 0);
    EXPECT_FALSE(w->cmdDownload->isEnabled());

    // A read fault gives File Error with the error text, where a missing file gave File not found
    // with the path and a newline.
    const ScopedReadFault fault(data + "Scripts/Banana.zsf", "Input/output error");
    t.dialogs.answerMessage(MsgResult::Ok);
    click("Banana");
    ASSERT_EQ(t.dialogs.messages().size(), 2);
    EXPECT_EQ(t.dialogs.messages()[1].title, "File Error");
    EXPECT_EQ(t.dialogs.messages()[1].text,
              "The file \"" + data + "Scripts/Banana.zsf\" could not be read: Input/output error.");
    EXPECT_EQ(w->lstScript->count(), 0);
}

TEST_F(TestPrinter2Window, BadLocationsLeaveTheWindowUsable)
{
    // The first location names a file, the second a missing folder, and the firmware location is
    // empty. The window still opens, with no products and Download disabled.
    t.settings.save(scripts::Section, scripts::ScriptLocM1, data + "Scripts/cherry.zsf");
    t.settings.save(scripts::Section, scripts::ScriptLocM2, data + "nowhere");
    t.settings.save(scripts::Section, scripts::FirmwareLocM2, "");
    open();
    EXPECT_EQ(w->lstProducts->count(), 0);
    EXPECT_FALSE(w->cmdDownload->isEnabled());
}

// ---- the folder browser ----

class DirBrowser : public ::testing::Test {
protected:
    TestContext t;
    QTemporaryDir tmp;
    std::unique_ptr<frmDirBrowser> b;
    QString vol() const { return tmp.path() + "/"; }
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The tree must show the hidden folder too. a has a subfolder and b has none.
        for (const char *d : {"a/deep", "b", ".hidden"})
            ASSERT_TRUE(QDir().mkpath(tmp.path() + "/" + d));
        open("/start/here");
    }
    // An opening: a browser made for it, starting at start.
    void open(const QString &start)
    {
        // The volume provider returns only the temporary folder, so the tests do not depend on the
        // machine's mounts.
        b = std::make_unique<Loaded<frmDirBrowser>>(t.ctx, start, nullptr, [this] { return QStringList{vol()}; });
    }
};

TEST_F(DirBrowser, BuildsTheTopLevelAndReadsAFolderOnlyWhenFirstExpanded)
{
    EXPECT_EQ(b->windowTitle(), "Directory Browser");
    EXPECT_TRUE(b->cmdOK->isDefault());
    EXPECT_EQ(b->lblPath->text(), "/start/here");
    QTreeWidgetItem *root = b->tvwDir->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "My Computer");
    EXPECT_TRUE(root->isExpanded());
    QTreeWidgetItem *v = b->node(vol());
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->isExpanded());
    ASSERT_EQ(v->childCount(), 1);
    // An unread folder holds one placeholder child, so it shows an expand arrow before its folders
    // are read.
    EXPECT_EQ(v->child(0)->text(0), "***");

    v->setExpanded(true);
    QStringList children;
    for (int i = 0; i < v->childCount(); ++i)
        children << v->child(i)->text(0);
    // Children come sorted, and the hidden folder is included.
    EXPECT_EQ(children, QStringList({".hidden", "a", "b"}));
    EXPECT_EQ(b->node(tmp.path() + "/a")->childCount(), 1);  // has subfolders: the mark
    EXPECT_EQ(b->node(tmp.path() + "/b")->childCount(), 0);  // none: no mark

    // Not read again.
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/c"));
    v->setExpanded(false);
    v->setExpanded(true);
    // c, made after the first expansion, is absent: a folder is read only once per opening.
    EXPECT_FALSE(b->node(tmp.path() + "/c"));

    // Each opening builds the tree afresh, the volumes collapsed.
    open("/start/here");
    EXPECT_FALSE(b->node(vol())->isExpanded());
    EXPECT_FALSE(b->node(tmp.path() + "/a"));
}

TEST_F(DirBrowser, ClicksChooseFoldersAndVolumesButNotTheRoot)
{
    // Clicking My Computer chooses nothing, and the label keeps the start path.
    clickNode(b.get(), b->tvwDir->topLevelItem(0));
    EXPECT_EQ(b->lblPath->text(), "/start/here");
    clickNode(b.get(), b->node(vol()));
    EXPECT_EQ(b->lblPath->text(), vol());  // a volume keeps its "/"
    b->node(vol())->setExpanded(true);
    clickNode(b.get(), b->node(tmp.path() + "/a"));
    EXPECT_EQ(b->lblPath->text(), tmp.path() + "/a");
    // A keyboard move does not choose.
    b->tvwDir->setCurrentItem(b->node(tmp.path() + "/b"));
    b->cmdOK->click();
    // OK takes the last clicked folder, a, not the current item b.
    EXPECT_EQ(b->path, tmp.path() + "/a");
    EXPECT_EQ(b->result(), QDialog::Accepted);

    // Cancel and Esc give the caller's path back; the choice starts afresh at each opening.
    open("/x");
    EXPECT_EQ(b->lblPath->text(), "/x");
    clickNode(b.get(), b->node(vol()));
    b->cmdCancel->click();
    EXPECT_EQ(b->path, "/x");
    open("/x");
    clickNode(b.get(), b->node(vol()));
    b->show();
    // Esc on the shown dialog rejects like Cancel and gives back the caller's path.
    QTest::keyClick(b.get(), Qt::Key_Escape);
    EXPECT_EQ(b->path, "/x");
}

TEST_F(DirBrowser, FolderRemovedWhileShownYieldsNoChildren)
{
    b->node(vol())->setExpanded(true);
    QTreeWidgetItem *a = b->node(tmp.path() + "/a");
    // The folder goes after its node exists but before it is read. Expanding then finds nothing
    // and leaves no placeholder.
    ASSERT_TRUE(QDir(tmp.path() + "/a").removeRecursively());
    a->setExpanded(true);
    EXPECT_EQ(a->childCount(), 0);
}

TEST_F(DirBrowser, ResizeKeepsLabelTopButtonsAroundTheMiddleAndTheTreeBetween)
{
    // At 600 by 500 the label spans nearly the width and OK and Cancel share a row near the
    // bottom, left and right of the middle. The tree fills the space between.
    b->resize(600, 500);
    b->show();
    const QRect l = b->lblPath->geometry(), tr = b->tvwDir->geometry(), ok = b->cmdOK->geometry(),
                c = b->cmdCancel->geometry();
    EXPECT_LT(l.top(), tr.top());
    EXPECT_GT(l.width(), 550);
    EXPECT_LT(ok.right(), 300);
    EXPECT_GT(c.left(), 300);
    EXPECT_EQ(ok.top(), c.top());
    EXPECT_LT(tr.bottom(), ok.top());
    EXPECT_GT(tr.height(), 350);
    EXPECT_GT(ok.bottom(), 450);
}

TEST(DirBrowserVolumes, RootFirstEveryMountPointEndsWithASlash)
{
    // Runs against the real mounts: / comes first, exactly once, and every entry ends in a slash.
    const QStringList v = BrowserVolumes();
    ASSERT_FALSE(v.isEmpty());
    EXPECT_EQ(v.first(), "/");
    for (const QString &m : v)
        EXPECT_TRUE(m.endsWith('/')) << m.toStdString();
    EXPECT_EQ(v.count("/"), 1);
}

// ---- the run side of the window ----

TEST_F(TestPrinter2Window, ExecuteIsEnabledExactlyWhileAStepIsChecked)
{
    open();
    // Select with no product leaves Download disabled, as there is no step to check.
    w->mnuOptionsSelect->trigger();  // no product yet
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    click("apple");
    w->mnuOptionsDeselect->trigger();
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    EXPECT_EQ(w->lstScript->currentRow(), 0);
    // setCheckState stands in for a click on the box and must update both the button and
    // script().steps.
    w->lstScript->item(2)->setCheckState(Qt::Checked);  // a click on a check box
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_TRUE(w->script().steps[2].checked);
    w->lstScript->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    w->lstScript->setCurrentRow(2);
    // Select checks every step and moves the current row back to 0.
    w->mnuOptionsSelect->trigger();
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_EQ(w->lstScript->currentRow(), 0);
    // Toggling advanced rebuilds the lists, which empties the steps and so disables Download.
    w->mnuEnableAdvanced->trigger();  // a rebuild
    EXPECT_FALSE(w->cmdDownload->isEnabled());
}

TEST_F(TestPrinter2Window, RunWalksTheHighlightOverEveryStepAndSendsTheCheckedOnes)
{
    ASSERT_TRUE(writeFile(data + "Products/apple/Firmware/Main.CFS", "FW"));
    ASSERT_TRUE(writeFile(data + "Products/apple/Files/Fonts.PCL", "FONTS"));
    t.setPrinters({"Line"});
    // Opening the window empties a leftover command buffer.
    t.state().CommandBuffer = "left over";
    open();
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
    click("apple");
    // With Main unchecked, only Check Point and Fonts are run, and only Fonts yields a job.
    w->lstScript->item(0)->setCheckState(Qt::Unchecked);
    QList<int> rows;
    t.dialogs.answerMessage(MsgResult::Yes);
    t.state().RedirectOutput = {true, false, true};
    // The callback records the highlighted row inside the wait and then closes the window. The
    // window stays visible and running, so a close during a run is dropped.
    t.clock.during = [&](const FakeClock::Wait &) {
        rows << w->lstScript->currentRow();
        w->close();  // dropped while the run goes on
        EXPECT_TRUE(w->running());
    };
    w->show();
    w->cmdDownload->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rows, QList<int>({2}));
    EXPECT_EQ(w->lstScript->currentRow(), 2);
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_EQ(t.spooler.jobs[0].data, "FONTS");
    ASSERT_EQ(t.clock.waits.size(), 1);
    EXPECT_EQ(t.clock.waits[0].window, w.get());
    // Exit, unlike the close during the run, does hide the window.
    w->mnuFileExit->trigger();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TestPrinter2Window, AutoSwitchLoadChecksTheOutputsThatHaveAPrinter)
{
    ASSERT_TRUE(writeFile(data + "Products/apple/Files/Fonts.PCL", "F"));
    ASSERT_TRUE(writeFile(data + "Products/apple/Firmware/Main.CFS", "M"));
    t.setPrinters({"Switch", "Out A", "Out C"});
    t.state().PrinterPort = "LPx1-  PA (auto switch)";
    // SwitchPrinter values index setPrinters' list: output 1 maps to Out A and output 7 to Out C.
    // Only those two boxes are checked and enabled.
    t.state().SwitchPrinter[1] = 1;
    t.state().SwitchPrinter[7] = 2;
    open();
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(w->chkPort[size_t(k)]->isChecked(), k == 1 || k == 7) << k;
        EXPECT_EQ(w->chkPort[size_t(k)]->isEnabledTo(w->fraAutoSwitch), k == 1 || k == 7) << k;
    }
    click("apple");
    t.dialogs.answerMessage(MsgResult::Yes);
    w->cmdDownload->click();
    QStringList printers;
    for (const SentJob &j : t.spooler.jobs)
        printers << j.printer + "=" + QString::fromLatin1(j.data);
    // Jobs go step by step, each to every checked output in turn: Main to Out A then Out C, then
    // Fonts to both.
    EXPECT_EQ(printers, QStringList({"Out A=M", "Out C=M", "Out A=F", "Out C=F"}));
}

TEST_F(TestPrinter2Window, Screenshots)
{
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    open();
    click("apple");
    w->lstScript->item(1)->setCheckState(Qt::Unchecked);
    w->show();
    const QPixmap on = w->grab();
    EXPECT_FALSE(on.isNull());
    w->mnuEnableAdvanced->trigger();
    click("cherry");
    const QPixmap off = w->grab();
    // The plain interface hides the location rows, so its grab must be shorter than the advanced
    // one.
    EXPECT_LT(off.height(), on.height());
    Loaded<frmDirBrowser> b(t.ctx, data + "Products");
    b.show();
    QTreeWidgetItem *n = expandTo(&b, data + "Products");
    ASSERT_TRUE(n);
    clickNode(&b, n);
    const QPixmap browser = b.grab();
    if (!dir.isEmpty()) {
        on.save(dir + "/frmTestPrinter2.png");
        off.save(dir + "/frmTestPrinter2_plain.png");
        browser.save(dir + "/frmDirBrowser.png");
    }
}
