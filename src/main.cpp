#include "app/start.h"
#include "app/windows.h"
#include "platform/fonts.h"
#include "platform/windows.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrino"));
    platform::installChineseTranslations(application);
    platform::useWindowsFaces();
    return app::startProgram(app::makeDirectCaptureWindow);
}
