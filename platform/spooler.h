#pragma once
#include <QByteArray>
#include <QString>

// Raw jobs through the print spooler.
struct SpoolResult {
    enum Status { Ok, PrinterNotFound, SpoolerUnreachable, Refused, WriteFailed };
    Status status = Ok;
    QString reason;   // the spooler's own words, when it gave any
    int jobId = 0;
    bool ok() const { return status == Ok; }
};

class ISpooler {
public:
    virtual ~ISpooler() = default;
    // Sends data as one raw document to the named queue ("name" or "name/instance").
    virtual SpoolResult sendRaw(const QString &printer, const QByteArray &data, const QString &docName) = 0;
};

class CupsSpooler : public ISpooler {
public:
    explicit CupsSpooler(int connectTimeoutMs = 5000) : m_timeoutMs(connectTimeoutMs) {}
    SpoolResult sendRaw(const QString &printer, const QByteArray &data, const QString &docName) override;

private:
    int m_timeoutMs;
};
