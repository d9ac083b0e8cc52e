/*
 * Builds one page as a list of named elements placed in twips and draws it with a single QPainter
 * routine, so a printed page and an image come from the same drawing code. The add methods append
 * to a deque and return a reference the caller may keep adjusting. addStandardFrame lays out the
 * parts shared by settings reports, and setText later fills their empty labels by name. render
 * maps twips onto the device's width; toImage and PrintReportForm both go through it. The free
 * functions build the texts reports print: date and time, information paragraphs, masked secrets
 * and label captions.
 */
#include "ReportForm.h"

#include "appstate.h"
#include "ending.h"
#include "faces.h"
#include "modOutput.h"
#include "pageprinter.h"

#include <QFont>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

ReportItem &ReportForm::addItem(ReportItem::Kind kind, const QString &name)
{
    // Appending to a std::deque never moves existing elements, which is what lets every add method
    // hand back a reference that stays valid as more elements are added.
    ReportItem &it = m_items.emplace_back();
    it.kind = kind;
    it.name = name;
    return it;
}

ReportItem &ReportForm::addLabel(const QString &name, const QRect &place, const QString &text, const ReportFont &font,
                                 Qt::Alignment align)
{
    ReportItem &it = addItem(ReportItem::Kind::Label, name);
    it.place = place;
    it.text = text;
    it.font = font;
    it.align = align;
    return it;
}

ReportItem &ReportForm::addLine(const QString &name, int x1, int y1, int x2, int y2, int penPixels)
{
    ReportItem &it = addItem(ReportItem::Kind::Line, name);
    it.line = QLine(x1, y1, x2, y2);
    it.penPixels = penPixels;
    return it;
}

ReportItem &ReportForm::addBox(const QString &name, const QRect &place, int penPixels)
{
    ReportItem &it = addItem(ReportItem::Kind::Box, name);
    it.place = place;
    it.penPixels = penPixels;
    return it;
}

ReportItem &ReportForm::addPicture(const QString &name, const QRect &place, const QString &path)
{
    ReportItem &it = addItem(ReportItem::Kind::Picture, name);
    it.place = place;
    it.picturePath = path;
    return it;
}

ReportItem &ReportForm::addPicture(const QString &name, const QRect &place, const QImage &image)
{
    ReportItem &it = addItem(ReportItem::Kind::Picture, name);
    it.place = place;
    it.picture = image;
    return it;
}

// Elements are drawn in the order they are added, so a later element paints over an earlier one;
// the heading below depends on coming after the box.
void ReportForm::addStandardFrame(const AppState &s, const QString &title, const QRect &titlePlace)
{
    addLine(QStringLiteral("Line1_0"), 720, 360, 11160, 360, 4);
    addPicture(QStringLiteral("Image2"), QRect(720, 600, 3555, 1275), ReportLogoPath(s));
    addLabel(QStringLiteral("Label1"), titlePlace, title, ArialFont(18));
    addBox(QStringLiteral("Shape1"), QRect(720, 10440, 10455, 3015));
    // The heading spans y 10320 to 10605 and so crosses the box's top edge at 10440; being opaque,
    // it paints white over that stretch of the border.
    ReportItem &heading = addLabel(QStringLiteral("Label2"), QRect(1080, 10320, 2460, 285),
                                   QStringLiteral("Important Information"), ArialFont(12, true));
    heading.opaque = true;
    heading.wordWrap = false;
    // These three labels start empty; render skips empty labels, so they show nothing until
    // setText fills them.
    addLabel(QStringLiteral("lblInfo"), QRect(1320, 10920, 9495, 2295), QString(), ArialFont(9.75));
    addLabel(QStringLiteral("lblFileName"), QRect(600, 14640, 9135, 375), QString(), ArialFont(9.75));
    // The returned reference allows this label to be adjusted in the same statement.
    addLabel(QStringLiteral("lblDateTime"), QRect(9120, 14640, 2055, 255), QString(), ArialFont(9.75),
             Qt::AlignRight | Qt::AlignTop)
        .wordWrap = false;
    addLine(QStringLiteral("Line1_1"), 600, 15000, 11160, 15000, 4);
}

ReportItem *ReportForm::item(const QString &name)
{
    // A linear search; when several elements share a name, only the first one added is found.
    for (ReportItem &it : m_items)
        if (it.name == name)
            return &it;
    return nullptr;
}

const ReportItem *ReportForm::item(const QString &name) const
{
    for (const ReportItem &it : m_items)
        if (it.name == name)
            return &it;
    return nullptr;
}

bool ReportForm::setText(const QString &name, const QString &text)
{
    ReportItem *it = item(name);
    // Only a Label takes text, so a name that belongs to a line, box or picture returns false and
    // leaves that element unchanged.
    if (!it || it->kind != ReportItem::Kind::Label)
        return false;
    it->text = text;
    return true;
}

QString ReportForm::text(const QString &name) const
{
    const ReportItem *it = item(name);
    // For an element that is not a Label this is its text field, which no add method sets, so it
    // is empty.
    return it ? it->text : QString();
}

void ReportForm::render(QPainter &painter) const
{
    QPaintDevice *dev = painter.device();
    // An empty or zero-sized form, or a painter with no device, draws nothing.
    if (!dev || m_width <= 0 || m_height <= 0)
        return;
    // Device pixels per twip, from the page width; fonts follow the same scale.
    const qreal scale = qreal(dev->width()) / m_width;
    // Example: toImage at 96 dpi gives 816 pixels for 12240 twips, so scale is 816 / 12240, about
    // 0.0667, and fontScale is 0.0667 * 1440 / 96 = 1.0, which leaves point sizes unchanged. On a
    // device whose logical dpi does not match its pixel width, fontScale corrects the size. qMax
    // guards against a zero dpi.
    const qreal fontScale = scale * 1440.0 / qMax(1, dev->logicalDpiY());
    auto px = [scale](int twips) { return twips * scale; };
    auto rect = [&](const QRect &r) { return QRectF(px(r.x()), px(r.y()), px(r.width()), px(r.height())); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillRect(QRectF(0, 0, px(m_width), px(m_height)), Qt::white);

    for (const ReportItem &it : m_items) {
        switch (it.kind) {
        case ReportItem::Kind::Line:
        case ReportItem::Kind::Box: {
            QPen pen(Qt::black);
            // A screen pixel counts as 15 twips: penPixels 4 is 60 twips, which is 4 device pixels
            // at the 96 dpi scale. A line is never thinner than one device pixel.
            pen.setWidthF(qMax<qreal>(1.0, px(15 * it.penPixels)));
            // Flat caps keep a line from reaching past its given end points.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (it.kind == ReportItem::Kind::Line)
                painter.drawLine(QPointF(px(it.line.x1()), px(it.line.y1())),
                                 QPointF(px(it.line.x2()), px(it.line.y2())));
            else
                painter.drawRect(rect(it.place));
            break;
        }
        case ReportItem::Kind::Picture: {
            // An in-memory image takes priority. Otherwise the file is read again on every render,
            // and a file that fails to load leaves the place blank.
            QImage img = it.picture;
            if (img.isNull() && !it.picturePath.isEmpty())
                img.load(it.picturePath);
            if (!img.isNull())
                painter.drawImage(rect(it.place), img);
            break;
        }
        case ReportItem::Kind::Label: {
            // Empty text draws nothing, not even an opaque label's white background.
            if (it.text.isEmpty())
                break;
            QFont font =
                FaceFont(it.font.family, qMax<qreal>(0.1, it.font.points * fontScale), it.font.bold, it.font.underline);
            font.setItalic(it.font.italic);
            painter.setFont(font);
            QString text = it.text;
            // CR LF must be replaced before a lone CR; in the other order, each CR LF would become
            // two line breaks.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // Text is not cut at the box: a substitute font may need a little more room than the design's.
            const int flags = int(it.align) | int(Qt::TextDontClip) | (it.wordWrap ? int(Qt::TextWordWrap) : 0);
            const QRectF box = rect(it.place);
            if (it.opaque) {
                // The text is measured in a box that starts at the label and is as wide as the
                // page, using only the alignment flags. This sizes the white fill to the text
                // itself, ignoring the label's width and its wordWrap setting.
                const QRectF used =
                    painter.boundingRect(QRectF(box.topLeft(), QSizeF(px(m_width), box.height())), int(it.align), text);
                painter.fillRect(used, Qt::white);
                painter.setPen(Qt::black);
                painter.drawText(used, int(it.align), text);
            } else {
                painter.setPen(Qt::black);
                painter.drawText(box, flags, text);
            }
            break;
        }
        }
    }
    painter.restore();
}

QImage ReportForm::toImage(int dpi) const
{
    // Integer twips-to-pixels conversion: a 12240 by 15840 twip page at 96 dpi gives an 816 by
    // 1056 image. qMax keeps each side at least one pixel.
    QImage img(qMax(1, m_width * dpi / 1440), qMax(1, m_height * dpi / 1440), QImage::Format_ARGB32);
    // 96 dpi is about 3780 dots per metre. Storing this lets the image report its own dpi, which
    // render uses for fontScale.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    render(p);
    // Painting ends before the image is returned.
    p.end();
    return img;
}

QString ReportDateTimeText(const QDateTime &when)
{
    const QLocale loc = QLocale::system();
    // The locale's short forms, the time with its seconds.
    QString timeFormat = loc.timeFormat(QLocale::ShortFormat);
    // When the short time format shows no seconds, ":ss" goes after its last 'm'; for example,
    // "h:mm AP" becomes "h:mm:ss AP". A format with no 'm' is left as it is.
    if (!timeFormat.contains(QLatin1Char('s'))) {
        const qsizetype m = timeFormat.lastIndexOf(QLatin1Char('m'));
        if (m >= 0)
            timeFormat.insert(m + 1, QStringLiteral(":ss"));
    }
    return loc.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') + loc.toString(when.time(), timeFormat);
}

// Two CR LF pairs give a blank line between paragraphs once render turns them into line breaks.
QString JoinReportParagraphs(const QStringList &paragraphs) { return paragraphs.join(QStringLiteral("\r\n\r\n")); }

QString ReportAdminPasswordNote()
{
    return QStringLiteral("Important:  The ADMIN password entered on the main window of the ZORV Printer Utility "
                          "MUST match the current ADMIN password set within the ZORV Printer.  If "
                          "the password does not match, the options will not be updated.");
}

QString SettingsReportInfoText(const QString &options, const QString &window)
{
    return JoinReportParagraphs({
        QStringLiteral("The %1 printed were generated from the current settings "
                       "loaded into the ZORV Printer Utility, not from within a ZORV Printer.  ")
            .arg(options),
        QStringLiteral("To update the %1 within a ZORV Printer, click the "
                       "Update Printer button located on the ZORV Printer Utility %2 window.  ")
            .arg(options, window),
        ReportAdminPasswordNote(),
    });
}

void AddReportRows(ReportForm &form, const QList<ReportRow> &rows, int top)
{
    int y = top;
    int n = 0;
    for (const ReportRow &r : rows) {
        // Headings are numbered lblHeading_0, lblHeading_1 and so on in row order. The value label
        // takes the caller's name so it can be found later. With the default top, rows sit at y
        // 3600, 4320, 5040 and so on.
        form.addLabel(QStringLiteral("lblHeading_%1").arg(n++), QRect(960, y, 3135, 375), r.heading,
                      ArialFont(12, true));
        form.addLabel(r.valueName, QRect(4320, y, 6135, 375), r.value, ArialFont(12));
        y += 720;
    }
}

// One star per UTF-16 unit, so a character outside the Basic Multilingual Plane shows as two
// stars.
QString MaskSecret(const QString &text) { return QString(text.size(), QLatin1Char('*')); }

QString MaskUnlessIdle(const QString &text, const QString &idleText)
{
    if (text.isEmpty() || text == idleText)
        return text;
    return MaskSecret(text);
}

// Example: "Save && E&xit" becomes "Save & Exit"; a trailing single "&" is dropped.
QString LabelCaptionText(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

// Plain concatenation with no separator added, so the path is whole only when AppDataDir ends in
// one.
QString ReportLogoPath(const AppState &s) { return s.AppDataDir + QStringLiteral("ReportLogo.png"); }

bool PrintReportForm(AppContext &ctx, const QString &printerName, const ReportForm &form, QString *error)
{
    if (ProgramEnding()) {
        // The error is cleared so that callers which report only a non-empty error, like the print
        // command, stay silent.
        if (error)
            error->clear();
        return false;
    }
    if (!ctx.platform.pagePrinter) {
        if (error)
            *error = QStringLiteral("no page printer is available");
        return false;
    }
    // An uncaptioned form prints under OutputDocumentName.
    const QString doc = form.caption.isEmpty() ? OutputDocumentName : form.caption;
    QString why;
    const bool ok = ctx.platform.pagePrinter->printPage(
        printerName, doc, [&form](QPainter &p) { form.render(p); }, &why);
    if (!ok && error)
        *error = why.isEmpty() ? QStringLiteral("the page could not be printed") : why;
    return ok;
}
