/*
 * Builds the box as a QGraphicsView over its own Scene. Each text object is a
 * QGraphicsSimpleTextItem that carries its number in item data; m_objects maps numbers to item,
 * tag and level, and m_order keeps creation order. resizeEvent keeps the scene rect at the widget
 * size from (0, 0), and with top-left alignment and no anchors, scene and box coordinates
 * coincide. A press finds the topmost numbered item and emits both signals; passObjectEvent
 * records m_dragNumber and m_dragGrab, moves follow the pointer, and release ends the drag.
 */
#include "platform/animation_box.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {
// Shared by every box, so that a number outlives neither its object nor its box.
int takeObjectNumber() {
    // Starts at 1, so 0 never names an object; numberAt and m_dragNumber use 0 for "none".
    static int last = 0;
    return ++last;
}

constexpr int kNumberKey = 0;

qreal shownOpacity(int level) {
    // Level 130 shows as 1.0, level -20 as 0.0 and level 45 as 0.45.
    return std::clamp(level, 0, 100) / 100.0;
}
} // namespace

AnimationObject::AnimationObject(QWidget* parent) : QWidget(parent) {
    setVisible(false);
}

void AnimationObject::setFontFace(const QString& face) {
    m_font.setFamily(face);
}

void AnimationObject::setCharacterHeight(int pixels) {
    // A pixel height below 1 is raised to 1.
    m_font.setPixelSize(std::max(1, pixels));
}

// The scene draws the background itself, so that rendering a region shows it as the box does.
class AnimationBox::Scene : public QGraphicsScene {
  public:
    using QGraphicsScene::QGraphicsScene;
    QImage picture;

  protected:
    // Ignores the exposed rectangle and paints the whole scene rect, so a rendered region shows
    // the picture stretched exactly as the box does.
    void drawBackground(QPainter* painter, const QRectF&) override {
        painter->fillRect(sceneRect(), Qt::white);
        if (!picture.isNull()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(sceneRect(), picture);
        }
    }
};

AnimationBox::AnimationBox(QWidget* parent) : QGraphicsView(parent) {
    m_scene = new Scene(this);
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // Kept at least 1×1 so the scene rect is never empty.
    m_scene->setSceneRect(0, 0, std::max(1, width()), std::max(1, height()));
}

AnimationBox::~AnimationBox() = default;

void AnimationBox::setBoxBackground(const PictureBytes& bytes) {
    m_background = bytes;
    // A null image, from bytes that hold no picture, leaves only the white fill, while
    // m_background keeps the bytes for boxBackground.
    m_scene->picture = pictureFromBytes(bytes);
    m_scene->update();
}

void AnimationBox::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    m_scene->setSceneRect(0, 0, std::max(1, width()), std::max(1, height()));
    m_scene->update();
}

const AnimationBox::TextObject* AnimationBox::find(int number) const {
    auto it = m_objects.constFind(number);
    return it == m_objects.constEnd() ? nullptr : &it.value();
}

AnimationBox::TextObject* AnimationBox::find(int number) {
    auto it = m_objects.find(number);
    return it == m_objects.end() ? nullptr : &it.value();
}

int AnimationBox::addObjectFromTemplate(const AnimationObject& object, int x, int y) {
    const int number = takeObjectNumber();
    auto* item = new QGraphicsSimpleTextItem(object.text());
    item->setFont(object.objectFont());
    item->setBrush(object.textColour());
    item->setPos(x, y);
    // Each new object lies above all earlier ones, because m_nextZ only grows.
    item->setZValue(m_nextZ++);
    item->setData(kNumberKey, number);
    m_scene->addItem(item);
    // Level 100 matches the item's default opacity of 1.0, so no setOpacity is needed yet.
    m_objects.insert(number, TextObject{item, QString(), 100});
    m_order.append(number);
    return number;
}

void AnimationBox::deleteObject(int number) {
    TextObject* object = find(number);
    if (!object)
        return;
    // A drag of this object ends with it.
    if (m_dragNumber == number)
        m_dragNumber = 0;
    // Deleting the item also takes it out of the scene.
    delete object->item;
    m_objects.remove(number);
    m_order.removeAll(number);
}

bool AnimationBox::hasObject(int number) const {
    return find(number) != nullptr;
}

QList<int> AnimationBox::objectNumbers() const {
    return m_order;
}

QString AnimationBox::objectText(int number) const {
    const TextObject* object = find(number);
    return object ? object->item->text() : QString();
}

void AnimationBox::setObjectText(int number, const QString& text) {
    if (TextObject* object = find(number))
        object->item->setText(text);
}

void AnimationBox::setObjectText(int number, const QString& text, const QFont& font,
                                 const QColor& colour) {
    if (TextObject* object = find(number)) {
        object->item->setText(text);
        object->item->setFont(font);
        object->item->setBrush(colour);
    }
}

QFont AnimationBox::objectFont(int number) const {
    const TextObject* object = find(number);
    return object ? object->item->font() : QFont();
}

QColor AnimationBox::objectColour(int number) const {
    const TextObject* object = find(number);
    return object ? object->item->brush().color() : QColor();
}

void AnimationBox::setObjectTag(int number, const QString& tag) {
    if (TextObject* object = find(number))
        object->tag = tag;
}

QString AnimationBox::objectTag(int number) const {
    const TextObject* object = find(number);
    return object ? object->tag : QString();
}

QRect AnimationBox::objectGeometry(int number) const {
    const TextObject* object = find(number);
    if (!object)
        return {};
    // Scene coordinates are box coordinates here; toAlignedRect rounds outward to whole pixels.
    return object->item->sceneBoundingRect().toAlignedRect();
}

void AnimationBox::adjustObjectAttribute(int number, int amount) {
    TextObject* object = find(number);
    if (!object)
        return;
    // Level 100 plus 30 is 130 (shown as 1.0); then minus 50 is 80 (shown as 0.8).
    object->level += amount;
    object->item->setOpacity(shownOpacity(object->level));
}

int AnimationBox::objectAttribute(int number) const {
    const TextObject* object = find(number);
    return object ? object->level : 0;
}

void AnimationBox::passObjectEvent(int number, int x, int y) {
    const TextObject* object = find(number);
    // Acts only between a left press and its release, so handing an event back later starts no
    // drag.
    if (!object || !m_leftButtonDown)
        return;
    m_dragNumber = number;
    // Pointer at (50, 40) over an object at (30, 30) gives a grab of (20, 10), which
    // mouseMoveEvent subtracts to keep the object under the same point.
    m_dragGrab = QPointF(x, y) - object->item->pos();
}

PictureBytes AnimationBox::renderBoxRegion(int left, int top, int width, int height) const {
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The items are forced to full opacity for the render and given back their shown levels
    // afterwards.
    for (const TextObject& object : m_objects)
        object.item->setOpacity(1.0);
    QPainter painter(&image);
    painter.setRenderHints(renderHints());
    // Maps the scene region (left, top, width, height) onto the whole image; any part outside the
    // scene rect keeps the image's white fill.
    m_scene->render(&painter, QRectF(0, 0, width, height), QRectF(left, top, width, height),
                    Qt::IgnoreAspectRatio);
    painter.end();
    for (const TextObject& object : m_objects)
        object.item->setOpacity(shownOpacity(object.level));
    return pictureBytesOf(image);
}

int AnimationBox::numberAt(const QPoint& viewportPoint) const {
    // items() lists the topmost item first, so the front object under the pointer wins; items
    // without a number are skipped.
    for (QGraphicsItem* item : items(viewportPoint)) {
        const QVariant number = item->data(kNumberKey);
        if (number.isValid())
            return number.toInt();
    }
    return 0;
}

void AnimationBox::mousePressEvent(QMouseEvent* event) {
    // Presses of other buttons are swallowed without choosing or dragging.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    m_leftButtonDown = true;
    // No drag until a handler calls passObjectEvent for this press.
    m_dragNumber = 0;
    event->accept();
    const QPoint viewportPoint = event->position().toPoint();
    const int number = numberAt(viewportPoint);
    if (number == 0)
        return;
    // The pointer in box coordinates, handed to boxObjectEvent.
    const QPoint p = mapToScene(viewportPoint).toPoint();
    emit objectChosen(number);
    // The handler of objectChosen may have deleted the object.
    if (hasObject(number))
        emit boxObjectEvent(p.x(), p.y(), number);
}

void AnimationBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    TextObject* object = find(m_dragNumber);
    if (!object || !m_leftButtonDown)
        return;
    // The new corner is the pointer minus the grab offset taken at passObjectEvent.
    object->item->setPos(mapToScene(event->position().toPoint()) - m_dragGrab);
}

void AnimationBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Only the left button's release ends the drag; other releases leave it running.
    if (event->button() == Qt::LeftButton) {
        m_leftButtonDown = false;
        m_dragNumber = 0;
    }
}

} // namespace platform
