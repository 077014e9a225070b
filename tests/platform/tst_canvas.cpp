// Drawing on a canvas, checked pixel by pixel on small images.
#include "platform/canvas.h"
#include "platform/pictures.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using platform::Canvas;

namespace {
// A tolerance of 24 per channel allows for the colours that smoothing gives where a picture is
// stretched.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}
QColor at(const Canvas& c, int x, int y) {
    return c.image().pixelColor(x, y);
}
} // namespace

class TestCanvas : public QObject {
    Q_OBJECT
  private slots:
    void sizeFollowsTheWidget();
    void drawRectangle();
    void drawPictureStretches();
    void nullPictureDrawsNothing();
    void copyFrom();
    void copyFromPartlyOutside();
    void canvasPictureIsJpeg();
    void mouseSignals();
};

void TestCanvas::sizeFollowsTheWidget() {
    // Canvases that are never shown (working canvases) still have their size.
    Canvas hidden;
    // Resizing and then clearing gives the image its size even on a canvas that is never shown.
    hidden.resize(17, 9);
    hidden.clear();
    QCOMPARE(hidden.image().size(), QSize(17, 9));
    hidden.drawRectangle(0, 0, 17, 9);
    QCOMPARE(hidden.canvasPicture().isEmpty(), false);
    QCOMPARE(platform::pictureFromBytes(hidden.canvasPicture()).size(), QSize(17, 9));
}

void TestCanvas::drawRectangle() {
    Canvas c;
    c.resize(10, 10);
    c.clear();
    // The last two arguments are the exclusive right and bottom corners, so the outline runs over
    // x = 1..5 and y = 2..4. For the red rectangle below, (−5, −5)–(3, 3) gives edges at x = 2 and
    // y = 2.
    c.drawRectangle(1, 2, 6, 5);
    // Outline on the corners (right and bottom exclusive), nothing inside or outside.
    for (QPoint p :
         {QPoint(1, 2), QPoint(5, 2), QPoint(1, 4), QPoint(5, 4), QPoint(3, 2), QPoint(1, 3)})
        QCOMPARE(at(c, p.x(), p.y()), QColor(Qt::black));
    for (QPoint p : {QPoint(3, 3), QPoint(6, 2), QPoint(1, 5), QPoint(0, 2), QPoint(1, 1)})
        QCOMPARE(at(c, p.x(), p.y()), QColor(Qt::white));
    c.setPen(QPen(Qt::red));
    c.drawRectangle(-5, -5, 3, 3); // partly outside: cut off, no crash
    QCOMPARE(at(c, 2, 0), QColor(Qt::red));
    QCOMPARE(at(c, 0, 2), QColor(Qt::red));
    QCOMPARE(at(c, 1, 1), QColor(Qt::white));
}

void TestCanvas::drawPictureStretches() {
    QImage picture(20, 20, QImage::Format_RGB32);
    QPainter quarters(&picture);
    quarters.fillRect(0, 0, 10, 10, Qt::red);
    quarters.fillRect(10, 0, 10, 10, Qt::green);
    quarters.fillRect(0, 10, 10, 10, Qt::blue);
    quarters.fillRect(10, 10, 10, 10, Qt::yellow);
    quarters.end();
    Canvas c;
    c.resize(20, 20);
    c.clear();
    // Here the last two arguments are the width and height: the picture fills 2..17, so each
    // 10-pixel quarter becomes 8 pixels, 2..9 and 10..17.
    c.drawPicture(picture, 2, 2, 16, 16);
    QVERIFY(near(at(c, 4, 4), Qt::red));
    QVERIFY(near(at(c, 15, 4), Qt::green));
    QVERIFY(near(at(c, 4, 15), Qt::blue));
    QVERIFY(near(at(c, 15, 15), Qt::yellow));
    QCOMPARE(at(c, 1, 1), QColor(Qt::white));
    QCOMPARE(at(c, 18, 18), QColor(Qt::white));
    // Drawn larger than the canvas: what falls outside is cut off.
    c.drawPicture(picture, -20, -20, 60, 60);
    QVERIFY(near(at(c, 0, 0), Qt::red));
    QVERIFY(near(at(c, 19, 19), Qt::yellow));
}

void TestCanvas::nullPictureDrawsNothing() {
    Canvas c;
    c.resize(5, 5);
    c.clear();
    const QImage before = c.image();
    // Bytes that form no picture, a null image and a zero width all leave the canvas as it was.
    c.drawPicture(platform::pictureFromBytes("not a picture"), 0, 0, 5, 5);
    c.drawPicture(QImage(), 0, 0, 5, 5);
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    c.drawPicture(tiny, 0, 0, 0, 5);
    QCOMPARE(c.image(), before);
}

void TestCanvas::copyFrom() {
    Canvas source;
    source.resize(10, 10);
    source.clear();
    QImage red(1, 1, QImage::Format_RGB32);
    red.fill(Qt::red);
    source.drawPicture(red, 4, 4, 3, 3);
    Canvas target;
    target.resize(6, 6);
    target.clear();
    // Copies a 5×5 region from (3, 3) of the source to (0, 0) of the target, so the red source
    // pixels 4..6 land on 1..3.
    target.copyFrom(source, 3, 3, 5, 5);
    QCOMPARE(at(target, 0, 0), QColor(Qt::white));
    QCOMPARE(at(target, 1, 1), QColor(Qt::red));
    QCOMPARE(at(target, 3, 3), QColor(Qt::red));
    QCOMPARE(at(target, 4, 4), QColor(Qt::white));
    QCOMPARE(at(target, 5, 5), QColor(Qt::white)); // outside the copied region: untouched
    // To another place on the target.
    target.clear();
    // The extra arguments give the place on the target: source pixel (4, 4) goes to (5, 0).
    target.copyFrom(source, 4, 4, 1, 1, 5, 0);
    QCOMPARE(at(target, 5, 0), QColor(Qt::red));
    QCOMPARE(at(target, 0, 0), QColor(Qt::white));
}

void TestCanvas::copyFromPartlyOutside() {
    Canvas source;
    source.setBackground(Qt::blue);
    source.resize(4, 4);
    source.clear();
    QImage red(1, 1, QImage::Format_RGB32);
    red.fill(Qt::red);
    source.drawPicture(red, 0, 0, 4, 4);
    Canvas target;
    target.setBackground(Qt::green);
    target.resize(8, 8);
    target.clear();
    // A region that starts above-left of the source and reaches past its right and bottom.
    target.copyFrom(source, -2, -2, 8, 8);
    QCOMPARE(at(target, 0, 0), QColor(Qt::blue));
    QCOMPARE(at(target, 1, 5), QColor(Qt::blue));
    QCOMPARE(at(target, 2, 2), QColor(Qt::red));
    QCOMPARE(at(target, 5, 5), QColor(Qt::red));
    QCOMPARE(at(target, 6, 6), QColor(Qt::blue));
    QCOMPARE(at(target, 7, 2), QColor(Qt::blue));
    // Wholly outside: the source's background.
    target.clear();
    // Only the 3×3 destination becomes blue; the rest of the target keeps its green.
    target.copyFrom(source, 100, 100, 3, 3);
    QCOMPARE(at(target, 1, 1), QColor(Qt::blue));
    QCOMPARE(at(target, 4, 4), QColor(Qt::green));
}

void TestCanvas::canvasPictureIsJpeg() {
    Canvas c;
    c.resize(17, 21);
    c.setBackground(Qt::darkGreen);
    c.clear();
    const platform::PictureBytes bytes = c.canvasPicture();
    // JPEG data begins with the start-of-image marker FF D8.
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    const QImage back = platform::pictureFromBytes(bytes);
    QCOMPARE(back.size(), QSize(17, 21));
    QVERIFY(near(back.pixelColor(8, 10), Qt::darkGreen));
}

void TestCanvas::mouseSignals() {
    Canvas c;
    c.resize(50, 50);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // Each button signal carries the x and y of its point in the canvas.
    QSignalSpy leftDown(&c, &Canvas::leftButtonDown);
    QSignalSpy leftUp(&c, &Canvas::leftButtonUp);
    QSignalSpy rightDown(&c, &Canvas::rightButtonDown);
    QSignalSpy moved(&c, &Canvas::pointerMoved);
    QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(10, 12));
    QTest::mouseMove(&c, QPoint(20, 22));
    QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(20, 22));
    QTest::mouseClick(&c, Qt::RightButton, {}, QPoint(3, 4));
    QCOMPARE(leftDown.count(), 1);
    QCOMPARE(leftDown.first(), (QVariantList{10, 12}));
    QCOMPARE(leftUp.first(), (QVariantList{20, 22}));
    QCOMPARE(rightDown.first(), (QVariantList{3, 4}));
    QVERIFY(!moved.isEmpty());
    // At least one move was reported, and the last one is at the release point.
    QCOMPARE(moved.last(), (QVariantList{20, 22}));
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
