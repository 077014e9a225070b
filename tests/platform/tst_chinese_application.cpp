// The application as the program makes it: in the Chinese locale whatever the environment's,
// so that dates, numbers and Qt's own file dialog read Chinese, while the environment that
// the C library and started programs see stays as it was.
#include "platform/windows.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The environment's LC_ALL before the application was made; null when it was not set.
QByteArray g_environmentLocale;
} // namespace

class ChineseApplicationTest : public QObject {
    Q_OBJECT
  private slots:
    void datesAndNumbersAreChinese();
    void environmentStaysAsItWas();
    void fileDialogReadsChinese();
};

void ChineseApplicationTest::datesAndNumbersAreChinese() {
    const QDate date(2024, 3, 5);
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);
    QCOMPARE(QLocale().toString(date, QLocale::LongFormat), QStringLiteral("2024年3月5日星期二"));
    QCOMPARE(QLocale().toString(1234567), QStringLiteral("1,234,567"));
    // Qt's own dialogs write dates in the system locale.
    QCOMPARE(QLocale::system().toString(date, QLocale::LongFormat),
             QStringLiteral("2024年3月5日星期二"));
}

void ChineseApplicationTest::environmentStaysAsItWas() {
    QCOMPARE(qgetenv("LC_ALL"), g_environmentLocale);
}

void ChineseApplicationTest::fileDialogReadsChinese() {
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("照片")));
    QFileDialog dialog(nullptr, QStringLiteral("选择文件夹"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("类型"));
    const QModelIndex child = model->index(folder.filePath(QStringLiteral("照片")));
    QTRY_COMPARE(model->data(child.siblingAtColumn(2)).toString(), QStringLiteral("文件夹"));
    const QDateTime modified = model->lastModified(child);
    QCOMPARE(model->data(child.siblingAtColumn(3)).toString(),
             QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
}

int main(int argc, char** argv) {
    g_environmentLocale = qgetenv("LC_ALL");
    const std::unique_ptr<QApplication> application = platform::makeChineseApplication(argc, argv);
    ChineseApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chinese_application.moc"
