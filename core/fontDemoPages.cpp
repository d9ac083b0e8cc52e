/*
 * Builds the two font test pages and sends them to the selected printer. Each page function fills
 * a PageLayout with its title, joined text pieces, headings, picture path and column positions.
 * buildPage turns that layout and a table of Sample rows into a ReportForm of labels and one
 * picture. The note ends with support contact details read from the settings store's deployment
 * section.
 */
#include "fontDemoPages.h"

#include "appstate.h"
#include "modOutput.h"
#include "settingsstore.h"

namespace {

// Texts of the pages, piece by piece as they are joined.
const char *const secInfo[] = {
    "This document displays how the ZORV Security Font Collection should appear when printed ",
    "through Microsoft Windows (Facsimile Font Image) and how they actually print ",
    "through your Microsoft Windows printer driver configuration (Actual Printed Font) to a  ",
    "ZORV Security Printing Solution. ",
};
// The pieces are joined with no separator, so each carries its own trailing spaces. contact() then
// appends the support phone and email to complete the note.
const char *const secNote[] = {
    "Compare the fonts printed in the Facsimile Font Image column of this page to the fonts      ",
    "printed in the Actual Printed Font column. If the Windows support files (PCM) were properly ",
    "installed into the PCL 5e printer driver, the fonts in the two columns should ",
    "match. If the fonts in both columns do not match (fonts in the Actual Printed Fonts column      ",
    "not printed correctly or missing from this page), review the Windows Support File installation ",
    "steps in the user documentation. If further assistance is needed, please contact ZORV ",
    "Technical Support at ",
};
const char *const barInfo[] = {
    "This document displays how the ZORV Barcode Collection should appear when printed ",
    "through Microsoft Windows (Facsimile Barcode Image) and how they actually print through ",
    "your Microsoft Windows printer driver configuration (Actual Printed Barcode) to a ZORV ",
    "Security Printing Solution. ",
};
const char *const barNote[] = {
    "Compare the barcodes printed in the Facsimile Barcode Image column of this page to the ",
    "barcodes printed in the Actual Printed Barcode column. If the Windows support files (PCM)      ",
    "were properly installed into the PCL 5e printer driver, the barcodes in the       ",
    "two columns should match. If the barcodes in both columns do not match (barcodes in the    ",
    "Actual Printed Barcode column not printed correctly or missing from this page), review the  ",
    "Windows Support File installation steps in the user documentation. If further assistance is     ",
    "needed, please contact ZORV Technical Support at ",
};

// Concatenates the pieces in order as Latin-1 text; N is deduced from the array, so adding a piece
// needs no count to change.
template <size_t N>
QString joined(const char *const (&pieces)[N])
{
    QString out;
    for (const char *p : pieces)
        out += QLatin1String(p);
    return out;
}

// One row of the sample column: the face to print in, its point size, the text, and the label's
// top, width and height. The left edge comes from the page layout.
struct Sample {
    const char *face;
    qreal points;
    const char *text;
    int top, width, height;
};

// Rows run down the page with rising tops; only the last row's face matches the name buildPage
// centres.
const Sample securitySamples[] = {
    {"ZORV E-13B", 12, "1234567890", 7580, 2175, 255},
    {"ZORV CMC7", 12, "1234567890", 8430, 2175, 255},
    {"ZORV QKN", 20.25, "01234567890", 8850, 3135, 495},
    {"ZORV WTD", 18, "1234567890", 9480, 3015, 375},
    {"ZORV PHR", 26.25, "1234567890", 10080, 2895, 615},
    {"ZORV HELV UpsideDown", 12, "1234567890", 10800, 2775, 495},
    {"ZORV Micro 1pt", 1.5, "1234567890abcdefgh! 1234567890abcdefgh! 1234567890abcdefgh!", 11520, 3495, 255},
    {"ZORV OCR-A", 12, "1234567890ABCD", 11910, 2415, 495},
    {"ZORV OCR-B", 12, "1234567890ABCD", 12510, 2415, 375},
    {"ZORV Security", 26.25, "1234567890", 13080, 3255, 615},
};

const Sample barcodeSamples[] = {
    {"ZORV UPC-A", 13.5, "012345678901", 8280, 1815, 375},
    {"ZORV UPC-E", 13.5, "012345678901", 8980, 1815, 375},
    {"ZORV EAN-8", 13.5, "012345678901", 9740, 1815, 375},
    {"ZORV EAN-13", 13.5, "012345678901", 10460, 1815, 375},
    {"ZORV BC2of5", 13.5, "012345678901", 11160, 2535, 375},
    {"ZORV BC3of9", 13.5, "012345678901", 11760, 2655, 375},
    {"ZORV BC128", 13.5, "012345678901", 12380, 1815, 375},
    {"ZORV POSTNET", 12, "12345", 12960, 2655, 495},
    {"ZORV POSTNET Rev", 12, "12345", 13560, 2655, 495},
};

// The rule of 58 equals signs is drawn under the subtitle in the layout's rule font.
const QString RuleText = QString(58, QLatin1Char('='));
const ReportFont DefaultFont{QStringLiteral("MS Sans Serif"), 8.25, false, false};

// Holds what differs between the two pages; the fixed positions of the title, subtitle, rule and
// texts live in buildPage.
struct PageLayout {
    QString title;
    int subtitleLeft;
    ReportFont ruleFont;
    int textWidth;
    QString info, note;
    QStringList headings;
    ReportFont headingFont;
    // Left edges of the three headings, in the same order as headings; buildPage reads exactly
    // three.
    int headingLefts[3];
    int headingTop;
    QString picture;
    QRect picturePlace;
    int sampleLeft;
};

// Lays out the title, subtitle, rule, info, note, three headings and the facsimile picture, then
// one label per sample. samples must point to count rows. Example: the first security row becomes
// Label1_0 at left 7200, top 7580, 2175 wide and 255 high.
ReportForm buildPage(const PageLayout &l, const Sample *samples, int count)
{
    ReportForm page(12240, 15840);
    page.caption = l.title;
    page.addLabel(QStringLiteral("Label2"), QRect(3000, 1080, 5415, 375), l.title, ArialFont(14.25, true),
                  Qt::AlignHCenter | Qt::AlignTop);
    page.addLabel(QStringLiteral("Label3"), QRect(l.subtitleLeft, 1680, 3855, 375),
                  QStringLiteral("Microsoft Windows Test Page"), ArialFont(12, true), Qt::AlignHCenter | Qt::AlignTop);
    page.addLabel(QStringLiteral("Label4"), QRect(1800, 2400, 7575, 255), RuleText, l.ruleFont,
                  Qt::AlignHCenter | Qt::AlignTop);
    // Form_Load: the two texts and their font.
    page.addLabel(QStringLiteral("lblInfo"), QRect(1440, 3120, l.textWidth, 1215), l.info, ArialFont(11));
    page.addLabel(QStringLiteral("lblNote"), QRect(1440, 4440, l.textWidth, 2415), l.note, ArialFont(11));
    const int headingWidths[3] = {2100, 3400, 3600};
    // headings must hold at least three texts, since at() is called for indexes 0 to 2. Wrapping
    // is turned off for each heading.
    for (int i = 0; i < 3; ++i) {
        ReportItem &h = page.addLabel(QStringLiteral("lblHeading_%1").arg(i),
                                      QRect(l.headingLefts[i], l.headingTop, headingWidths[i], 315), l.headings.at(i),
                                      l.headingFont);
        h.wordWrap = false;
    }
    page.addPicture(QStringLiteral("Image1"), l.picturePlace, l.picture);
    for (int k = 0; k < count; ++k) {
        const Sample &s = samples[k];
        // Only a row whose face equals this name exactly is centred; every other row is
        // left-aligned.
        const bool centred = QLatin1String(s.face) == QLatin1String("ZORV Security");
        ReportItem &it = page.addLabel(QStringLiteral("Label1_%1").arg(k),
                                       QRect(l.sampleLeft, s.top, s.width, s.height), QLatin1String(s.text),
                                       {QLatin1String(s.face), s.points, false, false},
                                       centred ? (Qt::AlignHCenter | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignTop));
        it.wordWrap = false;
    }
    return page;
}

// The tail of both notes; with neither setting present it reads the phone fallback, ", or email ",
// then the email fallback.
QString contact(AppContext &ctx) { return SupportPhone(ctx) + QStringLiteral(", or email ") + SupportEmail(ctx); }

// Returns false when no printer is selected. Otherwise it returns true when the page prints, or
// when printing fails but leaves the error text empty.
bool printPage(AppContext &ctx, const ReportForm &page)
{
    const QString printer = SetSelectedPrinter(ctx);
    if (printer.isEmpty())
        return false;
    QString error;
    // A page not begun as the program ends is no failure to tell.
    return PrintReportForm(ctx, printer, page, &error) || error.isEmpty();
}

} // namespace

// The third argument is the default handed to the settings store's get.
QString SupportPhone(AppContext &ctx)
{
    return ctx.platform.settings->get(DeploymentSection, QStringLiteral("SupportPhone"),
                                      QStringLiteral("the number in your manual"));
}

QString SupportEmail(AppContext &ctx)
{
    return ctx.platform.settings->get(DeploymentSection, QStringLiteral("SupportEmail"),
                                      QStringLiteral("the address in your manual"));
}

// The security-font page: its layout values plus the ten rows of securitySamples.
ReportForm SecFontPrintPage(AppContext &ctx)
{
    PageLayout l;
    l.title = QStringLiteral("ZORV Security Font Collection");
    l.subtitleLeft = 3720;
    l.ruleFont = DefaultFont;
    l.textWidth = 9255;
    l.info = joined(secInfo);
    l.note = joined(secNote) + contact(ctx);
    l.headings = {QStringLiteral("Font Name"), QStringLiteral("Facsimile Font Image"),
                  QStringLiteral("Actual Printed Font")};
    l.headingFont = {QStringLiteral("MS Sans Serif"), 12, true, true};
    l.headingLefts[0] = 1560;
    l.headingLefts[1] = 3720;
    l.headingLefts[2] = 7200;
    l.headingTop = 7080;
    // AppDataDir is appended to with no separator, so it must already end with one.
    l.picture = ctx.state.AppDataDir + QStringLiteral("SecFontFacsimile.png");
    l.picturePlace = QRect(1440, 7560, 5655, 6135);
    l.sampleLeft = 7200;
    return buildPage(l, securitySamples, int(std::size(securitySamples)));
}

// The same scheme with the nine barcode rows; its heading font comes from ArialFont rather than a
// literal ReportFont.
ReportForm BarcodePrintPage(AppContext &ctx)
{
    PageLayout l;
    l.title = QStringLiteral("ZORV Barcode Collection");
    l.subtitleLeft = 3840;
    l.ruleFont = DefaultFont;
    l.textWidth = 9135;
    l.info = joined(barInfo);
    l.note = joined(barNote) + contact(ctx);
    l.headings = {QStringLiteral("Barcode Name"), QStringLiteral("Facsimile Barcode Image"),
                  QStringLiteral("Actual Printed Barcode")};
    l.headingFont = ArialFont(12, true, true);
    l.headingLefts[0] = 1440;
    l.headingLefts[1] = 3840;
    l.headingLefts[2] = 7320;
    l.headingTop = 7200;
    l.picture = ctx.state.AppDataDir + QStringLiteral("BarcodeFacsimile.png");
    l.picturePlace = QRect(1320, 7680, 5775, 6360);
    l.sampleLeft = 7800;
    return buildPage(l, barcodeSamples, int(std::size(barcodeSamples)));
}

bool PrintSecurityFontDemo(AppContext &ctx) { return printPage(ctx, SecFontPrintPage(ctx)); }

bool PrintBarcodeFontDemo(AppContext &ctx) { return printPage(ctx, BarcodePrintPage(ctx)); }
