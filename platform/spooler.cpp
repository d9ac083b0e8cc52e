#include "spooler.h"

#include <cups/cups.h>

namespace {

constexpr qsizetype ChunkSize = 64 * 1024;

struct HttpGuard {
    http_t *http = nullptr;
    ~HttpGuard() { if (http) httpClose(http); }
};

QString lastError()
{
    const char *s = cupsLastErrorString();
    return s ? QString::fromUtf8(s) : QString();
}

int abortOnTimeout(http_t *, void *) { return 0; }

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

    HttpGuard g;
    g.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, m_timeoutMs, nullptr);
    if (!g.http) {
        r.status = SpoolResult::SpoolerUnreachable;
        r.reason = QStringLiteral("cannot connect to %1").arg(QString::fromUtf8(cupsServer()));
        return r;
    }
    httpSetTimeout(g.http, m_timeoutMs / 1000.0 * 2, abortOnTimeout, nullptr);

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
        cupsCancelJob2(g.http, name.constData(), job, 0);
        return r;
    }
    return r;
}
