#include "clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

void SteadyClock::wait(int milliseconds, bool processEvents)
{
    QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);  // monotonic
    while (!deadline.hasExpired()) {
        if (processEvents && QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(std::min<qint64>(50, deadline.remainingTime())));
        else
            QThread::msleep(std::min<qint64>(50, deadline.remainingTime()));
    }
}
