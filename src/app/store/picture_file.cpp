/*
 * Reads a picture file that the operator chose and decodes it, telling the operator why whenever
 * the file cannot be used. The bytes read stay in the result even when decoding refused them,
 * while the picture is left null on every refusal.
 */
#include "app/store/picture_file.h"

#include "app/store/student_database.h"
#include "platform/files.h"

#include <QFileInfo>

namespace app::store {

PictureFile readChosenPicture(const QString& path, const QString& unchanged) {
    PictureFile file;
    QString readError;
    file.bytes = platform::readFileBytes(path, &readError);
    // A path that is not a regular file, such as a folder, is refused even when the read reported
    // no error.
    if (!QFileInfo(path).isFile() || !readError.isEmpty()) {
        showStoreFailure(QStringLiteral("无法读取图片文件“%1”，%2。").arg(path, unchanged),
                         readError);
        return file;
    }
    platform::PictureFault fault = platform::PictureFault::None;
    file.picture = platform::pictureFromBytes(file.bytes, &fault);
    // Each fault that pictureFromBytes reports gets its own sentence; None shows nothing and
    // returns the decoded picture.
    switch (fault) {
    case platform::PictureFault::None:
        break;
    case platform::PictureFault::NotAPicture:
        showStoreFailure(QStringLiteral("文件“%1”不是能识别的图片，%2。").arg(path, unchanged), {});
        break;
    case platform::PictureFault::Incomplete:
        showStoreFailure(QStringLiteral("图片文件“%1”不完整或已损坏，%2。").arg(path, unchanged),
                         QStringLiteral("文件里的图片数据不全，可能是复制或下载没有完成"));
        break;
    case platform::PictureFault::TooLarge: {
        const QSize size = platform::declaredPictureSize(file.bytes);
        // The limit is divided by 10000 because the message counts pixels in units of ten thousand
        // (万).
        showStoreFailure(QStringLiteral("图片“%1”太大，%2。").arg(path, unchanged),
                         QStringLiteral("图片有 %1 × %2 像素；照片和证件背景用不到这么大的图片，"
                                        "请先把它缩小到 %3 万像素以内")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(platform::kMaxPicturePixels / 10000));
        break;
    }
    }
    return file;
}

} // namespace app::store
