/*
 * Ends the program or tells whether it is ending. A lock-free flag is set from signal handlers and
 * read by ProgramEnding, which also treats a broken X connection as an ending.
 */
#include "ending.h"

#include "clock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {
std::atomic<bool> g_terminationRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void EndProgram()
{
    // A loop level above 1 means a nested event loop is running below this one.
    const bool runWaitsBelow = QThread::currentThread()->loopLevel() > 1 || RunningEventWaits() > 0;
    if (!runWaitsBelow) {
        QCoreApplication::exit(0);
        return;
    }
    // _exit skips stdio's flushing, so buffered output is written here first.
    std::fflush(nullptr);
    ::_exit(0);
}

void NoteTerminationRequest() { g_terminationRequested.store(true, std::memory_order_relaxed); }

void ForgetTerminationRequest() { g_terminationRequested.store(false, std::memory_order_relaxed); }

bool ProgramEnding()
{
    if (g_terminationRequested.load(std::memory_order_relaxed))
        return true;
    // The X connection breaks as the server goes; Qt's reader thread has seen it already.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}
