#pragma once
#include <deque>
#include <QDateTime>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>

struct AppContext;
struct AppState;
class QPainter;

// A font of a page element: face name and size in points.
struct ReportFont {
    QString family = QStringLiteral("Arial");
    qreal points = 9.75;
    bool bold = false;
    bool underline = false;
    bool italic = false;
};
inline ReportFont ArialFont(qreal points, bool bold = false, bool underline = false)
{
    return {QStringLiteral("Arial"), points, bold, underline};
}

// One element of a page. Places are in twips from the page's top left corner.
struct ReportItem {
    enum class Kind { Label, Line, Box, Picture };
    Kind kind = Kind::Label;
    QString name;       // as the form names it ("lblFileName", "Label1_3", ...)
    QRect place;        // Label, Box, Picture: left, top, width, height
    QLine line;         // Line: from, to
    int penPixels = 1;  // Line and Box: width in screen pixels (15 twips each)
    // Label
    QString text;  // CR LF or LF break lines
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    bool opaque = false;  // white background behind the text, sized to the text
    // Picture: drawn stretched into place; a missing picture leaves its place empty.
    QString picturePath;
    QImage picture;
};

// A page-sized form built in twips and drawn by one renderer onto a printer, PDF or image.
class ReportForm {
public:
    explicit ReportForm(int widthTwips = 12240, int heightTwips = 15840) : m_width(widthTwips), m_height(heightTwips) {}

    QString caption;  // document name of the print job

    // Each returns the new element, which stays valid while the form lives.
    ReportItem &addLabel(const QString &name, const QRect &place, const QString &text, const ReportFont &font,
                         Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
    ReportItem &addLine(const QString &name, int x1, int y1, int x2, int y2, int penPixels = 1);
    ReportItem &addBox(const QString &name, const QRect &place, int penPixels = 1);
    ReportItem &addPicture(const QString &name, const QRect &place, const QString &path);
    ReportItem &addPicture(const QString &name, const QRect &place, const QImage &image);

    // The parts every settings report shares, at the usual places (a window may move them after):
    // rules at y 360 and 15000, the logo, the "Important Information" frame with lblInfo, and
    // lblFileName / lblDateTime at the bottom.
    void addStandardFrame(const AppState &s, const QString &title,
                          const QRect &titlePlace = QRect(4920, 1080, 6255, 495));

    ReportItem *item(const QString &name);
    const ReportItem *item(const QString &name) const;
    // Sets a label's text; false when the form has no such element.
    bool setText(const QString &name, const QString &text);
    QString text(const QString &name) const;
    const std::deque<ReportItem> &items() const { return m_items; }
    int widthTwips() const { return m_width; }
    int heightTwips() const { return m_height; }

    // Draws the page on the painter's device, the form's width mapped onto the device's width.
    void render(QPainter &painter) const;
    // The page as a picture (screenshots, previews).
    QImage toImage(int dpi = 96) const;

private:
    ReportItem &addItem(ReportItem::Kind kind, const QString &name);

    int m_width, m_height;
    std::deque<ReportItem> m_items;
};

// Date and time as the reports print them.
QString ReportDateTimeText(const QDateTime &when);
// Paragraphs of an "Important Information" text, joined by CR LF CR LF.
QString JoinReportParagraphs(const QStringList &paragraphs);
// The last paragraph of the settings reports' information text: the ADMIN password must match.
QString ReportAdminPasswordNote();
// The information text of a settings report: the options printed come from the program, the
// window whose "Update Printer" sends them, and the ADMIN password note.
QString SettingsReportInfoText(const QString &options, const QString &window);
// Rows of a settings report: a bold heading ("lblHeading_<n>") and its value label beside it,
// one row every 720 twips from top.
struct ReportRow {
    QString heading;
    QString valueName;
    QString value;
};
void AddReportRows(ReportForm &form, const QList<ReportRow> &rows, int top = 3600);
// One "*" per character (passwords on reports).
QString MaskSecret(const QString &text);
// The text unchanged when it is empty or the idle text, else masked (PINs on reports).
QString MaskUnlessIdle(const QString &text, const QString &idleText);
// A label caption as the form shows it: "&&" is one "&", a single "&" is dropped.
QString LabelCaptionText(const QString &caption);
// The logo of the reports, in the AppData folder.
QString ReportLogoPath(const AppState &s);

// Prints the form as one page on the named printer (that printer only). Returns false and
// sets *error when the page could not be printed. Once the program is ending no page is begun:
// false, with *error empty (nothing to tell).
[[nodiscard]] bool PrintReportForm(AppContext &ctx, const QString &printerName, const ReportForm &form,
                                   QString *error = nullptr);
