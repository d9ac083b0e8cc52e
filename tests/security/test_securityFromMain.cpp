// The main window's items open the library's windows on its printer.
#include "doubles.h"
#include "frmMain.h"
#include "frmSecurity.h"
#include "securityWindows.h"
#include "windowtest.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

// Drives the main window's menu items with product code 2, answering each modal window and message
// box through handlers queued on t.dialogs before the item is triggered. The Security item's run
// picks MICR On, downloads and confirms, then checks that exactly one job reached "Check Printer"
// with the MICR On command between the %v1D and %v0D sequences. The Settings run opens each listed
// window and checks its object name, caption and owner.
TEST(SecurityFromMainWindow, SecurityItemShowsTheWindowModallyOwnedByTheMainWindow)
{
    TestContext t;
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    RegisterSecurityWindows();
    // Product code 2 enables every security group, which is why the toner response combo is
    // expected to be enabled inside the handler.
    ASSERT_EQ(t.state().ProductCode, 2);
    ASSERT_TRUE(form->mnuSecuritySecurity->isEnabled());

    bool ran = false;
    // Queued before the trigger because the window runs modally; the handler runs while the window
    // is shown, and 0 is returned as its answer.
    t.dialogs.answerModal([&](QDialog *d) {
        ran = true;
        auto *w = qobject_cast<frmSecurity *>(d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        EXPECT_EQ(w->parentWidget(), form.get());
        EXPECT_EQ(w->cboTonerSensorResponse->isEnabled(), true);  // gated for type 2
        w->cboMICRmode->setCurrentIndex(3);
        // setCurrentIndex does not emit activated, which Qt sends only on a user choice, so the
        // signal is emitted here to make the window react to the new mode.
        Q_EMIT w->cboMICRmode->activated(3);  // "MICR On"
        w->cmdDownload->click();
        w->FileSaved = true;
        return 0;
    });
    // Also queued ahead of the trigger, because the download asks for this confirmation before it
    // spools the job.
    t.dialogs.answerMessage(MsgResult::Ok);  // the confirmation
    form->mnuSecuritySecurity->trigger();
    EXPECT_TRUE(ran);
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_EQ(t.spooler.jobs.at(0).printer, QStringLiteral("Check Printer"));
    EXPECT_TRUE(t.spooler.jobs.at(0).data.contains("\x1b%v1D\x1b%t2X\x1b%v0D"));
    EXPECT_EQ(t.dialogs.log.value(0).objectName, QStringLiteral("frmSecurity"));
}

// The other windows of the library open from their Settings items, each as its own class.
TEST(SecurityFromMainWindow, SettingsItemsOpenTheirWindows)
{
    TestContext t;
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    RegisterSecurityWindows();
    ASSERT_EQ(t.state().ProductCode, 2);

    const struct {
        QAction *item;
        const char *window;
        const char *caption;
    } rows[] = {
        {form->mnuSettingsAudit, "frmAudit", "Audit Options"},
        {form->mnuDataCaptureConfigureFonts, "frmDataCapture", "Data Capture Fonts"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.window);
        t.dialogs.log.clear();
        bool ran = false;
        t.dialogs.answerModal([&](QDialog *d) {
            ran = true;
            EXPECT_EQ(d->objectName(), QLatin1String(r.window));
            EXPECT_EQ(d->windowTitle(), QLatin1String(r.caption));
            EXPECT_EQ(d->parentWidget(), form.get());
            return 0;
        });
        // A disabled QAction ignores trigger, so enablement is asserted first; otherwise a
        // disabled item would only show up as the handler not running.
        ASSERT_TRUE(r.item->isEnabled());
        r.item->trigger();
        EXPECT_TRUE(ran);
    }
}
