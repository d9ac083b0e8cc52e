// The report page model, its renderer and the font demo pages.
#include "ReportForm.h"
#include "doubles.h"
#include "fontDemoPages.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// pdftotext breaks lines; compare texts with their blanks squeezed.
QString squeezed(QString s) { return s.simplified(); }

bool inkIn(const QImage &img, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                return true;
    return false;
}

// MaskUnlessIdle keeps a text equal to the idle caption and an empty text as they are, and turns
// any other text into one star per character, so "1234" gives four stars and "0" one.
TEST(ReportText, MaskingAndCaptions)
{
    const struct { const char *text, *idle, *masked; } pins[] = {
        {"(no change)", "(no change)", "(no change)"},
        {"", "(no change)", ""},
        {"1234", "(no change)", "****"},
        {"0", "(no change)", "*"},
    };
    for (const auto &c : pins)
        EXPECT_EQ(MaskUnlessIdle(QLatin1String(c.text), QLatin1String(c.idle)), QLatin1String(c.masked)) << c.text;
    // MaskSecret masks by length alone: the seven characters of "p<esc>w" give seven stars, and a
    // null text stays null.
    EXPECT_EQ(MaskSecret(QStringLiteral("p<esc>w")), QStringLiteral("*******"));
    EXPECT_EQ(MaskSecret(QString()), QString());
    // LabelCaptionText reads captions the way accelerator markup does: "&&" becomes a single "&",
    // and a lone "&" before a letter is dropped.
    EXPECT_EQ(LabelCaptionText(QStringLiteral("Printer Utility Names && Passwords")),
              QStringLiteral("Printer Utility Names & Passwords"));
    EXPECT_EQ(LabelCaptionText(QStringLiteral("&Print && go")), QStringLiteral("Print & go"));
    // Paragraphs are joined with one empty line between them, written as two CR LF pairs, with
    // nothing before the first or after the last.
    EXPECT_EQ(JoinReportParagraphs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
              QStringLiteral("a\r\n\r\nb\r\n\r\nc"));
}

TEST(ReportFormModel, StandardFrameAndRendering)
{
    TestContext tc;
    ReportForm form;
    // The standard frame supplies the labels, shapes and images looked up below, including
    // lblInfo, lblFileName, lblDateTime, Label2, Shape1 and Image2.
    form.addStandardFrame(tc.state(), QStringLiteral("Printer Utility Audit Options"));
    // setText reports false both for a name that is not in the form and for an item that exists
    // but is not a label.
    EXPECT_FALSE(form.setText(QStringLiteral("lblNothing"), QStringLiteral("x")));
    EXPECT_FALSE(form.setText(QStringLiteral("Shape1"), QStringLiteral("x")));  // not a label
    ASSERT_TRUE(form.setText(QStringLiteral("lblInfo"), QStringLiteral("One.\r\n\r\nTwo.")));
    form.setText(QStringLiteral("lblFileName"), QStringLiteral("/home/u/UserData/a.ads"));
    form.setText(QStringLiteral("lblDateTime"), QStringLiteral("12/15/26 09:30:05"));
    const ReportItem *info = form.item(QStringLiteral("lblInfo"));
    ASSERT_NE(info, nullptr);
    // Places are in twips; at 96 dpi this box starts at pixel 88, 728, since 1320 / 15 = 88 and
    // 10920 / 15 = 728.
    EXPECT_EQ(info->place, QRect(1320, 10920, 9495, 2295));
    EXPECT_EQ(info->font.points, 9.75);
    EXPECT_TRUE(form.item(QStringLiteral("Label2"))->opaque);

    // 96 dpi: 15 twips a pixel; the rules at y 360 and 15000 are inked, the page is Letter.
    const QImage img = form.toImage(96);
    // Pictures are saved only when the environment variable names a folder. The logo and extra
    // labels go on a copy, after img has already been drawn from form, so the checks below see the
    // plain frame.
    if (const QString out = qEnvironmentVariable("ZORV_SCREENSHOT_DIR"); !out.isEmpty()) {
        ReportForm withLogo = form;
        withLogo.item(QStringLiteral("Image2"))->picturePath = QStringLiteral(ZORV_SOURCE_DIR "/data/AppData/ReportLogo.png");
        withLogo.addLabel(QStringLiteral("lblHeading_0"), QRect(960, 3600, 1935, 375), QStringLiteral("Sort By:"), ArialFont(12, true));
        withLogo.addLabel(QStringLiteral("lblSortBy"), QRect(4320, 3600, 3855, 375), QStringLiteral("(no change)"), ArialFont(12));
        withLogo.toImage(96).save(out + QStringLiteral("/report_frame.png"));
    }
    // A Letter page of 12240 by 15840 twips at 15 twips a pixel gives 816 by 1056 pixels.
    EXPECT_EQ(img.size(), QSize(816, 1056));
    // Rows 22 to 25 hold pixel row 24, which is twips 360; rows 998 to 1001 hold row 1000, which
    // is twips 15000.
    EXPECT_TRUE(inkIn(img, QRect(100, 22, 10, 4)));
    EXPECT_TRUE(inkIn(img, QRect(100, 998, 10, 4)));
    EXPECT_FALSE(inkIn(img, QRect(100, 40, 600, 20)));  // no logo picture in a fresh AppData folder
    // The "Important Information" label covers the box's top edge.
    EXPECT_FALSE(inkIn(img, QRect(73, 696, 4, 1)) && inkIn(img, QRect(150, 696, 1, 1)));

    // The PDF page printer is put into the context, so PrintReportForm draws into a file that
    // pdfText can read back.
    PdfPagePrinter pdf(tc.tempDir + QStringLiteral("/r.pdf"));
    tc.ctx.platform.pagePrinter = &pdf;
    QString error;
    // The printer name is passed through to the page printer, and on failure the error text is
    // printed with the assertion.
    ASSERT_TRUE(PrintReportForm(tc.ctx, QStringLiteral("Alpha"), form, &error)) << error.toStdString();
    EXPECT_EQ(pdf.lastPrinter(), QStringLiteral("Alpha"));
    const QString text = pdfText(pdf.path());
    for (const char *s : {"Printer Utility Audit Options", "Important Information", "One.", "Two.",
                          "/home/u/UserData/a.ads", "12/15/26 09:30:05"})
        EXPECT_TRUE(text.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
    // Drawn in the face with Arial's metrics, not a fallback.
    const QByteArray bytes = readFile(pdf.path());
    // The raw PDF bytes are searched for the embedded font names, because the extracted text does
    // not show which face drew it.
    EXPECT_TRUE(bytes.contains("LiberationSans"));
    EXPECT_FALSE(bytes.contains("DejaVu"));
}

class FontDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two printers are set up and the second, Bravo, is selected.
        tc.setPrinters({QStringLiteral("Alpha"), QStringLiteral("Bravo")}, 1);
        // Alpha is made the system default, so a page that reaches Bravo shows that the selected
        // printer wins over the default.
        tc.state().Printers[0].isDefault = true;  // the system default is another printer
        // The app data folder points at the source tree, so the demo pages find their reference
        // pictures (checked in the test of the pages' texts).
        tc.state().AppDataDir = QStringLiteral(ZORV_SOURCE_DIR "/data/AppData/");
    }
    TestContext tc;
};

TEST_F(FontDemoTest, SecurityPagePrintsOnTheSelectedPrinterWithoutDialogs)
{
    // With the support phone and email in the deployment settings, the note quotes them instead of
    // its manual wording.
    tc.settings.save(DeploymentSection, QStringLiteral("SupportPhone"), QStringLiteral("+1 555 0100"));
    tc.settings.save(DeploymentSection, QStringLiteral("SupportEmail"), QStringLiteral("help@example.com"));
    ASSERT_TRUE(PrintSecurityFontDemo(tc.ctx));
    EXPECT_EQ(tc.pagePrinter->pages(), 1);
    EXPECT_EQ(tc.pagePrinter->lastPrinter(), QStringLiteral("Bravo"));
    // No dialog is shown and no spooler job is made; the page goes only through the page printer.
    EXPECT_TRUE(tc.dialogs.log.isEmpty());
    EXPECT_TRUE(tc.spooler.jobs.isEmpty());
    const QString text = squeezed(pdfText(tc.pagePrinter->path()));
    for (const char *s : {"ZORV Security Font Collection", "Microsoft Windows Test Page", "Font Name",
                          "Facsimile Font Image", "Actual Printed Font", "1234567890ABCD",
                          "This document displays how the ZORV Security Font Collection should appear when printed",
                          "please contact ZORV Technical Support at +1 555 0100, or email help@example.com"})
        EXPECT_TRUE(text.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
    // The page carries a rule of 58 "=" signs, which survives the squeezing of blanks.
    EXPECT_TRUE(text.contains(QString(58, QLatin1Char('='))));
}

TEST_F(FontDemoTest, PagesHoldTheirTextsAndFaces)
{
    // SecFontPrintPage only builds the form, so its items can be checked without printing.
    const ReportForm sec = SecFontPrintPage(tc.ctx);
    EXPECT_EQ(sec.widthTwips(), 12240);
    EXPECT_EQ(sec.heightTwips(), 15840);
    // The text is compared exactly, including the double blank after "to a" and the trailing
    // blank.
    EXPECT_EQ(sec.text(QStringLiteral("lblInfo")),
              QStringLiteral("This document displays how the ZORV Security Font Collection should appear when printed "
                             "through Microsoft Windows (Facsimile Font Image) and how they actually print "
                             "through your Microsoft Windows printer driver configuration (Actual Printed Font) to a  "
                             "ZORV Security Printing Solution. "));
    // With no support settings saved in this test, the note ends with the manual wording.
    EXPECT_TRUE(sec.text(QStringLiteral("lblNote")).endsWith(
        QStringLiteral("please contact ZORV Technical Support at the number in your manual, "
                       "or email the address in your manual")));
    const ReportItem *micro = sec.item(QStringLiteral("Label1_6"));
    ASSERT_NE(micro, nullptr);
    EXPECT_EQ(micro->font.family, QStringLiteral("ZORV Micro 1pt"));
    EXPECT_EQ(micro->font.points, 1.5);
    EXPECT_EQ(micro->place, QRect(7200, 11520, 3495, 255));
    EXPECT_TRUE(sec.item(QStringLiteral("Label1_9"))->align & Qt::AlignHCenter);
    EXPECT_EQ(sec.item(QStringLiteral("Image1"))->place, QRect(1440, 7560, 5655, 6135));
    EXPECT_TRUE(QFile::exists(sec.item(QStringLiteral("Image1"))->picturePath));

    const ReportForm bar = BarcodePrintPage(tc.ctx);
    EXPECT_EQ(bar.text(QStringLiteral("Label2")), QStringLiteral("ZORV Barcode Collection"));
    EXPECT_EQ(bar.item(QStringLiteral("Label3"))->place, QRect(3840, 1680, 3855, 375));
    EXPECT_EQ(bar.text(QStringLiteral("lblHeading_2")), QStringLiteral("Actual Printed Barcode"));
    const ReportItem *postnet = bar.item(QStringLiteral("Label1_8"));
    ASSERT_NE(postnet, nullptr);
    EXPECT_EQ(postnet->font.family, QStringLiteral("ZORV POSTNET Rev"));
    EXPECT_EQ(postnet->text, QStringLiteral("12345"));
    EXPECT_EQ(postnet->place, QRect(7800, 13560, 2655, 495));
    // The barcode page has no Label1_9, so item returns null for it.
    EXPECT_EQ(bar.item(QStringLiteral("Label1_9")), nullptr);
    EXPECT_TRUE(bar.text(QStringLiteral("lblNote")).contains(
        QStringLiteral("were properly installed into the PCL 5e printer driver, the barcodes in the       two columns")));
}

TEST_F(FontDemoTest, PrintingTwiceGivesTheSamePage)
{
    // Two separately built pages render to equal images, so building a page leaves nothing behind
    // that changes the next one.
    const QImage first = BarcodePrintPage(tc.ctx).toImage(96);
    const QImage second = BarcodePrintPage(tc.ctx).toImage(96);
    EXPECT_EQ(first, second);
    // The reference picture is drawn into its place.
    EXPECT_TRUE(inkIn(first, QRect(88, 512, 385, 424)));
    const QString out = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!out.isEmpty()) {
        first.save(out + QStringLiteral("/barcode_page.png"));
        SecFontPrintPage(tc.ctx).toImage(96).save(out + QStringLiteral("/security_page.png"));
    }
    // Each print adds one page to the test page printer's file, so two calls give two pages.
    ASSERT_TRUE(PrintBarcodeFontDemo(tc.ctx));
    ASSERT_TRUE(PrintBarcodeFontDemo(tc.ctx));
    EXPECT_EQ(tc.pagePrinter->pages(), 2);
    EXPECT_TRUE(squeezed(pdfText(tc.pagePrinter->path())).contains(QStringLiteral("Facsimile Barcode Image")));
}

// A page printer that counts its calls and always fails with the error "offline".
class FailingPagePrinter : public IPagePrinter {
public:
    bool printPage(const QString &, const QString &, const DrawFn &, QString *error) override
    {
        // The count lets a test tell a print that reached the printer from one refused before it.
        ++calls;
        *error = QStringLiteral("offline");
        return false;
    }
    int calls = 0;
};

TEST_F(FontDemoTest, FailuresAreReported)
{
    FailingPagePrinter failing;
    tc.ctx.platform.pagePrinter = &failing;
    // The failure is returned as false after exactly one attempt.
    EXPECT_FALSE(PrintSecurityFontDemo(tc.ctx));
    EXPECT_EQ(failing.calls, 1);
    // With the selected index past the two printers, the barcode demo fails before calling the
    // page printer, so the count stays at 1.
    tc.state().PrinterIndex = 5;  // no such printer
    EXPECT_FALSE(PrintBarcodeFontDemo(tc.ctx));
    EXPECT_EQ(failing.calls, 1);
    // Neither failure opens a dialog.
    EXPECT_TRUE(tc.dialogs.log.isEmpty());
}

} // namespace
