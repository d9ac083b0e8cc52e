#include "spooler.h"

#include <cups/cups.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype ChunkSize = 64 * 1024;
constexpr int WaitStepMs = 200;  // the library asks us again after each such wait without an answer

// One call's allowance of silence. The library calls onWait after every WaitStepMs in which
// the spooler neither took nor sent anything; the wait goes on while the allowance lasts.
class Silence {
public:
    Silence(int totalMs, int keptBackMs) : m_left(totalMs), m_floor(keptBackMs), m_total(totalMs) {}
    int usable() const { return m_left - m_floor; }
    void spend(qint64 ms) { m_left -= int(std::min<qint64>(ms, m_total)); }
    void releaseKeptBack() { m_floor = 0; }
    bool timedOut() const { return m_timedOut; }
    int totalMs() const { return m_total; }

    static int onWait(http_t *, void *self)
    {
        auto *s = static_cast<Silence *>(self);
        s->spend(WaitStepMs);
        if (s->usable() > 0)
            return 1;
        s->m_timedOut = true;
        return 0;
    }

private:
    int m_left, m_floor, m_total;
    bool m_timedOut = false;
};

struct Connection {
    explicit Connection(Silence &silence)
    {
        if (silence.usable() <= 0)
            return;
        QElapsedTimer t;
        t.start();
        http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, silence.usable(), nullptr);
        silence.spend(t.elapsed());
        if (http)
            httpSetTimeout(http, WaitStepMs / 1000.0, Silence::onWait, &silence);
    }
    ~Connection()
    {
        if (http)
            httpClose(http);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    http_t *http = nullptr;
};

// The spooler's address as the user can look it up: its socket, or host and port.
QString server()
{
    const QString s = QString::fromUtf8(cupsServer());
    return s.startsWith(QLatin1Char('/')) ? s : QStringLiteral("%1:%2").arg(s).arg(ippPort());
}

QString noAnswer(const Silence &s)
{
    return QStringLiteral("no answer from %1 for %2 seconds").arg(server()).arg(s.totalMs() / 1000.0);
}

// The reason of a failed request on http: no answer in time, else what the system, the HTTP
// layer or the spooler said. cupsLastError() is read only for an IPP failure (it can be stale).
QString requestReason(http_t *http, const Silence &s, int httpCode, bool ippFailed)
{
    if (s.timedOut())
        return noAnswer(s);
    const ipp_status_t ipp = ippFailed ? cupsLastError() : IPP_STATUS_OK;
    return SpoolerReason(http ? httpError(http) : 0, httpCode, ipp,
                         ippFailed ? QString::fromUtf8(cupsLastErrorString()) : QString());
}

// What the spooler says of one queue, asked on our own connection (so our allowance holds; the
// library's lookups fall back to further connections that wait a minute each).
struct QueueState {
    bool answered = false;     // false: no answer (reason says why)
    bool exists = false;
    bool stopped = false;
    QString message;           // printer-state-message
    QString reason;
};

QueueState askQueue(http_t *http, const Silence &silence, const char *name)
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
        q.reason = requestReason(http, silence, HTTP_STATUS_NONE, st > IPP_STATUS_OK_EVENTS_COMPLETE);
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

// Cancels a job that did not go through whole, on a fresh connection (the old one broke off in
// the middle of a request), with what is left of the allowance. True when the job no longer waits.
bool cancelJob(Silence &silence, const char *name, int job)
{
    silence.releaseKeptBack();
    Connection fresh(silence);
    if (!fresh.http)
        return false;
    const ipp_status_t st = cupsCancelJob2(fresh.http, name, job, 0);
    // Not possible: the spooler has already ended the job itself.
    return st == IPP_STATUS_OK || st == IPP_STATUS_ERROR_NOT_FOUND || st == IPP_STATUS_ERROR_NOT_POSSIBLE;
}

} // namespace

QString SpoolerReason(int error, int httpCode, int ippStatus, const QString &ippMessage)
{
    const auto meaningful = [](const QString &text) {
        const QString t = text.trimmed();
        return !t.isEmpty() && t.compare(QLatin1String("Success"), Qt::CaseInsensitive) != 0 &&
               !t.startsWith(QLatin1String("Unknown error"), Qt::CaseInsensitive) &&
               t.compare(QLatin1String("successful-ok"), Qt::CaseInsensitive) != 0;
    };
    if (error != 0) {
        const QString text = QString::fromLocal8Bit(std::strerror(error));
        if (meaningful(text))
            return text;
    }
    if (httpCode >= HTTP_STATUS_BAD_REQUEST) {
        const QString text = QString::fromUtf8(httpStatus(http_status_t(httpCode)));
        if (meaningful(text))
            return QStringLiteral("HTTP %1 %2").arg(httpCode).arg(text);
    }
    if (ippStatus > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (meaningful(ippMessage))
            return ippMessage.trimmed();
        const QString name = QString::fromUtf8(ippErrorString(ipp_status_t(ippStatus)));
        if (meaningful(name))
            return name;
    }
    return {};
}

SpoolResult CupsSpooler::sendRaw(const QString &printer, const QByteArray &data, const QString &docName)
{
    SpoolResult r;
    const QByteArray full = printer.toUtf8();
    QByteArray name = full, instance;
    if (const qsizetype slash = full.indexOf('/'); slash >= 0) {
        name = full.left(slash);
        instance = full.mid(slash + 1);
    }

    Silence silence(m_silenceMs, m_silenceMs / 5);
    const Connection g(silence);
    if (!g.http) {
        r.status = SpoolResult::SpoolerUnreachable;
        r.reason = QStringLiteral("cannot connect to %1").arg(server());
        return r;
    }

    const QueueState q = askQueue(g.http, silence, name.constData());
    if (!q.answered) {
        r.status = SpoolResult::SpoolerUnreachable;
        r.reason = q.reason.isEmpty() ? QStringLiteral("no answer from %1").arg(server()) : q.reason;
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
        if (!silence.timedOut() &&
            (st == IPP_STATUS_ERROR_NOT_FOUND || st == IPP_STATUS_OK || st == IPP_STATUS_ERROR_NOT_POSSIBLE)) {
            r.status = SpoolResult::PrinterNotFound;
        } else {
            r.status = SpoolResult::SpoolerUnreachable;
            r.reason = requestReason(g.http, silence, HTTP_STATUS_NONE, st > IPP_STATUS_OK_EVENTS_COMPLETE);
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
    cupsFreeOptions(numOptions, options);
    if (job == 0) {
        const ipp_status_t st = cupsLastError();
        if (silence.timedOut()) {
            r.status = SpoolResult::SpoolerUnreachable;
        } else {
            r.status = (st == IPP_STATUS_ERROR_NOT_FOUND) ? SpoolResult::PrinterNotFound : SpoolResult::Refused;
        }
        r.reason = requestReason(g.http, silence, HTTP_STATUS_NONE, st > IPP_STATUS_OK_EVENTS_COMPLETE);
        return r;
    }
    r.jobId = job;

    http_status_t sent = cupsStartDocument(g.http, name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1);
    for (qsizetype pos = 0; sent == HTTP_STATUS_CONTINUE && pos < data.size(); pos += ChunkSize) {
        const qsizetype n = std::min(ChunkSize, data.size() - pos);
        sent = cupsWriteRequestData(g.http, data.constData() + pos, size_t(n));
    }
    // A wait given up can still leave the library's status at "ok": the allowance tells.
    QString reason;
    if (sent != HTTP_STATUS_CONTINUE || silence.timedOut()) {
        reason = requestReason(g.http, silence, sent, false);
    } else {
        const ipp_status_t finish = cupsFinishDocument(g.http, name.constData());
        if (finish <= IPP_STATUS_OK_EVENTS_COMPLETE && !silence.timedOut())
            return r;
        reason = requestReason(g.http, silence, httpGetStatus(g.http), finish > IPP_STATUS_OK_EVENTS_COMPLETE);
    }
    r.status = SpoolResult::WriteFailed;
    r.reason = reason;
    r.jobLeft = !cancelJob(silence, name.constData(), job);
    return r;
}
