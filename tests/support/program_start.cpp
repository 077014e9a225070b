// Every test process starts with the program's fonts, so that the sizes a test measures are
// those the operator sees.
#include "platform/fonts.h"

#include <QApplication>

namespace {

void useTheProgramsFonts() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        platform::useWindowsFaces();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(useTheProgramsFonts)
