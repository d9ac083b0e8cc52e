#pragma once
#include <QDateTime>

// Fixed waits on a monotonic clock, and the local time for names and reports.
class IClock {
public:
    virtual ~IClock() = default;
    virtual void wait(int milliseconds, bool processEvents) = 0;
    virtual QDateTime now() const = 0;
};

class SteadyClock : public IClock {
public:
    void wait(int milliseconds, bool processEvents) override;
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
