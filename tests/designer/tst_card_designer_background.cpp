// The card designer's background editor, driven through the real window: text objects added,
// chosen with the mouse, edited, restyled, dragged and deleted; background pictures chosen and
// applied to the card.
#include "app/assets.h"
#include "app/program_state.h"
#include "designer_support.h"
#include "picture_files.h"
#include "platform/animation_box.h"
#include "platform/files.h"
#include "platform/picture_box.h"
#include "platform/text.h"
#include "test_support.h"

#include <QDir>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using platform::AnimationBox;
using platform::FontChoice;

namespace {

using testing::control;

// Clicks the named push button with the left mouse button, so each press goes through the button's
// own click handling as it would for an operator.
void press(QMainWindow* window, const char* button) {
    QTest::mouseClick(control<QPushButton>(window, button), Qt::LeftButton);
}

// The number of the object that "添加文字" adds.
int addObject(QMainWindow* window) {
    // Every helper looks the box up again by name, so it works on whichever window is passed,
    // including a window reopened later in the same test.
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    press(window, "按钮7");
    // Relies on the new object being appended last to objectNumbers(); the tests below check that
    // order with three objects in a row.
    return box->objectNumbers().constLast();
}

// Chooses an object with the mouse, as the operator does.
void choose(QMainWindow* window, int number) {
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    // The click lands 4 pixels right and 6 down from the object's top-left corner. For a new
    // object at (200, 100) that is (204, 106), inside the object, so the press picks it rather
    // than the empty box.
    testing::clickAt(box->viewport(), box->objectGeometry(number).topLeft() + QPoint(4, 6));
}

// Returns a reference into the program state, so tests can both read the current selection and
// reset it in init(); 0 is the value meaning nothing chosen.
int& selected() {
    return app::programState().selectedTextObject;
}

// The tag of a new text object, in the form face,size,bold,italic. Built with
// platform::toText(false) so the expected value follows whatever text that function gives for
// false.
const QString kNewTag = QStringLiteral("微软雅黑,16,") + platform::toText(false) +
                        QStringLiteral(",") + platform::toText(false);

} // namespace

// Each test opens its own card designer over a fresh ProgramFolder, queues the answers its dialogs
// should give in folder.prompts(), presses buttons or moves the mouse, then reads the box, the
// layout picture and the stored files.
class CardDesignerBackgroundTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void newObjectCopiesTheTemplate();
    void twoPressesGiveTwoObjectsNeitherChosen();
    void editTextObject_data();
    void editTextObject();
    void cancelledFontDialogStillAppliesItsValues();
    void confirmedFontIsAppliedWithItsColour();
    void faceHoldingACommaCutsTheTag();
    void shortTagStopsBeforeTheDialog();
    void choosingMarksOnlyTheLastChosenObject();
    void choosingTheSameObjectTwiceKeepsItsMark();
    void selectionStillNamesTheDeletedObject();
    void numbersOfNoObjectChangeNothing();
    void numberOfAnEarlierWindowNamesNothing();
    void chosenObjectCanBeDragged();
    void chosenBackgroundPictureChangesOnlyTheBox();
    void unusableBackgroundPictureChangesNothing_data();
    void unusableBackgroundPictureChangesNothing();
    void applyCopiesTheBoxToTheCard();
};

void CardDesignerBackgroundTest::init() {
    // The selection outlives windows; each test starts a run of its own.
    selected() = 0;
}

// A new object is expected to match a fixed template: placeholder text, the default tag, position
// (200, 100) and mark value 100, meaning not chosen.
void CardDesignerBackgroundTest::newObjectCopiesTheTemplate() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    QVERIFY(box->objectNumbers().isEmpty());

    const int number = addObject(window);
    QVERIFY(number > 0);
    QCOMPARE(box->objectText(number), QStringLiteral("添加标题"));
    QCOMPARE(box->objectTag(number), kNewTag);
    QCOMPARE(box->objectFont(number).family(), QStringLiteral("微软雅黑"));
    // The tag's size of 16 shows as pixel size 21, which is 16 × 4/3 with the fraction dropped.
    // The confirmed-font test below expects 24 to become 32 in the same way.
    QCOMPARE(box->objectFont(number).pixelSize(), 21);
    QCOMPARE(box->objectGeometry(number).topLeft(), QPoint(200, 100));
    QCOMPARE(box->objectAttribute(number), 100);
    testing::closeCardDesigner(window);
}

// Adding objects must neither move the selection to them nor offset them: every added object lands
// on (200, 100), one on top of another.
void CardDesignerBackgroundTest::twoPressesGiveTwoObjectsNeitherChosen() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    const int first = addObject(window);
    choose(window, first);
    QCOMPARE(selected(), first);

    const int second = addObject(window);
    const int third = addObject(window);
    QCOMPARE(box->objectNumbers(), (QList<int>{first, second, third}));
    QCOMPARE(box->objectGeometry(second).topLeft(), QPoint(200, 100));
    QCOMPARE(box->objectGeometry(third).topLeft(), QPoint(200, 100));
    // The selection stays on the first object, and the new ones keep mark value 100, so adding
    // never chooses.
    QCOMPARE(selected(), first);
    QCOMPARE(box->objectAttribute(second), 100);
    QCOMPARE(box->objectAttribute(third), 100);

    // "编辑文字" still acts on the object chosen before.
    folder.prompts().textAnswers.push_back(QStringLiteral("校名"));
    press(window, "按钮9");
    QCOMPARE(box->objectText(first), QStringLiteral("校名"));
    QCOMPARE(box->objectText(third), QStringLiteral("添加标题"));
    testing::closeCardDesigner(window);
}

// Covers the three outcomes of the text prompt: a cancel (no value) keeps the placeholder, an
// empty answer does set the text to empty, and any other answer replaces it as given.
void CardDesignerBackgroundTest::editTextObject_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cancelled") << std::optional<QString>() << QStringLiteral("添加标题");
    QTest::newRow("empty") << std::optional<QString>(QString()) << QString();
    QTest::newRow("text") << std::optional<QString>(QStringLiteral("2014年 学生证"))
                          << QStringLiteral("2014年 学生证");
}

// The prompt is asked once, with the object's current text as its starting value. Whatever the
// answer, the object itself stays, along with its font and tag.
void CardDesignerBackgroundTest::editTextObject() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, expected);
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    const int number = addObject(window);
    choose(window, number);
    folder.prompts().textAnswers.push_back(answer);

    press(window, "按钮9");

    // folder.prompts() records each request the program makes, so the test can check its prompt,
    // title, masking and starting text as well as the result.
    QCOMPARE(folder.prompts().textRequests.size(), 1);
    const auto request = folder.prompts().textRequests[0];
    QCOMPARE(request.prompt, QStringLiteral("请输入要编辑文字"));
    QCOMPARE(request.title, QString());
    QCOMPARE(request.masked, false);
    QCOMPARE(request.initial, QStringLiteral("添加标题"));
    QCOMPARE(box->objectText(number), expected);
    QVERIFY(box->hasObject(number));
    // The text alone changes: font, colour and tag stay.
    QCOMPARE(box->objectFont(number).pixelSize(), 21);
    QCOMPARE(box->objectTag(number), kNewTag);
    testing::closeCardDesigner(window);
}

// The box's font is underlined before the object is added. This shows that the applied font is
// built from the box's font, with only face, size, bold and italic taken from the dialog's values.
void CardDesignerBackgroundTest::cancelledFontDialogStillAppliesItsValues() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    QFont boxFont = box->font();
    boxFont.setUnderline(true);
    box->setFont(boxFont);
    const int number = addObject(window);
    choose(window, number);

    press(window, "按钮10"); // cancelled

    // The dialog is preset from the object's tag: face, size 16, bold and italic from the tag's
    // two false fields, and black as the colour.
    QCOMPARE(folder.prompts().fontPresets.size(), 1);
    QCOMPARE(folder.prompts().fontPresets[0],
             (FontChoice{QStringLiteral("微软雅黑"), 16, false, false, Qt::black}));
    const QFont font = box->objectFont(number);
    QCOMPARE(font.family(), QStringLiteral("微软雅黑"));
    QCOMPARE(font.pixelSize(), 21);
    QVERIFY(!font.bold());
    QVERIFY(!font.italic());
    // Everything but face, size, bold and italic comes from the box's font.
    QVERIFY(font.underline());
    QCOMPARE(box->objectText(number), QStringLiteral("添加标题"));
    QCOMPARE(box->objectTag(number), kNewTag);
    testing::closeCardDesigner(window);
}

// Two answers are queued: a confirmed choice for the first press and a cancel for the second,
// whose preset is then inspected.
void CardDesignerBackgroundTest::confirmedFontIsAppliedWithItsColour() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    const int number = addObject(window);
    choose(window, number);
    folder.prompts().fontAnswers.push_back(
        FontChoice{QStringLiteral("黑体"), 24, true, true, QColor(0, 90, 0)});
    folder.prompts().fontAnswers.push_back(std::nullopt);

    press(window, "按钮10");
    const QFont font = box->objectFont(number);
    QCOMPARE(font.family(), QStringLiteral("黑体"));
    // The chosen size 24 appears as pixel size 32, using the same 4/3 rule as 16 to 21.
    QCOMPARE(font.pixelSize(), 32);
    QVERIFY(font.bold() && font.italic());
    QCOMPARE(box->objectColour(number), QColor(0, 90, 0));
    // The tag is rewritten from the choice, with the two flags written as text. The colour is kept
    // on the object, not in the tag.
    QCOMPARE(box->objectTag(number), QStringLiteral("黑体,24,真,真"));

    // The next dialog starts from the tag and the object's colour.
    press(window, "按钮10");
    // The second dialog's preset repeats the first choice, colour included, which shows the tag
    // and colour were both stored.
    QCOMPARE(folder.prompts().fontPresets[1],
             (FontChoice{QStringLiteral("黑体"), 24, true, true, QColor(0, 90, 0)}));
    testing::closeCardDesigner(window);
}

// The tag is split on commas without regard to a comma inside the face name. A face holding a
// comma therefore shifts every later field by one.
void CardDesignerBackgroundTest::faceHoldingACommaCutsTheTag() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    const int number = addObject(window);
    choose(window, number);
    folder.prompts().fontAnswers.push_back(
        FontChoice{QStringLiteral("Noto Sans,CJK"), 18, false, true, Qt::blue});

    press(window, "按钮10");
    // Five fields instead of four: the face's own comma is written into the tag unchanged.
    QCOMPARE(box->objectTag(number), QStringLiteral("Noto Sans,CJK,18,假,真"));
    press(window, "按钮10"); // cancelled: the cut values are applied

    // Face cut at the comma, size read from "CJK", bold from "18", italic from "假".
    QCOMPARE(folder.prompts().fontPresets[1],
             (FontChoice{QStringLiteral("Noto Sans"), 0, false, false, QColor(Qt::blue)}));
    QCOMPARE(box->objectFont(number).family(), QStringLiteral("Noto Sans"));
    // The cancelled dialog still writes its preset back, so the shifted values are applied and
    // become the new tag.
    QCOMPARE(box->objectTag(number), QStringLiteral("Noto Sans,0,假,假"));
    testing::closeCardDesigner(window);
}

// A tag with fewer than four fields makes the font button return before any dialog is shown,
// leaving the font and the tag as they were.
void CardDesignerBackgroundTest::shortTagStopsBeforeTheDialog() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    const int number = addObject(window);
    choose(window, number);
    box->setObjectTag(number, QStringLiteral("微软雅黑,16,假"));
    const QFont before = box->objectFont(number);

    press(window, "按钮10");
    QVERIFY(folder.prompts().fontPresets.isEmpty());
    QCOMPARE(box->objectFont(number), before);
    QCOMPARE(box->objectTag(number), QStringLiteral("微软雅黑,16,假"));
    testing::closeCardDesigner(window);
}

// Mark value 50 belongs only to the chosen object; choosing another object sets the previous one
// back to 100.
void CardDesignerBackgroundTest::choosingMarksOnlyTheLastChosenObject() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    const int first = addObject(window);
    const int second = addObject(window);
    // Move the second object aside so that both can be clicked.
    box->passObjectEvent(second, 0, 0); // no button held: ignored
    // Calling passObjectEvent with no button held leaves the object where it was, so the drag
    // below starts from the known position (200, 100).
    QCOMPARE(box->objectGeometry(second).topLeft(), QPoint(200, 100));
    // The press at (205, 106) falls inside both stacked objects; the later-added second one is the
    // one that gets chosen and dragged. The move of 80 pixels down takes its corner from (200,
    // 100) to (200, 180).
    QTest::mousePress(box->viewport(), Qt::LeftButton, {}, QPoint(205, 106));
    QTest::mouseMove(box->viewport(), QPoint(205, 186));
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, QPoint(205, 186));
    QCOMPARE(selected(), second);
    QCOMPARE(box->objectGeometry(second).topLeft(), QPoint(200, 180));

    choose(window, first);
    QCOMPARE(selected(), first);
    QCOMPARE(box->objectAttribute(first), 50);
    QCOMPARE(box->objectAttribute(second), 100);
    choose(window, second);
    QCOMPARE(box->objectAttribute(first), 100);
    QCOMPARE(box->objectAttribute(second), 50);
    testing::closeCardDesigner(window);
}

// A second click on the already chosen object must not toggle its mark back to 100.
void CardDesignerBackgroundTest::choosingTheSameObjectTwiceKeepsItsMark() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    const int number = addObject(window);
    choose(window, number);
    choose(window, number);
    QCOMPARE(selected(), number);
    QCOMPARE(box->objectAttribute(number), 50);
    testing::closeCardDesigner(window);
}

// Deleting leaves the deleted number in the selection. Later operations then look up a number the
// box no longer has.
void CardDesignerBackgroundTest::selectionStillNamesTheDeletedObject() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    const int kept = addObject(window);
    box->setObjectText(kept, QStringLiteral("留"));
    const int deleted = addObject(window);
    choose(window, deleted);

    press(window, "按钮8");
    QVERIFY(!box->hasObject(deleted));
    QCOMPARE(selected(), deleted);

    // Every further operation names no object and changes nothing; "编辑文字" still asks,
    // from the empty text.
    press(window, "按钮8");
    // The second delete press removes nothing; the kept object is still the only one.
    QCOMPARE(box->objectNumbers(), QList<int>{kept});
    folder.prompts().textAnswers.push_back(QStringLiteral("x"));
    press(window, "按钮9");
    QCOMPARE(folder.prompts().textRequests.size(), 1);
    QCOMPARE(folder.prompts().textRequests[0].prompt, QStringLiteral("请输入要编辑文字"));
    // The text prompt still opens, but its starting value is empty because no object has the
    // selected number; the answer "x" is then written nowhere.
    QCOMPARE(folder.prompts().textRequests[0].initial, QString());
    QCOMPARE(box->objectNumbers(), QList<int>{kept});
    press(window, "按钮10");
    QVERIFY(folder.prompts().fontPresets.isEmpty());
    QCOMPARE(box->objectText(kept), QStringLiteral("留"));

    // Choosing an existing object replaces the stale number and marks that object as usual.
    choose(window, kept);
    QCOMPARE(selected(), kept);
    QCOMPARE(box->objectAttribute(kept), 50);
    testing::closeCardDesigner(window);
}

// With the selection still 0 after the add, each of the three buttons must act on no object. Only
// the text button shows a prompt.
void CardDesignerBackgroundTest::numbersOfNoObjectChangeNothing() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    const int number = addObject(window);
    QCOMPARE(selected(), 0);

    folder.prompts().textAnswers.push_back(QStringLiteral("x"));
    press(window, "按钮9");
    press(window, "按钮10");
    press(window, "按钮8");
    // Only "编辑文字" asks, from the empty text; its answer changes nothing.
    QCOMPARE(folder.prompts().textRequests.size(), 1);
    QCOMPARE(folder.prompts().textRequests[0].initial, QString());
    QVERIFY(folder.prompts().fontPresets.isEmpty());
    QCOMPARE(box->objectNumbers(), QList<int>{number});
    QCOMPARE(box->objectText(number), QStringLiteral("添加标题"));
    QCOMPARE(box->objectAttribute(number), 100);
    testing::closeCardDesigner(window);
}

// The selection survives closing the window, while object numbers start afresh. The earlier number
// therefore names nothing in the new box.
void CardDesignerBackgroundTest::numberOfAnEarlierWindowNamesNothing() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    const int earlier = addObject(window);
    choose(window, earlier);
    testing::closeCardDesigner(window);

    window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    QVERIFY(box->objectNumbers().isEmpty());
    const int number = addObject(window);
    // The new object must get a different number, otherwise the stale selection would happen to
    // name it.
    QVERIFY(number != earlier);
    QCOMPARE(selected(), earlier);
    folder.prompts().textAnswers.push_back(QStringLiteral("x"));
    press(window, "按钮9");
    press(window, "按钮10");
    press(window, "按钮8");
    QCOMPARE(folder.prompts().textRequests.size(), 1);
    QCOMPARE(folder.prompts().textRequests[0].initial, QString());
    QVERIFY(folder.prompts().fontPresets.isEmpty());
    QCOMPARE(box->objectNumbers(), QList<int>{number});
    QCOMPARE(box->objectText(number), QStringLiteral("添加标题"));

    // A real choice in the new window still works after the stale number has been ignored.
    choose(window, number);
    QCOMPARE(box->objectAttribute(number), 50);
    testing::closeCardDesigner(window);
}

// The press at (210, 110) lies 10 pixels right of and below the object's corner, and that offset
// is kept while dragging. The release at (30, 40) leaves the corner at (20, 30).
void CardDesignerBackgroundTest::chosenObjectCanBeDragged() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    const int number = addObject(window);
    QWidget* viewport = box->viewport();
    // No choose() first: pressing on the object both chooses it and starts the drag.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(210, 110));
    QTest::mouseMove(viewport, QPoint(150, 160));
    QTest::mouseMove(viewport, QPoint(30, 40));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(30, 40));
    QCOMPARE(box->objectGeometry(number).topLeft(), QPoint(20, 30));
    QCOMPARE(selected(), number);

    // After the release the pointer no longer carries it.
    QTest::mouseMove(viewport, QPoint(300, 200));
    QCOMPARE(box->objectGeometry(number).topLeft(), QPoint(20, 30));
    // A press beside every object chooses nothing and moves nothing.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(400, 250));
    QTest::mouseMove(viewport, QPoint(300, 200));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(300, 200));
    QCOMPARE(box->objectGeometry(number).topLeft(), QPoint(20, 30));
    QCOMPARE(selected(), number);
    testing::closeCardDesigner(window);
}

// Choosing a picture changes only the box's background. The layout picture and the stored
// "background" file change only when the apply button is pressed.
void CardDesignerBackgroundTest::chosenBackgroundPictureChangesOnlyTheBox() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    auto* layoutBackground = control<platform::PictureBox>(window, "图片框1");
    const int number = addObject(window);
    const platform::PictureBytes picture = testing::makeJpeg(640, 400, Qt::darkRed, 1);
    const QString file = folder.file(QStringLiteral("校园.jpg"));
    QVERIFY(platform::writeFileBytes(file, picture));

    // No picture answer is queued for this press, so the box keeps the built-in background.
    press(window, "按钮5"); // cancelled
    QCOMPARE(box->boxBackground(), app::assets::defaultCardBackground());
    folder.prompts().pictureAnswers.push_back(file);
    press(window, "按钮5");

    QCOMPARE(box->boxBackground(), picture);
    QVERIFY(box->hasObject(number));
    // 图片框1 shows the card layout background. It still shows the built-in picture, because nothing
    // was applied.
    QCOMPARE(layoutBackground->shownPicture(), app::assets::defaultCardBackground());
    QVERIFY(folder.prompts().messages.isEmpty());
    testing::closeCardDesigner(window);
    // Chosen but not applied: the stored card background stays the built-in one.
    QCOMPARE(platform::readFileBytes(folder.file(QStringLiteral("background"))),
             app::assets::defaultCardBackground());
}

// Each row produces a path the picture button cannot use: no file, a folder, text bytes, no bytes,
// a cut header, cut picture data and a header claiming a size of 11000 by 11000.
void CardDesignerBackgroundTest::unusableBackgroundPictureChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // none: the file is missing
    QTest::addColumn<bool>("folderInstead");
    QTest::newRow("missing") << QStringLiteral("不存在.jpg") << QByteArray() << false;
    QTest::newRow("a folder") << QStringLiteral("图片") << QByteArray() << true;
    QTest::newRow("not a picture")
        << QStringLiteral("名单.jpg") << QByteArray("姓名,班级\n") << false;
    QTest::newRow("empty") << QStringLiteral("空.jpg") << QByteArray("") << false;
    // Only the first 60 bytes of a valid JPEG are kept, cutting it inside its headers.
    QTest::newRow("truncated") << QStringLiteral("半.jpg") << testing::makeJpeg(200, 100).left(60)
                               << false;
    // A decoder gives this one without an error, its lower half grey.
    const QByteArray jpeg = testing::pictureFile("jpeg");
    // Half of a complete JPEG file: the headers survive but the picture data ends early. The test
    // expects this to be refused as well.
    QTest::newRow("cut in its picture data")
        << QStringLiteral("一半.jpg") << jpeg.left(jpeg.size() / 2) << false;
    QTest::newRow("claiming 11000 x 11000")
        << QStringLiteral("巨大.jpg") << testing::jpegClaimingSize(jpeg, 11000, 11000) << false;
}

// Each row must end with exactly one warning message that names the file and says the background
// did not change, and the box background must stay the built-in one.
void CardDesignerBackgroundTest::unusableBackgroundPictureChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, folderInstead);
    testing::ProgramFolder folder(false);
    const QString file = folder.file(name);
    // The "missing" row writes nothing, so the path does not exist; the folder row creates a
    // directory under that name instead.
    if (folderInstead)
        QVERIFY(QDir(folder.path()).mkdir(name));
    else if (QTest::currentDataTag() != QByteArray("missing"))
        QVERIFY(platform::writeFileBytes(file, content));
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    folder.prompts().pictureAnswers.push_back(file);

    press(window, "按钮5");

    QCOMPARE(folder.prompts().messages.size(), 1);
    const QString message = folder.prompts().messages[0].text;
    QVERIFY2(message.contains(file), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("背景没有改变")));
    // buttons is a set of flags, so the warning icon is checked with a bitwise test rather than by
    // equality.
    QVERIFY(folder.prompts().messages[0].buttons & platform::IconWarning);
    QCOMPARE(box->boxBackground(), app::assets::defaultCardBackground());
    testing::closeCardDesigner(window);
}

// Applying turns the box into one flat picture: the background stretched to the whole box, with
// the objects' text drawn on top. That picture goes to the layout and to the stored file when the
// window closes.
void CardDesignerBackgroundTest::applyCopiesTheBoxToTheCard() {
    testing::ProgramFolder folder(false);
    QPointer<QMainWindow> window = testing::openCardDesigner();
    AnimationBox* box = control<AnimationBox>(window, "动画框1");
    auto* layoutBackground = control<platform::PictureBox>(window, "图片框1");
    const QString file = folder.file(QStringLiteral("红.jpg"));
    QVERIFY(platform::writeFileBytes(file, testing::makeJpeg(100, 60, QColor(220, 30, 30))));
    folder.prompts().pictureAnswers.push_back(file);
    press(window, "按钮5");

    // Without objects: the background alone, stretched over the whole box.
    press(window, "按钮6");
    QImage card = platform::pictureFromBytes(layoutBackground->shownPicture());
    // The 100 × 60 picture is stretched to 416 × 264. The three sample points near two corners and
    // the centre must all be strongly red.
    QCOMPARE(card.size(), QSize(416, 264));
    // Counts the pixels whose grey level is below 50 within the rectangle, edges included; the
    // dark text on the red picture is what it finds.
    const auto darkPixels = [](const QImage& image, QRect area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 50;
        return dark;
    };
    for (QPoint p : {QPoint(30, 30), QPoint(410, 258), QPoint(208, 132)}) {
        const QColor c = card.pixelColor(p);
        QVERIFY2(c.red() > 180 && c.green() < 80 && c.blue() < 80, qPrintable(c.name()));
    }
    // This rectangle is where a new object will sit. It has no dark pixels yet, so any found later
    // come from the object's text.
    QCOMPARE(darkPixels(card, QRect(200, 100, 90, 30)), 0);

    // With an object: its text is part of the picture, and the box keeps it.
    const int number = addObject(window);
    press(window, "按钮6");
    card = platform::pictureFromBytes(layoutBackground->shownPicture());
    const QRect where = box->objectGeometry(number);
    // More than 20 dark pixels inside the object's rectangle show that its text was drawn into the
    // applied picture.
    QVERIFY(darkPixels(card, where) > 20);
    QVERIFY(box->hasObject(number));
    // Applying leaves the box's own background as the chosen file's bytes, not the flattened card.
    QCOMPARE(box->boxBackground(), platform::readFileBytes(file));
    const platform::PictureBytes applied = layoutBackground->shownPicture();
    testing::closeCardDesigner(window);
    // After closing, the stored card background holds exactly the picture the layout was showing.
    QCOMPARE(platform::readFileBytes(folder.file(QStringLiteral("background"))), applied);
}

// QTEST_MAIN creates the application and runs every private slot of the class, with init() run
// before each one.
QTEST_MAIN(CardDesignerBackgroundTest)
#include "tst_card_designer_background.moc"
