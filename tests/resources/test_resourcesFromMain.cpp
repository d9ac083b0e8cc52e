// File > "Download File", Help > "Firmware Update", Resources > "Delete Current Resources",
// Manufacturing > "Product Script Files" and the hidden Help > "Diagnostics" of the main window
// open their windows modally, owned by the main window; the deletion item is enabled only for
// the product types that keep resources.
#include "doubles.h"
#include "frmAbout.h"
#include "frmMain.h"
#include "resourcesWindows.h"
#include "windowtest.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>

// The caption chosen for the window is checked to give product code 2, one of the types for which
// the deletion item is enabled.
TEST(ResourcesFromMainWindow, MenuItemsShowTheWindowsModallyOwnedByTheMainWindow)
{
    TestContext t;
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    RegisterResourcesWindows();
    ASSERT_EQ(t.state().ProductCode, 2);

    QStringList shown;
    // The answer records each window's object name and title, checks its owner and modality, and
    // returns 0 as the modal result, so the trigger returns at once.
    const auto close = [&](QDialog *d) {
        shown << d->objectName() + QStringLiteral(": ") + d->windowTitle();
        EXPECT_EQ(d->parentWidget(), form.get());
        EXPECT_TRUE(d->isModal());
        return 0;
    };
    // One answer is queued just before each trigger. allAnswersUsed at the end then proves that
    // every item really opened a modal window.
    for (QAction *item :
         {form->mnuResourcesDownloadPCLFile, form->mnuMaintenanceFlashUpdate, form->mnuResourcesDeleteB}) {
        // The item must be enabled, since triggering a disabled QAction does nothing and would
        // leave the queued answer unused.
        ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        t.dialogs.answerModal(close);
        item->trigger();
    }
    EXPECT_EQ(shown, QStringList({QStringLiteral("frmDownloadPCL: Download File"),
                                  QStringLiteral("frmFirmwareUpdate: Firmware Update"),
                                  QStringLiteral("frmDeleteCurrentResources: Delete Current Resources")}));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

// A fresh context and window are built for each caption. Only "MICR Font Card / DIMM" disables
// deletion, while downloading and the firmware update stay enabled for all five captions.
TEST(ResourcesFromMainWindow, DeletionOnlyForTypesThatKeepResources)
{
    const QList<QPair<QString, bool>> cases = {
        {QStringLiteral("VQ MICR Secure Printer"), true},  {QStringLiteral("MICR Secure Printer"), true},
        {QStringLiteral("MICR Secure Card / DIMM"), true}, {QStringLiteral("MICR Printer"), true},
        {QStringLiteral("MICR Font Card / DIMM"), false},
    };
    for (const auto &[caption, enabled] : cases) {
        SCOPED_TRACE(caption.toStdString());
        TestContext t;
        MainWindowUnderTest form(t, caption);
        EXPECT_EQ(form->mnuResourcesDeleteB->isEnabled(), enabled);
        EXPECT_TRUE(form->mnuResourcesDownloadPCLFile->isEnabled());
        EXPECT_TRUE(form->mnuMaintenanceFlashUpdate->isEnabled());
    }
}

TEST(ResourcesFromMainWindow, ProductScriptFilesWithTheKeywordAndDiagnosticsOnceTheAboutBoxRevealsIt)
{
    TestContext t;
    // This command line is what makes the Manufacturing menu visible, as asserted below.
    t.state().CommandLine = QStringLiteral("PLANTREVEAL");
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    RegisterResourcesWindows();

    QStringList shown;
    const auto close = [&](QDialog *d) {
        shown << d->objectName() + QStringLiteral(": ") + d->windowTitle();
        EXPECT_EQ(d->parentWidget(), form.get());
        EXPECT_TRUE(d->isModal());
        return 0;
    };
    ASSERT_TRUE(form->mnuManufacturing->menuAction()->isVisible());
    t.dialogs.answerModal(close);
    form->mnuManufacturijngScripts->trigger();

    // The item is hidden until the fifth click on the About box's logo.
    ASSERT_FALSE(form->mnuHelpDiagnostics->isVisible());
    // The loop runs from 0 through DiagnosticsClickTrigger, so it clicks the logo one more time
    // than that constant before pressing OK; the box's own result is returned.
    t.dialogs.answerModal([](QDialog *d) {
        auto *about = qobject_cast<frmAbout *>(d);
        EXPECT_NE(about, nullptr);
        // If the window is not an About box, the failure is recorded and 0 is returned, so the
        // test goes on without a null dereference.
        if (!about)
            return 0;
        for (int click = 0; click <= DiagnosticsClickTrigger; ++click)
            about->picZorvTransparent_MouseUp();
        about->cmdOK->click();
        return about->result();
    });
    form->mnuHelpAbout->trigger();
    // Checked after the About box has closed, so the reveal must last beyond that box.
    ASSERT_TRUE(form->mnuHelpDiagnostics->isVisible());
    t.dialogs.answerModal(close);
    form->mnuHelpDiagnostics->trigger();

    // The About box's answer records nothing, so only the two revealed windows appear here.
    EXPECT_EQ(shown, QStringList({QStringLiteral("frmTestPrinter2: Product Script Files"),
                                  QStringLiteral("frmDiagnostics: Diagnostics")}));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}
