#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>

class QWidget;

// How a wait treats the program's events.
enum class WaitMode {
    Frozen,  // nothing is processed: the window neither paints nor takes input
    Events,  // every event is processed, user input included
    NoInput  // the window paints and timers run; user input to it is dropped, not postponed
};

// What a NoInput wait does with a request to close its window (close box, Alt+F4, Esc, close()).
enum class ClosePolicy {
    Drop,  // swallowed and forgotten
    Note,  // swallowed; the wait runs to its end and reports it
    End    // swallowed; the wait ends at once and reports it
};

// Fixed waits on a monotonic clock, and the local time for names and reports.
class IClock {
public:
    virtual ~IClock() = default;
    // Frozen (processEvents false) or Events (true).
    virtual void wait(int milliseconds, bool processEvents) = 0;
    // NoInput: the one wait of the windows that must not freeze but take nothing from the user
    // while it runs (the firmware update's 30 s, the script runner's pause, the networked line's
    // pauses). Keys, mouse, wheel, touch, shortcuts and drops aimed at `window` or a widget inside
    // it are swallowed, and so is a request to close it, as `close` says. Returns true when a
    // close was requested during the wait (always false with ClosePolicy::Drop).
    virtual bool waitWithoutInput(int milliseconds, QWidget *window, ClosePolicy close = ClosePolicy::Drop) = 0;
    virtual QDateTime now() const = 0;
};

class SteadyClock : public IClock {
public:
    void wait(int milliseconds, bool processEvents) override;
    bool waitWithoutInput(int milliseconds, QWidget *window, ClosePolicy close = ClosePolicy::Drop) override;
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// How many waits that handle events (SteadyClock's wait with events, waitWithoutInput) are
// running, one inside another; code below each goes on when it ends.
int RunningEventWaits();

// While it lives, user input and close requests for one window are swallowed (an application
// event filter). The NoInput waits are built on it; tests' clocks use it too.
class InputBlocker : public QObject {
    Q_OBJECT
public:
    InputBlocker(QWidget *window, ClosePolicy close);
    ~InputBlocker() override;
    bool closeRequested() const { return m_closeRequested; }
    // A close came and the policy ends the wait.
    bool ended() const { return m_closeRequested && m_close == ClosePolicy::End; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inWindow(QObject *object) const;
    void noteClose();

    QPointer<QWidget> m_window;
    ClosePolicy m_close;
    bool m_closeRequested = false;
};
