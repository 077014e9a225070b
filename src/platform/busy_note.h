#pragma once
// A small note over the active window that says what the program is busy with while a long
// step runs with the event loop going: the windows keep painting, and the operator cannot act
// in them until the step is done, since the note is application modal. The note has no
// controls and cannot be closed; it goes when the object goes.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

class BusyNote {
  public:
    explicit BusyNote(const QString& text);
    ~BusyNote();
    BusyNote(const BusyNote&) = delete;
    BusyNote& operator=(const BusyNote&) = delete;

    QWidget* window() const { return m_window; }

  private:
    // Its parent, the window it stands over, may go first and take it along.
    QPointer<QWidget> m_window;
};

} // namespace platform
