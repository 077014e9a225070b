/*
 * Gives the windows the shared background picture and fills class boxes from the program's class
 * list.
 */
#include "app/window_look.h"

#include "app/assets.h"
#include "app/program_state.h"

#include <QComboBox>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace app {

void showWindowBackground(QWidget* window) {
    const QImage background = platform::pictureFromBytes(assets::windowBackgroundPicture());
    // A picture that cannot be decoded leaves the window's look unchanged.
    if (background.isNull())
        return;
    QPalette palette = window->palette();
    // Scaled once to the present size; a later resize is not followed unless this is called again.
    palette.setBrush(QPalette::Window,
                     QPixmap::fromImage(background.scaled(window->size(), Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation)));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void fillClassBox(QComboBox* box) {
    const QStringList& classes = programState().classList;
    box->addItems(classes);
    box->setCurrentIndex(classes.isEmpty() ? -1 : 0);
}

} // namespace app
