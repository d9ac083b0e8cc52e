// The wizard report's form: rows, empty-value texts, masks and the information text.
#include "doubles.h"
#include "frmKVBWizardPrint.h"
#include "ReportForm.h"

#include <gtest/gtest.h>

namespace {

// Each case loads a fresh form and then applies its values, so every expected text is what
// SetValues leaves on top of Form_Load's defaults. The empty case shows the fallbacks: "No Change"
// for the MICR rows, "None" for the e-mail and network rows, "Disabled" for the mode, and empty
// profile and file names. In the filled case each password becomes one asterisk per character, so
// "secret" gives six and "abcd" gives four. An empty save period still falls back to "No Change".
TEST(KVBWizardReport, FormTextsFromTheValues)
{
    TestContext t;
    struct Case {
        const char *name;
        KVBWizardReportValues values;
        QList<QPair<const char *, QString>> expected;
    };
    KVBWizardReportValues filled;
    filled.clientName = QStringLiteral(" Bank, West ");
    filled.field = "1";
    filled.position = "(no change)";
    filled.length = "6";
    filled.prevCheckNum = "1000";
    filled.savePeriod = "";
    filled.emailServer = "pop.example.com";
    filled.accountUser = "teller";
    filled.accountPassword = "secret";
    filled.portNumber = "110";
    filled.ipAddress = "10.0.0.5";
    filled.userName = "admin";
    filled.newPassword = "abcd";
    filled.enabled = true;
    // The client name keeps its leading and trailing spaces, both here and in the profile name,
    // and lblFileName is expected to show the path unchanged.
    filled.profilePath = t.tempDir + "/UserData/ Bank, West ";
    const Case cases[] = {
        {"empty",
         KVBWizardReportValues{},
         {{"lblBankProfileName", ""},
          {"lblFieldNum", "No Change"},
          {"lblPosition", "No Change"},
          {"lblLength", "No Change"},
          {"lblPrevCheckNum", "No Change"},
          {"lblSavePer", "No Change"},
          {"lblServerName", "None"},
          {"lblServerUsername", "None"},
          {"lblUserPassword", "None"},
          {"lblPortNumber", "None"},
          {"lblIPAddress", "None"},
          {"lblUserName", "None"},
          {"lblPassword", "None"},
          {"lblNetworkServiceMode", "Disabled"},
          {"lblFileName", ""}}},
        {"filled",
         filled,
         {{"lblBankProfileName", " Bank, West "},
          {"lblFieldNum", "1"},
          {"lblPosition", "(no change)"},
          {"lblLength", "6"},
          {"lblPrevCheckNum", "1000"},
          {"lblSavePer", "No Change"},
          {"lblServerName", "pop.example.com"},
          {"lblServerUsername", "teller"},
          {"lblUserPassword", "******"},
          {"lblPortNumber", "110"},
          {"lblIPAddress", "10.0.0.5"},
          {"lblUserName", "admin"},
          {"lblPassword", "****"},
          {"lblNetworkServiceMode", "Enabled"},
          {"lblFileName", filled.profilePath}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportForm form;
        frmKVBWizardPrint::Form_Load(form, t.state(), t.clock.now());
        frmKVBWizardPrint::SetValues(form, c.values);
        for (const auto &[label, text] : c.expected) {
            // ASSERT_NE ends the case at the first label Form_Load did not create, before text()
            // is read for it.
            ASSERT_NE(form.item(QLatin1String(label)), nullptr) << label;
            EXPECT_EQ(form.text(QLatin1String(label)), text) << label;
        }
    }
}

// Checks what Form_Load writes before any values are applied: the title, the italic profile
// caption, the date from the same clock reading that was passed in, the bold italic headings and
// the section captions.
TEST(KVBWizardReport, FixedTexts)
{
    TestContext t;
    ReportForm form;
    frmKVBWizardPrint::Form_Load(form, t.state(), t.clock.now());
    EXPECT_EQ(form.text("Label1"), "Printer Utility KVB Wizard Settings");
    EXPECT_EQ(form.text("lblProfile"), "Profile: ");
    EXPECT_TRUE(form.item("lblProfile")->font.italic);
    EXPECT_EQ(form.text("lblDateTime"), ReportDateTimeText(t.clock.now()));
    QStringList headings;
    // Headings are collected from lblHeading_0 upward until item() returns null, so a gap in the
    // numbering cuts the list short and fails the comparison below.
    for (int i = 0; form.item(QStringLiteral("lblHeading_%1").arg(i)); ++i) {
        const ReportItem *h = form.item(QStringLiteral("lblHeading_%1").arg(i));
        EXPECT_TRUE(h->font.bold && h->font.italic) << i;
        headings << h->text;
    }
    EXPECT_EQ(headings, QStringList({"Field:", "Position:", "Length:", "Prior Check No:", "Save Period:",
                                     "Server Address:", "Account User:", "Account Password:", "Port Number:",
                                     "Device Address:", "User Name:", "Password Set:", "Network Service Mode:"}));
    EXPECT_EQ(form.text("lblSequential"), "Sequential MICR Settings");
    EXPECT_EQ(form.text("lblEmail"), "Server Email Account Settings");
    EXPECT_EQ(form.text("lblNetwork"), "Network Service Settings");
    EXPECT_EQ(form.text("lblInfo"),
              "The KVB Wizard printed were generated from the current settings loaded into the KVB Printer Utility, "
              "not from within a KVB Printer.  \r\n\r\nTo update the KVB Settings within a KVB Printer, go to KVB "
              "Setting options from the Menu bar and select appropriate option to configure.  \r\n\r\nImportant:  The "
              "ADMIN password entered on the main window of the KVB Printer Utility MUST match the current ADMIN "
              "password set within the ZORV Printer.  If the password does not match, the options will not be "
              "updated.");
}

}  // namespace
