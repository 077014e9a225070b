// The start window together with the tool windows that its menus open: the road of one photo
// from the camera to a numbered card, the modal tool windows that leave the start window as it
// was, the start year that the settings window passes to the records window, and the class
// list that only a new start window reads.
#include "app/capture/capture_canvas.h"
#include "app/capture/direct_capture_window.h"
#include "app/cards/card_sheet_window.h"
#include "app/program_state.h"
#include "designer_support.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/picture_box.h"
#include "platform/picture_grid.h"
#include "platform/video_device.h"
#include "records_support.h"
#include "settings_support.h"
#include "test_support.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

const QString kClass1 = QStringLiteral("七(1)班");
const QString kClass2 = QStringLiteral("七(2)班");
const QString kClass3 = QStringLiteral("八(1)班");

// Writes the settings file as a [sys] section whose 班级 key holds the classes joined with the
// full-width comma "，". For example, {kClass1, kClass2} gives "[sys]\n班级=七(1)班，七(2)班\n".
void writeClassList(const testing::ProgramFolder& folder, const QStringList& classes) {
    folder.writeSettingsFile(QStringLiteral("[sys]\n班级=") + classes.join(QStringLiteral("，")) +
                             QStringLiteral("\n"));
}

// A drag on a widget with one button, in steps, as a hand does it.
void drag(QWidget* w, Qt::MouseButton button, QPoint from, QPoint to) {
    // The one move through the midpoint lets a handler that follows the pointer see motion before
    // the release. QPoint division rounds, so a drag from (185, 135) to (150, 120) passes (168,
    // 128).
    QTest::mousePress(w, button, {}, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, button, {}, to);
}

// A click that comes as a window system's click does: to the top-level window under the
// pointer, so that a modal window blocks it. (QTest's clicks on a widget go straight to it.)
void clickThroughWindow(QWidget* w, QPoint at) {
    // The point is mapped into the top-level window's coordinates and the click is sent to its
    // QWindow, so the top level must be shown for windowHandle() to exist.
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at));
}

void clickThroughWindow(QWidget* w) {
    // Clicks the centre of the widget.
    clickThroughWindow(w, w->rect().center());
}

// Gives the items in box order, or an empty list for an empty box.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Chooses a menu item of owner that loads a tool window modally. steps runs on the tool window
// inside the load's own event loop (the menu handler is still waiting); then the tool window is
// closed as the operator closes it, unless steps closed it. Gives the tool window's class name,
// empty when the item opened none.
QString useToolWindow(platform::Window* owner, const char* menuItem,
                      const std::function<void(platform::Window*)>& steps) {
    // Stays empty when the timer finds no new window, which makes the caller's comparison fail
    // instead of the test hanging.
    QString opened;
    // The single shot is posted before the trigger. It only runs once the menu handler's modal
    // load is spinning its own event loop, so this lambda is the only place where the tool window
    // can be driven while trigger() is still blocked.
    QTimer::singleShot(0, owner, [&] {
        const QList<platform::Window*> loaded = platform::loadedWindows();
        // The last loaded window is taken as the one the menu just opened. If it is still owner,
        // nothing opened and steps never runs.
        if (loaded.isEmpty() || loaded.last() == owner)
            return;
        // A QPointer, because steps may close the tool window and delete it. The check below then
        // sees null instead of a dangling pointer.
        QPointer<platform::Window> tool = loaded.last();
        opened = QString::fromLatin1(tool->metaObject()->className());
        steps(tool);
        // The window is closed only if it is still loaded, so a window that steps already closed
        // is not closed a second time.
        if (tool && tool->isLoaded())
            platform::closeWindow(tool);
    });
    // trigger() returns only after the tool window's modal loop has ended, that is, after the
    // lambda has closed it.
    testing::control<QAction>(owner, menuItem)->trigger();
    // Remaining events and deferred deletions are flushed so that the tool window is destroyed and
    // no longer listed by loadedWindows() when the next menu item is chosen.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return opened;
}

// What an operator sees of the start window and what its canvas keeps.
struct StartWindowLook {
    // The defaulted operator== compares every field, so one equality check covers the combo items,
    // the text, the photo bytes, the canvas state and both images.
    QStringList classes;
    int classIndex = -1;
    QString name;
    QByteArray photo;
    app::CropFrame frame;
    QPoint pan;
    QImage source;
    QImage display;
    bool operator==(const StartWindowLook&) const = default;
};

StartWindowLook lookAt(app::DirectCaptureWindow* window) {
    // The crop frame, pan and source picture come from the global program state, not from the
    // window. init resets that state so that each test starts from its defaults.
    const app::CaptureCanvasState& state = app::programState().directCaptureState;
    auto* classBox = testing::control<QComboBox>(window, "组合框1");
    return {itemsOf(classBox),
            classBox->currentIndex(),
            testing::control<QLineEdit>(window, "编辑框1")->text(),
            testing::control<platform::PictureBox>(window, "图片框1")->shownPicture(),
            state.cropFrame,
            QPoint(state.panOffsetX, state.panOffsetY),
            state.sourcePicture,
            testing::control<platform::Canvas>(window, "画板1")->image()};
}

// The mean difference per channel of two images of one size.
double meanDifference(const QImage& a, const QImage& b) {
    // Assumes b is at least as large as a, since only a's size is walked. The sum covers all three
    // channels and is divided by 3·w·h, so for one pure red pixel against one black pixel the
    // result is 255 / 3 = 85.
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * a.width() * a.height());
}

// Pixels of area that differ clearly from the background under them: drawn text.
int drawnPixels(const QImage& card, const QImage& background, QRect area) {
    int drawn = 0;
    // The loop bounds are inclusive because QRect's bottom() and right() are top + height − 1 and
    // left + width − 1.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            drawn += std::abs(qGray(card.pixel(x, y)) - qGray(background.pixel(x, y))) > 80;
    return drawn;
}

} // namespace

class FromTheStartWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::ProgramFolder> m_folder;
    // A QPointer, so closeStartWindow skips a start window that has already been destroyed.
    QPointer<app::DirectCaptureWindow> m_window;

    app::DirectCaptureWindow* openStartWindow() {
        auto* window = new app::DirectCaptureWindow;
        // The start window is loaded modeless so the test goes on at once; the tool windows its
        // menus open are modal, as toolWindowsLeaveTheStartWindowAsItWas checks.
        platform::loadWindowModeless(window);
        m_window = window;
        return window;
    }

    void closeStartWindow() {
        if (m_window)
            platform::closeWindow(m_window);
        // Deferred deletions are flushed so that the start window is destroyed before a new one
        // opens or the folder is removed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

  private slots:
    void init() {
        // Set before any start window opens, so its video device uses this live test source.
        qputenv("VELTRINO_VIDEO_SOURCE", "videotestsrc is-live=true");
        // The capture state is global and outlives each test, so it is reset here.
        app::programState().directCaptureState = {};
        // Each test gets a fresh program folder; cleanup drops it after the start window has
        // closed.
        m_folder = std::make_unique<testing::ProgramFolder>();
        writeClassList(*m_folder, {kClass1, kClass2, kClass3});
        // settingsGiveTheRecordsWindowItsYear checks that the value typed in the settings window
        // replaces this 年1 field.
        testing::setSettingsField(*m_folder, QStringLiteral("年1"), QStringLiteral("2014"));
    }

    void cleanup() {
        closeStartWindow();
        m_folder.reset();
    }

    void photoGoesFromTheCameraToANumberedCard();
    void toolWindowsLeaveTheStartWindowAsItWas_data();
    void toolWindowsLeaveTheStartWindowAsItWas();
    void settingsGiveTheRecordsWindowItsYear_data();
    void settingsGiveTheRecordsWindowItsYear();
    void classListIsReadOnlyByANewStartWindow();
    void loadedPictureFileIsTheCardsPhoto_data();
    void loadedPictureFileIsTheCardsPhoto();
    void rebuiltDatabaseTakesTheNextSave();
    void toolWindowsKeepEachOthersSettings();
};

void FromTheStartWindowTest::photoGoesFromTheCameraToANumberedCard() {
    app::DirectCaptureWindow* window = openStartWindow();
    auto* video = testing::control<platform::VideoDevice>(window, "视频设备1");
    // Waits up to 20 s for the camera to go live, because a still taken earlier would have no
    // frame.
    QTRY_VERIFY_WITH_TIMEOUT(video->isLive(), 20000);
    auto* display = testing::control<platform::Canvas>(window, "画板1");

    QTest::mouseClick(testing::control<QPushButton>(window, "按钮1"), Qt::LeftButton);
    // The two drags act on the canvas before the photo is read, so the saved photo is what the
    // canvas yields after them.
    drag(display, Qt::LeftButton, QPoint(185, 135), QPoint(150, 120));
    drag(display, Qt::RightButton, QPoint(200, 200), QPoint(215, 190));
    testing::replaceText(testing::control<QLineEdit>(window, "编辑框1"), QStringLiteral("张小明"));
    // One Down moves the class box from index 0 to index 1, kClass2, which the records row is
    // expected to show.
    QTest::keyClick(testing::control<QComboBox>(window, "组合框1"), Qt::Key_Down);
    const QByteArray photo =
        testing::control<platform::PictureBox>(window, "图片框1")->shownPicture();
    // Whatever the crop, the picture box shows a 170×210 photo.
    QCOMPARE(platform::pictureFromBytes(photo).size(), QSize(170, 210));
    QTest::mouseClick(testing::control<QPushButton>(window, "按钮2"), Qt::LeftButton);
    // Exactly one message was shown, and it is the success message.
    QCOMPARE(m_folder->prompts().messageTexts(), QStringList{QStringLiteral("保存成功")});

    // The records window lists the student with the class and numbers the class.
    qint64 id = 0;
    // In the records window, combo index 1 chooses kClass2, 按钮5 lists that class, and 按钮9 fills
    // the empty number column of row 0.
    QCOMPARE(useToolWindow(
                 window, "修改数据",
                 [&](platform::Window* tool) {
                     testing::RecordsWindowDriver records(tool);
                     records.chooseComboItem(QStringLiteral("组合框1"), 1);
                     records.click(QStringLiteral("按钮5"));
                     QCOMPARE(records.rowCount(), 1);
                     QCOMPARE(records.row(0), (QStringList{kClass2, QStringLiteral("张小明"), {}}));
                     QCOMPARE(records.shownPhoto(), photo);
                     records.click(QStringLiteral("按钮9"));
                     QCOMPARE(records.row(0).at(2), QStringLiteral("20140702001"));
                     id = records.rowId(0);
                 }),
             QStringLiteral("app::RecordsWindow"));
    // A failed QCOMPARE inside the lambda only returns from the lambda, so the failure has to be
    // checked here before the test goes on.
    QVERIFY(!QTest::currentTestFailed());
    // Reads the student back from the folder, which shows that the number and the photo reached
    // storage and not only the window.
    const testing::StoredStudent stored = testing::storedStudent(*m_folder, id);
    QCOMPARE(stored.number, QStringLiteral("20140702001"));
    QCOMPARE(stored.photo, photo);

    // The card sheet composes the card with the cropped photo and the number.
    QImage card;
    app::CardTemplate cardTemplate;
    useToolWindow(window, "证件预览", [&](platform::Window* tool) {
        auto* sheet = qobject_cast<app::CardSheetWindow*>(tool);
        QVERIFY(sheet);
        auto* classBox = testing::control<QComboBox>(sheet, "组合框1");
        classBox->setFocus();
        // With focus on the class box, one Down moves it to the second class, the one the student
        // was saved under.
        QTest::keyClick(classBox, Qt::Key_Down);
        QCOMPARE(classBox->currentText(), kClass2);
        QTest::mouseClick(testing::control<QPushButton>(sheet, "按钮7"), Qt::LeftButton);
        card = platform::pictureFromBytes(
            sheet->cardGrid()->cellPicture(0, app::CardSheetWindow::kFirstCardColumn));
        cardTemplate = sheet->cardTemplate();
    });
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(card.size(), QSize(400, 260));

    // The photo frame on the card is 128×160 at the template's photo position.
    const QRect frame(cardTemplate.photoLeft, cardTemplate.photoTop, 128, 160);
    // The saved 170×210 photo is stretched to 128×160 with the aspect ratio ignored, which is what
    // the card is expected to show.
    const QImage expected = platform::pictureFromBytes(photo).scaled(
        frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage shown = card.copy(frame).convertToFormat(QImage::Format_RGB32);
    const QImage backgroundThere = cardTemplate.backgroundOnCard.copy(frame);
    // The photo differs from the background it covers, and the card shows the photo there.
    QVERIFY(meanDifference(expected, backgroundThere) > 20);
    // A mean of under 8 out of 255 allows for scaling and JPEG losses. On failure, the actual
    // value is printed.
    QVERIFY2(meanDifference(expected, shown) < 8,
             qPrintable(QString::number(meanDifference(expected, shown))));

    const QRect numberArea(cardTemplate.number.left, cardTemplate.number.top, 110, 24);
    // More than 30 pixels that differ strongly from the background in the 110×24 number area show
    // that the number was drawn.
    QVERIFY(drawnPixels(card, cardTemplate.backgroundOnCard, numberArea) > 30);

    // The camera ran on behind the tool windows: the next still is taken as the first was.
    QVERIFY(video->isLive());
    // The stored source picture is cleared first, so the size check can only pass on a new still.
    app::programState().directCaptureState.sourcePicture = {};
    QTest::mouseClick(testing::control<QPushButton>(window, "按钮1"), Qt::LeftButton);
    QCOMPARE(app::programState().directCaptureState.sourcePicture.size(), QSize(640, 480));
}

void FromTheStartWindowTest::toolWindowsLeaveTheStartWindowAsItWas_data() {
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("toolWindow");
    // Each row pairs a menu item with the class name that useToolWindow must report for the window
    // it opens.
    QTest::newRow("card designer") << "证件设计"
                                   << "app::CardDesignerWindow";
    QTest::newRow("records") << "修改数据"
                             << "app::RecordsWindow";
    QTest::newRow("settings") << "重置数据库"
                              << "app::SettingsWindow";
    QTest::newRow("card sheet") << "证件预览"
                                << "app::CardSheetWindow";
}

void FromTheStartWindowTest::toolWindowsLeaveTheStartWindowAsItWas() {
    QFETCH(QString, menuItem);
    QFETCH(QString, toolWindow);
    app::DirectCaptureWindow* window = openStartWindow();
    auto* display = testing::control<platform::Canvas>(window, "画板1");
    drag(display, Qt::LeftButton, QPoint(185, 135), QPoint(120, 110));
    drag(display, Qt::RightButton, QPoint(200, 200), QPoint(190, 215));
    QTest::keyClick(testing::control<QComboBox>(window, "组合框1"), Qt::Key_Down);
    QTest::keyClick(testing::control<QComboBox>(window, "组合框1"), Qt::Key_Down);
    testing::replaceText(testing::control<QLineEdit>(window, "编辑框1"), QStringLiteral("王芳"));
    const StartWindowLook before = lookAt(window);
    const int students = m_folder->studentCount();

    bool modal = false;
    QCOMPARE(useToolWindow(window, menuItem.toUtf8().constData(),
                           [&](platform::Window* tool) {
                               // Modality is read while the tool window is still open; after it
                               // closes, the answer would say nothing.
                               modal = tool->isModal() && tool->isVisible();
                               // Clicks on "保存" and on the canvas of the start window
                               // do not reach it.
                               clickThroughWindow(testing::control<QPushButton>(window, "按钮2"));
                               clickThroughWindow(display, QPoint(40, 40));
                           }),
             toolWindow);
    QVERIFY(m_window && window->isLoaded());
    QCOMPARE(m_folder->studentCount(), students);
    QVERIFY(m_folder->prompts().messages.isEmpty());
    QVERIFY(modal);
    const StartWindowLook after = lookAt(window);
    // The fields are compared one by one before the whole, so that a failure names the field that
    // changed. The equality check then also covers the photo and both images.
    QCOMPARE(after.classes, before.classes);
    QCOMPARE(after.classIndex, 2);
    QCOMPARE(after.name, before.name);
    QCOMPARE(after.frame, before.frame);
    QCOMPARE(after.pan, before.pan);
    QVERIFY(after == before);

    // The start window works on as before: the same clicks reach it now.
    clickThroughWindow(display, QPoint(40, 40));
    QCOMPARE(app::programState().directCaptureState.cropFrame, app::CaptureCanvas::frameAt(40, 40));
    clickThroughWindow(testing::control<QPushButton>(window, "按钮2"));
    // The click on 按钮2 now saves one more student.
    QCOMPARE(m_folder->studentCount(), students + 1);
}

void FromTheStartWindowTest::settingsGiveTheRecordsWindowItsYear_data() {
    // The four strings fill 编辑框1 to 编辑框4 in this order, and typed[1] is the start year.
    QTest::addColumn<QStringList>("typed"); // 名称, 年1, 年2, 编号前缀
    QTest::newRow("new start year") << QStringList{"学生证", "2031", "2034", "XS"};
    // All four boxes are emptied, so 年1 is expected to be stored empty and shown empty in the
    // records window.
    QTest::newRow("empty boxes") << QStringList{"", "", "", ""};
}

void FromTheStartWindowTest::settingsGiveTheRecordsWindowItsYear() {
    QFETCH(QStringList, typed);
    app::DirectCaptureWindow* window = openStartWindow();

    useToolWindow(window, "重置数据库", [&](platform::Window* tool) {
        // No handler shows the group; shown, its boxes and "确定" are what an operator uses.
        testing::control<QGroupBox>(tool, "分组框1")->show();
        const char* boxes[] = {"编辑框1", "编辑框2", "编辑框3", "编辑框4"};
        for (int i = 0; i < 4; ++i)
            testing::replaceText(testing::control<QLineEdit>(tool, boxes[i]), typed[i]);
        QTest::mouseClick(testing::control<QPushButton>(tool, "按钮1"), Qt::LeftButton);
        // 按钮1 closes the settings window itself, so useToolWindow's own close is skipped.
        QVERIFY(!tool->isLoaded());
    });
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(testing::settingsField(*m_folder, QStringLiteral("年1")).toString(), typed[1]);

    // A sentinel value, so the comparison fails if the records window never opens.
    QString year = QStringLiteral("<none>");
    useToolWindow(window, "修改数据", [&](platform::Window* tool) {
        year = testing::RecordsWindowDriver(tool).edit(QStringLiteral("编辑框2"))->text();
    });
    QCOMPARE(year, typed[1]);
}

void FromTheStartWindowTest::classListIsReadOnlyByANewStartWindow() {
    const QStringList before{kClass1, kClass2, kClass3};
    const QStringList edited{QStringLiteral("九(3)班"), kClass1};
    app::DirectCaptureWindow* window = openStartWindow();
    // The class list is rewritten after the start window has read it.
    writeClassList(*m_folder, edited);

    // Neither the open start window nor the tool windows it opens see the edit.
    QStringList recordsClasses;
    useToolWindow(window, "修改数据", [&](platform::Window* tool) {
        recordsClasses = itemsOf(testing::control<QComboBox>(tool, "组合框1"));
    });
    QCOMPARE(recordsClasses, before);
    QCOMPARE(itemsOf(testing::control<QComboBox>(window, "组合框1")), before);

    // Only a start window opened after the edit reads the new list, and it selects the first
    // class.
    closeStartWindow();
    window = openStartWindow();
    auto* classBox = testing::control<QComboBox>(window, "组合框1");
    QCOMPARE(itemsOf(classBox), edited);
    QCOMPARE(classBox->currentText(), edited[0]);
    useToolWindow(window, "证件预览", [&](platform::Window* tool) {
        recordsClasses = itemsOf(testing::control<QComboBox>(tool, "组合框1"));
    });
    QCOMPARE(recordsClasses, edited);
}

void FromTheStartWindowTest::loadedPictureFileIsTheCardsPhoto_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    // Two rows with different sizes and formats; each is stretched into the same 128×160 photo
    // frame.
    QTest::newRow("large JPEG") << "大.jpg" << testing::makeJpeg(600, 800, QColor(200, 120, 0));
    QImage small(90, 120, QImage::Format_RGB32);
    small.fill(QColor(0, 100, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    QTest::newRow("small PNG") << "小.png" << png;
}

void FromTheStartWindowTest::loadedPictureFileIsTheCardsPhoto() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    const QString file = m_folder->file(fileName);
    QVERIFY(platform::writeFileBytes(file, bytes));
    app::DirectCaptureWindow* window = openStartWindow();
    // The answers are queued before the click: the picture file for the file prompt and a yes for
    // the message prompt.
    m_folder->prompts().pictureAnswers.push_back(file);
    m_folder->prompts().messageAnswers.push_back(platform::AnswerYes);
    QTest::mouseClick(testing::control<QPushButton>(window, "按钮4"), Qt::LeftButton);
    testing::replaceText(testing::control<QLineEdit>(window, "编辑框1"), QStringLiteral("孙七"));
    QTest::mouseClick(testing::control<QPushButton>(window, "按钮2"), Qt::LeftButton);
    // last(), because other messages may come before the save message.
    QCOMPARE(m_folder->prompts().messageTexts().last(), QStringLiteral("保存成功"));

    QImage card;
    app::CardTemplate cardTemplate;
    useToolWindow(window, "证件预览", [&](platform::Window* tool) {
        auto* sheet = qobject_cast<app::CardSheetWindow*>(tool);
        card = platform::pictureFromBytes(
            sheet->cardGrid()->cellPicture(0, app::CardSheetWindow::kFirstCardColumn));
        cardTemplate = sheet->cardTemplate();
    });
    QCOMPARE(card.size(), QSize(400, 260));
    const QRect frame(cardTemplate.photoLeft, cardTemplate.photoTop, 128, 160);
    const QImage expected = platform::pictureFromBytes(bytes).scaled(
        frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference =
        meanDifference(expected, card.copy(frame).convertToFormat(QImage::Format_RGB32));
    // The loaded file, stretched to the frame, must match the card within the same tolerance of 8
    // that the camera photo gets.
    QVERIFY2(difference < 8, qPrintable(QString::number(difference)));
}

void FromTheStartWindowTest::rebuiltDatabaseTakesTheNextSave() {
    m_folder->addStudent(QStringLiteral("张三"), kClass1, QStringLiteral("001"));
    // The second student is stored with a null number.
    m_folder->addStudent(QStringLiteral("李四"), kClass2, QVariant());
    app::DirectCaptureWindow* window = openStartWindow();
    testing::replaceText(testing::control<QLineEdit>(window, "编辑框1"), QStringLiteral("赵六"));

    // Queued answer for the text prompt that the rebuild asks before it runs.
    m_folder->prompts().textAnswers.push_back(QStringLiteral("926"));
    useToolWindow(window, "重置数据库", [&](platform::Window* tool) {
        QTest::mouseClick(testing::control<QPushButton>(tool, "按钮2"), Qt::LeftButton);
    });
    QCOMPARE(m_folder->prompts().messageTexts(), QStringList{QStringLiteral("重建数据库成功！")});
    QCOMPARE(m_folder->studentCount(), 0);

    // The start window's connection, open all the while, adds to the new table.
    QTest::mouseClick(testing::control<QPushButton>(window, "按钮2"), Qt::LeftButton);
    QCOMPARE(m_folder->prompts().messageTexts().last(), QStringLiteral("保存成功"));
    QCOMPARE(testing::studentNames(*m_folder), QStringList{QStringLiteral("赵六")});
    QStringList listed;
    useToolWindow(window, "修改数据", [&](platform::Window* tool) {
        testing::RecordsWindowDriver records(tool);
        for (int r = 0; r < records.rowCount(); ++r)
            listed << records.row(r).join(QLatin1Char('/'));
    });
    // Each row is joined with '/', and the empty number column leaves a trailing slash.
    QCOMPARE(listed, QStringList{kClass1 + QStringLiteral("/赵六/")});
}

void FromTheStartWindowTest::toolWindowsKeepEachOthersSettings() {
    // One settings file serves the start window (class list), the card sheet (card size) and
    // the card designer (layout): each window's writes keep the others' keys.
    m_folder->writeSettingsFile(QStringLiteral("[sys]\n班级=") + kClass1 + QStringLiteral("，") +
                                kClass2 + QStringLiteral("\n证件宽度=300\n证件高度=200\n"));
    app::DirectCaptureWindow* window = openStartWindow();
    QPoint namePlace;
    useToolWindow(window, "证件设计", [&](platform::Window* tool) {
        // Drags the label by (−40, 30) in the card designer, which is expected to store its new
        // position.
        testing::dragWithMouse(testing::control<QWidget>(tool, "透明标签1"), QPoint(-40, 30));
        namePlace = testing::control<QWidget>(tool, "透明标签1")->pos();
    });
    QString width;
    useToolWindow(window, "证件预览", [&](platform::Window* tool) {
        width = testing::control<QLineEdit>(tool, "编辑框2")->text();
        // 按钮8 stores the width that was typed, 320 in place of 300.
        testing::replaceText(testing::control<QLineEdit>(tool, "编辑框2"), QStringLiteral("320"));
        QTest::mouseClick(testing::control<QPushButton>(tool, "按钮8"), Qt::LeftButton);
    });
    QCOMPARE(width, QStringLiteral("300"));

    // Reopening makes the new start window read the settings file again, after both tool windows
    // have written to it.
    closeStartWindow();
    window = openStartWindow();
    QCOMPARE(itemsOf(testing::control<QComboBox>(window, "组合框1")),
             (QStringList{kClass1, kClass2}));
    QString height;
    useToolWindow(window, "证件预览", [&](platform::Window* tool) {
        width = testing::control<QLineEdit>(tool, "编辑框2")->text();
        height = testing::control<QLineEdit>(tool, "编辑框3")->text();
    });
    QCOMPARE(width, QStringLiteral("320"));
    QCOMPARE(height, QStringLiteral("200"));
    QPoint storedPlace;
    useToolWindow(window, "证件设计", [&](platform::Window* tool) {
        storedPlace = testing::control<QWidget>(tool, "透明标签1")->pos();
    });
    QCOMPARE(storedPlace, namePlace);
    // The label's stored position must also be exactly (224, 135).
    QCOMPARE(storedPlace, QPoint(224, 135));
    // None of the steps raised a message.
    QVERIFY(m_folder->prompts().messages.isEmpty());
}

QTEST_MAIN(FromTheStartWindowTest)
#include "tst_from_the_start_window.moc"
