#include "printers.h"

#include <QUrl>
#include <cups/cups.h>

namespace {

struct Collected {
    QList<PrinterInfo> printers;
};

int collect(void *user, unsigned flags, cups_dest_t *dest)
{
    if (flags & CUPS_DEST_FLAGS_REMOVED)
        return 1;
    auto *c = static_cast<Collected *>(user);
    PrinterInfo p;
    p.name = QString::fromUtf8(dest->name);
    if (dest->instance)
        p.name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
    const char *uri = cupsGetOption("device-uri", dest->num_options, dest->options);
    p.port = uri ? QUrl::fromPercentEncoding(QByteArray(uri)) : QString();
    const char *model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
    p.driver = model ? QString::fromUtf8(model) : QString();
    p.isDefault = dest->is_default != 0;
    c->printers.append(p);
    return 1;
}

} // namespace

PrinterListResult CupsPrinterList::list()
{
    PrinterListResult r;
    Collected c;
    // Permanent queues only: no wait for network discovery.
    const int rc = cupsEnumDests(CUPS_DEST_FLAGS_NONE, 5000, nullptr, 0, CUPS_PRINTER_DISCOVERED, collect, &c);
    r.printers = c.printers;
    if (!rc || (r.printers.isEmpty() && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)) {
        const ipp_status_t st = cupsLastError();
        if (r.printers.isEmpty() && st > IPP_STATUS_OK_EVENTS_COMPLETE && st != IPP_STATUS_ERROR_NOT_FOUND) {
            r.ok = false;
            const char *s = cupsLastErrorString();
            r.error = s ? QString::fromUtf8(s) : QStringLiteral("unknown error");
        }
    }
    return r;
}
