#include "printers.h"

#include "cupshttp.h"

#include <QUrl>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

// Asks the spooler once on our own connection, by the deadline however the answer comes.
// Returns why the spooler cannot be asked, or empty when it answered.
QString probeSpooler(cupshttp::Deadline &deadline)
{
    const QString server = QString::fromUtf8(cupshttp::serverAddress());
    const cupshttp::Guard g(deadline);
    if (!g.http)
        return QStringLiteral("cannot connect to the print spooler at %1").arg(server);
    ipp_t *response = cupsDoRequest(g.http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    if (!response)
        return QStringLiteral("the print spooler at %1 does not answer").arg(server);
    ippDelete(response);  // any answer will do, "no default printer" included
    return {};
}

// The library's list of queues, made on a thread of its own (the library's own connection has
// no deadline): given up when it is not done in time, the thread then ends when the spooler
// answers or drops the connection.
struct Enumeration {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    QList<PrinterInfo> printers;
    ipp_status_t status = IPP_STATUS_OK;
    QString error;
};

void enumerate(const std::shared_ptr<Enumeration> &e, const QByteArray &server)
{
    cupsSetServer(server.constData());
    QList<PrinterInfo> printers;
    // Permanent queues only: no wait for network discovery.
    cupsEnumDests(CUPS_DEST_FLAGS_NONE, 5000, nullptr, 0, CUPS_PRINTER_DISCOVERED, collect, &printers);
    const ipp_status_t st = cupsLastError();
    const char *text = cupsLastErrorString();
    std::lock_guard lock(e->mutex);
    e->printers = std::move(printers);
    e->status = st;
    e->error = text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
    e->done = true;
    e->finished.notify_all();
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
    {
        cupshttp::Deadline deadline(m_timeoutMs);
        if (const QString why = probeSpooler(deadline); !why.isEmpty()) {
            r.ok = false;
            r.error = why;
            return r;
        }
    }
    auto e = std::make_shared<Enumeration>();
    std::thread(enumerate, e, cupshttp::serverAddress()).detach();
    std::unique_lock lock(e->mutex);
    if (!e->finished.wait_for(lock, std::chrono::milliseconds(m_timeoutMs), [&] { return e->done; })) {
        r.ok = false;
        r.error = QStringLiteral("the print spooler at %1 does not answer").arg(QString::fromUtf8(cupshttp::serverAddress()));
        return r;
    }
    r.printers = e->printers;
    // No queue and a failure status: an error, unless the spooler simply has no queues.
    if (r.printers.isEmpty() && e->status > IPP_STATUS_OK_EVENTS_COMPLETE && e->status != IPP_STATUS_ERROR_NOT_FOUND) {
        r.ok = false;
        r.error = e->error;
    }
    return r;
}
