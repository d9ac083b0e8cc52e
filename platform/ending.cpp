#include "ending.h"

#include "clock.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <unistd.h>

bool RunWaitsBelow() { return QThread::currentThread()->loopLevel() > 1 || RunningEventWaits() > 0; }

void EndProgram()
{
    if (!RunWaitsBelow()) {
        QCoreApplication::exit(0);
        return;
    }
    std::fflush(nullptr);
    ::_exit(0);
}
