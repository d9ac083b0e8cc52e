#pragma once
#include <QByteArray>
#include <QString>

// Raw jobs through the print spooler.
struct SpoolResult {
    enum Status { Ok, PrinterNotFound, SpoolerUnreachable, Refused, WriteFailed };
    Status status = Ok;
    QString reason;   // the system's or the spooler's reason, when there is one; never a stale "Success"
    int jobId = 0;
    // WriteFailed (and Refused, SpoolerUnreachable): a job of ours without its whole document
    // could not be cancelled and stays queued as jobId; jobId 0: the spooler may have made one,
    // which could not be looked up.
    bool jobLeft = false;
    // WriteFailed only: every byte was handed over, but whether the spooler took the job could
    // not be learned; job jobId may print.
    bool mayHavePrinted = false;
    // SpoolerUnreachable: the spooler took the connection but gave no whole answer in time.
    bool noAnswerInTime = false;
    // The spooler as its own tools take it (lpstat -h, cancel -h): a socket path, or host:port.
    QString server;
    bool ok() const { return status == Ok; }
};

class ISpooler {
public:
    virtual ~ISpooler() = default;
    // Sends data as one raw document to the named queue ("name" or "name/instance").
    virtual SpoolResult sendRaw(const QString &printer, const QByteArray &data, const QString &docName) = 0;
};

// One sendRaw (connecting, asking the queue, creating the job, writing and finishing) ends by
// one deadline, silenceMs after it began, however the answers come; time in which the spooler
// takes the data moves it forward. A job that it leaves unsettled is asked after or cancelled on
// fresh connections within a reserve of a fifth of silenceMs past that deadline.
class CupsSpooler : public ISpooler {
public:
    explicit CupsSpooler(int silenceMs = 5000) : m_silenceMs(silenceMs) {}
    SpoolResult sendRaw(const QString &printer, const QByteArray &data, const QString &docName) override;

private:
    int m_silenceMs;
};

// What the spooler says of a job whose send did not end with the spooler's answer.
struct JobState {
    bool answered = false;
    bool gone = false;      // the spooler knows no such job
    int state = 0;          // IPP job-state
    int documents = 0;      // number-of-documents
};
enum class CancelAnswer { Cancelled, NotPossible, Refused, NoAnswer };
class JobQueries {
public:
    virtual ~JobQueries() = default;
    virtual JobState state() = 0;
    virtual CancelAnswer cancel() = 0;
};
enum class JobFate { Sent, Cancelled, Left, Unknown };
// Settles a job that did not go through as it should: a job the spooler has whole (or prints,
// or printed) was sent, and is never cancelled once all of it was handed over (documentSent);
// one without its document is cancelled; Left when that fails, Unknown when a document handed
// over whole may yet print.
JobFate SettleJob(JobQueries &job, bool documentSent);

// The reason to show for a failed step, from what the system and the spooler said: the errno
// text, else the HTTP status, else the IPP status (its message, or its name). Empty when none
// of them tells anything ("Success", "Unknown error" and the like are not reasons).
QString SpoolerReason(int error, int httpCode, int ippStatus, const QString &ippMessage);
