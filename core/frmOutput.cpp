#include "frmOutput.h"

#include "ansi.h"

#include <QFontDatabase>
#include <QResizeEvent>
#include <QTextEdit>

frmOutput::frmOutput(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOutput"));
    setWindowTitle(QStringLiteral("ZORV VQ Printer Utility Output"));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMinimizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    resize(7830 / 15, 4590 / 15);
    txtOutput = new QTextEdit(this);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    txtOutput->setReadOnly(true);
    txtOutput->setLineWrapMode(QTextEdit::WidgetWidth);
    txtOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtOutput->setGeometry(rect());
}

QString frmOutput::Readable(const QByteArray &job)
{
    QString out;
    out.reserve(job.size());
    for (const char ch : job) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0x1b)
            out += QStringLiteral("<ESC>");
        else if (c == '\r')
            out += QStringLiteral("<CR>");
        else if (c == '\n')
            out += QStringLiteral("<LF>\n");
        else if (c < 0x20 || c == 0x7f)
            out += QStringLiteral("<%1>").arg(c, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += fromAnsi(QByteArray(1, ch));
    }
    return out;
}

void frmOutput::setJob(const QByteArray &job) { txtOutput->setPlainText(Readable(job)); }

void frmOutput::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    txtOutput->setGeometry(0, 0, event->size().width(), event->size().height());
}
