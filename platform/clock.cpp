/*
 * Waits for a time on a monotonic clock, either sleeping or running the event loop, and can block
 * user input to one window meanwhile. processUntil handles events in slices bounded by a
 * single-shot timer, and counts nested waits in a global that RunningEventWaits reports.
 * waitWithoutInput installs an InputBlocker as an application-wide event filter for the wait. The
 * blocker swallows keyboard, mouse, touch, tablet, drag and context-menu events aimed at the
 * window or anything whose parent chain leads to it. It also turns close attempts into a flag
 * returned to the caller.
 */
#include "clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

// A plain int, changed only inside processUntil.
int g_eventWaits = 0;  // waits that handle events, running on the main thread (nested)

// Processes events until the deadline (or until stop() says so), sleeping while there are none.
template <typename Stop>
void processUntil(const QDeadlineTimer &deadline, Stop stop)
{
    ++g_eventWaits;
    // The guard restores the count even if an event handler throws out of processEvents.
    const auto done = qScopeGuard([] { --g_eventWaits; });
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!deadline.hasExpired() && !stop()) {
        // WaitForMoreEvents would block with no events pending; the timer fires at the deadline so
        // the loop wakes and checks it. A wait of 0 ms never enters the loop.
        wake.start(int(std::max<qint64>(0, deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace

int RunningEventWaits() { return g_eventWaits; }

void SteadyClock::wait(int milliseconds, bool processEvents)
{
    QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);  // monotonic
    // Without a QCoreApplication there is no event loop, so the wait falls back to sleeping.
    if (processEvents && QCoreApplication::instance()) {
        processUntil(deadline, [] { return false; });
        return;
    }
    while (!deadline.hasExpired())
        QThread::msleep(std::min<qint64>(50, deadline.remainingTime()));
}

bool SteadyClock::waitWithoutInput(int milliseconds, QWidget *window, ClosePolicy close)
{
    if (!QCoreApplication::instance()) {
        wait(milliseconds, false);
        return false;
    }
    QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    InputBlocker blocker(window, close);
    processUntil(deadline, [&blocker] { return blocker.ended(); });
    // Tells whether the window was closed or Escape was pressed during the wait, unless the policy
    // is Drop.
    return blocker.closeRequested();
}

InputBlocker::InputBlocker(QWidget *window, ClosePolicy close) : m_window(window), m_close(close)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

InputBlocker::~InputBlocker()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool InputBlocker::inWindow(QObject *object) const
{
    // Popups of the window's controls are windows of their own whose parent chain leads back;
    // shortcuts go to the window's actions.
    for (QObject *o = object; o; o = o->parent())
        if (o == m_window)
            return true;
    return false;
}

void InputBlocker::noteClose()
{
    if (m_close != ClosePolicy::Drop)
        m_closeRequested = true;
}

bool InputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (watched != m_window)
            return false;
        // The close is refused, and noted unless the policy drops it.
        event->ignore();  // the window stays open
        noteClose();
        return true;
    case QEvent::KeyPress:
        if (!inWindow(watched))
            return false;
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            noteClose();
        // Every key press inside the window is eaten, and Escape also counts as a close request.
        return true;
    case QEvent::ShortcutOverride:
        // Taken by the widget, so no shortcut of the window fires; the key press is then dropped.
        if (!inWindow(watched))
            return false;
        event->accept();
        return true;
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Input aimed outside the window passes through, so other windows stay usable.
        return inWindow(watched);
    default:
        return false;
    }
}
