#pragma once
// A stand-alone up-down control: two arrow buttons that step a value and then report which
// arrow was clicked. It shows no value of its own; a label beside it does.
#include <QWidget>

class QToolButton;

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);

    int value() const { return m_value; }
    // Sets the value from code, clamped to the range; no click is reported.
    void setValue(int v);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setRange(int min, int max);
    void setIncrement(int step) { m_step = step; }
    // With wrap, stepping past one end continues at the other; without, the value stops there.
    void setWrap(bool wrap) { m_wrap = wrap; }

    // The arrows: move the value by one increment, then report the click.
    void stepUp();
    void stepDown();

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

Q_SIGNALS:
    void upClick();
    void downClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QToolButton *m_up, *m_down;
    int m_value = 0, m_min = 0, m_max = 10, m_step = 1;
    bool m_wrap = false;
};
