/*
 * Implements the up-down control as two auto-repeating arrow buttons that never take focus and
 * fill the widget between them; each click, or the Up or Down key while the widget has tab focus,
 * steps the stored value within its range and then emits that arrow's signal.
 */
#include "UpDown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>

UpDown::UpDown(QWidget *parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(6, 6));
    }
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    setFocusPolicy(Qt::TabFocus);
    connect(m_up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::stepDown);
}

void UpDown::setValue(int v)
{
    m_value = std::clamp(v, m_min, m_max);
}

void UpDown::setRange(int min, int max)
{
    m_min = min;
    // A max below min is raised to min so that clamp in setValue keeps its precondition;
    // setRange(5, 2) gives the range 5 to 5 and the value 5.
    m_max = std::max(min, max);
    setValue(m_value);
}

void UpDown::stepUp()
{
    // Value 9, step 2, max 10: without wrap the value stays 9, with wrap it becomes min; upClick
    // fires either way.
    if (m_value + m_step <= m_max)
        m_value += m_step;
    else if (m_wrap)
        m_value = m_min;
    Q_EMIT upClick();
}

void UpDown::stepDown()
{
    if (m_value - m_step >= m_min)
        m_value -= m_step;
    else if (m_wrap)
        m_value = m_max;
    Q_EMIT downClick();
}

void UpDown::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        stepUp();
    else if (event->key() == Qt::Key_Down)
        stepDown();
    else
        QWidget::keyPressEvent(event);
}

void UpDown::resizeEvent(QResizeEvent *)
{
    // Height 21 gives the up arrow 10 pixels and the down arrow 11.
    const int h = height() / 2;
    m_up->setGeometry(0, 0, width(), h);
    m_down->setGeometry(0, h, width(), height() - h);
}

void UpDown::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTipChange) {
        m_up->setToolTip(toolTip());
        m_down->setToolTip(toolTip());
    }
    QWidget::changeEvent(event);
}
