// The animation box of the platform layer on its own: numbering, operations on numbers that
// name nothing, the relative attribute, the event handed back for dragging, and rendering.
#include "platform/animation_box.h"
#include "platform/pictures.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QTest>

using platform::AnimationBox;
using platform::AnimationObject;

namespace {

// The area is clipped to the image first, so a rectangle that reaches past an edge is never read
// outside the image.
int darkPixels(const QImage& image, QRect area) {
    int dark = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 60;
    return dark;
}

} // namespace

class AnimationBoxTest : public QObject {
    Q_OBJECT

  public:
    // One template serves every test: black text at character height 20, so each object it makes
    // draws dark pixels.
    AnimationBoxTest() {
        m_model.setText(QStringLiteral("标题"));
        m_model.setFontFace(QStringLiteral("Sans"));
        m_model.setCharacterHeight(20);
        m_model.setTextColour(Qt::black);
    }

  private:
    const AnimationObject& model() const { return m_model; }
    AnimationObject m_model;

  private slots:
    void numbersAreNeverGivenOutTwice();
    void numbersThatNameNoObjectDoNothing_data();
    void numbersThatNameNoObjectDoNothing();
    void oppositeAdjustmentsCancelBeyondTheShownRange();
    void pressRaisesBothEventsAndOnlyAHandedBackEventDrags();
    void renderedRegionShowsBackgroundAndObjects();
};

void AnimationBoxTest::numbersAreNeverGivenOutTwice() {
    QList<int> numbers;
    {
        AnimationBox first;
        // The first box is destroyed at the end of this scope, after one of its objects was
        // deleted and another one added.
        numbers << first.addObjectFromTemplate(model(), 0, 0);
        first.deleteObject(numbers.last());
        numbers << first.addObjectFromTemplate(model(), 0, 0);
    }
    AnimationBox second;
    numbers << second.addObjectFromTemplate(model(), 0, 0);
    numbers << second.addObjectFromTemplate(model(), 0, 0);
    // No duplicates in the set means no number was given twice, whether within a box, across boxes
    // or after a deletion. Number 0 is never given out.
    QCOMPARE(QSet<int>(numbers.begin(), numbers.end()).size(), numbers.size());
    QVERIFY(!numbers.contains(0));
    // The second box lists exactly its own two numbers, in the order they were added.
    QCOMPARE(second.objectNumbers(), numbers.mid(2));
}

void AnimationBoxTest::numbersThatNameNoObjectDoNothing_data() {
    // Selects which kind of number that names no object in box is used.
    QTest::addColumn<int>("which"); // 0: number 0, 1: a deleted object, 2: another box's object
    QTest::newRow("zero") << 0;
    QTest::newRow("deleted") << 1;
    QTest::newRow("another box") << 2;
}

void AnimationBoxTest::numbersThatNameNoObjectDoNothing() {
    QFETCH(int, which);
    AnimationBox box;
    AnimationBox other;
    const int kept = box.addObjectFromTemplate(model(), 10, 10);
    // Stays 0 in the "zero" row.
    int number = 0;
    if (which == 1) {
        number = box.addObjectFromTemplate(model(), 10, 10);
        box.deleteObject(number);
    } else if (which == 2) {
        number = other.addObjectFromTemplate(model(), 10, 10);
    }
    const QImage before = platform::pictureFromBytes(box.renderBoxRegion(0, 0, 100, 50));

    QVERIFY(!box.hasObject(number));
    // None of these setters, adjustments or deletions may act on any object, including kept.
    box.setObjectText(number, QStringLiteral("x"));
    box.setObjectText(number, QStringLiteral("x"), QFont(), Qt::red);
    box.setObjectTag(number, QStringLiteral("tag"));
    box.adjustObjectAttribute(number, -50);
    box.deleteObject(number);
    QCOMPARE(box.objectText(number), QString());
    QCOMPARE(box.objectTag(number), QString());
    QCOMPARE(box.objectGeometry(number), QRect());
    QCOMPARE(box.objectNumbers(), QList<int>{kept});
    QCOMPARE(platform::pictureFromBytes(box.renderBoxRegion(0, 0, 100, 50)), before);
    if (which == 2)
        QCOMPARE(other.objectText(number), QStringLiteral("标题"));
}

void AnimationBoxTest::oppositeAdjustmentsCancelBeyondTheShownRange() {
    AnimationBox box;
    const int number = box.addObjectFromTemplate(model(), 0, 0);
    // Starting from 100, two adjustments of +50 give 200 and two of −50 bring it back to 100; a
    // third −50 gives 50.
    box.adjustObjectAttribute(number, 50);
    box.adjustObjectAttribute(number, 50);
    QCOMPARE(box.objectAttribute(number), 200);
    box.adjustObjectAttribute(number, -50);
    box.adjustObjectAttribute(number, -50);
    QCOMPARE(box.objectAttribute(number), 100);
    box.adjustObjectAttribute(number, -50);
    QCOMPARE(box.objectAttribute(number), 50);
}

void AnimationBoxTest::pressRaisesBothEventsAndOnlyAHandedBackEventDrags() {
    AnimationBox box;
    box.resize(300, 200);
    const int number = box.addObjectFromTemplate(model(), 100, 50);
    QSignalSpy chosen(&box, &AnimationBox::objectChosen);
    QSignalSpy further(&box, &AnimationBox::boxObjectEvent);
    QWidget* viewport = box.viewport();

    // Not handed back: the object stays.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(105, 55));
    QTest::mouseMove(viewport, QPoint(145, 95));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(145, 95));
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].toInt(), number);
    QCOMPARE(further.size(), 1);
    // boxObjectEvent carries the press point and then the object number.
    QCOMPARE(further[0], (QVariantList{105, 55, number}));
    QCOMPARE(box.objectGeometry(number).topLeft(), QPoint(100, 50));

    // Handed back: the object follows the pointer until the release.
    connect(&box, &AnimationBox::boxObjectEvent, &box,
            [&box](int x, int y, int n) { box.passObjectEvent(n, x, y); });
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(105, 55));
    QTest::mouseMove(viewport, QPoint(145, 95));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(145, 95));
    // The 40-pixel move in x and y takes the object from (100, 50) to (140, 90).
    QCOMPARE(box.objectGeometry(number).topLeft(), QPoint(140, 90));
    // After the release, a move no longer drags the object.
    QTest::mouseMove(viewport, QPoint(10, 10));
    QCOMPARE(box.objectGeometry(number).topLeft(), QPoint(140, 90));
}

void AnimationBoxTest::renderedRegionShowsBackgroundAndObjects() {
    AnimationBox box;
    box.resize(200, 100);
    // The yellow colour sampled at (20, 80) below shows that the small 40×20 background covers the
    // box.
    box.setBoxBackground(testing::makeJpeg(40, 20, QColor(240, 240, 120), 20));
    const int number = box.addObjectFromTemplate(model(), 120, 40);
    const QRect where = box.objectGeometry(number);

    const QImage whole = platform::pictureFromBytes(box.renderBoxRegion(0, 0, 200, 100));
    QCOMPARE(whole.size(), QSize(200, 100));
    QVERIFY(darkPixels(whole, where) > 10);
    // The object sits at x = 120, so the left half of the box has only the light background.
    QCOMPARE(darkPixels(whole, QRect(0, 0, 100, 100)), 0);
    const QColor yellow = whole.pixelColor(20, 80);
    QVERIFY2(yellow.red() > 200 && yellow.blue() < 170, qPrintable(yellow.name()));

    // A region starts at its own corner.
    const QImage region = platform::pictureFromBytes(box.renderBoxRegion(100, 30, 100, 70));
    QCOMPARE(region.size(), QSize(100, 70));
    QVERIFY(darkPixels(region, where.translated(-100, -30)) > 10);

    // The mark of a chosen object shows on screen only, not in the picture.
    box.adjustObjectAttribute(number, -50);
    const QImage marked = platform::pictureFromBytes(box.renderBoxRegion(0, 0, 200, 100));
    QCOMPARE(marked, whole);
    const QImage screen = box.grab().toImage();
    QVERIFY(darkPixels(screen, where) < darkPixels(whole, where) / 2);
}

QTEST_MAIN(AnimationBoxTest)
#include "tst_animation_box.moc"
