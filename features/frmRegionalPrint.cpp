/*
 * Lays out the regional options report in twips: a heading, two rows of caption and value, a box
 * of information and a footer. Only the two value labels are filled here. ReportInfoText builds
 * the information text through the shared SettingsReportInfoText helper.
 */
#include "frmRegionalPrint.h"

#include "ReportForm.h"

#include <QImage>

QString frmRegionalPrint::ReportInfoText()
{
    return SettingsReportInfoText(QStringLiteral("Regional Options"), QStringLiteral("Regional Options"));
}

void frmRegionalPrint::Form_Load(ReportForm &form, const QString &currencySymbol, const QString &decimalSymbol)
{
    form.addLine(QStringLiteral("Line1_0"), 720, 360, 11160, 360, 4);
    // The picture box of this page holds no logo.
    form.addPicture(QStringLiteral("Image2"), QRect(840, 600, 3555, 1290), QImage());
    form.addLabel(QStringLiteral("Label1"), QRect(4920, 1080, 6255, 495),
                  QStringLiteral("Printer Utility Regional Options"), ArialFont(18));
    form.addLabel(QStringLiteral("lblHeadingUser_1"), QRect(840, 2280, 2655, 375), QStringLiteral("Currency Symbol:"),
                  ArialFont(12, true));
    form.addLabel(QStringLiteral("lblCurrencySymbol"), QRect(4200, 2280, 3855, 375), currencySymbol, ArialFont(12));
    form.addLabel(QStringLiteral("lblHeadingUser_0"), QRect(840, 2880, 2655, 375), QStringLiteral("Decimal Symbol:"),
                  ArialFont(12, true));
    form.addLabel(QStringLiteral("lblDecimalSymbol"), QRect(4200, 2880, 3855, 375), decimalSymbol, ArialFont(12));
    // The box's top edge at 3720 runs through the heading below it, which spans 3600 to 3885.
    form.addBox(QStringLiteral("Shape1"), QRect(600, 3720, 10455, 3015));
    ReportItem &heading = form.addLabel(QStringLiteral("Label2"), QRect(960, 3600, 2460, 285),
                                        QStringLiteral("Important Information"), ArialFont(12, true));
    // Because the heading is opaque, its background hides the part of the box edge behind its
    // text.
    heading.opaque = true;
    heading.wordWrap = false;
    form.addLabel(QStringLiteral("lblInfo"), QRect(960, 4200, 9495, 2295), QString(), ArialFont(9.75));
    form.addLabel(QStringLiteral("lblFileName"), QRect(480, 7320, 9135, 375), QString(), ArialFont(9.75));
    // Right-aligned with no wrapping, so the date stays on one line and ends at the page's right
    // margin at 11055.
    form.addLabel(QStringLiteral("lblDateTime"), QRect(9000, 7320, 2055, 255), QString(), ArialFont(9.75),
                  Qt::AlignRight | Qt::AlignTop)
        .wordWrap = false;
    // The closing rule at 7680 is the last element on a page 8310 twips high.
    form.addLine(QStringLiteral("Line1_1"), 480, 7680, 11040, 7680, 4);
}
