/*
 * Moves a widget by the left mouse button through an event filter installed on the widget itself.
 * A press records the pointer's global position and the widget's place. Each move sets the widget
 * to that place plus the pointer's global offset. The left-button events it handles are consumed,
 * so the widget never sees them.
 */
#include "platform/control_dragger.h"

#include <QMouseEvent>
#include <QWidget>

namespace platform {

ControlDragger::ControlDragger(QWidget* control) : QObject(control), m_control(control) {
    control->installEventFilter(this);
}

bool ControlDragger::eventFilter(QObject* watched, QEvent* event) {
    // Events of other objects pass through untouched.
    if (watched != m_control)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_dragging = true;
        m_pressGlobal = mouse->globalPosition().toPoint();
        m_startPlace = m_control->pos();
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        // Global positions: the control moves under the pointer, its own coordinates with it.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // For a press at global (500, 300) with the control at (20, 40), the pointer at (510, 295)
        // moves the control to (30, 35).
        m_control->move(m_startPlace + (mouse->globalPosition().toPoint() - m_pressGlobal));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release with no drag under way is passed on.
        if (mouse->button() != Qt::LeftButton || !m_dragging)
            return false;
        m_dragging = false;
        emit dragFinished();
        return true;
    }
    default:
        return false;
    }
}

} // namespace platform
