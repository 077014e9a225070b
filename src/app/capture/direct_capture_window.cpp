#include "app/capture/direct_capture_window.h"

#include "app/program_state.h"
#include "app/start.h"
#include "app/store/student_database.h"

#include <QComboBox>

namespace app {

DirectCaptureWindow::DirectCaptureWindow(QWidget* parent) : platform::Window(parent) {
    setWindowTitle(QStringLiteral("Orvandel"));
    setFixedSize(956, 709);
    move(50, 50);
    m_classBox = new QComboBox(this);
    m_classBox->setObjectName(QStringLiteral("组合框1"));
    m_classBox->setGeometry(471, 462, 84, 20);
}

void DirectCaptureWindow::windowCreated() {
    ProgramState& state = programState();
    state.programFolder = platform::getProgramFolder();
    readClassList();
    for (const QString& name : state.classList)
        m_classBox->addItem(name);
    m_classBox->setCurrentIndex(state.classList.isEmpty() ? -1 : 0);
    m_students.bind(m_database);
    m_settings.bind(m_database);
    if (store::openStudentDatabase(m_database)) {
        m_students.openQuery(store::allStudentsQuery());
        m_settings.openQuery(store::settingsQuery());
    }
    readStoredSettings(m_settings);
}

} // namespace app
