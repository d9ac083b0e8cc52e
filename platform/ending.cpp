#include "ending.h"

#include "clock.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <unistd.h>

void EndProgram()
{
    const bool runWaitsBelow = QThread::currentThread()->loopLevel() > 1 || RunningEventWaits() > 0;
    if (!runWaitsBelow) {
        QCoreApplication::exit(0);
        return;
    }
    std::fflush(nullptr);
    ::_exit(0);
}
