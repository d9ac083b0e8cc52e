#pragma once
#include <QList>
#include <QString>

struct PrinterInfo {
    QString name;    // device name ("name" or "name/instance")
    QString port;    // device URI, percent-decoded
    QString driver;  // make and model
    bool isDefault = false;
};

// One queue as the spooler describes it (any of the texts may be missing): the name with its
// instance, the device URI percent-decoded.
PrinterInfo PrinterFromDest(const char *name, const char *instance, const char *deviceUri, const char *makeAndModel,
                            bool isDefault);

struct PrinterListResult {
    bool ok = true;          // false: the spooler could not be asked
    QString error;
    QList<PrinterInfo> printers;  // in the system's order
};

class IPrinterList {
public:
    virtual ~IPrinterList() = default;
    virtual PrinterListResult list() = 0;
};

class CupsPrinterList : public IPrinterList {
public:
    explicit CupsPrinterList(int timeoutMs = 5000) : m_timeoutMs(timeoutMs) {}
    PrinterListResult list() override;

private:
    int m_timeoutMs;
};
