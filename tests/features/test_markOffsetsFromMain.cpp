// Settings > "ZORVmark Pattern" and "QuMB Offsets" of the main window open their windows
// modally, owned by the main window, on its printer.
#include "doubles.h"
#include "featuresWindows.h"
#include "frmMain.h"
#include "frmMarkPattern.h"
#include "frmPageOffset.h"
#include "windowtest.h"

#include <QAction>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(MarkOffsetsFromMainWindow, MenuItemsShowTheWindowsModallyOwnedByTheMainWindow)
{
    TestContext t;
    // "VQ MICR Secure Printer" (type 5) enables both items.
    MainWindowUnderTest form(t, QStringLiteral("VQ MICR Secure Printer"));
    RegisterFeaturesWindows();
    ASSERT_EQ(t.state().ProductCode, 5);
    ASSERT_TRUE(form->mnuSettingsZORVmark->isEnabled());
    ASSERT_TRUE(form->mnuSettingsPageOffset->isEnabled());

    QStringList shown;
    const auto sendAndClose = [&](QDialog *d) {
        auto *w = qobject_cast<SettingsWindow *>(d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        shown << w->objectName();
        EXPECT_EQ(w->parentWidget(), form.get());
        EXPECT_TRUE(w->isModal());
        w->cmdDownload->click();
        return 0;
    };
    t.dialogs.answerModal(sendAndClose);
    t.dialogs.answerMessage(MsgResult::No);  // no sample page
    form->mnuSettingsZORVmark->trigger();
    t.dialogs.answerModal(sendAndClose);
    t.dialogs.answerMessage(MsgResult::No);  // no quality document
    form->mnuSettingsPageOffset->trigger();

    EXPECT_EQ(shown, QStringList({QStringLiteral("frmMarkPattern"), QStringLiteral("frmPageOffset")}));
    ASSERT_EQ(t.spooler.jobs.size(), 2);
    EXPECT_EQ(t.spooler.jobs.at(0).printer, QStringLiteral("Check Printer"));
    EXPECT_TRUE(t.spooler.jobs.at(0).data.contains("\x1b%v1D\x1b%w4P\x1b%w32W"));
    EXPECT_TRUE(t.spooler.jobs.at(1).data.contains("\x1b%v1D\x1b%v0D"));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}
