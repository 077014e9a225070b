#include "app/capture/direct_capture_window.h"
#include "app/start.h"
#include "platform/windows.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrino"));
    platform::installChineseTranslations(application);
    return app::startProgram([] { return new app::DirectCaptureWindow; });
}
