/*
 * Turns a print job's raw bytes into readable text and shows it in a resizable, read-only dialog.
 * byteTexts builds a 256-entry display table once; Readable maps every byte of the job through
 * that table; setJob puts the result into txtOutput. The dialog has no layout, so resizeEvent
 * keeps the text view covering the whole client area.
 */
#include "frmOutput.h"

#include "ansi.h"
#include "faces.h"
#include "twips.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStyle>
#include <array>

namespace {

// How each byte is shown.
const std::array<QString, 256> &byteTexts()
{
    // The lambda fills the table on first use only. In the hex branch, arg pads to two lowercase
    // digits and toUpper then raises them, so 0x8d becomes "<8d>" and then "<8D>"; the brackets
    // are unaffected.
    static const std::array<QString, 256> table = [] {
        static const char *const c0[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
        std::array<QString, 256> t;
        for (int b = 0; b < 256; ++b) {
            if (b < 32)
                t[b] = QLatin1Char('<') + QLatin1String(c0[b]) + QLatin1Char('>');
            else if (b == 0x7f)
                t[b] = QStringLiteral("<DEL>");
            else if (b == 0x81 || b == 0x8d || b == 0x8f || b == 0x90 || b == 0x9d || b == 0xa0 || b == 0xad)
                t[b] = QStringLiteral("<%1>").arg(b, 2, 16, QLatin1Char('0')).toUpper();
            else
                t[b] = fromAnsi(QByteArray(1, char(b)));
        }
        // The LF entry becomes "<LF>" followed by a real newline, so each LF in the job also
        // starts a new line in the view.
        t['\n'] += QLatin1Char('\n');
        return t;
    }();
    return table;
}

} // namespace

frmOutput::frmOutput(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOutput"));
    setWindowTitle(QStringLiteral("ZORV VQ Printer Utility Output"));
    // Sizable, with maximize and close boxes but no minimize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    setWindowIcon(icon);
    resize(ClientPixels(7830, 4590));
    txtOutput = new QPlainTextEdit(this);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    txtOutput->setReadOnly(true);
    txtOutput->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtOutput->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtOutput->setFont(FaceFont(QStringLiteral("Courier New"), 9.75));
    // This sets only the initial size; resizeEvent keeps the view matching the dialog afterwards.
    txtOutput->setGeometry(rect());
}

QString frmOutput::Readable(const QByteArray &job)
{
    const auto &texts = byteTexts();
    QString out;
    // The 25% extra is only an estimate. Bracketed names such as "<ESC>" take five characters for
    // one byte, so control-heavy jobs still grow the string.
    out.reserve(job.size() + job.size() / 4);
    for (const char ch : job)
        out += texts[static_cast<unsigned char>(ch)];
    return out;
}

void frmOutput::setJob(const QByteArray &job) { txtOutput->setPlainText(Readable(job)); }

void frmOutput::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    txtOutput->setGeometry(0, 0, event->size().width(), event->size().height());
}
