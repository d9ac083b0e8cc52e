#include "frmPatternProcessorPrint.h"

#include "faces.h"
#include "ReportForm.h"

#include <cmath>
#include <QFontMetricsF>
#include <QImage>

namespace {
const ReportFont ListFont{QStringLiteral("Courier New"), 8.25};
}

QRect frmPatternProcessorPrint::ListArea() { return QRect(600, 3120, 10455, 8415); }

int frmPatternProcessorPrint::ListAreaLines()
{
    // Measured on a device of 1440 dots per inch, where a dot is a twip; the page renderer
    // scales its fonts so that they keep these sizes on any device.
    static const int lines = [] {
        QImage twipDevice(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(1440 / 0.0254);
        twipDevice.setDotsPerMeterX(dpm);
        twipDevice.setDotsPerMeterY(dpm);
        const QFontMetricsF metrics(FaceFont(ListFont.family, ListFont.points), &twipDevice);
        return std::max(1, int(std::floor(ListArea().height() / std::max<qreal>(1.0, metrics.lineSpacing()))));
    }();
    return lines;
}

void frmPatternProcessorPrint::Form_Load(ReportForm &form, const AppState &s, bool enabled,
                                         const pattern::PatternList &items)
{
    using namespace pattern;
    form.addStandardFrame(s, ReportTitle, QRect(4560, 1080, 6615, 495));
    // This page's own places of the shared parts; the frame's top edge runs under its label and
    // its bottom below the information text.
    form.item(QStringLiteral("Line1_0"))->line = QLine(600, 360, 11040, 360);
    form.item(QStringLiteral("Image2"))->place = QRect(720, 600, 3555, 1290);
    form.item(QStringLiteral("Shape1"))->place = QRect(600, 11880, 10455, 1935);
    form.item(QStringLiteral("Label2"))->place.moveTopLeft(QPoint(960, 11640));
    form.item(QStringLiteral("lblInfo"))->place = QRect(1200, 12120, 9495, 1695);
    form.item(QStringLiteral("lblFileName"))->place = QRect(240, 14640, 8295, 375);
    form.item(QStringLiteral("lblDateTime"))->place = QRect(8640, 14640, 2535, 255);

    form.addLabel(QStringLiteral("Label3"), QRect(600, 2160, 1035, 375), QStringLiteral("Status:"),
                  ArialFont(12, true));
    form.addLabel(QStringLiteral("lblStatus"), QRect(1680, 2160, 4095, 375), StatusText(enabled), ArialFont(12));
    form.addLine(QStringLiteral("Line2"), 720, 2520, 11280, 2520);
    form.addLabel(QStringLiteral("Label4"), QRect(600, 2640, 435, 375), QStringLiteral("ID"), ArialFont(12, true));
    form.addLabel(QStringLiteral("lblHeadingUser"), QRect(1080, 2640, 6135, 375),
                  QStringLiteral("Regular Expression and Substitution Pattern"), ArialFont(12, true));
    form.addLabel(QStringLiteral("txtList"), ListArea(), ReportListPage(items, ListAreaLines()), ListFont).wordWrap =
        false;
}
