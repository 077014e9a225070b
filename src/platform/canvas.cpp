#include "platform/canvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    m_image.fill(m_background);
}

void Canvas::setBackground(const QColor& colour) {
    m_background = colour;
}

void Canvas::followSize() const {
    const QSize wanted(std::max(1, width()), std::max(1, height()));
    if (m_image.size() == wanted)
        return;
    QImage resized(wanted, QImage::Format_RGB32);
    resized.fill(m_background);
    QPainter painter(&resized);
    painter.drawImage(0, 0, m_image);
    painter.end();
    m_image = resized;
}

const QImage& Canvas::image() const {
    followSize();
    return m_image;
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followSize();
}

void Canvas::clear() {
    followSize();
    m_image.fill(m_background);
    update();
}

void Canvas::drawPicture(const QImage& picture, int x, int y, int width, int height) {
    if (picture.isNull() || width <= 0 || height <= 0)
        return;
    followSize();
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(x, y, width, height), picture);
    painter.end();
    update();
}

void Canvas::copyFrom(const Canvas& source, int left, int top, int width, int height, int x,
                      int y) {
    if (width <= 0 || height <= 0)
        return;
    followSize();
    source.followSize();
    QImage region(width, height, QImage::Format_RGB32);
    region.fill(source.m_background);
    {
        QPainter painter(&region);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(-left, -top, source.m_image);
    }
    QPainter painter(&m_image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, region);
    painter.end();
    update();
}

void Canvas::drawRectangle(int left, int top, int right, int bottom) {
    followSize();
    QPainter painter(&m_image);
    painter.setPen(m_pen);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline of QRect(x, y, w, h) covers x to x + w: the last column and row
    // drawn are right - 1 and bottom - 1, as the frame's own width and height ask.
    painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    painter.end();
    update();
}

void Canvas::drawText(int x, int y, const QString& text, const QFont& font, const QColor& colour) {
    followSize();
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    // (x, y) is the top-left corner of the text, as a Windows text-out places it.
    painter.drawText(QRect(x, y, m_image.width() * 4, m_image.height() * 4),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    painter.end();
    update();
}

PictureBytes Canvas::canvasPicture() const {
    return pictureBytesOf(image());
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image());
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        emit leftButtonDown(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        emit rightButtonDown(p.x(), p.y());
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        emit leftButtonUp(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        emit rightButtonUp(p.x(), p.y());
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit pointerMoved(p.x(), p.y());
}

} // namespace platform
