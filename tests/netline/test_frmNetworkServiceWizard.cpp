// The wizard's network page, offscreen, with the wizard's steps through the page registry and
// the dialog service's nested show scripted.
#include "doubles.h"
#include "frmNetworkServiceWizard.h"
#include "netlineRunState.h"
#include "netlineWindows.h"
#include "windowtest.h"
#include "wizardPages.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Stand-ins for the pages beside this one.
QDialog *stubPage(const char *name)
{
    // The page is a bare dialog whose object name is all the tests check, both in the nested-show
    // log and in the e-mail and save checks.
    auto *page = new QDialog;
    page->setObjectName(QLatin1String(name));
    return page;
}

class NetworkWizardPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp gives the e-mail and save pages bare dialogs and keeps the real network page, so
        // Back and Next reach named pages that do nothing. TearDown registers the netline windows
        // again for later tests.
        WizardPages::setFactory(WizardPage::Email, [](AppContext &) { return stubPage("email"); });
        WizardPages::setFactory(WizardPage::SaveUpdate, [](AppContext &) { return stubPage("save"); });
        WizardPages::setFactory(WizardPage::Network, [](AppContext &c) { return new frmNetworkServiceWizard(c); });
        // The flag is set before the page is built; the cancel tests check that ending the wizard
        // clears it.
        run().isFromWizard = true;
        w = pages().get<frmNetworkServiceWizard>(t.ctx);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override { RegisterNetlineWindows(); }
    NetlineRunState &run() { return t.ctx.run.get<NetlineRunState>(); }
    WizardPages &pages() { return t.ctx.run.get<WizardPages>(); }
    // Filters the dialog log down to nested shows, which gives the order the pages were shown in,
    // for example page, e-mail, save for Back then Next.
    QStringList nestedShows() const
    {
        QStringList out;
        for (const auto &r : t.dialogs.log)
            if (r.kind == QLatin1String("nested"))
                out << r.objectName;
        return out;
    }
    // The page shown as a step shows it; fn acts on it while it is up.
    void whileShown(const std::function<void()> &fn)
    {
        // The answer is queued before showNested, because showNested runs the next queued answer
        // while the page is up; fn then acts on the live page.
        t.dialogs.answerNested([&](QDialog *) { fn(); });
        ctx().platform.dialogs->showNested(w);
    }
    AppContext &ctx() { return t.ctx; }
    // The focus and Tab tests need the page to be the active window before setFocus and key clicks
    // can move focus.
    void showActive()
    {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    TestContext t;
    frmNetworkServiceWizard *w = nullptr;
};

TEST_F(NetworkWizardPage, ControlsAtLoad)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Network Service Configuration"));
    EXPECT_EQ(w->objectName(), QStringLiteral("frmNetworkServiceWizard"));
    // The page has no minimize or maximize buttons, and equal minimum and maximum sizes make its
    // size fixed.
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->fraNetworkServices->title(), QStringLiteral("Enable / Disable Network Services"));
    // Only the address row sits directly on the page; the other three boxes are children of the
    // services frame.
    const struct {
        QLabel *label;
        QLineEdit *box;
        const char *caption, *tip;
        QWidget *parent;
    } rows[] = {
        {w->lblIPAddress, w->edtIPAddress, "Device Address", "Specify the IP address of the device it will connect", w},
        {w->lblUserName, w->edtUserName, "Username", "Specify the username to access the device", w->fraNetworkServices},
        {w->lblDevicePassword, w->edtDevicePassword, "Password", "Specify the password to access the device",
         w->fraNetworkServices},
        {w->lblPassword, w->edtPassword, "New Password", "Specify the New Password to set for the device",
         w->fraNetworkServices},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(r.label->text(), QLatin1String(r.caption));
        EXPECT_EQ(r.box->toolTip(), QLatin1String(r.tip));
        EXPECT_EQ(r.box->parentWidget(), r.parent) << r.caption;
        EXPECT_EQ(r.box->text(), QString()) << r.caption;
    }
    EXPECT_EQ(w->edtIPAddress->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(w->edtUserName->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(w->edtDevicePassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->optEnable->text(), QStringLiteral("Enable Network Services"));
    EXPECT_EQ(w->optEnable->toolTip(), QStringLiteral("Enable some PCL Network Services"));
    EXPECT_EQ(w->optDisable->text(), QStringLiteral("Disable Network Services"));
    EXPECT_EQ(w->optDisable->toolTip(), QStringLiteral("Disable some PCL Network Services"));
    // Neither option is checked at load, so the page starts with no mode chosen.
    EXPECT_FALSE(w->optEnable->isChecked());
    EXPECT_FALSE(w->optDisable->isChecked());
    EXPECT_EQ(w->btnBack->text(), QStringLiteral("<< Back"));
    EXPECT_EQ(w->btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(w->btnNext->text(), QStringLiteral("Next >>"));
}

// The address box keeps digits, dots and colons, up to 15 characters, so "fe80::1 a_-" loses f, e,
// the space, a, _ and - and leaves "80::1". User names keep letters, digits, _, - and :, at most
// 20. The device password keeps : but drops @, the space and !. The new password stops at 20.
TEST_F(NetworkWizardPage, KeyFiltersAndLimits)
{
    struct Case {
        // A pointer to member lets one table name any of the page's boxes; w->*c.box picks that
        // box from the current page.
        QLineEdit *frmNetworkServiceWizard::*box;
        QString typed, expected;
    };
    const QList<Case> cases = {
        {&frmNetworkServiceWizard::edtIPAddress, "192.168.100.200", "192.168.100.200"},
        {&frmNetworkServiceWizard::edtIPAddress, "1234567890123456", "123456789012345"},
        {&frmNetworkServiceWizard::edtIPAddress, "fe80::1 a_-", "80::1"},
        {&frmNetworkServiceWizard::edtUserName, "Admin_user-9:x", "Admin_user-9:x"},
        {&frmNetworkServiceWizard::edtUserName, "a b.c@d;e", "abcde"},
        {&frmNetworkServiceWizard::edtUserName, "abcdefghijklmnopqrstu", "abcdefghijklmnopqrst"},
        {&frmNetworkServiceWizard::edtDevicePassword, "p@s s:!", "pss:"},
        {&frmNetworkServiceWizard::edtPassword, "123456789012345678901", "12345678901234567890"},
    };
    w->show();
    for (const Case &c : cases) {
        QLineEdit *box = w->*c.box;
        SCOPED_TRACE(box->objectName().toStdString() + " " + c.typed.toStdString());
        type(box, c.typed);
        EXPECT_EQ(box->text(), c.expected);
    }
    // A sixteenth character is dropped; with part of the address selected it replaces it.
    w->edtIPAddress->setText(QStringLiteral("192.168.100.200"));
    w->edtIPAddress->end(false);
    QTest::keyClicks(w->edtIPAddress, "1");
    EXPECT_EQ(w->edtIPAddress->text(), QStringLiteral("192.168.100.200"));
    // Selection (12, 3) covers the final "200", so the "9" replaces three characters and the text
    // drops to 13.
    w->edtIPAddress->setSelection(12, 3);
    QTest::keyClicks(w->edtIPAddress, "9");
    EXPECT_EQ(w->edtIPAddress->text(), QStringLiteral("192.168.100.9"));
    // A box filled beyond its limit (a profile) takes only backspace until it is shorter.
    w->setBoxTextAsTyped(w->edtUserName, QString(25, QLatin1Char('u')));
    w->edtUserName->end(false);
    QTest::keyClicks(w->edtUserName, "x");
    EXPECT_EQ(w->edtUserName->text().size(), 25);
    QTest::keyClick(w->edtUserName, Qt::Key_Backspace);
    EXPECT_EQ(w->edtUserName->text().size(), 24);
}

// Typing the current password copies it into the new-password box, so "current1" appears there
// too; editing the new password never writes back.
TEST_F(NetworkWizardPage, ThePasswordIsProposedAsTheNewPassword)
{
    showActive();
    w->edtDevicePassword->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->edtDevicePassword, "current1");
    EXPECT_EQ(w->edtPassword->text(), QStringLiteral("current1"));
    // Entering the new-password box selects it, so typing replaces only the new password.
    QTest::keyClick(w->edtDevicePassword, Qt::Key_Tab);
    ASSERT_TRUE(w->edtPassword->hasFocus());
    EXPECT_EQ(w->edtPassword->selectedText(), QStringLiteral("current1"));
    QTest::keyClicks(w->edtPassword, "next2");
    EXPECT_EQ(w->edtPassword->text(), QStringLiteral("next2"));
    EXPECT_EQ(w->edtDevicePassword->text(), QStringLiteral("current1"));

    // A profile sets the password first, then the new password: each keeps its own.
    w->setBoxTextAsTyped(w->edtDevicePassword, QStringLiteral("stored"));
    EXPECT_EQ(w->edtPassword->text(), QStringLiteral("stored"));
    w->setBoxTextAsTyped(w->edtPassword, QStringLiteral("other"));
    EXPECT_EQ(w->edtDevicePassword->text(), QStringLiteral("stored"));
    EXPECT_EQ(w->edtPassword->text(), QStringLiteral("other"));
}

TEST_F(NetworkWizardPage, EnteringTheNameBoxesSelectsTheirTextButNotTheAddress)
{
    showActive();
    for (QLineEdit *box : {w->edtIPAddress, w->edtUserName, w->edtDevicePassword, w->edtPassword}) {
        box->setText(QStringLiteral("abc1"));
        box->setCursorPosition(1);
    }
    w->btnNext->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->btnNext, Qt::Key_Tab);  // round to the address box
    // processEvents lets the focus-in handling run before focus and selection are read.
    QApplication::processEvents();
    ASSERT_TRUE(w->edtIPAddress->hasFocus());
    // The address box keeps its cursor at 1 and selects nothing, unlike the three boxes after it.
    EXPECT_EQ(w->edtIPAddress->selectedText(), QString());
    EXPECT_EQ(w->edtIPAddress->cursorPosition(), 1);
    for (QLineEdit *box : {w->edtUserName, w->edtDevicePassword, w->edtPassword}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedText(), QStringLiteral("abc1")) << box->objectName().toStdString();
    }
    // Also by a click.
    w->edtUserName->setSelection(0, 0);
    QTest::mouseClick(w->edtUserName, Qt::LeftButton, {}, QPoint(20, 5));
    QApplication::processEvents();
    EXPECT_EQ(w->edtUserName->selectedText(), QStringLiteral("abc1"));
}

// Clicking the checked option again, or pressing Space on it, leaves it checked; the options
// change only when the other one is chosen.
TEST_F(NetworkWizardPage, TheOptionsFormAGroupTheUserCannotClear)
{
    w->show();
    QTest::mouseClick(w->optEnable, Qt::LeftButton);
    EXPECT_TRUE(w->optEnable->isChecked());
    QTest::mouseClick(w->optEnable, Qt::LeftButton);
    EXPECT_TRUE(w->optEnable->isChecked());
    QTest::mouseClick(w->optDisable, Qt::LeftButton);
    EXPECT_TRUE(w->optDisable->isChecked());
    EXPECT_FALSE(w->optEnable->isChecked());
    QTest::keyClick(w->optDisable, Qt::Key_Space);
    EXPECT_TRUE(w->optDisable->isChecked());
}

// The three answers run in order, one per nested show. The first acts on the network page, the
// second on the e-mail page reached by Back, and the third on the save page reached by Next.
TEST_F(NetworkWizardPage, BackAndNextStepToTheirPagesAndKeepTheValues)
{
    bool emailShown = false, saveShown = false;
    t.dialogs.answerNested([&](QDialog *) {
        type(w->edtIPAddress, "10.0.0.7");
        w->optDisable->click();
        w->btnBack->click();
        w->show();  // the e-mail page's Next, as the step rule does it
        w->btnNext->click();  // every box but one empty: no check, no message
    });
    t.dialogs.answerNested([&](QDialog *page) {
        // Each later page must be visible while the network page is hidden, so Back and Next hide
        // this page before showing the next one.
        emailShown = page->objectName() == QLatin1String("email") && page->isVisible() && !w->isVisible();
        page->hide();
    });
    t.dialogs.answerNested([&](QDialog *page) {
        saveShown = page->objectName() == QLatin1String("save") && page->isVisible() && !w->isVisible();
        page->hide();
    });
    t.ctx.platform.dialogs->showNested(w);
    EXPECT_TRUE(emailShown);
    EXPECT_TRUE(saveShown);
    EXPECT_EQ(nestedShows(), (QStringList{"frmNetworkServiceWizard", "email", "save"}));
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    // The registry still holds the same page object, which is why the typed address and the chosen
    // option survive the round trip.
    EXPECT_EQ(pages().loaded(WizardPage::Network), w);
    EXPECT_EQ(w->edtIPAddress->text(), QStringLiteral("10.0.0.7"));
    EXPECT_TRUE(w->optDisable->isChecked());
    EXPECT_TRUE(run().isFromWizard);
}

// Each way is tried on a page freshly fetched from the registry, because the previous way deleted
// the earlier page.
TEST_F(NetworkWizardPage, CancelTheCloseBoxAndEscEndTheWizard)
{
    const struct {
        const char *how;
        std::function<void(frmNetworkServiceWizard *)> act;
    } ways[] = {
        {"Cancel", [](frmNetworkServiceWizard *p) { p->btnCancel->click(); }},
        {"close box", [](frmNetworkServiceWizard *p) { p->close(); }},
        {"Esc", [](frmNetworkServiceWizard *p) { QTest::keyClick(p, Qt::Key_Escape); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        run().isFromWizard = true;
        w = pages().get<frmNetworkServiceWizard>(t.ctx);
        // A QPointer goes null when the page is deleted, so visibility and deletion can be checked
        // without touching a freed page.
        QPointer<frmNetworkServiceWizard> page = w;
        bool hiddenAfter = false;
        whileShown([&] {
            way.act(w);
            // Visibility is read while the show is still running, before the posted deletion can
            // be processed.
            hiddenAfter = !page || !page->isVisible();
        });
        EXPECT_TRUE(hiddenAfter);
        EXPECT_FALSE(run().isFromWizard);
        EXPECT_EQ(pages().loaded(WizardPage::Network), nullptr);
        // Processes the posted deferred deletes, so a page removed with deleteLater is gone after
        // this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(page.isNull());  // deleted once its handler had returned
    }
}

// A global, because qInstallMessageHandler takes a plain function pointer and the handler lambda
// below can capture nothing.
QStringList g_warnings;

TEST_F(NetworkWizardPage, RealNestedStepsUnwindOnCancel)
{
    // Here showNested runs real nested loops, so each step's code is queued on zero-delay timers
    // that fire inside whichever loop is running at the time.
    t.dialogs.realNestedShow = true;
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            g_warnings << m;
    });
    bool shownAgain = false;
    // Network page, Next: the save page; its Back: the network page again, three loops deep; Cancel.
    QTimer::singleShot(0, w, [&] {
        QTimer::singleShot(0, [&] {
            QDialog *save = pages().loaded(WizardPage::SaveUpdate);
            ASSERT_NE(save, nullptr);
            QTimer::singleShot(0, [&] {
                shownAgain = w->isVisible() && !pages().loaded(WizardPage::SaveUpdate)->isVisible();
                w->btnCancel->click();
            });
            WizardStep(t.ctx, save, WizardPage::Network);
        });
        w->btnNext->click();
    });
    // A hang would end here instead of never.
    QTimer guard;
    guard.setSingleShot(true);
    // On timeout it records the failure and hides every top-level window, so the nested shows have
    // a way to return.
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the nested shows did not unwind";
        for (QWidget *top : QApplication::topLevelWidgets())
            top->hide();
    });
    guard.start(10000);
    t.ctx.platform.dialogs->showNested(w);
    guard.stop();
    // The previous handler is restored before the checks, so later output goes to it again.
    qInstallMessageHandler(previous);

    EXPECT_TRUE(shownAgain);
    EXPECT_EQ(nestedShows(), (QStringList{"frmNetworkServiceWizard", "save", "frmNetworkServiceWizard"}));
    EXPECT_FALSE(run().isFromWizard);
    EXPECT_EQ(pages().loaded(WizardPage::Network), nullptr);
    EXPECT_EQ(pages().loaded(WizardPage::SaveUpdate), nullptr);
    // Any warning or error Qt logged while the loops unwound fails the test.
    EXPECT_EQ(g_warnings, QStringList());
}

TEST_F(NetworkWizardPage, Screenshot)
{
    w->show();
    type(w->edtIPAddress, "192.168.1.20");
    type(w->edtUserName, "admin");
    type(w->edtDevicePassword, "secret");
    w->optEnable->click();
    const QPixmap shot = w->grab();
    EXPECT_FALSE(shot.isNull());
    // The image is written only when ZORV_SCREENSHOT_DIR names a folder; otherwise the test only
    // checks that grab() produced one.
    if (const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(dir + QStringLiteral("/frmNetworkServiceWizard.png"));
}

}  // namespace
