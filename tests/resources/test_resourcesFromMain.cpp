// File > "Download File", Help > "Firmware Update" and Resources > "Delete Current Resources" of
// the main window open their windows modally, owned by the main window; the deletion item is
// enabled only for the product types that keep resources.
#include "doubles.h"
#include "frmMain.h"
#include "resourcesWindows.h"
#include "windowtest.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>

TEST(ResourcesFromMainWindow, MenuItemsShowTheWindowsModallyOwnedByTheMainWindow)
{
    TestContext t;
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    RegisterResourcesWindows();
    ASSERT_EQ(t.state().ProductCode, 2);

    QStringList shown;
    const auto close = [&](QDialog *d) {
        shown << d->objectName() + QStringLiteral(": ") + d->windowTitle();
        EXPECT_EQ(d->parentWidget(), form.get());
        EXPECT_TRUE(d->isModal());
        return 0;
    };
    for (QAction *item :
         {form->mnuResourcesDownloadPCLFile, form->mnuMaintenanceFlashUpdate, form->mnuResourcesDeleteB}) {
        ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        t.dialogs.answerModal(close);
        item->trigger();
    }
    EXPECT_EQ(shown, QStringList({QStringLiteral("frmDownloadPCL: Download File"),
                                  QStringLiteral("frmFirmwareUpdate: Firmware Update"),
                                  QStringLiteral("frmDeleteCurrentResources: Delete Current Resources")}));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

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
