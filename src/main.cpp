/*
 * Makes the application, names it, sets its font faces and runs startProgram with the
 * direct-capture window maker, returning its result as the exit code.
 */
#include "app/start.h"
#include "app/windows.h"
#include "platform/fonts.h"
#include "platform/windows.h"

#include <QApplication>

int main(int argc, char** argv) {
    const std::unique_ptr<QApplication> application = platform::makeChineseApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrino"));
    platform::useWindowsFaces();
    return app::startProgram(app::makeDirectCaptureWindow);
}
