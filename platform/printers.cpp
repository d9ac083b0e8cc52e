#include "printers.h"

#include <QUrl>
#include "cupshttp.h"

namespace {

int collect(void *user, unsigned flags, cups_dest_t *dest)
{
    if (flags & CUPS_DEST_FLAGS_REMOVED)
        return 1;
    auto *printers = static_cast<QList<PrinterInfo> *>(user);
    printers->append(PrinterFromDest(dest->name, dest->instance,
                                     cupsGetOption("device-uri", dest->num_options, dest->options),
                                     cupsGetOption("printer-make-and-model", dest->num_options, dest->options),
                                     dest->is_default != 0));
    return 1;
}

// Asks the spooler once on our own connection, where our timeout holds: the library's own
// requests wait as long as a spooler keeps the connection open without answering.
// Returns why the spooler cannot be asked, or empty when it answered.
QString probeSpooler(int timeoutMs)
{
    QString server = QString::fromUtf8(cupsServer());
    if (!server.startsWith(QLatin1Char('/')))
        server += QLatin1Char(':') + QString::number(ippPort());
    const cupshttp::Guard g{cupshttp::connect(timeoutMs)};
    if (!g.http)
        return QStringLiteral("cannot connect to the print spooler at %1").arg(server);
    ipp_t *response = cupsDoRequest(g.http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    if (!response)
        return QStringLiteral("the print spooler at %1 does not answer").arg(server);
    ippDelete(response);  // any answer will do, "no default printer" included
    return {};
}

} // namespace

PrinterInfo PrinterFromDest(const char *name, const char *instance, const char *deviceUri, const char *makeAndModel,
                            bool isDefault)
{
    PrinterInfo p;
    p.name = QString::fromUtf8(name ? name : "");
    if (instance)
        p.name += QLatin1Char('/') + QString::fromUtf8(instance);
    p.port = deviceUri ? QUrl::fromPercentEncoding(QByteArray(deviceUri)) : QString();
    p.driver = makeAndModel ? QString::fromUtf8(makeAndModel) : QString();
    p.isDefault = isDefault;
    return p;
}

PrinterListResult CupsPrinterList::list()
{
    PrinterListResult r;
    if (const QString why = probeSpooler(m_timeoutMs); !why.isEmpty()) {
        r.ok = false;
        r.error = why;
        return r;
    }
    // Permanent queues only: no wait for network discovery.
    cupsEnumDests(CUPS_DEST_FLAGS_NONE, 5000, nullptr, 0, CUPS_PRINTER_DISCOVERED, collect, &r.printers);
    // No queue and a failure status: an error, unless the spooler simply has no queues.
    const ipp_status_t st = cupsLastError();
    if (r.printers.isEmpty() && st > IPP_STATUS_OK_EVENTS_COMPLETE && st != IPP_STATUS_ERROR_NOT_FOUND) {
        r.ok = false;
        const char *s = cupsLastErrorString();
        r.error = s ? QString::fromUtf8(s) : QStringLiteral("unknown error");
    }
    return r;
}
