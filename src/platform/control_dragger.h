#pragma once
// Lets the operator move a control with the left mouse button, as if by a title bar: the
// control follows the pointer while the button is held, without any limit, and dragFinished
// is raised when the button is released (also after a press without movement).
#include <QObject>
#include <QPoint>

class QWidget;

namespace platform {

class ControlDragger : public QObject {
    Q_OBJECT
  public:
    // Watches control; the dragger belongs to it.
    explicit ControlDragger(QWidget* control);

  signals:
    void dragFinished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* m_control;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_startPlace;
};

} // namespace platform
