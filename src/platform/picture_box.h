#pragma once
// A picture box: shows the picture of its PictureBytes fitted into its area, and keeps the
// bytes unchanged. The empty byte block means no picture.
#include "platform/pictures.h"

#include <QFrame>
#include <QImage>

namespace platform {

class PictureBox : public QFrame {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setShownPicture(const PictureBytes& bytes);
    const PictureBytes& shownPicture() const { return m_bytes; }
    // Stretch the picture over the whole box (a background) instead of fitting it.
    void setStretched(bool stretched);

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    PictureBytes m_bytes;
    QImage m_image;
    bool m_stretched = false;
};

} // namespace platform
