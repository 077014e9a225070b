#pragma once
// A drawing surface over an image of the widget's size. Drawing goes to the image and shows
// at the next paint; mouse buttons and moves come out as signals with the pointer position
// in canvas pixels (origin top-left).
#include "platform/pictures.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QWidget>

namespace platform {

class Canvas : public QWidget {
    Q_OBJECT
  public:
    explicit Canvas(QWidget* parent = nullptr);

    // The canvas's background, what clear paints.
    void setBackground(const QColor& colour);
    QColor background() const { return m_background; }
    // The pen for drawRectangle.
    void setPen(const QPen& pen) { m_pen = pen; }

    void clear();
    // The picture stretched into the rectangle, whatever its own size; a null picture draws
    // nothing. What falls outside the canvas is cut off.
    void drawPicture(const QImage& picture, int x, int y, int width, int height);
    // Copies a region of source onto this canvas at (x, y); the parts of the region outside
    // source come as source's background.
    void copyFrom(const Canvas& source, int left, int top, int width, int height, int x = 0,
                  int y = 0);
    // The outline of the rectangle with corners (left, top) and (right, bottom), right and
    // bottom exclusive.
    void drawRectangle(int left, int top, int right, int bottom);
    void drawText(int x, int y, const QString& text, const QFont& font, const QColor& colour);

    // The canvas's image, always of the widget's current size.
    const QImage& image() const;
    // The whole image as JPEG bytes.
    PictureBytes canvasPicture() const;

  signals:
    void leftButtonDown(int x, int y);
    void leftButtonUp(int x, int y);
    void rightButtonDown(int x, int y);
    void rightButtonUp(int x, int y);
    void pointerMoved(int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void fitImageToSize() const;

    mutable QImage m_image;
    QColor m_background = Qt::white;
    QPen m_pen{Qt::black};
};

} // namespace platform
