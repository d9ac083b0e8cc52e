#include "spooler.h"

#include "cupshttp.h"

#include <cstdlib>

namespace {

constexpr qsizetype ChunkSize = 64 * 1024;

QString lastError()
{
    const char *s = cupsLastErrorString();
    return s ? QString::fromUtf8(s) : QString();
}

// What the spooler says of one queue, asked on our own connection (so our timeout holds; the
// library's lookups fall back to further connections that wait a minute each).
struct QueueState {
    bool answered = false;     // false: no answer (reason says why)
    bool exists = false;
    bool stopped = false;
    QString message;           // printer-state-message
    QString reason;
};

QueueState askQueue(http_t *http, const char *name)
{
    QueueState q;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s", name);
    static const char *const attrs[] = {"printer-state", "printer-state-message"};
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, attrs);
    ipp_t *response = cupsDoRequest(http, request, "/");
    const ipp_status_t st = cupsLastError();
    if (!response) {
        // After a timeout the library's last error can still read "Success".
        if (st > IPP_STATUS_OK_EVENTS_COMPLETE)
            q.reason = lastError();
    } else if (st == IPP_STATUS_ERROR_NOT_FOUND) {
        q.answered = true;
    } else if (st > IPP_STATUS_OK_EVENTS_COMPLETE) {
        q.answered = true;
        q.exists = true;  // let the job request tell what is wrong
    } else {
        q.answered = q.exists = true;
        if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            q.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
        if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            q.message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    }
    ippDelete(response);
    return q;
}

// Cancels a job that did not go through whole; a fresh connection when the first one broke.
void cancelJob(http_t *http, const char *name, int job, int timeoutMs)
{
    if (cupsCancelJob2(http, name, job, 0) == IPP_STATUS_OK)
        return;
    cupshttp::Guard fresh{cupshttp::connect(timeoutMs)};
    if (fresh.http)
        cupsCancelJob2(fresh.http, name, job, 0);
}

} // namespace

SpoolResult CupsSpooler::sendRaw(const QString &printer, const QByteArray &data, const QString &docName)
{
    SpoolResult r;
    const QByteArray full = printer.toUtf8();
    QByteArray name = full, instance;
    if (const qsizetype slash = full.indexOf('/'); slash >= 0) {
        name = full.left(slash);
        instance = full.mid(slash + 1);
    }

    const cupshttp::Guard g{cupshttp::connect(m_timeoutMs)};
    if (!g.http) {
        r.status = SpoolResult::SpoolerUnreachable;
        r.reason = QStringLiteral("cannot connect to %1").arg(QString::fromUtf8(cupsServer()));
        return r;
    }

    const QueueState q = askQueue(g.http, name.constData());
    if (!q.answered) {
        r.status = SpoolResult::SpoolerUnreachable;
        r.reason = q.reason.isEmpty() ? QStringLiteral("no answer from %1").arg(QString::fromUtf8(cupsServer()))
                                      : q.reason;
        return r;
    }
    if (!q.exists) {
        r.status = SpoolResult::PrinterNotFound;
        return r;
    }
    // A stopped queue would hold the job and print it whenever it is resumed: refuse it now.
    if (q.stopped) {
        r.status = SpoolResult::Refused;
        r.reason = QStringLiteral("The queue is stopped") +
                   (q.message.isEmpty() ? QString() : QStringLiteral(": ") + q.message) + QLatin1Char('.');
        return r;
    }

    // The queue's (and instance's) default options, as lp passes them.
    cups_dest_t *dest = cupsGetNamedDest(g.http, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        const ipp_status_t st = cupsLastError();
        if (st == IPP_STATUS_ERROR_NOT_FOUND || st == IPP_STATUS_OK || st == IPP_STATUS_ERROR_NOT_POSSIBLE) {
            r.status = SpoolResult::PrinterNotFound;
        } else {
            r.status = SpoolResult::SpoolerUnreachable;
            r.reason = lastError();
        }
        return r;
    }
    // CUPS refuses an empty document; like lp, send no job at all.
    if (data.isEmpty()) {
        cupsFreeDests(1, dest);
        return r;
    }
    cups_option_t *options = nullptr;
    int numOptions = 0;
    for (int i = 0; i < dest->num_options; ++i)
        numOptions = cupsAddOption(dest->options[i].name, dest->options[i].value, numOptions, &options);
    numOptions = cupsAddOption("job-sheets", "none,none", numOptions, &options);
    cupsFreeDests(1, dest);

    const QByteArray title = docName.toUtf8();
    const int job = cupsCreateJob(g.http, name.constData(), title.constData(), numOptions, options);
    if (job == 0) {
        cupsFreeOptions(numOptions, options);
        const ipp_status_t st = cupsLastError();
        r.status = (st == IPP_STATUS_ERROR_NOT_FOUND) ? SpoolResult::PrinterNotFound : SpoolResult::Refused;
        r.reason = lastError();
        return r;
    }
    r.jobId = job;

    bool failed = cupsStartDocument(g.http, name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE;
    for (qsizetype pos = 0; !failed && pos < data.size(); pos += ChunkSize) {
        const qsizetype n = std::min(ChunkSize, data.size() - pos);
        failed = cupsWriteRequestData(g.http, data.constData() + pos, size_t(n)) != HTTP_STATUS_CONTINUE;
    }
    const QString writeError = failed ? lastError() : QString();
    const ipp_status_t finish = cupsFinishDocument(g.http, name.constData());
    cupsFreeOptions(numOptions, options);
    if (failed || finish > IPP_STATUS_OK_EVENTS_COMPLETE) {
        r.status = SpoolResult::WriteFailed;
        r.reason = failed ? writeError : lastError();
        cancelJob(g.http, name.constData(), job, m_timeoutMs);
        return r;
    }
    return r;
}
