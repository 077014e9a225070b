/*
 * Keeps the canvas's content in an off-screen RGB32 image. Each drawing call first fits that image
 * to the widget's current size, then paints onto it with a QPainter and asks for a repaint.
 * paintEvent only copies the image to the screen, and the const accessors may resize the mutable
 * image on the way. Mouse presses, releases and moves are turned into signals that carry integer
 * pixel positions.
 */
#include "platform/canvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Before layout the widget may be 0 by 0, and std::max keeps the image at least 1 by 1 so it
    // is never null.
    m_image = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    m_image.fill(m_background);
}

void Canvas::setBackground(const QColor& colour) {
    // Nothing is repainted here: the new colour shows only at the next clear, or where the image
    // grows.
    m_background = colour;
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitImageToSize();
}

// A widget that is not shown yet (or stays hidden) gets its resize event only when it is
// shown, if ever; the image follows the widget's size at every use instead, so that a canvas
// drawn on before its window appears, or a hidden one, has the size its window gave it.
void Canvas::fitImageToSize() const {
    const QSize wanted(std::max(1, width()), std::max(1, height()));
    if (m_image.size() == wanted)
        return;
    // Old pixels are kept at the top-left. Growing from 100x50 to 120x50 fills columns 100 to 119
    // with the background, and shrinking crops.
    QImage resized(wanted, QImage::Format_RGB32);
    resized.fill(m_background);
    QPainter painter(&resized);
    painter.drawImage(0, 0, m_image);
    painter.end();
    m_image = resized;
}

const QImage& Canvas::image() const {
    fitImageToSize();
    return m_image;
}

void Canvas::clear() {
    fitImageToSize();
    m_image.fill(m_background);
    update();
}

void Canvas::drawPicture(const QImage& picture, int x, int y, int width, int height) {
    if (picture.isNull() || width <= 0 || height <= 0)
        return;
    fitImageToSize();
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
    fitImageToSize();
    QImage region(width, height, QImage::Format_RGB32);
    // The fill supplies the background wherever source's image does not reach. With left = -10,
    // the first 10 columns of the region stay background.
    region.fill(source.m_background);
    {
        QPainter painter(&region);
        // Source mode replaces pixels instead of blending them, so the copy is exact.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(-left, -top, source.image());
    }
    QPainter painter(&m_image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, region);
    painter.end();
    update();
}

void Canvas::drawRectangle(int left, int top, int right, int bottom) {
    fitImageToSize();
    QPainter painter(&m_image);
    painter.setPen(m_pen);
    painter.setBrush(Qt::NoBrush);
    // A QRect built from two corners includes both of them, so subtracting 1 makes right and
    // bottom exclusive: (0, 0, 10, 5) outlines pixels 0 to 9 across and 0 to 4 down.
    painter.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    painter.end();
    update();
}

void Canvas::drawText(int x, int y, const QString& text, const QFont& font, const QColor& colour) {
    fitImageToSize();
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
    // Fractional positions are rounded to whole pixels, and buttons other than left and right emit
    // nothing.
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
