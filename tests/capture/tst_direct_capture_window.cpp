// The direct capture window driven as an operator drives it: its controls, the road of one
// photo into table "学生", stills from raw and JPEG cameras, refusals and failed stores, a window
// without a camera, and the capture state that outlives the window.
#include "app/capture/capture_canvas.h"
#include "app/capture/direct_capture_window.h"
#include "app/capture/roster_capture_window.h"
#include "app/program_state.h"
#include "app/store/student_database.h"
#include "app/windows.h"
#include "platform/canvas.h"
#include "platform/picture_box.h"
#include "platform/video_device.h"
#include "settings_support.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

namespace {

// The class list written into the settings file, joined with full-width commas; the window splits
// it into three entries, so the class box shows 3 items with 七(1)班 chosen first and 八(1)班 at index
// 2.
const QString kClasses = QStringLiteral("七(1)班，七(2)班，八(1)班");

// One row of table 学生 as the tests read it back; numberIsNull holds whether 编号 is NULL, which a
// save from this window leaves it.
struct StoredStudent {
    QString name;
    QString className;
    QByteArray photo;
    bool numberIsNull = false;
};

// The students of the folder's database, read directly with SQL.
QList<StoredStudent> storedStudents(const testing::ProgramFolder& folder) {
    // withStudentDatabase hands the folder's database to the lambda and passes its list back;
    // ORDER BY id keeps insertion order, so students[0] is the first row saved.
    return testing::withStudentDatabase(folder, [](QSqlDatabase& db) {
        QList<StoredStudent> students;
        QSqlQuery q(db);
        q.exec(QStringLiteral(
            "SELECT \"姓名\", \"班级\", \"照片\", \"编号\" IS NULL FROM \"学生\" ORDER BY id"));
        while (q.next())
            students.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toByteArray(),
                             q.value(3).toBool()});
        return students;
    });
}

// Runs one SQL statement on the folder's database, naming the statement if it fails; QVERIFY2
// returns only from the lambda, so the caller goes on after a failure that is already recorded.
void executeOn(const testing::ProgramFolder& folder, const QString& statement) {
    testing::withStudentDatabase(folder, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        QVERIFY2(q.exec(statement), qPrintable(statement));
    });
}

// Finds a control by object name anywhere below the window, panels included; qFatal ends the whole
// test run rather than one test, so a renamed control stops every later test too.
template <typename T> T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromUtf8(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// A drag on a widget with one button, in steps, as a hand does it.
void drag(QWidget* w, Qt::MouseButton button, QPoint from, QPoint to) {
    // The press, a move to the midpoint, a move to the end and the release; QPoint division
    // rounds, so (185,135)→(150,120) passes through (168,128). A zero-length drag moves twice to
    // the same point and still reaches the window as press, moves and release.
    QTest::mousePress(w, button, {}, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, button, {}, to);
}

// Types text into a widget: Chinese arrives as an input method's commit, as it does from a
// Chinese keyboard; QTest's key clicks only carry Latin-1.
void typeText(QWidget* w, const QString& text) {
    // A commit string with no preedit text puts the whole text into the widget in one event.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(w, &commit);
}

} // namespace

// Each test opens the window against a fresh program folder and a cleared capture state, and
// cleanup closes whatever window is still open, so no test depends on the one before it.
class TestDirectCaptureWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::ProgramFolder> m_folder;
    // A QPointer turns null once the window is deleted, which is how closeWindow and
    // switchToRosterMode prove the window is gone.
    QPointer<app::DirectCaptureWindow> m_window;

    // The window is loaded modelessly, so the test keeps control and drives it with simulated
    // input; it is remembered for closeWindow and the control helpers.
    app::DirectCaptureWindow* openWindow() {
        auto* window = new app::DirectCaptureWindow;
        platform::loadWindowModeless(window);
        m_window = window;
        return window;
    }

    // Closing only schedules deletion; flushing DeferredDelete events deletes the window at once,
    // so the QPointer must be null afterwards. With no window open, only the flush and the check
    // run.
    void closeWindow() {
        if (m_window)
            platform::closeWindow(m_window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window);
    }

    // Both controls live inside the panel 图片框4, and child() finds them there by name.
    platform::PictureBox* photoBox() { return child<platform::PictureBox>(m_window, "图片框1"); }
    QLineEdit* nameBox() { return child<QLineEdit>(m_window, "编辑框1"); }

  private slots:
    void init() {
        // Before each test, the video source is set to a live test-pattern pipeline; a test that
        // needs another source sets it again before openWindow.
        qputenv("VELTRINO_VIDEO_SOURCE", "videotestsrc is-live=true");
        // The direct capture state lives in the program state and outlives windows, so it is reset
        // here, or pan offsets and stills would leak between tests.
        app::programState().directCaptureState = {};
        m_folder = std::make_unique<testing::ProgramFolder>();
        // The settings hold only the [sys] 班级 line, which is the source of the class box's
        // entries.
        m_folder->writeSettingsFile(QStringLiteral("[sys]\n班级=") + kClasses +
                                    QStringLiteral("\n"));
    }

    // The window is closed first, while its program folder still exists, and only then is the
    // folder dropped.
    void cleanup() {
        closeWindow();
        m_folder.reset();
    }

    // Geometries are relative to each control's parent, so rows marked "in the panel" are measured
    // from 图片框4's corner. Captions are checked only for push buttons and labels; the empty strings
    // of the other rows are never compared.
    void controlsStandWhereTheFormPutsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("display canvas") << "画板1" << QRect(30, 53, 360, 250) << QString();
        QTest::newRow("source canvas") << "画板2" << QRect(33, 56, 360, 250) << QString();
        QTest::newRow("crop canvas") << "画板3" << QRect(48, 384, 170, 210) << QString();
        QTest::newRow("video") << "视频设备1" << QRect(556, 52, 365, 254) << QString();
        QTest::newRow("take photo") << "按钮1" << QRect(427, 96, 96, 40) << "拍 照";
        QTest::newRow("load") << "按钮4" << QRect(427, 168, 96, 40) << "载入";
        QTest::newRow("panel") << "图片框4" << QRect(248, 352, 384, 256) << QString();
        QTest::newRow("photo box in the panel")
            << "图片框1" << QRect(32, 48, 114, 136) << QString();
        QTest::newRow("name box in the panel") << "编辑框1" << QRect(222, 62, 78, 23) << QString();
        QTest::newRow("class box in the panel")
            << "组合框1" << QRect(223, 110, 84, 20) << QString();
        QTest::newRow("save in the panel") << "按钮2" << QRect(200, 160, 88, 32) << "保存";
        QTest::newRow("switch") << "按钮8" << QRect(440, 560, 120, 32) << "切换输入模式";
        QTest::newRow("mode caption") << "透明标签7" << QRect(416, 8, 112, 40) << "即录即采模式";
        QTest::newRow("canvas heading") << "透明标签4" << QRect(153, 0, 144, 48) << " 图  样";
        QTest::newRow("video heading") << "透明标签2" << QRect(685, -1, 144, 48) << "视 频 源";
        QTest::newRow("name label") << "透明标签1" << QRect(184, 61, 40, 24) << "姓名";
        QTest::newRow("class label") << "透明标签3" << QRect(183, 109, 40, 24) << "班级";
    }

    void controlsStandWhereTheFormPutsThem() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        app::DirectCaptureWindow* window = openWindow();
        // findChild searches recursively, so controls inside the panel are found by name as well.
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), caption);
        if (auto* label = qobject_cast<QLabel*>(control))
            QCOMPARE(label->text(), caption);
    }

    void windowIsSetUpAtCreation() {
        app::DirectCaptureWindow* window = openWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Orvandel"));
        QCOMPARE(window->size(), QSize(956, 709));
        QVERIFY(!window->windowIcon().isNull());
        QVERIFY(window->isLoaded());
        // isVisibleTo judges visibility against the window itself; the crop canvas 画板3 starts
        // hidden, while the display canvas 画板1 shows.
        QVERIFY(!child<QWidget>(window, "画板3")->isVisibleTo(window));
        QVERIFY(child<QWidget>(window, "画板1")->isVisibleTo(window));
        QVERIFY(child<QStatusBar>(window, "状态条1"));

        // Each menu is flattened to "title:item,item", so one comparison checks the menu order,
        // the item order and every caption.
        QStringList menus;
        for (QAction* menu : window->menuBar()->actions()) {
            QStringList items;
            for (QAction* item : menu->menu()->actions())
                items << item->text();
            menus << menu->text() + QStringLiteral(":") + items.join(QLatin1Char(','));
        }
        QCOMPARE(menus, (QStringList{QStringLiteral("编辑设置:证件设计,修改数据,重置数据库"),
                                     QStringLiteral("打印:证件预览")}));

        // The class box is filled from the settings' class list, with the first class chosen.
        auto* classBox = child<QComboBox>(window, "组合框1");
        QCOMPARE(classBox->count(), 3);
        QCOMPARE(classBox->itemText(2), QStringLiteral("八(1)班"));
        QCOMPARE(classBox->currentText(), QStringLiteral("七(1)班"));
        QCOMPARE(app::programState().classList.size(), 3);
        QCOMPARE(app::programState().programFolder, m_folder->path());

        // Before any photo, the source picture is the 372×238 default, and the photo box already
        // shows a 170×210 crop of it, the same size as the crop canvas; no prompt was raised while
        // opening.
        const app::CaptureCanvasState& state = app::programState().directCaptureState;
        QCOMPARE(state.cropFrame, app::CaptureCanvas::kInitialFrame);
        QCOMPARE(state.sourcePicture.size(), QSize(372, 238));
        QCOMPARE(platform::pictureFromBytes(photoBox()->shownPicture()).size(), QSize(170, 210));
        QVERIFY(m_folder->prompts().messages.isEmpty());
    }

    void roadOfOnePhoto() {
        app::DirectCaptureWindow* window = openWindow();
        auto* video = child<platform::VideoDevice>(window, "视频设备1");
        // The live pipeline may take time to start, so the test polls for up to 20 seconds before
        // taking a still.
        QTRY_VERIFY_WITH_TIMEOUT(video->isLive(), 20000);
        auto* display = child<platform::Canvas>(window, "画板1");

        // A still from the raw test source arrives at 640×480 and becomes the source picture.
        QTest::mouseClick(child<QPushButton>(window, "按钮1"), Qt::LeftButton);
        QCOMPARE(app::programState().directCaptureState.sourcePicture.size(), QSize(640, 480));
        // A left drag moves the crop frame to where the drag ends, so it stands at
        // frameAt(150,120). A right drag pans by its travel: (220−200, 190−200) = (20,−10).
        drag(display, Qt::LeftButton, QPoint(185, 135), QPoint(150, 120));
        drag(display, Qt::RightButton, QPoint(200, 200), QPoint(220, 190));
        const app::CaptureCanvasState& state = app::programState().directCaptureState;
        QCOMPARE(state.cropFrame, app::CaptureCanvas::frameAt(150, 120));
        QCOMPARE(QPoint(state.panOffsetX, state.panOffsetY), QPoint(20, -10));

        typeText(nameBox(), QStringLiteral("张小明"));
        auto* classBox = child<QComboBox>(window, "组合框1");
        // Key_Down moves the choice one entry on, from 七(1)班 to 七(2)班.
        QTest::keyClick(classBox, Qt::Key_Down);
        QCOMPARE(classBox->currentText(), QStringLiteral("七(2)班"));
        // The shown photo is kept before saving, so the stored bytes can be compared with exactly
        // what the operator saw.
        const platform::PictureBytes photo = photoBox()->shownPicture();
        QCOMPARE(platform::pictureFromBytes(photo).size(), QSize(170, 210));

        QTest::mouseClick(child<QPushButton>(window, "按钮2"), Qt::LeftButton);

        // A successful save raises exactly one prompt, 保存成功 titled 文件信息, with an OK button and no
        // icon flag.
        QCOMPARE(m_folder->prompts().messages.size(), 1);
        QCOMPARE(m_folder->prompts().messages[0].text, QStringLiteral("保存成功"));
        QCOMPARE(m_folder->prompts().messages[0].title, QStringLiteral("文件信息"));
        QCOMPARE(m_folder->prompts().messages[0].buttons, int(platform::ButtonsOk));
        const QList<StoredStudent> students = storedStudents(*m_folder);
        QCOMPARE(students.size(), 1);
        QCOMPARE(students[0].name, QStringLiteral("张小明"));
        QCOMPARE(students[0].className, QStringLiteral("七(2)班"));
        QCOMPARE(students[0].photo, photo);
        QVERIFY(students[0].numberIsNull);
        // After a save, the photo box and the name are cleared, but the class choice stays for the
        // next student.
        QVERIFY(photoBox()->shownPicture().isEmpty());
        QVERIFY(nameBox()->text().isEmpty());
        QCOMPARE(classBox->currentText(), QStringLiteral("七(2)班"));

        // The next frame movement fills the photo box again; the same name saves again.
        drag(display, Qt::LeftButton, QPoint(180, 130), QPoint(180, 130));
        // An empty photo box is filled again by any frame movement, even a zero-length drag.
        QVERIFY(!photoBox()->shownPicture().isEmpty());
        typeText(nameBox(), QStringLiteral("张小明"));
        QTest::mouseClick(child<QPushButton>(window, "按钮2"), Qt::LeftButton);
        // A second save with the same name adds a second row; names are not checked for
        // duplicates.
        QCOMPARE(storedStudents(*m_folder).size(), 2);
    }

    // Raw frames come at the source's own 640×480. The JPEG row scales to 1280×720 and encodes, so
    // the still must be decoded from JPEG to come out at that size.
    void takePhotoTakesWhatTheCameraSends_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QSize>("size");
        QTest::newRow("raw frames")
            << QByteArray("videotestsrc is-live=true pattern=red") << QSize(640, 480);
        QTest::newRow("JPEG frames") << QByteArray("videotestsrc is-live=true pattern=red"
                                                   " ! video/x-raw,width=1280,height=720"
                                                   " ! jpegenc")
                                     << QSize(1280, 720);
    }

    void takePhotoTakesWhatTheCameraSends() {
        QFETCH(QByteArray, source);
        QFETCH(QSize, size);
        // This overrides the source set in init, and it must be set before the window opens its
        // video device.
        qputenv("VELTRINO_VIDEO_SOURCE", source);
        app::DirectCaptureWindow* window = openWindow();
        auto* video = child<platform::VideoDevice>(window, "视频设备1");
        QTRY_VERIFY_WITH_TIMEOUT(video->isLive(), 20000);

        QTest::mouseClick(child<QPushButton>(window, "按钮1"), Qt::LeftButton);

        QVERIFY(m_folder->prompts().messages.isEmpty());
        const QImage still = app::programState().directCaptureState.sourcePicture;
        QCOMPARE(still.size(), size);
        // The colour bounds are loose (red above 200, green below 60), so JPEG loss still passes.
        // The centre of the 170×210 photo is (85,105).
        const QColor centre = still.pixel(size.width() / 2, size.height() / 2);
        QVERIFY2(centre.red() > 200 && centre.green() < 60, qPrintable(centre.name()));
        const QColor photo = platform::pictureFromBytes(photoBox()->shownPicture()).pixel(85, 105);
        QVERIFY2(photo.red() > 200 && photo.green() < 60, qPrintable(photo.name()));
    }

    // Only an empty name is refused; two blanks count as a name and are stored as typed, without
    // trimming.
    void nameIsRequired_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stored");
        QTest::newRow("empty name is refused") << QString() << false;
        QTest::newRow("blanks are a name") << QStringLiteral("  ") << true;
    }

    void nameIsRequired() {
        QFETCH(QString, name);
        QFETCH(bool, stored);
        app::DirectCaptureWindow* window = openWindow();
        // The photo before the click is kept so the refused case can show the photo box untouched.
        const platform::PictureBytes photo = photoBox()->shownPicture();
        typeText(nameBox(), name);
        QTest::mouseClick(child<QPushButton>(window, "按钮2"), Qt::LeftButton);

        QCOMPARE(m_folder->prompts().messages.size(), 1);
        const auto& said = m_folder->prompts().messages[0];
        // The name box ends empty either way: an empty name was never filled, and a stored one is
        // cleared after the save.
        QVERIFY(nameBox()->text().isEmpty());
        if (stored) {
            QCOMPARE(said.text, QStringLiteral("保存成功"));
            QCOMPARE(storedStudents(*m_folder).size(), 1);
            QCOMPARE(storedStudents(*m_folder)[0].name, name);
        } else {
            QCOMPARE(said.text, QStringLiteral("对不起，还未输入姓名"));
            QCOMPARE(said.title, QStringLiteral("错误信息"));
            // The refusal carries the warning icon as well as the OK button, unlike the success
            // prompt.
            QCOMPARE(said.buttons, int(platform::ButtonsOk | platform::IconWarning));
            QVERIFY(storedStudents(*m_folder).isEmpty());
            QCOMPARE(photoBox()->shownPicture(), photo);
        }
    }

    void failedStoreKeepsNameAndPhoto() {
        app::DirectCaptureWindow* window = openWindow();
        // The table goes away under the open window.
        executeOn(*m_folder, app::store::dropStudentTable());
        const platform::PictureBytes photo = photoBox()->shownPicture();
        typeText(nameBox(), QStringLiteral("李四"));
        QTest::mouseClick(child<QPushButton>(window, "按钮2"), Qt::LeftButton);

        QCOMPARE(m_folder->prompts().messages.size(), 1);
        const QString said = m_folder->prompts().messages[0].text;
        QVERIFY2(said.contains(QStringLiteral("保存失败")), qPrintable(said));
        QVERIFY(!m_folder->prompts().messageTexts().contains(QStringLiteral("保存成功")));
        // After a failed save, the name and photo stay, so the operator can click again without
        // retyping.
        QCOMPARE(nameBox()->text(), QStringLiteral("李四"));
        QCOMPARE(photoBox()->shownPicture(), photo);

        // Once the table is back, the same click stores the student once.
        executeOn(*m_folder, app::store::createStudentTable());
        QTest::mouseClick(child<QPushButton>(window, "按钮2"), Qt::LeftButton);
        QCOMPARE(m_folder->prompts().messageTexts().last(), QStringLiteral("保存成功"));
        const QList<StoredStudent> students = storedStudents(*m_folder);
        QCOMPARE(students.size(), 1);
        QCOMPARE(students[0].name, QStringLiteral("李四"));
        QCOMPARE(students[0].photo, photo);
    }

    void saveWhileAnotherProgramHoldsTheDatabase() {
        app::DirectCaptureWindow* window = openWindow();
        auto* save = child<QPushButton>(window, "按钮2");
        const platform::PictureBytes photo = photoBox()->shownPicture();
        typeText(nameBox(), QStringLiteral("李四"));
        {
            // As "BEGIN EXCLUSIVE;" in the sqlite3 shell: the save waits its few seconds once,
            // then says so.
            testing::DatabaseReader other(*m_folder, testing::DatabaseReader::Exclusive);
            QTest::mouseClick(save, Qt::LeftButton);
        }
        QCOMPARE(m_folder->prompts().messages.size(), 1);
        const auto& said = m_folder->prompts().messages[0];
        // The message must say both that the save failed and that another program is using the
        // database file.
        QVERIFY2(said.text.contains(QStringLiteral("保存失败")) &&
                     said.text.contains(QStringLiteral("数据库文件正被其他程序使用")),
                 qPrintable(said.text));
        // The driver's own words are not for the operator.
        QVERIFY2(!said.text.contains(QStringLiteral("locked")), qPrintable(said.text));
        QVERIFY(said.buttons & platform::IconWarning);
        // No override cursor may be left behind once the wait has ended in failure.
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(nameBox()->text(), QStringLiteral("李四"));
        QCOMPARE(photoBox()->shownPicture(), photo);
        // The locked save left the name, the photo and an empty table, so the retry below stores
        // the same student once.
        QVERIFY(storedStudents(*m_folder).isEmpty());

        // Once the other program lets go, the same click stores the student once.
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_folder->prompts().messageTexts().last(), QStringLiteral("保存成功"));
        const QList<StoredStudent> students = storedStudents(*m_folder);
        QCOMPARE(students.size(), 1);
        QCOMPARE(students[0].name, QStringLiteral("李四"));
        QCOMPARE(students[0].photo, photo);
    }

    void readOnlyDatabaseIsToldAtOpening() {
        const QString database = m_folder->file(app::store::kDatabaseFileName);
        // The database file is made read-only for its owner before the window opens.
        QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadUser));
        testing::FileModesHold modesHold;
        // Clearing the loaded settings makes the startYear check below prove the window read the
        // settings row again at opening.
        app::programState().loadedSettings = {};
        app::DirectCaptureWindow* window = openWindow();

        // Said once, before anything is entered; the settings row is still read.
        QCOMPARE(m_folder->prompts().messages.size(), 1);
        const QString told = m_folder->prompts().messages[0].text;
        QVERIFY2(told.contains(QStringLiteral("不能写入")) &&
                     told.contains(QStringLiteral("数据库文件是只读的")),
                 qPrintable(told));
        QVERIFY(!app::programState().loadedSettings.startYear.isEmpty());

        typeText(nameBox(), QStringLiteral("李四"));
        QTest::mouseClick(child<QPushButton>(window, "按钮2"), Qt::LeftButton);
        // The save raises a second message, telling both of the failure and of the read-only file.
        QCOMPARE(m_folder->prompts().messages.size(), 2);
        const QString said = m_folder->prompts().messages[1].text;
        QVERIFY2(said.contains(QStringLiteral("保存失败")) &&
                     said.contains(QStringLiteral("数据库文件是只读的")),
                 qPrintable(said));
        // The window is closed before write permission is restored and the table is read.
        closeWindow();
        QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(storedStudents(*m_folder).isEmpty());
    }

    void withoutCameraTheWindowStillWorks() {
        // The device path points to no device, so the window opens without video and its status
        // text says so.
        qputenv("VELTRINO_VIDEO_SOURCE", "v4l2src device=/dev/veltrino-none");
        app::DirectCaptureWindow* window = openWindow();
        auto* video = child<platform::VideoDevice>(window, "视频设备1");
        QCOMPARE(video->statusText(), QStringLiteral("未检测到视频设备"));
        const platform::PictureBytes photo = photoBox()->shownPicture();

        // Taking a photo without video raises only kNoVideoMessage; the photo box and the 372×238
        // default source picture stay as they were.
        QTest::mouseClick(child<QPushButton>(window, "按钮1"), Qt::LeftButton);
        QCOMPARE(m_folder->prompts().messageTexts(), QStringList{app::kNoVideoMessage});
        QCOMPARE(photoBox()->shownPicture(), photo);
        QCOMPARE(app::programState().directCaptureState.sourcePicture.size(), QSize(372, 238));

        // Saving still works, storing the crop of the default picture under the typed name.
        typeText(nameBox(), QStringLiteral("王五"));
        QTest::mouseClick(child<QPushButton>(window, "按钮2"), Qt::LeftButton);
        QCOMPARE(storedStudents(*m_folder).size(), 1);
    }

    void panOffsetOutlivesTheWindow() {
        app::DirectCaptureWindow* window = openWindow();
        // The right drag pans by (120−100, 90−100) = (20,−10); the zero-length left drag that
        // follows does not change the pan offset.
        drag(child<platform::Canvas>(window, "画板1"), Qt::RightButton, QPoint(100, 100),
             QPoint(120, 90));
        drag(child<platform::Canvas>(window, "画板1"), Qt::LeftButton, QPoint(60, 60),
             QPoint(60, 60));
        // The pan offset is kept in the program state after the window is gone.
        closeWindow();
        const app::CaptureCanvasState& state = app::programState().directCaptureState;
        QCOMPARE(QPoint(state.panOffsetX, state.panOffsetY), QPoint(20, -10));

        // Reopening keeps the pan offset, but the crop frame is back at its initial place and the
        // source picture is back to the default.
        window = openWindow();
        QCOMPARE(QPoint(state.panOffsetX, state.panOffsetY), QPoint(20, -10));
        QCOMPARE(state.cropFrame, app::CaptureCanvas::kInitialFrame);
        QCOMPARE(state.sourcePicture.size(), QSize(372, 238));
        // The default picture is drawn at the old offset: its left strip and foot show the
        // canvas's background.
        auto* source = child<platform::Canvas>(window, "画板2");
        // With the picture's corner at (20,−10), x=10 lies in the uncovered left strip and x=30
        // inside the picture. Its foot ends at 238−10 = 228, so y=245 shows the background.
        QCOMPARE(QColor(source->image().pixel(10, 100)), source->background());
        QCOMPARE(QColor(source->image().pixel(200, 245)), source->background());
        QVERIFY(QColor(source->image().pixel(30, 100)) != source->background());
        // The class box is filled anew, with its first class chosen.
        QCOMPARE(child<QComboBox>(window, "组合框1")->count(), 3);
        QCOMPARE(child<QComboBox>(window, "组合框1")->currentIndex(), 0);
    }

    void menuItemsOpenTheirToolWindowsModally() {
        app::DirectCaptureWindow* window = openWindow();
        const platform::PictureBytes photo = photoBox()->shownPicture();
        // Each menu caption is paired with the factory whose window class that item must open.
        const struct {
            const char* item;
            platform::Window* (*maker)();
        } items[] = {{"证件设计", app::makeCardDesignerWindow},
                     {"修改数据", app::makeRecordsWindow},
                     {"重置数据库", app::makeSettingsWindow},
                     {"证件预览", app::makeCardSheetWindow}};
        for (const auto& entry : items) {
            // The helper opens the item's window, closes it and reports its class, which must
            // match the class the factory makes.
            QCOMPARE(testing::openAndCloseToolWindow(window, child<QAction>(window, entry.item)),
                     testing::windowClassMadeBy(entry.maker));
            // The capture window is left as it was.
            QVERIFY(m_window);
            QVERIFY(window->isLoaded());
            QCOMPARE(photoBox()->shownPicture(), photo);
        }
    }

    void switchToRosterMode() {
        app::DirectCaptureWindow* window = openWindow();
        // The switch only schedules the capture window's deletion; flushing deferred deletes makes
        // it vanish at once.
        QTest::mouseClick(child<QPushButton>(window, "按钮8"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window);
        // Exactly one window remains, the roster capture window, which the test closes and flushes
        // itself, since cleanup only knows m_window.
        QCOMPARE(platform::loadedWindows().size(), 1);
        QVERIFY(platform::isWindowLoaded<app::RosterCaptureWindow>());
        platform::closeWindow(platform::loadedWindows().first());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestDirectCaptureWindow)
#include "tst_direct_capture_window.moc"
