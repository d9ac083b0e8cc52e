#include "pageprinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

bool paint(QPrinter &printer, const IPagePrinter::DrawFn &draw, QString *error)
{
    printer.setFullPage(true);
    // A driver refuses margins inside its printable area, and the whole layout with them; the
    // page is Letter all the same, drawn from the paper's corner.
    if (!printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()))) {
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("the printer could not be opened");
        return false;
    }
    draw(painter);
    return painter.end();
}

} // namespace

bool QtPagePrinter::printPage(const QString &printerName, const QString &docName, const DrawFn &draw, QString *error)
{
    if (QPrinterInfo::printerInfo(printerName).isNull()) {
        if (error)
            *error = QStringLiteral("the printer \"%1\" is not installed").arg(printerName);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);  // this printer only; the system default stays
    printer.setDocName(docName);
    return paint(printer, draw, error);
}

bool PdfPagePrinter::printPage(const QString &printerName, const QString &docName, const DrawFn &draw, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_path);
    printer.setDocName(docName);
    m_lastPrinter = printerName;
    const bool ok = paint(printer, draw, error);
    if (ok)
        ++m_pages;
    return ok;
}
