// The capture canvas: the mouse protocol of the display canvas, the crop, stills and loaded
// picture files.
#include "app/capture/capture_canvas.h"
#include "capture_support.h"
#include "picture_files.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/picture_box.h"
#include "platform/video_device.h"
#include "test_support.h"

#include <QtTest>

using app::CropFrame;

namespace {

// One user action on the display canvas.
struct Action {
    // ForgetDrawing is no mouse event; it only marks the photo box so the checks can tell whether
    // later actions drew again.
    enum Kind { PressLeft, ReleaseLeft, PressRight, ReleaseRight, Move, ForgetDrawing } kind;
    int x = 0;
    int y = 0;
};
using Actions = QList<Action>;

Action pressLeft(int x, int y) {
    return {Action::PressLeft, x, y};
}
Action releaseLeft(int x, int y) {
    return {Action::ReleaseLeft, x, y};
}
Action pressRight(int x, int y) {
    return {Action::PressRight, x, y};
}
Action releaseRight(int x, int y) {
    return {Action::ReleaseRight, x, y};
}
Action moveTo(int x, int y) {
    return {Action::Move, x, y};
}
// Empties the photo box, so that what follows shows whether anything was drawn.
Action forgetDrawing() {
    return {Action::ForgetDrawing, 0, 0};
}

// Mouse actions go to the display widget at widget coordinates; ForgetDrawing empties the photo
// box instead.
void perform(testing::CaptureRig& rig, const Action& a) {
    QWidget* w = rig.display;
    const QPoint p(a.x, a.y);
    switch (a.kind) {
    case Action::PressLeft:
        QTest::mousePress(w, Qt::LeftButton, {}, p);
        break;
    case Action::ReleaseLeft:
        QTest::mouseRelease(w, Qt::LeftButton, {}, p);
        break;
    case Action::PressRight:
        QTest::mousePress(w, Qt::RightButton, {}, p);
        break;
    case Action::ReleaseRight:
        QTest::mouseRelease(w, Qt::RightButton, {}, p);
        break;
    case Action::Move:
        QTest::mouseMove(w, p);
        break;
    case Action::ForgetDrawing:
        rig.photoBox->setShownPicture({});
        break;
    }
}

// The crop canvas holds exactly the source canvas's region under the frame (the background
// where the frame reaches past the canvas), and the photo box holds that crop.
void expectCropUnderFrame(testing::CaptureRig& rig) {
    // The crop is always 170 by 210, matching every frame's size (for example 270 - 100 by 240 -
    // 30), and regionOf fills the part beyond the source canvas with its background colour.
    const CropFrame& f = rig.state.cropFrame;
    const QImage expected =
        testing::regionOf(rig.source->image(), f.left, f.top, 170, 210, rig.source->background());
    QCOMPARE(rig.crop->image().size(), QSize(170, 210));
    QVERIFY(rig.crop->image() == expected);
    QCOMPARE(rig.photoBox->shownPicture(), rig.crop->canvasPicture());
}

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(CropFrame)

class TestCaptureCanvas : public QObject {
    Q_OBJECT

  private slots:
    // The frame is centred on the pointer: left = x - 85, top = y - 105, right = x + 85, bottom =
    // y + 105, so (185, 135) gives {100, 30, 270, 240} and (10, 10) gives {-75, -95, 95, 115};
    // drawnAfterMark says whether the photo box holds a picture again after the ForgetDrawing
    // mark.
    void mouseProtocol_data() {
        QTest::addColumn<Actions>("actions");
        QTest::addColumn<CropFrame>("frame");
        QTest::addColumn<QPoint>("pan");
        QTest::addColumn<bool>("drawnAfterMark");
        QTest::addColumn<bool>("dragging");
        QTest::addColumn<bool>("panning");

        const CropFrame initial{100, 30, 270, 240};
        QTest::newRow("left click in the middle gives the initial frame")
            << Actions{forgetDrawing(), pressLeft(185, 135), releaseLeft(185, 135)} << initial
            << QPoint(0, 0) << true << false << false;
        QTest::newRow("left click near the top-left corner is not clamped")
            << Actions{forgetDrawing(), pressLeft(10, 10), releaseLeft(10, 10)}
            << CropFrame{-75, -95, 95, 115} << QPoint(0, 0) << true << false << false;
        QTest::newRow("left click near the bottom-right corner is not clamped")
            << Actions{forgetDrawing(), pressLeft(350, 240), releaseLeft(350, 240)}
            << CropFrame{265, 135, 435, 345} << QPoint(0, 0) << true << false << false;
        // The frame follows the last pointer position while the left button is held: (60, 300)
        // gives {-25, 195, 145, 405}.
        QTest::newRow("left drag moves the frame with the pointer")
            << Actions{pressLeft(185, 135), moveTo(200, 150), forgetDrawing(), moveTo(60, 300)}
            << CropFrame{-25, 195, 145, 405} << QPoint(0, 0) << true << true << false;
        // The pan adds up each move's difference: (10, -5) and then (10, -5) again give (20, -10).
        QTest::newRow("right drag moves the picture, not the frame")
            << Actions{forgetDrawing(), pressRight(100, 100), moveTo(110, 95), moveTo(120, 90),
                       releaseRight(120, 90)}
            << initial << QPoint(20, -10) << true << false << false;
        QTest::newRow("right press alone draws nothing")
            << Actions{forgetDrawing(), pressRight(50, 50)} << initial << QPoint(0, 0) << false
            << false << true;
        QTest::newRow("move with no button draws nothing")
            << Actions{forgetDrawing(), moveTo(200, 200), moveTo(10, 10)} << initial << QPoint(0, 0)
            << false << false << false;
        // The frame stays where the last move before the release put it: (200, 150) gives {115,
        // 45, 285, 255}, and neither the release point nor later moves change it.
        QTest::newRow("left release draws nothing, the frame stays")
            << Actions{pressLeft(185, 135), moveTo(200, 150), forgetDrawing(),
                       releaseLeft(250, 200), moveTo(300, 220)}
            << CropFrame{115, 45, 285, 255} << QPoint(0, 0) << false << false << false;
        QTest::newRow("right release draws nothing, the picture stays")
            << Actions{pressRight(100, 100), moveTo(90, 110), forgetDrawing(),
                       releaseRight(80, 120), moveTo(10, 10)}
            << initial << QPoint(-10, 10) << false << false << false;
        // With both buttons held, one move from (100, 100) to (110, 120) pans by (10, 20) and
        // centres the frame on (110, 120), giving {25, 15, 195, 225}.
        QTest::newRow("both buttons: one move pans and moves the frame")
            << Actions{pressLeft(100, 100), pressRight(100, 100), forgetDrawing(), moveTo(110, 120)}
            << CropFrame{25, 15, 195, 225} << QPoint(10, 20) << true << true << true;
    }

    void mouseProtocol() {
        QFETCH(Actions, actions);
        QFETCH(CropFrame, frame);
        QFETCH(QPoint, pan);
        QFETCH(bool, drawnAfterMark);
        QFETCH(bool, dragging);
        QFETCH(bool, panning);

        testing::CaptureRig rig;
        // The host is shown so the display widget receives the test's mouse events.
        rig.host.show();
        rig.canvas->initCaptureCanvas();
        // Initialisation must already have drawn a picture, or the ForgetDrawing mark could not
        // show whether the actions drew anything.
        QVERIFY(!rig.photoBox->shownPicture().isEmpty());
        for (const Action& a : actions)
            perform(rig, a);

        QCOMPARE(rig.state.cropFrame, frame);
        QCOMPARE(QPoint(rig.state.panOffsetX, rig.state.panOffsetY), pan);
        QCOMPARE(rig.state.isDraggingFrame, dragging);
        QCOMPARE(rig.state.isPanning, panning);
        QCOMPARE(!rig.photoBox->shownPicture().isEmpty(), drawnAfterMark);
        if (drawnAfterMark)
            expectCropUnderFrame(rig);
        // Release whatever is still held so that the next row starts clean.
        if (rig.state.isDraggingFrame)
            QTest::mouseRelease(rig.display, Qt::LeftButton, {}, QPoint(1, 1));
        if (rig.state.isPanning)
            QTest::mouseRelease(rig.display, Qt::RightButton, {}, QPoint(1, 1));
    }

    void cropIsExactAndNeverHoldsTheOutline_data() {
        QTest::addColumn<QPoint>("pan");
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("inside") << QPoint(0, 0) << QPoint(185, 135);
        QTest::newRow("off the top-left") << QPoint(0, 0) << QPoint(10, 10);
        QTest::newRow("off the bottom-right") << QPoint(0, 0) << QPoint(350, 240);
        QTest::newRow("picture panned right and up") << QPoint(37, -23) << QPoint(120, 160);
        QTest::newRow("picture panned far off") << QPoint(-400, 300) << QPoint(185, 135);
    }

    // A 1280 by 720 noise picture makes any mismatch between crop and source visible; the frame is
    // placed through startFrameDrag and endFrameDrag instead of mouse events.
    void cropIsExactAndNeverHoldsTheOutline() {
        QFETCH(QPoint, pan);
        QFETCH(QPoint, pointer);
        testing::CaptureRig rig;
        rig.state.sourcePicture = testing::noisePicture(1280, 720);
        rig.state.panOffsetX = pan.x();
        rig.state.panOffsetY = pan.y();
        rig.canvas->startFrameDrag(pointer.x(), pointer.y());
        rig.canvas->endFrameDrag();

        expectCropUnderFrame(rig);
        const CropFrame& f = rig.state.cropFrame;
        // The outline is on the display canvas ...
        if (f.left >= 0 && f.top + 100 < 250)
            QCOMPARE(QColor(rig.display->image().pixel(f.left, f.top + 100)), QColor(Qt::red));
        // ... and not in the crop, whose left column would carry it: the noise gives pure red
        // once in 16 million pixels.
        int red = 0;
        // The outline would fill the crop's left column of 210 pixels with pure red, while noise
        // rarely does, so fewer than two red pixels means the crop holds no outline.
        for (int y = 0; y < 210; ++y)
            red += rig.crop->image().pixel(0, y) == qRgb(255, 0, 0);
        QVERIFY(red < 2);
        // Away from the outline the display shows what the source canvas shows.
        const QPoint inner(std::clamp(f.left + 20, 0, 359), std::clamp(f.top + 30, 0, 249));
        QCOMPARE(rig.display->image().pixel(inner), rig.source->image().pixel(inner));
        // The photo box holds a real picture of the crop's size.
        QCOMPARE(platform::pictureFromBytes(rig.photoBox->shownPicture()).size(), QSize(170, 210));
    }

    void loadPicture_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes: the file itself becomes the photo") << int(platform::AnswerYes);
        QTest::newRow("No: the canvas is redrawn") << int(platform::AnswerNo);
    }

    // The pan is made through the canvas's own methods: startPan(0, 0), then trackPointer(12, -7),
    // gives an offset of (12, -7).
    void loadPicture() {
        QFETCH(int, answer);
        testing::ProgramFolder folder;
        const QString path = folder.file(QStringLiteral("照片 1.jpg"));
        const platform::PictureBytes file = testing::makeJpeg(400, 300, Qt::darkGreen, 3);
        QVERIFY(platform::writeFileBytes(path, file));

        testing::CaptureRig rig;
        rig.canvas->initCaptureCanvas();
        rig.canvas->startPan(0, 0);
        rig.canvas->trackPointer(12, -7);
        rig.canvas->endPan();
        const QImage displayBefore = rig.display->image();
        const platform::PictureBytes photoBefore = rig.photoBox->shownPicture();

        // loadPicture takes the queued answers in order: the file chosen, then the reply to its
        // question.
        folder.prompts().pictureAnswers.push_back(path);
        folder.prompts().messageAnswers.push_back(answer);
        rig.canvas->loadPicture();

        QCOMPARE(folder.prompts().messages.size(), 1);
        QCOMPARE(folder.prompts().messages[0].text, app::kLoadPictureQuestion);
        QCOMPARE(folder.prompts().messages[0].buttons, int(platform::ButtonsYesNo));
        QVERIFY(folder.prompts().messages[0].title.isEmpty());
        // The file is the capture picture whatever the answer; pan and frame stay.
        QCOMPARE(rig.state.sourcePicture.size(), QSize(400, 300));
        QCOMPARE(QPoint(rig.state.panOffsetX, rig.state.panOffsetY), QPoint(12, -7));
        QCOMPARE(rig.state.cropFrame, app::CaptureCanvas::kInitialFrame);
        // On Yes the photo box holds the file's bytes themselves and the display is left alone
        // until a later redraw, which crops the loaded picture; by the final checks the display
        // has changed in both branches.
        if (answer == platform::AnswerYes) {
            QCOMPARE(rig.photoBox->shownPicture(), file);
            QVERIFY(rig.display->image() == displayBefore);
            // The next redraw shows the loaded picture and crops it.
            rig.canvas->startFrameDrag(185, 135);
            rig.canvas->endFrameDrag();
            QVERIFY(rig.photoBox->shownPicture() != file);
        } else {
            QVERIFY(rig.photoBox->shownPicture() != photoBefore);
        }
        QVERIFY(rig.display->image() != displayBefore);
        expectCropUnderFrame(rig);
    }

    // Empty and missing files share a null content and differ only in whether it is written; each
    // row gives the phrase the single warning must contain.
    void loadPictureThatCannotBeUsedChangesNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("said");
        QTest::newRow("not a picture") << QByteArray("just some text, not a JPEG") << true
                                       << QStringLiteral("不是能识别的图片");
        QTest::newRow("truncated JPEG")
            << testing::makeJpeg(300, 200).left(40) << true << QStringLiteral("不是能识别的图片");
        QTest::newRow("empty file") << QByteArray() << true << QStringLiteral("不是能识别的图片");
        QTest::newRow("missing file") << QByteArray() << false << QStringLiteral("无法读取");
        // Decoders give these without an error, their missing part grey: 是 would store the
        // broken file as the student's photo.
        const QByteArray jpeg = testing::pictureFile("jpeg");
        QTest::newRow("JPEG cut in its picture data")
            << jpeg.left(jpeg.size() / 2) << true << QStringLiteral("不完整");
        const QByteArray png = testing::pictureFile("png");
        QTest::newRow("PNG cut short")
            << png.left(png.size() / 2) << true << QStringLiteral("不完整");
        // A few kilobytes whose decoding would take half a gigabyte.
        QTest::newRow("JPEG claiming 11000 x 11000")
            << testing::jpegClaimingSize(jpeg, 11000, 11000) << true
            << QStringLiteral("11000 × 11000 像素");
    }

    // A single warning is shown, and the source picture, the display and the photo box all remain
    // exactly as they were.
    void loadPictureThatCannotBeUsedChangesNothing() {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(QString, said);
        testing::ProgramFolder folder;
        const QString path = folder.file(QStringLiteral("坏图.jpg"));
        if (exists)
            QVERIFY(platform::writeFileBytes(path, content));

        testing::CaptureRig rig;
        rig.canvas->initCaptureCanvas();
        const QImage pictureBefore = rig.state.sourcePicture;
        const QImage displayBefore = rig.display->image();
        const platform::PictureBytes photoBefore = rig.photoBox->shownPicture();

        folder.prompts().pictureAnswers.push_back(path);
        rig.canvas->loadPicture();

        QCOMPARE(folder.prompts().messages.size(), 1);
        QVERIFY2(folder.prompts().messages[0].text.contains(said),
                 qPrintable(folder.prompts().messages[0].text));
        QVERIFY(folder.prompts().messages[0].buttons & platform::IconWarning);
        QVERIFY(rig.state.sourcePicture == pictureBefore);
        QVERIFY(rig.display->image() == displayBefore);
        QCOMPARE(rig.photoBox->shownPicture(), photoBefore);
    }

    void cancelledPictureChoiceDoesNothing() {
        testing::ProgramFolder folder;
        testing::CaptureRig rig;
        rig.canvas->initCaptureCanvas();
        const platform::PictureBytes photoBefore = rig.photoBox->shownPicture();
        // An empty answer stands for a cancelled choice: the picture is asked for once, no message
        // follows and the photo is unchanged.
        folder.prompts().pictureAnswers.push_back(std::nullopt);
        rig.canvas->loadPicture();
        QCOMPARE(folder.prompts().pictureRequests.size(), 1);
        QVERIFY(folder.prompts().messages.isEmpty());
        QCOMPARE(rig.photoBox->shownPicture(), photoBefore);
    }

    void takePhotoDrawsTheStillAtThePanOffset() {
        testing::ProgramFolder folder;
        testing::CaptureRig rig;
        // A live GStreamer test source that makes a red picture; the test then waits up to 20
        // seconds for it to become live.
        rig.video->setSourceDescription(QStringLiteral("videotestsrc is-live=true pattern=red"));
        QVERIFY(rig.video->start());
        QTRY_VERIFY_WITH_TIMEOUT(rig.video->isLive(), 20000);
        rig.canvas->initCaptureCanvas();
        rig.state.panOffsetX = 30;
        rig.state.panOffsetY = -20;
        // The frame reaches past the still's left edge.
        rig.canvas->startFrameDrag(40, 200);
        rig.canvas->endFrameDrag();

        rig.canvas->takePhoto();

        QVERIFY(folder.prompts().messages.isEmpty());
        QCOMPARE(rig.state.sourcePicture.size(), QSize(640, 480)); // the size the control asks for
        QCOMPARE(QPoint(rig.state.panOffsetX, rig.state.panOffsetY), QPoint(30, -20));
        QCOMPARE(rig.state.cropFrame, app::CaptureCanvas::frameAt(40, 200));
        const QImage& source = rig.source->image();
        const QColor background = rig.source->background();
        // The still is drawn at pan offset x = 30, so column 29 still shows the background.
        QCOMPARE(QColor(source.pixel(29, 100)), background);  // left of the still
        QCOMPARE(QColor(source.pixel(100, 235)), background); // below it (250 - 20)
        const QColor still = source.pixel(100, 100);
        QVERIFY2(still.red() > 200 && still.green() < 60 && still.blue() < 60,
                 qPrintable(still.name()));
        expectCropUnderFrame(rig);
        // The crop holds the background left of the still and the still itself.
        QCOMPARE(QColor(rig.crop->image().pixel(0, 50)), background);
        QVERIFY(QColor(rig.crop->image().pixel(169, 50)).red() > 200);
    }

    void takePhotoWithoutLiveVideoChangesNothing_data() {
        QTest::addColumn<QString>("source");
        // The null row never starts the video; the other two descriptions make start fail, and
        // every row must get only the no-video message.
        QTest::newRow("never started") << QString();
        QTest::newRow("no such device") << QStringLiteral("v4l2src device=/dev/veltrino-none");
        QTest::newRow("unknown element") << QStringLiteral("veltrinonosuchsrc");
    }

    void takePhotoWithoutLiveVideoChangesNothing() {
        QFETCH(QString, source);
        testing::ProgramFolder folder;
        testing::CaptureRig rig;
        if (!source.isEmpty()) {
            rig.video->setSourceDescription(source);
            QVERIFY(!rig.video->start());
        }
        rig.canvas->initCaptureCanvas();
        const QImage pictureBefore = rig.state.sourcePicture;
        const platform::PictureBytes photoBefore = rig.photoBox->shownPicture();
        rig.canvas->takePhoto();
        QCOMPARE(folder.prompts().messageTexts(), QStringList{app::kNoVideoMessage});
        QVERIFY(rig.state.sourcePicture == pictureBefore);
        QCOMPARE(rig.photoBox->shownPicture(), photoBefore);
    }

    // Initialisation replaces the picture with one of 372 by 238 and resets the frame to the
    // initial one, but keeps the pan offset set before it.
    void initKeepsPanButResetsPictureAndFrame() {
        testing::CaptureRig rig;
        rig.state.panOffsetX = -15;
        rig.state.panOffsetY = 8;
        rig.state.cropFrame = {1, 2, 171, 212};
        rig.state.sourcePicture = testing::noisePicture(50, 50);
        rig.canvas->initCaptureCanvas();
        QCOMPARE(rig.state.cropFrame, app::CaptureCanvas::kInitialFrame);
        QCOMPARE(QPoint(rig.state.panOffsetX, rig.state.panOffsetY), QPoint(-15, 8));
        QCOMPARE(rig.state.sourcePicture.size(), QSize(372, 238));
        // The picture is drawn at the old pan offset: the right strip shows the background.
        QCOMPARE(QColor(rig.source->image().pixel(350, 100)), rig.source->background());
        expectCropUnderFrame(rig);
    }
};

QTEST_MAIN(TestCaptureCanvas)
#include "tst_capture_canvas.moc"
