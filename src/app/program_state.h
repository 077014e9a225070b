#pragma once
// Program-wide state: lives for the whole run, outside every window, and is never reset by a
// window's closing. Only the start window's creation handler stores programFolder and
// classList; loadedSettings is also kept in step by the settings window.
#include "platform/pictures.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace app {

// The settings row without the password.
struct LoadedSettings {
    QString startYear;    // "年1"
    QString cardName;     // "名称"
    QString endYear;      // "年2"
    QString numberPrefix; // "编号前缀"
};

// One student as a window holds it.
struct StudentFields {
    platform::PictureBytes photo;
    QString name;
    QString number;
    QString className;
    qint64 id = 0;
};

// One row of the roster workbook.
struct RosterRow {
    QString name;
    QString number;
    QString className;
};

// The crop frame in display-canvas pixels; never clamped.
struct CropFrame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const CropFrame&, const CropFrame&) = default;
};

// The state of one capture canvas; outlives its window.
struct CaptureCanvasState {
    QImage sourcePicture;
    int panOffsetX = 0;
    int panOffsetY = 0;
    CropFrame cropFrame;
    bool isDraggingFrame = false;
    bool isPanning = false;
    int lastPointerX = 0;
    int lastPointerY = 0;
};

struct CardSize {
    int width = 0;
    int height = 0;
};

struct ProgramState {
    QString programFolder;
    QStringList classList;
    LoadedSettings loadedSettings;
    QString storedPassword;
    StudentFields recordsStudent;
    RosterRow rosterStudent;
    StudentFields cardStudent;
    platform::PictureBytes copiedCard;

    CaptureCanvasState directCaptureState;
    CaptureCanvasState rosterCaptureState;
    int studentListIndex = 0;
    int rosterListIndex = 0;
    int selectedTextObject = 0;
    CardSize cardSize;
    QImage cardBackgroundPicture;
    QImage cardPhotoPicture;
};

ProgramState& programState();

// Empties the class list (the first step of the start).
void initClassList();
// Releases what the program-wide state holds: texts and byte blocks become empty. Writes
// nothing to any store.
void releaseProgramState();
// How many times releaseProgramState has run in this process.
int releaseCount();

} // namespace app
