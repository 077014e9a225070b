// The card designer and the card sheet together: what is laid out and styled in the designer
// and stored at its closing is what the next card sheet composes, pixel for pixel.
#include "app/cards/card_sheet_window.h"
#include "app/program_state.h"
#include "designer_support.h"
#include "platform/animation_box.h"
#include "platform/fonts.h"
#include "platform/picture_grid.h"
#include "test_support.h"

#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kClass = QStringLiteral("一(1)班");

void press(QWidget* window, const char* button) {
    QTest::mouseClick(testing::control<QPushButton>(window, button), Qt::LeftButton);
}

bool near(QRgb pixel, QColor expected, int tolerance = 40) {
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// Pixels of area near colour on the card but not on the background under them.
int pixelsOfColour(const QImage& card, const QImage& background, QRect area, QColor colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += near(card.pixel(x, y), colour) && !near(background.pixel(x, y), colour);
    return count;
}

} // namespace

class DesignToCardSheetTest : public QObject {
    Q_OBJECT
  private slots:
    void cardSheetComposesWhatTheDesignerStored();
};

void DesignToCardSheetTest::cardSheetComposesWhatTheDesignerStored() {
    testing::ProgramFolder folder;
    app::programState().classList = {kClass};
    const QColor photoColour(0, 170, 0);
    folder.addStudent(QStringLiteral("张三"), kClass, QVariant(),
                      testing::makeJpeg(170, 210, photoColour));

    // Design: the photo frame to the right and up, the name to the bottom left in red, and a
    // blue text object on the background, applied to the card.
    QPointer<QMainWindow> designer = testing::openCardDesigner();
    QVERIFY(designer);
    testing::dragWithMouse(testing::control<QWidget>(designer, "图片框2"), QPoint(100, -40));
    testing::dragWithMouse(testing::control<QWidget>(designer, "透明标签1"), QPoint(-250, 100));
    QCOMPARE(testing::control<QWidget>(designer, "图片框2")->pos(), QPoint(116, 40));
    QCOMPARE(testing::control<QWidget>(designer, "透明标签1")->pos(), QPoint(14, 205));
    const QColor nameColour(230, 0, 0);
    folder.prompts().fontAnswers.push_back(
        platform::FontChoice{QStringLiteral("黑体"), 20, true, false, nameColour});
    press(designer, "按钮2");

    auto* box = testing::control<platform::AnimationBox>(designer, "动画框1");
    press(designer, "按钮7");
    const int object = box->objectNumbers().constLast();
    testing::clickAt(box->viewport(), box->objectGeometry(object).topLeft() + QPoint(4, 6));
    const QColor objectColour(0, 0, 230);
    folder.prompts().fontAnswers.push_back(
        platform::FontChoice{QStringLiteral("黑体"), 24, true, false, objectColour});
    press(designer, "按钮10");
    press(designer, "按钮6");
    const QRect objectArea = box->objectGeometry(object);
    const QSize boxSize = box->size();
    testing::closeCardDesigner(designer);
    QVERIFY(!designer);
    QVERIFY(folder.prompts().messages.isEmpty());

    auto* sheet = new app::CardSheetWindow;
    platform::loadWindowModeless(sheet);
    const QImage card = platform::pictureFromBytes(
        sheet->cardGrid()->cellPicture(0, app::CardSheetWindow::kFirstCardColumn));
    const QImage background = sheet->cardTemplate().backgroundOnCard;
    platform::closeWindow(sheet);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(card.size(), QSize(400, 260));

    // The applied background: the text object's blue pixels where the box showed it, on the
    // card as in the background the sheet read.
    const QRect objectOnCard(
        objectArea.left() * 400 / boxSize.width(), objectArea.top() * 260 / boxSize.height(),
        objectArea.width() * 400 / boxSize.width(), objectArea.height() * 260 / boxSize.height());
    int bluePixels = 0;
    for (int y = objectOnCard.top(); y <= objectOnCard.bottom(); ++y)
        for (int x = objectOnCard.left(); x <= objectOnCard.right(); ++x)
            bluePixels += near(card.pixel(x, y), objectColour, 70);
    QVERIFY2(bluePixels > 30, qPrintable(QString::number(bluePixels)));

    // The photo fills the frame at its dragged place, and not the default place.
    for (QPoint p :
         {QPoint(116 + 3, 40 + 3), QPoint(116 + 64, 40 + 80), QPoint(116 + 124, 40 + 156)})
        QVERIFY2(near(card.pixel(p), photoColour), qPrintable(QColor(card.pixel(p)).name()));
    QVERIFY(!near(card.pixel(16 + 10, 80 + 150), photoColour));
    QVERIFY(!near(card.pixel(116 - 3, 40 + 80), photoColour));

    // The name in its colour near its dragged place, nowhere near the default place.
    const int redAtName = pixelsOfColour(card, background, QRect(14, 205, 110, 40), nameColour);
    QVERIFY2(redAtName > 40, qPrintable(QString::number(redAtName)));
    QCOMPARE(pixelsOfColour(card, background, QRect(250, 95, 150, 50), nameColour), 0);
}

QTEST_MAIN(DesignToCardSheetTest)
#include "tst_design_to_card_sheet.moc"
