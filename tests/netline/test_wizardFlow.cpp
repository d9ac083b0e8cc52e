// The wizard's real pages stepped through the registry: Next, Back and the ways a page ends the
// wizard, and the stand-alone windows ending wizard mode when they close.
#include "doubles.h"
#include "frmEmailSerSetting.h"
#include "frmKVBWizard.h"
#include "frmMain.h"
#include "frmNetworkServiceWizard.h"
#include "frmSequentialMICR.h"
#include "netlineRunState.h"
#include "netlineWindows.h"
#include "windowRegistry.h"
#include "windowtest.h"
#include "wizardPages.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The four pages after the start page, in wizard order; expectEnded checks that each one is
// unloaded.
constexpr WizardPage FourPages[] = {WizardPage::Sequential, WizardPage::Email, WizardPage::Network,
                                    WizardPage::SaveUpdate};

// Each test gets a fresh TestContext; the wizard pages and the run state live in t.ctx.run and are
// looked up by type.
class WizardFlow : public ::testing::Test {
protected:
    void SetUp() override { RegisterNetlineWindows(); }

    WizardPages &pages() { return t.ctx.run.get<WizardPages>(); }
    NetlineRunState &run() { return t.ctx.run.get<NetlineRunState>(); }
    // Pages closed by the wizard are deleted later; flushing the deferred deletes lets the tests'
    // QPointers turn null.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Names of the dialogs shown as nested modals, in the order logged; other kinds of log entries
    // are skipped.
    QStringList nestedShows() const
    {
        QStringList shown;
        for (const auto &r : t.dialogs.log)
            if (r.kind == QLatin1String("nested"))
                shown << r.objectName;
        return shown;
    }
    // The wizard is over: no page loaded but the hidden start page, if any; no question asked.
    void expectEnded(QDialog *start)
    {
        EXPECT_FALSE(run().isFromWizard);
        for (WizardPage p : FourPages)
            EXPECT_EQ(pages().loaded(p), nullptr) << int(p);
        // The start page stays loaded but hidden after a run.
        EXPECT_EQ(pages().loaded(WizardPage::Start), start) << "hidden, loaded until the next run";
        // A null start passes, for the main window's wizard, which deletes its start page.
        EXPECT_TRUE(!start || !start->isVisible());
        EXPECT_TRUE(t.dialogs.messages().isEmpty()) << t.dialogs.messageTexts().join(" | ").toStdString();
        EXPECT_TRUE(t.dialogs.allAnswersUsed());
    }

    TestContext t;
};

// A wrong page type fails the expectation, naming the page, and gives nullptr.
template <class W>
W *as(QDialog *page)
{
    auto *w = dynamic_cast<W *>(page);
    EXPECT_NE(w, nullptr) << page->objectName().toStdString();
    return w;
}

// In wizard mode a page shows Back, Next and Cancel and hides its menu bar and Download button;
// the ordinary window checked later is the reverse.
void expectWizardLayout(SettingsWindow *page, QPushButton *back, QPushButton *next, QPushButton *cancel)
{
    EXPECT_TRUE(back->isVisible() && next->isVisible() && cancel->isVisible()) << page->objectName().toStdString();
    EXPECT_FALSE(page->menuBar->isVisible());
    EXPECT_FALSE(page->cmdDownload->isVisible());
}

TEST_F(WizardFlow, SequentialEmailBackAndCancelEndWithEveryPageUnloaded)
{
    // The start page lives for the whole test; its Next click drives every nested answer below.
    const auto start = std::make_unique<Loaded<frmKVBWizard>>(t.ctx);
    QPointer<frmSequentialMICR> seq;
    QPointer<frmEmailSerSetting> email;
    // Nested answers are used in order, each run when the page the previous one opened is shown.
    t.dialogs.answerNested([&](QDialog *w) {
        seq = as<frmSequentialMICR>(w);
        expectWizardLayout(seq, seq->btnBack, seq->btnNext, seq->btnCancel);
        EXPECT_FALSE(seq->btnDefaults->isVisible());
        EXPECT_FALSE(start->isVisible());
        type(seq->edtField, QStringLiteral("3"));
        seq->btnNext->click();
    });
    t.dialogs.answerNested([&](QDialog *w) {
        email = as<frmEmailSerSetting>(w);
        expectWizardLayout(email, email->btnBack, email->btnNext, email->btnCancel);
        EXPECT_FALSE(seq->isVisible());
        type(email->edtEmailServer, QStringLiteral("pop.example.com"));
        email->btnBack->click();
    });
    // Back from the e-mail page shows the very same sequential object again, with its typed 3
    // kept.
    t.dialogs.answerNested([&](QDialog *w) {
        EXPECT_EQ(w, seq.data()) << "the same page, at the third level";
        EXPECT_EQ(seq->edtField->text(), QStringLiteral("3"));
        EXPECT_FALSE(email->isVisible());
        EXPECT_FALSE(seq->FileSaved) << "typed, yet no question while the wizard runs";
        seq->btnCancel->click();
    });

    // Returns only once Cancel on the third nested page has ended the wizard.
    start->btnNext->click();

    EXPECT_EQ(nestedShows(), QStringList({"frmSequentialMICR", "frmEmailSerSetting", "frmSequentialMICR"}));
    expectEnded(start.get());
    runDeferredDeletes();
    EXPECT_FALSE(seq);
    EXPECT_FALSE(email);
}

// Global because a QtMessageHandler is a plain function pointer and cannot capture.
QStringList qtWarnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Debug and info output and this one plugin message are ignored; anything else fails the test
    // at the end.
    if (type != QtDebugMsg && type != QtInfoMsg
        && text != QLatin1String("This plugin does not support propagateSizeHints()"))
        qtWarnings << text;
}

// The real pages in the real nested loops: each page shown takes the first digit typed in place
// of its selected text, Back shows the page again as it was, Cancel unwinds every loop.
TEST_F(WizardFlow, RealLoopsThroughTheRealPages)
{
    // Nested shows run real modal loops here, not the scripted answers, so the steps are driven by
    // timers.
    t.dialogs.realNestedShow = true;
    const auto start = std::make_unique<Loaded<frmKVBWizard>>(t.ctx);
    qtWarnings.clear();
    // The previous handler is restored once the loops are over.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    // Typing goes to whatever has focus, so each step also checks the page gave focus to its first
    // box.
    const auto typeIntoFocus = [](const char *keys) {
        QWidget *focus = QApplication::focusWidget();
        EXPECT_NE(focus, nullptr);
        if (focus)
            QTest::keyClicks(focus, QString::fromLatin1(keys));
    };
    frmSequentialMICR *seq = nullptr;
    frmEmailSerSetting *email = nullptr;
    // Each step runs inside the loop of the page the step before it showed.
    const QList<std::function<void()>> steps = {
        [&] { start->btnNext->click(); },
        [&] {
            seq = pages().loadedAs<frmSequentialMICR>();
            ASSERT_TRUE(seq && seq->edtField->hasFocus());
            typeIntoFocus("4");
            EXPECT_EQ(seq->edtField->text(), "4");
            seq->btnNext->click();
        },
        [&] {
            email = pages().loadedAs<frmEmailSerSetting>();
            ASSERT_TRUE(email && email->edtEmailServer->hasFocus());
            typeIntoFocus("pop");
            email->btnNext->click();
        },
        [&] {
            auto *network = pages().loadedAs<frmNetworkServiceWizard>();
            ASSERT_TRUE(network);
            network->btnBack->click();
        },
        [&] {
            EXPECT_EQ(email->edtEmailServer->text(), "pop");
            email->btnBack->click();
        },
        [&] {
            ASSERT_TRUE(seq->edtField->hasFocus());
            // Back shows the page with its text selected, so typing 7 replaces it: the box reads
            // 7, not 47.
            EXPECT_EQ(seq->edtField->selectedText(), "4");
            typeIntoFocus("7");
            EXPECT_EQ(seq->edtField->text(), "7");
            seq->btnCancel->click();
        },
    };
    // done counts steps started; polls counts the waits of the current step.
    int done = 0;
    int polls = 0;
    // A step waits until the page the step before it showed is active and has its focus: the
    // window system activates a shown window later, and a loaded machine takes its time.
    std::function<void()> step = [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QWidget *focus = QApplication::focusWidget();
        const bool ready = modal && modal == QApplication::activeWindow() && focus && focus->window() == modal;
        // At most 500 waits of 10 ms each; after that the step runs anyway and its own checks
        // report the failure.
        if (!ready && ++polls < 500) {
            QTimer::singleShot(10, step);
            return;
        }
        polls = 0;
        // The next step is scheduled before this one runs, because this step's click opens a
        // nested loop that returns only later; the timer fires inside that loop.
        const int now = done++;
        if (done < steps.size())
            QTimer::singleShot(20, step);
        EXPECT_EQ(QApplication::activeModalWidget(), QApplication::activeWindow());
        steps.at(now)();
    };
    QTimer::singleShot(0, step);
    // If the loops are still running after 30 seconds, the test fails and every top-level window
    // is hidden.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "a nested loop did not end";
        for (QWidget *top : QApplication::topLevelWidgets())
            top->hide();
    });
    watchdog.start(30000);
    start->show();
    QApplication::setActiveWindow(start.get());
    ShowNestedModal(start.get());  // its loop ends with Next, which hides it; the steps run within
    watchdog.stop();
    qInstallMessageHandler(previous);

    // All six steps ran, none skipped by a loop ending early.
    EXPECT_EQ(done, steps.size());
    EXPECT_TRUE(qtWarnings.isEmpty()) << qtWarnings.join(QLatin1Char('\n')).toStdString();
    expectEnded(start.get());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The main window's wizard: Cancel on the e-mail page returns to the main window, and its
// sequential window is then the ordinary one, with its menus and its save question.
TEST_F(WizardFlow, AfterCancelOnTheEmailPageTheSequentialWindowIsOrdinaryAgain)
{
    // Admin mode is set before the main window is built, as in the other main-window test.
    t.state().CommandLine = QStringLiteral("NETLINEADMINMODE");
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    RegisterNetlineWindows();
    QPointer<QDialog> start;
    // The menu command shows the start page modally; it must be the registry's Start page, with
    // wizard mode already on.
    t.dialogs.answerModal([&](QDialog *w) {
        start = w;
        EXPECT_EQ(pages().loaded(WizardPage::Start), w);
        EXPECT_TRUE(run().isFromWizard);
        w->show();
        as<frmKVBWizard>(w)->btnNext->click();
        return 0;
    });
    t.dialogs.answerNested([&](QDialog *w) {
        auto *seq = as<frmSequentialMICR>(w);
        type(seq->edtPosition, QStringLiteral("12"));
        seq->btnNext->click();
    });
    t.dialogs.answerNested([&](QDialog *w) {
        auto *email = as<frmEmailSerSetting>(w);
        type(email->edtAccountUser, QStringLiteral("clerk"));
        email->btnCancel->click();
    });
    form->mnuKVBSettingsWizard->trigger();
    // Unlike the standalone runs, the main window's command deletes its start page, so expectEnded
    // is given null.
    EXPECT_FALSE(start) << "the command deleted its start page";
    expectEnded(nullptr);
    runDeferredDeletes();

    // Opened again from the menu, the sequential window is ordinary: menu bar and Download shown,
    // Next hidden.
    t.dialogs.answerModal([&](QDialog *w) {
        auto *seq = as<frmSequentialMICR>(w);
        w->show();
        EXPECT_TRUE(seq->menuBar->isVisible());
        EXPECT_TRUE(seq->cmdDownload->isVisible());
        EXPECT_FALSE(seq->btnNext->isVisible());
        type(seq->edtPosition, QStringLiteral("12"));
        // Closing with typed text asks the save question, answered No here.
        t.dialogs.answerMessage(MsgResult::No);
        w->close();
        return 0;
    });
    form->mnuKVBSettingSequential->trigger();
    EXPECT_EQ(t.dialogs.messages().size(), 1) << "the save question, outside the wizard";
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

// The main window's own instance of either window, closed while the registry holds pages, ends
// wizard mode and unloads them, asking nothing.
TEST_F(WizardFlow, ClosingTheMainWindowsOwnWindowEndsWizardModeToo)
{
    t.state().CommandLine = QStringLiteral("NETLINEADMINMODE");
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    RegisterNetlineWindows();
    const struct {
        QAction *item;
        const char *box;
    } cases[] = {{form->mnuKVBSettingSequential, "edtSavePer"}, {form->mnuKVBSettingEmail, "edtEmailServer"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        t.dialogs.log.clear();
        // Every wizard page is loaded through the registry first, so closing the window must
        // unload them all.
        QList<QPointer<QDialog>> loaded;
        for (WizardPage p : FourPages)
            loaded << pages().page(t.ctx, p);
        // Wizard mode is set directly, as if a run were in progress.
        run().isFromWizard = true;
        QPointer<QDialog> own;
        t.dialogs.answerModal([&](QDialog *w) {
            own = w;
            EXPECT_EQ(w->parentWidget(), form.get());
            // The main window's own instance is a separate object from the registry's pages.
            EXPECT_FALSE(loaded.contains(w));
            w->show();
            // The box is found by object name; text is typed, yet closing in wizard mode asks
            // nothing, which expectEnded checks.
            type(w->findChild<QLineEdit *>(QString::fromLatin1(c.box)), QStringLiteral("1"));
            w->close();
            EXPECT_FALSE(w->isVisible());
            return 0;
        });

        c.item->trigger();

        EXPECT_FALSE(own) << "the command deleted its window";
        expectEnded(nullptr);
        runDeferredDeletes();
        // After the deferred deletes, every page loaded through the registry is gone.
        for (const auto &page : loaded)
            EXPECT_FALSE(page);
    }
}

}  // namespace
