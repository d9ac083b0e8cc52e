#include "spooler.h"

#include "cupshttp.h"

#include <cups/cups.h>

#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>
#include <cstring>

namespace {

using cupshttp::Clock;
using cupshttp::Deadline;

constexpr qsizetype ChunkSize = 16 * 1024;
constexpr int WaitStepMs = 200;  // while writing data the library asks us again after each such wait

// While data is written: the library asks after each step in which the spooler took nothing.
// The time between those steps, in which the spooler took data, moves the deadline forward.
class DataWaits {
public:
    DataWaits(http_t *http, Deadline &deadline) : m_http(http), m_deadline(deadline), m_mark(Clock::now())
    {
        httpSetTimeout(http, WaitStepMs / 1000.0, onWait, this);
    }
    ~DataWaits() { cupshttp::waitForAnswer(m_http, m_deadline); }
    DataWaits(const DataWaits &) = delete;
    DataWaits &operator=(const DataWaits &) = delete;
    // After a piece of data was taken.
    void taken()
    {
        const Clock::time_point now = Clock::now();
        m_deadline.extend(now - m_mark);
        m_mark = now;
    }

private:
    static int onWait(http_t *, void *self)
    {
        auto *w = static_cast<DataWaits *>(self);
        const Clock::time_point now = Clock::now();
        w->m_deadline.extend(now - w->m_mark - std::chrono::milliseconds(WaitStepMs));
        w->m_mark = now;
        return w->m_deadline.passed() ? 0 : 1;
    }
    http_t *m_http;
    Deadline &m_deadline;
    Clock::time_point m_mark;
};

// The spooler's address as the user can look it up: its socket, or host and port.
QString server() { return QString::fromUtf8(cupshttp::serverAddress()); }

// A queue that cupsGetNamedDest cannot ask for on our connection it looks up again on one of the
// library's own, which no deadline of ours holds (and a spooler whose answers trickle keeps for
// ever): for the call, that one finds no spooler. Our queue was there a moment before.
class NoLookupOfItsOwn {
public:
    NoLookupOfItsOwn() : m_server(server().toUtf8()) { cupsSetServer("/dev/null"); }
    ~NoLookupOfItsOwn() { cupsSetServer(m_server.constData()); }
    NoLookupOfItsOwn(const NoLookupOfItsOwn &) = delete;
    NoLookupOfItsOwn &operator=(const NoLookupOfItsOwn &) = delete;

private:
    QByteArray m_server;
};

QString noAnswer(int allowanceMs)
{
    return QStringLiteral("no whole answer from %1 within %2 seconds").arg(server()).arg(allowanceMs / 1000.0);
}

// The reason of a failed request on http: no answer in time, else what the system, the HTTP
// layer or the spooler said. cupsLastError() is read only for an IPP failure (it can be stale).
QString requestReason(http_t *http, const Deadline &deadline, int allowanceMs, int httpCode, bool ippFailed)
{
    if (deadline.passed())
        return noAnswer(allowanceMs);
    const ipp_status_t ipp = ippFailed ? cupsLastError() : IPP_STATUS_OK;
    return SpoolerReason(http ? httpError(http) : 0, httpCode, ipp,
                         ippFailed ? QString::fromUtf8(cupsLastErrorString()) : QString());
}

QByteArray printerUri(const char *name)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s", name);
    return uri;
}

// A request on http by the deadline; the answer, or null (cupsLastError() tells why).
ipp_t *ask(http_t *http, Deadline &deadline, ipp_t *request, const char *resource)
{
    if (!http || deadline.passed()) {
        ippDelete(request);
        return nullptr;
    }
    cupshttp::waitForAnswer(http, deadline);
    return cupsDoRequest(http, request, resource);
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

QueueState askQueue(http_t *http, Deadline &deadline, int allowanceMs, const char *name)
{
    QueueState q;
    static const char *const attrs[] = {"printer-state", "printer-state-message"};
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(name).constData());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, attrs);
    ipp_t *response = ask(http, deadline, request, "/");
    const ipp_status_t st = cupsLastError();
    if (!response) {
        // After a timeout the library's last error can still read "Success".
        q.reason = requestReason(http, deadline, allowanceMs, HTTP_STATUS_NONE, st > IPP_STATUS_OK_EVENTS_COMPLETE);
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

// A job of ours, asked and cancelled on a fresh connection each time (the one of the send broke
// off in the middle of a request), by the settle's deadline.
class SpoolerJob : public JobQueries {
public:
    SpoolerJob(Deadline &deadline, const char *name, int job) : m_deadline(deadline), m_name(name), m_job(job) {}

    JobState state() override
    {
        JobState j;
        const cupshttp::Guard fresh(m_deadline);
        if (!fresh.http)
            return j;
        static const char *const attrs[] = {"job-state", "number-of-documents"};
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(m_name).constData());
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", m_job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, attrs);
        ipp_t *response = ask(fresh.http, m_deadline, request, "/jobs/");
        const ipp_status_t st = cupsLastError();
        if (response && st == IPP_STATUS_ERROR_NOT_FOUND) {
            j.answered = true;
            j.gone = true;
        } else if (response && st <= IPP_STATUS_OK_EVENTS_COMPLETE) {
            j.answered = true;
            if (ipp_attribute_t *a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
                j.state = ippGetInteger(a, 0);
            if (ipp_attribute_t *a = ippFindAttribute(response, "number-of-documents", IPP_TAG_INTEGER))
                j.documents = ippGetInteger(a, 0);
        }
        ippDelete(response);
        return j;
    }

    CancelAnswer cancel() override
    {
        const cupshttp::Guard fresh(m_deadline);
        if (!fresh.http)
            return CancelAnswer::NoAnswer;
        ipp_t *request = ippNewRequest(IPP_OP_CANCEL_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(m_name).constData());
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", m_job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ipp_t *response = ask(fresh.http, m_deadline, request, "/jobs/");
        const ipp_status_t st = cupsLastError();
        ippDelete(response);
        if (!response)
            return CancelAnswer::NoAnswer;
        if (st <= IPP_STATUS_OK_EVENTS_COMPLETE || st == IPP_STATUS_ERROR_NOT_FOUND)
            return CancelAnswer::Cancelled;
        if (st == IPP_STATUS_ERROR_NOT_POSSIBLE)
            return CancelAnswer::NotPossible;
        return CancelAnswer::Refused;
    }

private:
    Deadline &m_deadline;
    const char *m_name;
    int m_job;
};

// The job that our Create-Job made, when its answer was lost: found by the uuid we gave it.
// 0 when the spooler has none, -1 when it did not answer.
int findCreatedJob(Deadline &deadline, const char *name, const QByteArray &uuid)
{
    const cupshttp::Guard fresh(deadline);
    if (!fresh.http)
        return -1;
    static const char *const attrs[] = {"job-id", "job-uuid"};
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(name).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, attrs);
    ipp_t *response = ask(fresh.http, deadline, request, "/");
    if (!response)
        return -1;
    // Each job's attributes in a group of their own, in any order.
    int found = 0, id = 0;
    bool ours = false;
    for (ipp_attribute_t *a = ippFirstAttribute(response); a && !found; a = ippNextAttribute(response)) {
        const char *attr = ippGetName(a);
        if (!attr) {
            id = 0;
            ours = false;
        } else if (!std::strcmp(attr, "job-id") && ippGetValueTag(a) == IPP_TAG_INTEGER) {
            id = ippGetInteger(a, 0);
        } else if (!std::strcmp(attr, "job-uuid")) {
            ours = uuid == ippGetString(a, 0, nullptr);
        }
        if (ours && id)
            found = id;
    }
    ippDelete(response);
    return found;
}

} // namespace

JobFate SettleJob(JobQueries &job, bool documentSent)
{
    // A document that the spooler has, or a job that is printing or printed: it went through.
    const auto sent = [](const JobState &s) {
        return s.answered && !s.gone &&
               (s.documents > 0 || s.state == IPP_JSTATE_PROCESSING || s.state == IPP_JSTATE_COMPLETED);
    };
    if (documentSent) {
        // All of it was handed over: cancelling blind could cut a job that is printing.
        const JobState s = job.state();
        if (sent(s))
            return JobFate::Sent;
        if (!s.answered)
            return JobFate::Unknown;
        if (s.gone || s.state >= IPP_JSTATE_CANCELED)
            return JobFate::Cancelled;  // ended by the spooler without our document
    }
    switch (job.cancel()) {
    case CancelAnswer::Cancelled:
        return JobFate::Cancelled;
    case CancelAnswer::NoAnswer:
    case CancelAnswer::Refused:
        return documentSent ? JobFate::Unknown : JobFate::Left;
    case CancelAnswer::NotPossible:
        break;
    }
    // The spooler has ended the job itself: printed, or dropped without a document.
    const JobState s = job.state();
    if (sent(s))
        return JobFate::Sent;
    if (s.answered)
        return JobFate::Cancelled;
    return documentSent ? JobFate::Unknown : JobFate::Left;
}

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
    r.server = server();
    const QByteArray full = printer.toUtf8();
    QByteArray name = full, instance;
    if (const qsizetype slash = full.indexOf('/'); slash >= 0) {
        name = full.left(slash);
        instance = full.mid(slash + 1);
    }

    // One deadline for the send; a job it leaves unsettled is settled on fresh connections by
    // the reserve past it.
    Deadline deadline(m_silenceMs);
    const auto reserve = std::chrono::milliseconds(m_silenceMs / 5);
    const auto settleBy = [&] {
        deadline.unwatch();
        deadline.setAt(std::max(deadline.at(), Clock::now()) + reserve);
    };
    const cupshttp::Guard g(deadline);
    if (!g.http) {
        r.status = SpoolResult::SpoolerUnreachable;
        r.reason = QStringLiteral("cannot connect to %1").arg(server());
        return r;
    }

    const QueueState q = askQueue(g.http, deadline, m_silenceMs, name.constData());
    if (!q.answered) {
        r.status = SpoolResult::SpoolerUnreachable;
        r.noAnswerInTime = deadline.passed();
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
    cupshttp::waitForAnswer(g.http, deadline);
    cups_dest_t *dest = nullptr;
    if (!deadline.passed()) {
        const NoLookupOfItsOwn alone;
        dest = cupsGetNamedDest(g.http, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    }
    if (!dest) {
        const ipp_status_t st = cupsLastError();
        if (!deadline.passed() &&
            (st == IPP_STATUS_ERROR_NOT_FOUND || st == IPP_STATUS_OK || st == IPP_STATUS_ERROR_NOT_POSSIBLE)) {
            r.status = SpoolResult::PrinterNotFound;
        } else {
            r.status = SpoolResult::SpoolerUnreachable;
            r.noAnswerInTime = deadline.passed();
            r.reason = requestReason(g.http, deadline, m_silenceMs, HTTP_STATUS_NONE, st > IPP_STATUS_OK_EVENTS_COMPLETE);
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

    // Create-Job as the library makes it, with a uuid of ours: a job whose answer is lost can
    // still be found and removed.
    const QByteArray title = docName.toUtf8();
    const QByteArray uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).prepend("urn:uuid:").toLatin1();
    ipp_t *create = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(name.constData()).constData());
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    cupsEncodeOptions2(create, numOptions, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(create, numOptions, options, IPP_TAG_JOB);
    ippAddString(create, IPP_TAG_JOB, IPP_TAG_URI, "job-uuid", nullptr, uuid.constData());
    cupsFreeOptions(numOptions, options);
    ipp_t *created = ask(g.http, deadline, create, ("/printers/" + name).constData());
    int job = 0;
    if (ipp_attribute_t *a = ippFindAttribute(created, "job-id", IPP_TAG_INTEGER))
        job = ippGetInteger(a, 0);
    const bool answered = created != nullptr;
    ippDelete(created);
    if (job == 0) {
        const ipp_status_t st = cupsLastError();
        if (deadline.passed()) {
            r.status = SpoolResult::SpoolerUnreachable;
            r.noAnswerInTime = true;
        } else {
            r.status = (st == IPP_STATUS_ERROR_NOT_FOUND) ? SpoolResult::PrinterNotFound : SpoolResult::Refused;
        }
        r.reason = requestReason(g.http, deadline, m_silenceMs, HTTP_STATUS_NONE, st > IPP_STATUS_OK_EVENTS_COMPLETE);
        // No answer: the spooler may have made the job all the same. It holds no document.
        if (!answered) {
            settleBy();
            const int made = findCreatedJob(deadline, name.constData(), uuid);
            if (made < 0) {
                r.jobLeft = true;  // which job, if any, is not known
            } else if (made > 0) {
                SpoolerJob left(deadline, name.constData(), made);
                if (left.cancel() != CancelAnswer::Cancelled) {
                    r.jobId = made;
                    r.jobLeft = true;
                }
            }
        }
        return r;
    }
    r.jobId = job;

    http_status_t sent = cupsStartDocument(g.http, name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1);
    {
        DataWaits waits(g.http, deadline);
        for (qsizetype pos = 0; sent == HTTP_STATUS_CONTINUE && pos < data.size(); pos += ChunkSize) {
            const qsizetype n = std::min(ChunkSize, data.size() - pos);
            sent = cupsWriteRequestData(g.http, data.constData() + pos, size_t(n));
            if (sent == HTTP_STATUS_CONTINUE)
                waits.taken();
        }
    }
    // A wait given up can still leave the library's status at "ok": the deadline tells.
    QString reason;
    const bool documentSent = sent == HTTP_STATUS_CONTINUE && !deadline.passed();
    if (!documentSent) {
        reason = requestReason(g.http, deadline, m_silenceMs, sent, false);
    } else {
        // cupsFinishDocument, reading the answer itself: without one the library's last status
        // can still be that of the request before.
        cupshttp::waitForAnswer(g.http, deadline);
        ipp_t *answer = cupsGetResponse(g.http, ("/printers/" + name).constData());
        const ipp_status_t finish = answer ? cupsLastError() : IPP_STATUS_ERROR_INTERNAL;
        ippDelete(answer);
        if (answer && finish <= IPP_STATUS_OK_EVENTS_COMPLETE)
            return r;
        reason = requestReason(g.http, deadline, m_silenceMs, httpGetStatus(g.http),
                               answer && finish > IPP_STATUS_OK_EVENTS_COMPLETE);
    }
    settleBy();
    SpoolerJob spooled(deadline, name.constData(), job);
    switch (SettleJob(spooled, documentSent)) {
    case JobFate::Sent:
        return r;
    case JobFate::Cancelled:
        break;
    case JobFate::Left:
        r.jobLeft = true;
        break;
    case JobFate::Unknown:
        r.mayHavePrinted = true;
        break;
    }
    r.status = SpoolResult::WriteFailed;
    r.reason = reason;
    return r;
}
