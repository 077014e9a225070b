/*
 * Helpers for card designer tests. The window is opened modeless so that the test keeps running,
 * and it is held by a QPointer that turns null once the window is deleted. Closing it flushes
 * deferred deletions. Mouse helpers simulate drags and clicks, and the settings file is read
 * straight from disk.
 */
#include "designer_support.h"

#include "app/windows.h"
#include "platform/files.h"
#include "platform/windows.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStringDecoder>
#include <QTest>

namespace testing {

QPointer<QMainWindow> openCardDesigner() {
    platform::Window* window = app::makeCardDesignerWindow();
    // When no window could be made, a null pointer comes back.
    if (!window)
        return {};
    platform::loadWindowModeless(window);
    return QPointer<QMainWindow>(window);
}

void closeCardDesigner(QPointer<QMainWindow>& window) {
    // If the window is already gone or is not a platform::Window, nothing is closed, but deferred
    // deletions are still flushed.
    if (auto* w = qobject_cast<platform::Window*>(window.data()))
        platform::closeWindow(w);
    // Runs pending deleteLater deletions now rather than at some later event loop turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void dragWithMouse(QWidget* item, QPoint offset) {
    const QPoint start = item->rect().center();
    QTest::mousePress(item, Qt::LeftButton, {}, start);
    // Positions are given in the item's coordinates at the time of each event: the item moves
    // under the pointer.
    const QPoint origin = item->pos();
    const QPoint half(offset.x() / 2, offset.y() / 2);
    // Each point subtracts how far the item has moved since the press. If the first move shifted
    // it 10 pixels right, the next point is 10 pixels further left in the item's new coordinates.
    // The half step uses integer division: an offset of (5, 3) gives (2, 1).
    QTest::mouseMove(item, start + half - (item->pos() - origin));
    QTest::mouseMove(item, start + offset - (item->pos() - origin));
    QTest::mouseRelease(item, Qt::LeftButton, {}, start + offset - (item->pos() - origin));
}

void clickAt(QWidget* widget, QPoint point) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
}

QString settingsFileText(const QString& folder) {
    QStringDecoder decoder("GB18030");
    // The file read is sys.ini inside folder.
    return decoder.decode(platform::readFileBytes(folder + QStringLiteral("/sys.ini")));
}

} // namespace testing
