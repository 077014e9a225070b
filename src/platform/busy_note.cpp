#include "platform/busy_note.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace platform {

namespace {

// A window that refuses to be closed: the step under it goes on whatever the operator does.
class NoteWindow : public QWidget {
  public:
    explicit NoteWindow(QWidget* over)
        : QWidget(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

  protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

BusyNote::BusyNote(const QString& text) {
    QWidget* over = QApplication::activeWindow();
    m_window = new NoteWindow(over);
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->setWindowTitle(over ? over->windowTitle() : QStringLiteral(" "));
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(12);
    auto* label = new QLabel(text, m_window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    // A bar without a range moves on its own: it shows that the program is alive.
    auto* bar = new QProgressBar(m_window);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(14);
    layout->addWidget(bar);
    m_window->setFixedSize(m_window->sizeHint().expandedTo(QSize(260, 0)));
    if (over)
        m_window->move(over->geometry().center() - m_window->rect().center());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_window->show();
}

BusyNote::~BusyNote() {
    QGuiApplication::restoreOverrideCursor();
    // Deleted, not closed: the note refuses to be closed.
    delete m_window;
}

} // namespace platform
