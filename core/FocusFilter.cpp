/*
 * Turns a widget's FocusIn and FocusOut events into got-focus and lost-focus callbacks. A
 * FocusHandlers object is parented to the widget and installed as its event filter. It runs a
 * handler only for focus moves that IsFocusMove accepts, either at once or queued to after the
 * event.
 */
#include "FocusFilter.h"

#include <QFocusEvent>
#include <QMetaObject>
#include <QWidget>

bool IsFocusMove(Qt::FocusReason reason)
{
    // Every reason not listed here counts as a move, including Other and focus given from code.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

FocusHandlers::FocusHandlers(QWidget *widget, std::function<void()> gotFocus, std::function<void()> lostFocus,
                             Call call)
    : QObject(widget), m_widget(widget), m_gotFocus(std::move(gotFocus)), m_lostFocus(std::move(lostFocus)),
      m_call(call)
{
}

FocusHandlers *FocusHandlers::attach(QWidget *widget, std::function<void()> gotFocus,
                                     std::function<void()> lostFocus, Call call)
{
    auto *f = new FocusHandlers(widget, std::move(gotFocus), std::move(lostFocus), call);
    widget->installEventFilter(f);
    return f;
}

void FocusHandlers::run(const std::function<void()> &handler)
{
    if (!handler)
        return;
    if (m_call == Call::Now)
        handler();
    else
        QMetaObject::invokeMethod(this, handler, Qt::QueuedConnection);
}

bool FocusHandlers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        IsFocusMove(static_cast<QFocusEvent *>(event)->reason()))
        run(event->type() == QEvent::FocusIn ? m_gotFocus : m_lostFocus);
    // Never consumes the event, so the widget still gains or loses focus normally.
    return false;
}
