/*
 * Keeps the shown bytes, decodes them to an image once per setShownPicture, and paints that image
 * inside the frame's contents. The image is either stretched over the contents or scaled to fit
 * with its aspect ratio kept and centred. A left-button press raises clicked.
 */
#include "platform/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {}

void PictureBox::setShownPicture(const PictureBytes& bytes) {
    m_bytes = bytes;
    m_image = pictureFromBytes(bytes);
    update();
}

void PictureBox::setStretched(bool stretched) {
    m_stretched = stretched;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = contentsRect();
    if (m_stretched) {
        painter.drawImage(area, m_image);
        return;
    }
    const QSize fitted = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
    // Example: a 200x100 image in a 100x100 area fits as 100x50 and starts 25 units down, leaving
    // equal gaps above and below.
    const QRect target(area.left() + (area.width() - fitted.width()) / 2,
                       area.top() + (area.height() - fitted.height()) / 2, fitted.width(),
                       fitted.height());
    painter.drawImage(target, m_image);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

} // namespace platform
