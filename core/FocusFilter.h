#pragma once
// GotFocus / LostFocus handlers from Qt's focus events. A focus moved by window activation (a
// message box or another window taking it and giving it back), a popup or the menu bar neither
// enters nor leaves a control, so those moves run no handler.
//
//   FocusHandlers::attach(txtUser, [this] { txtUser_GotFocus(); }, [this] { txtUser_LostFocus(); });
#include <QObject>
#include <functional>

class QWidget;

// True for a focus change that enters or leaves a control (Tab, Backtab, a click, a shortcut, a
// move from code, a control disabled or hidden); false for window activation, popups, the menu bar.
bool IsFocusMove(Qt::FocusReason reason);

// Owned by the widget it watches.
class FocusHandlers : public QObject {
    Q_OBJECT
public:
    enum class Call {
        Queued,  // after the focus change has completed (safe for message boxes and moving the focus)
        Now      // inside the FocusIn / FocusOut event, before the widget handles it
    };
    static FocusHandlers *attach(QWidget *widget, std::function<void()> gotFocus,
                                 std::function<void()> lostFocus = {}, Call call = Call::Queued);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusHandlers(QWidget *widget, std::function<void()> gotFocus, std::function<void()> lostFocus, Call call);
    void run(const std::function<void()> &handler);

    QWidget *m_widget;
    std::function<void()> m_gotFocus, m_lostFocus;
    Call m_call;
};
