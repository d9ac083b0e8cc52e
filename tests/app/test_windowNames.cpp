// The main window's items that open windows ask for names that the built libraries register.
#include "doubles.h"
#include "frmMain.h"
#include "windowLibraries.h"
#include "windowRegistry.h"

#include <QAction>
#include <QDialog>
#include <gtest/gtest.h>

namespace {

// Windows that no library builds yet. Whoever registers one takes it off this list.
const QStringList NotBuiltYet = {};

TEST(WindowNames, EveryWindowItemOpensAWindowOfABuiltLibrary)
{
    TestContext t;
    t.printers.add(QStringLiteral("Check Printer"), QStringLiteral("socket://10.0.0.9"), QStringLiteral("PCL"), true);
    frmMain form(t.ctx);
    t.state().MainForm = &form;
    form.endProgram = [] {};
    ASSERT_TRUE(form.Form_Load());
    RegisterWindowLibraries();
    // A window's load may have something to say; this test looks only at which window opens.
    t.dialogs.acceptUnscriptedMessages = true;

    for (const frmMain::WindowItem &w : frmMain::WindowItems()) {
        const QString item = QLatin1String(w.item), window = QLatin1String(w.window);
        SCOPED_TRACE((item + QStringLiteral(" -> ") + window).toStdString());
        ASSERT_NE(form.findChild<QAction *>(item), nullptr);
        if (NotBuiltYet.contains(window)) {
            EXPECT_FALSE(IsWindowRegistered(window)) << "built now: take it off NotBuiltYet";
            continue;
        }
        ASSERT_TRUE(IsWindowRegistered(window)) << "no library registers this name";
        QString shown;
        QWidget *owner = nullptr;
        t.dialogs.answerModal([&](QDialog *d) {
            shown = d->objectName();
            owner = d->parentWidget();
            return 0;
        });
        ASSERT_TRUE(QMetaObject::invokeMethod(&form, (w.item + std::string("_Click")).c_str()));
        EXPECT_EQ(shown, window);
        EXPECT_EQ(owner, &form);
        EXPECT_TRUE(t.dialogs.allAnswersUsed());
    }
    t.state().MainForm = nullptr;
}

} // namespace
