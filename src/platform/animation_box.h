#pragma once
// An animation box: text objects over a background picture, on a graphics scene.
//
// Text objects are numbered by the box. Numbers start at 1 and are never given out twice in
// one run of the program, not even by another box, so a number kept from a deleted object or
// from a box that no longer exists never names an object again. Every operation on a number
// that names no object of this box does nothing (readers give empty values).
//
// Events: pressing the left button on a text object raises objectChosen(number) and then
// boxObjectEvent(x, y, number), x and y being the pointer in box coordinates. Handing that
// event back with passObjectEvent(number, x, y) while the button is still down lets the
// operator drag the object until the button is released; an event not handed back leaves the
// object where it is.
#include "platform/pictures.h"

#include <QColor>
#include <QFont>
#include <QGraphicsView>
#include <QHash>
#include <QWidget>

class QGraphicsSimpleTextItem;

namespace platform {

// A hidden template for new text objects: a text, a font and a text colour. The font is
// given as a face and a character height in pixels, as a window definition states it.
class AnimationObject : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString fontFace READ fontFace WRITE setFontFace)
    Q_PROPERTY(int characterHeight READ characterHeight WRITE setCharacterHeight)
    Q_PROPERTY(QColor textColour READ textColour WRITE setTextColour)
  public:
    explicit AnimationObject(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QString fontFace() const { return m_font.family(); }
    void setFontFace(const QString& face);
    int characterHeight() const { return m_font.pixelSize(); }
    void setCharacterHeight(int pixels);
    QColor textColour() const { return m_colour; }
    void setTextColour(const QColor& colour) { m_colour = colour; }

    // The font of new objects made from this template.
    QFont objectFont() const { return m_font; }
    void setObjectFont(const QFont& font) { m_font = font; }

  private:
    QString m_text;
    QFont m_font;
    QColor m_colour = Qt::black;
};

class AnimationBox : public QGraphicsView {
    Q_OBJECT
  public:
    explicit AnimationBox(QWidget* parent = nullptr);
    ~AnimationBox() override;

    // The background picture, stretched over the whole box. Bytes that hold no picture are
    // kept as they are and show a white box.
    void setBoxBackground(const PictureBytes& bytes);
    const PictureBytes& boxBackground() const { return m_background; }
    // The box's own font: the base that callers may build object fonts on.
    QFont boxFont() const { return font(); }

    // A new object copying the template's text, font and colour with its top-left corner at
    // (x, y); returns its number.
    int addObjectFromTemplate(const AnimationObject& object, int x, int y);
    void deleteObject(int number);
    bool hasObject(int number) const;
    // Numbers of the objects in the box, oldest first.
    QList<int> objectNumbers() const;

    QString objectText(int number) const;
    // Sets the text; the font and colour stay as they were.
    void setObjectText(int number, const QString& text);
    // Sets the text, its font and its colour.
    void setObjectText(int number, const QString& text, const QFont& font, const QColor& colour);
    QFont objectFont(int number) const;
    QColor objectColour(int number) const;
    void setObjectTag(int number, const QString& tag);
    QString objectTag(int number) const;
    // The object's place and size in box coordinates; an empty rectangle for no object.
    QRect objectGeometry(int number) const;

    // The object's opacity level on screen in per cent: 100 when new. adjustObjectAttribute
    // changes it by a signed amount; the box shows the object with the level limited to 0..100,
    // while the level itself is kept unlimited, so opposite changes always cancel. It marks
    // objects for the operator only: renderBoxRegion draws every object fully opaque.
    void adjustObjectAttribute(int number, int amount);
    int objectAttribute(int number) const;

    // Hands a boxObjectEvent back to the box (see above).
    void passObjectEvent(int number, int x, int y);

    // The picture of a region of the box: the background and the text objects as the box shows
    // them, without the on-screen marks of adjustObjectAttribute.
    PictureBytes renderBoxRegion(int left, int top, int width, int height) const;

  signals:
    void objectChosen(int number);
    void boxObjectEvent(int first, int second, int third);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    struct TextObject {
        QGraphicsSimpleTextItem* item = nullptr;
        QString tag;
        int level = 100;
    };
    const TextObject* find(int number) const;
    TextObject* find(int number);
    int numberAt(const QPoint& viewportPoint) const;

    class Scene;
    Scene* m_scene = nullptr;
    PictureBytes m_background;
    QHash<int, TextObject> m_objects;
    QList<int> m_order;
    qreal m_nextZ = 1;
    bool m_leftButtonDown = false;
    int m_dragNumber = 0;
    QPointF m_dragGrab; // the pointer's offset from the dragged object's corner
};

} // namespace platform
