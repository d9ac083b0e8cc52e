/*
 * Lays out the secure seal report page. It adds the standard frame under the seal title, then
 * moves the logo and the information frame to this page's own places. A table then gives one row
 * per value, and the loop turns each row into a bold heading label and a plain value label. Box
 * texts and the resolution print as they stand; each option prints as a digit.
 */
#include "frmSealPrint.h"

#include "ReportForm.h"

namespace {
constexpr int HeadingX = 960, ValueX = 4320;
}

void frmSealPrint::Form_Load(ReportForm &form, const AppState &s, const seal::SealValues &v)
{
    using namespace seal;
    form.addStandardFrame(s, QStringLiteral("Printer Utility Secure Seal Options"));
    // This page keeps its logo and its "Important Information" frame a little apart from the others.
    form.item(QStringLiteral("Image2"))->place = QRect(840, 600, 3555, 1290);
    form.item(QStringLiteral("Shape1"))->place = QRect(720, 11160, 10455, 3015);
    form.item(QStringLiteral("Label2"))->place.moveTopLeft(QPoint(1080, 11040));
    form.item(QStringLiteral("lblInfo"))->place = QRect(1200, 11640, 9495, 2295);

    // A ticked option prints "1" and a cleared one "0", so the four option rows show digits rather
    // than check marks.
    const auto digit = [](bool ticked) { return ticked ? QStringLiteral("1") : QStringLiteral("0"); };
    struct Row {
        const char *heading;
        int headingTop;
        const char *valueName;
        int valueTop;
        QString value;
    };
    // Each row keeps its own heading top and value top rather than using a fixed step. Some value
    // tops sit slightly above their heading (Payee 2640 against 2700), and the gaps widen from 540
    // to 600 after Resolution.
    const Row rows[] = {
        {"Template Name:", 2160, "lblTemplate", 2160, v.boxes[Template]},
        {"Payee Name:", 2700, "lblPayee", 2640, v.boxes[Payee]},
        {"Value:", 3240, "lblValue", 3240, v.boxes[Value]},
        {"Account No:", 3780, "lblAccountNum", 3720, v.boxes[Account]},
        {"Routing No:", 4320, "lblRouting", 4320, v.boxes[Routing]},
        {"Date:", 4860, "lblDate", 4860, v.boxes[Date]},
        {"Transaction No:", 5400, "lblTransaction", 5400, v.boxes[Transaction]},
        {"Check No:", 5940, "lblCheckNum", 5940, v.boxes[CheckNum]},
        {"X Offset:", 6480, "lblXOffset", 6480, v.boxes[XOffset]},
        {"Y Offset:", 7020, "lblYOffset", 6960, v.boxes[YOffset]},
        {"Resolution:", 7560, "lblResolution", 7560, v.resolution},
        {"Use MetaData Tag:", 8040, "lblMetaData", 8040, digit(v.options[MetaData])},
        {"Use Location:", 8640, "lblLocation", 8640, digit(v.options[Location])},
        {"Company ID:", 9240, "lblComID", 9240, v.boxes[ComID]},
        {"Auto Apply:", 9840, "lblAutoApply", 9840, digit(v.options[AutoApply])},
        {"Display Error:", 10440, "lblDisplayError", 10440, digit(v.options[DisplayError])},
    };
    // k numbers the headings in row order, so the sixteen rows give lblHeadingUser_0 to
    // lblHeadingUser_15. The value labels take the fixed names from the table.
    int k = 0;
    for (const Row &r : rows) {
        form.addLabel(QStringLiteral("lblHeadingUser_%1").arg(k++), QRect(HeadingX, r.headingTop, 3255, 375),
                      QString::fromLatin1(r.heading), ArialFont(12, true));
        // Value labels all start at ValueX and are 6855 wide, so long box texts run to the right
        // of their heading column.
        form.addLabel(QString::fromLatin1(r.valueName), QRect(ValueX, r.valueTop, 6855, 375), r.value, ArialFont(12));
    }
}
