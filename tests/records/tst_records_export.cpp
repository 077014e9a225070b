// "导出列表中相片": the listed students' photos as files, byte for byte, in the chosen folder.
#include "records_support.h"

#include "app/records/folder_edit_box.h"
#include "platform/files.h"
#include "platform/windows.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using testing::RecordsWindowDriver;

namespace {
// Class names go into every exported file name as its first part, as the expected names below
// show: class, then name, then number, then .jpg.
const QString kClass1 = QStringLiteral("七(1)班");
const QString kClass2 = QStringLiteral("七(2)班");

// Gives every entry of the folder, hidden files and subfolders included, sorted so that
// comparisons do not depend on the order the file system returns; a folder that does not exist
// gives an empty list.
QStringList filesIn(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}
} // namespace

class RecordsExportTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void exportsTheListedPhotosByteForByte();
    void exportsIntoAFolderChosenWithTheBrowseButton();
    void duplicateNamesAreNotOverwritten();
    void slashesStayInsideTheFolder();
    void emptyListingMakesTheFolderAndSucceeds();
    void folderThatTheDesktopCannotShowIsReported();
    void failedWritesAreCountedAndExplained();
    void unusableFolderIsReported();
    void emptyFolderTextIsRefused();
    void saveAndDeleteAfterExportActOnTheShownStudent();

  private:
    // The folder the window's folder box starts with; several tests check that it is made only by
    // an export into it.
    QString exportFolder() const { return m_folder->path() + "/照片"; }

    std::unique_ptr<testing::ProgramFolder> m_folder;
    // Index i of m_photo and m_id belongs to the i-th student added in init; the fourth student,
    // of 七(2)班, keeps no id here.
    QByteArray m_photo[3];
    qint64 m_id[3] = {};
};

void RecordsExportTest::init() {
    m_folder = std::make_unique<testing::ProgramFolder>();
    // Each photo gets its own colour and last argument, so a photo written under another student's
    // file name would not compare equal.
    for (int i = 0; i < 3; ++i)
        m_photo[i] = testing::makeJpeg(170, 210, QColor::fromHsv(i * 90, 180, 220), i);
    m_id[0] = m_folder->addStudent("张三", kClass1, "20140701001", m_photo[0]);
    // This student has a null number, so its file name ends right after the name, as f1 below
    // expects.
    m_id[1] = m_folder->addStudent("李四", kClass1, QVariant(), m_photo[1]);
    m_id[2] = m_folder->addStudent("王五", kClass1, "20140701003", m_photo[2]);
    // A student of the other class, outside the listing the window opens with, so an export of
    // that listing must skip it.
    m_folder->addStudent("赵六", kClass2, "20140702001", testing::makeJpeg(10, 10));
}

void RecordsExportTest::cleanup() {
    m_folder.reset();
}

// The window opens on 七(1)班, so 按钮8 writes exactly the three listed students and nothing of 七(2)班.
void RecordsExportTest::exportsTheListedPhotosByteForByte() {
    RecordsWindowDriver w;
    QVERIFY(!QDir(exportFolder()).exists()); // a new install has no export folder yet
    w.click("按钮8");
    QCOMPARE(m_folder->prompts().messageTexts(), QStringList{"导出成功"});
    // The confirmation carries no title.
    QCOMPARE(m_folder->prompts().messages[0].title, QString());
    // The folder is handed to the desktop once, after writing.
    QCOMPARE(m_folder->prompts().desktopOpened, QStringList{exportFolder()});
    const QString f0 = "七(1)班张三20140701001.jpg";
    const QString f1 = "七(1)班李四.jpg";
    const QString f2 = "七(1)班王五20140701003.jpg";
    QStringList expected{f0, f1, f2};
    // Sorted because filesIn sorts.
    expected.sort();
    QCOMPARE(filesIn(exportFolder()), expected);
    QCOMPARE(platform::readFileBytes(exportFolder() + "/" + f0), m_photo[0]);
    QCOMPARE(platform::readFileBytes(exportFolder() + "/" + f1), m_photo[1]);
    QCOMPARE(platform::readFileBytes(exportFolder() + "/" + f2), m_photo[2]);
    // Nothing in the list or the detail boxes moved.
    QCOMPARE(w.rowCount(), 3);
    QCOMPARE(w.chosenRow(), 0);
    QCOMPARE(w.shownName(), QStringLiteral("张三"));
}

// The browse button asks the prompts for a folder, starting from the folder box's current text;
// the queued answer comes back into the box, and the export then goes there instead of 照片.
void RecordsExportTest::exportsIntoAFolderChosenWithTheBrowseButton() {
    RecordsWindowDriver w;
    const QString other = m_folder->path() + "/U盘/相片";
    m_folder->prompts().folderAnswers.push_back(other);
    auto* box = w.window()->findChild<app::FolderEditBox*>("目录编辑框1");
    QTest::mouseClick(box->browseButton(), Qt::LeftButton);
    // folderRequests records the folder the dialog was opened on.
    QCOMPARE(m_folder->prompts().folderRequests, QStringList{exportFolder()});
    QCOMPARE(box->folderLine()->text(), other);
    // A search for the one student of 七(2)班 narrows the listing, so only that student's photo is
    // written to the chosen folder.
    w.type("编辑框3", "赵六");
    w.click("按钮7");
    w.click("按钮8");
    QCOMPARE(filesIn(other), QStringList{"七(2)班赵六20140702001.jpg"});
    // The default folder is never made when another one is chosen.
    QVERIFY(!QDir(exportFolder()).exists());
    QCOMPARE(m_folder->prompts().desktopOpened, QStringList{other});
}

// Three students of one class named alike without a number would share one file name; the first
// keeps it and each later one, in listing order, gets (2), (3) and so on instead of replacing an
// earlier file.
void RecordsExportTest::duplicateNamesAreNotOverwritten() {
    const QByteArray second = testing::makeJpeg(170, 210, Qt::red, 7);
    const QByteArray third = testing::makeJpeg(170, 210, Qt::blue, 9);
    m_folder->addStudent("李四", kClass1, QVariant(), second);
    m_folder->addStudent("李四", kClass1, "", third); // an empty number gives the same name
    RecordsWindowDriver w;
    w.click("按钮8");
    QCOMPARE(m_folder->prompts().messageTexts(), QStringList{"导出成功"});
    // Three of 七(1)班 from init plus the two added here.
    QCOMPARE(filesIn(exportFolder()).size(), 5);
    QCOMPARE(platform::readFileBytes(exportFolder() + "/七(1)班李四.jpg"), m_photo[1]);
    QCOMPARE(platform::readFileBytes(exportFolder() + "/七(1)班李四(2).jpg"), second);
    QCOMPARE(platform::readFileBytes(exportFolder() + "/七(1)班李四(3).jpg"), third);
}

// Trace: class '..', name '../../外/逃' and number '1/2' join to '..../../外/逃1/2.jpg'. The expected
// name has every slash and the four leading dots turned into '_', while the '..' after the first
// slash stays as it is, so the result is a single file name inside the export folder.
void RecordsExportTest::slashesStayInsideTheFolder() {
    const QString odd = QStringLiteral("../../外/逃");
    const QByteArray photo = testing::makeJpeg(20, 20, Qt::green, 3);
    m_folder->addStudent(odd, "..", "1/2", photo);
    RecordsWindowDriver w;
    w.type("编辑框3", odd);
    w.click("按钮7");
    // Only the odd student is listed, so only its file is written.
    QCOMPARE(w.rowCount(), 1);
    // Taken before the export, so anything new in the program folder afterwards can be told apart.
    const QStringList before = filesIn(m_folder->path());
    w.click("按钮8");
    QCOMPARE(m_folder->prompts().messageTexts(), QStringList{"导出成功"});
    const QStringList written = filesIn(exportFolder());
    QCOMPARE(written, QStringList{"_____.._外_逃1_2.jpg"});
    QCOMPARE(platform::readFileBytes(exportFolder() + "/" + written[0]), photo);
    // Beside the new export folder nothing appeared anywhere above it.
    QCOMPARE(filesIn(m_folder->path()), QStringList(before) << "照片");
    // From 照片, two '..' steps lead beside the program folder, which is where this looks for 外.
    QVERIFY(!QDir(m_folder->path() + "/../外").exists());
}

// A class without students lists no rows; the export still makes the folder, reports success and
// opens it.
void RecordsExportTest::emptyListingMakesTheFolderAndSucceeds() {
    RecordsWindowDriver w({"八(1)班"});
    QCOMPARE(w.rowCount(), 0);
    w.click("按钮8");
    QCOMPARE(m_folder->prompts().messageTexts(), QStringList{"导出成功"});
    QVERIFY(QDir(exportFolder()).exists());
    QCOMPARE(filesIn(exportFolder()), QStringList{});
    QCOMPARE(m_folder->prompts().desktopOpened, QStringList{exportFolder()});
}

void RecordsExportTest::folderThatTheDesktopCannotShowIsReported() {
    RecordsWindowDriver w({"八(1)班"});
    // Makes the desktop refuse to open the folder.
    m_folder->prompts().desktopOpens = false;
    w.click("按钮8");
    const QStringList told = m_folder->prompts().messageTexts();
    // Success is said first, then one further message naming the folder and 文件管理器.
    QCOMPARE(told.size(), 2);
    QCOMPARE(told[0], QStringLiteral("导出成功"));
    QVERIFY2(told[1].contains(exportFolder()) && told[1].contains(QStringLiteral("文件管理器")),
             qPrintable(told[1]));
    // The confirmation keeps its own icon; the failure after it carries the warning.
    QCOMPARE(m_folder->prompts().messages[0].buttons, int(platform::ButtonsOk));
    QCOMPARE(m_folder->prompts().messages[1].buttons,
             int(platform::ButtonsOk | platform::IconWarning));
}

// One failing file does not stop the others: the rest are written, and a single warning counts the
// failures and names the file, in place of 导出成功.
void RecordsExportTest::failedWritesAreCountedAndExplained() {
    RecordsWindowDriver w;
    // A folder standing where one photo should go keeps that one file from being written.
    QVERIFY(QDir().mkpath(exportFolder() + "/七(1)班李四.jpg"));
    w.click("按钮8");
    // Only the warning is shown.
    QCOMPARE(m_folder->prompts().messages.size(), 1);
    const QString message = m_folder->prompts().messages[0].text;
    QVERIFY2(message.contains("有 1 张相片没有导出") && message.contains("七(1)班李四.jpg"),
             qPrintable(message));
    QVERIFY(!m_folder->prompts().messageTexts().contains("导出成功"));
    QCOMPARE(m_folder->prompts().messages[0].buttons,
             int(platform::ButtonsOk | platform::IconWarning));
    QCOMPARE(platform::readFileBytes(exportFolder() + "/七(1)班张三20140701001.jpg"), m_photo[0]);
    QCOMPARE(platform::readFileBytes(exportFolder() + "/七(1)班王五20140701003.jpg"), m_photo[2]);
}

void RecordsExportTest::unusableFolderIsReported() {
    RecordsWindowDriver w;
    const QString notAFolder = m_folder->file("sys.ini");
    // The folder box is emptied and the path typed key by key, replacing the default folder.
    w.window()->findChild<app::FolderEditBox*>("目录编辑框1")->folderLine()->clear();
    QTest::keyClicks(w.window()->findChild<app::FolderEditBox*>("目录编辑框1")->folderLine(),
                     notAFolder);
    w.click("按钮8");
    QCOMPARE(m_folder->prompts().messages.size(), 1);
    QVERIFY(m_folder->prompts().messages[0].text.contains("导出失败"));
    // No desktop opening follows a failed export.
    QVERIFY(m_folder->prompts().desktopOpened.isEmpty());
}

// An empty folder box is refused with a warning; it is not replaced by the default 照片 folder,
// which stays unmade.
void RecordsExportTest::emptyFolderTextIsRefused() {
    RecordsWindowDriver w;
    w.window()->findChild<app::FolderEditBox*>("目录编辑框1")->folderLine()->clear();
    w.click("按钮8");
    QCOMPARE(m_folder->prompts().messages.size(), 1);
    QVERIFY(m_folder->prompts().messages[0].text != QStringLiteral("导出成功"));
    QCOMPARE(m_folder->prompts().messages[0].buttons,
             int(platform::ButtonsOk | platform::IconWarning));
    QVERIFY(m_folder->prompts().desktopOpened.isEmpty());
    QVERIFY(!QDir(exportFolder()).exists());
}

// An export must leave the recordset on the clicked row: the save after it renames the second
// student only, and the delete after a second export removes that student and shows the third.
void RecordsExportTest::saveAndDeleteAfterExportActOnTheShownStudent() {
    RecordsWindowDriver w;
    w.clickRow(1);
    w.click("按钮8");
    w.type("编辑框1", "李斯");
    w.click("按钮4");
    // Exactly these two messages, in this order.
    QCOMPARE(m_folder->prompts().messageTexts(), (QStringList{"导出成功", "更改成功!"}));
    QCOMPARE(testing::storedStudent(*m_folder, m_id[1]).name, QStringLiteral("李斯"));
    QCOMPARE(testing::storedStudent(*m_folder, m_id[2]).name, QStringLiteral("王五"));

    w.click("按钮8");
    w.click("按钮3");
    QVERIFY(!testing::storedStudent(*m_folder, m_id[1]).exists);
    QVERIFY(testing::storedStudent(*m_folder, m_id[0]).exists);
    QVERIFY(testing::storedStudent(*m_folder, m_id[2]).exists);
    QCOMPARE(w.shownName(), QStringLiteral("王五"));
}

QTEST_MAIN(RecordsExportTest)
#include "tst_records_export.moc"
