// The student database of the program folder: how a failed open is told, and what the named
// queries find.
#include "app/program_state.h"
#include "app/start.h"
#include "app/store/student_database.h"
#include "platform/files.h"
#include "platform/windows.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace app::store;

namespace {
// Rewinds the recordset and collects the name field of each record in query order, so callers
// check a result's order as well as its contents; the recordset is left past its last record.
QStringList namesOf(platform::Recordset& rs) {
    QStringList names;
    rs.firstRecord();
    for (; !rs.isPastLastRecord(); rs.nextRecord())
        names << rs.textField(kNameField);
    return names;
}
} // namespace

// Each test builds its own testing::ProgramFolder, opens it through openStudentDatabase and reads
// through a Recordset bound to that database, so no test depends on files another one left behind.
class TestStudentDatabase : public QObject {
    Q_OBJECT
  private slots:
    void opensInTheProgramFolder();
    void failedOpenIsToldOnce_data();
    void failedOpenIsToldOnce();
    void readOnlyDatabaseIsToldAtOpening_data();
    void readOnlyDatabaseIsToldAtOpening();
    void quoteInClassName();
    void studentWithoutNumber();
    void byNumberOrName();
    void byId();
    void settingsRow();
    void rebuildEmptiesTheStudentTable();
};

// Shows that the database path comes from the program folder and not from the process's current
// directory, which is pointed at another folder during the open.
void TestStudentDatabase::opensInTheProgramFolder() {
    testing::ProgramFolder folder;
    folder.addStudent("张三", "七(1)班", "001");
    // Another current folder, with a database of the same name that must not be used.
    testing::ProgramFolder elsewhere(false);
    // The folder is set both in the program state and in the platform layer, so the check holds
    // whichever of the two openStudentDatabase reads.
    app::programState().programFolder = folder.path();
    platform::setProgramFolder(folder.path());
    // The current directory is changed only around the open and restored before any check, so a
    // failing comparison still leaves the process's current directory as it was.
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    platform::Database db;
    const bool opened = openStudentDatabase(db);
    QDir::setCurrent(oldCurrent);
    QVERIFY(opened);
    QCOMPARE(databaseFilePath(), folder.file(kDatabaseFileName));
    platform::Recordset rs;
    rs.bind(db);
    QVERIFY(rs.openQuery(allStudentsQuery()));
    QCOMPARE(namesOf(rs), QStringList{"张三"});
    // The current folder still holds no database file afterwards, so the open neither used nor
    // created one there.
    QVERIFY(!QFile::exists(elsewhere.file(kDatabaseFileName)));
}

void TestStudentDatabase::failedOpenIsToldOnce_data() {
    // A null array and an empty one differ here: the null row writes no file at all, while
    // QByteArray("", 0) writes a file of zero length.
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::newRow("missing") << QByteArray();
    // The text line is 28 bytes, so 200 copies give a 5600-byte file with no database in it.
    QTest::newRow("not a database") << QByteArray("just some text, no database\n").repeated(200);
    // SQLite itself takes these for databases; they are not the program's.
    QTest::newRow("empty file") << QByteArray("", 0);
    // The "other" row's bytes are never written; the test function recognises the marker and
    // builds a real SQLite database with an unrelated table instead.
    QTest::newRow("another program's database") << QByteArray("other");
}

// The recordsets are bound before the failed open, as a window's are, so the test shows that every
// later query, settings read, add, field write and update returns false instead of acting on an
// unusable database.
void TestStudentDatabase::failedOpenIsToldOnce() {
    QFETCH(QByteArray, content);
    testing::ProgramFolder folder(false);
    const bool exists = !content.isNull();
    if (content == "other") {
        platform::Database other;
        // The empty file is written first and then opened by a separate Database, which creates a
        // table in it, so the file is a valid database that lacks the program's own tables.
        QVERIFY(platform::writeFileBytes(folder.file(kDatabaseFileName), QByteArray("", 0)));
        QVERIFY(other.open(folder.file(kDatabaseFileName)));
        QVERIFY(other.execute(QStringLiteral("CREATE TABLE t (a TEXT)")));
    } else if (exists) {
        QVERIFY(platform::writeFileBytes(folder.file(kDatabaseFileName), content));
    }
    // The bytes are taken before the open so that the final comparison can prove the failed open
    // left the file as it found it.
    const QByteArray bytesBefore = platform::readFileBytes(folder.file(kDatabaseFileName));

    platform::Database db;
    platform::Recordset students, settings;
    students.bind(db);
    settings.bind(db);
    QVERIFY(!openStudentDatabase(db));
    // What a window does after the open: its queries, reads and writes fail quietly.
    QVERIFY(!students.openQuery(allStudentsQuery()));
    QVERIFY(!settings.openQuery(settingsQuery()));
    QVERIFY(!app::readStoredSettings(settings));
    // The failed settings read leaves the loaded start year empty instead of keeping an older
    // value.
    QCOMPARE(app::programState().loadedSettings.startYear, QString());
    QVERIFY(!students.addRecord());
    QVERIFY(!students.writeTextField(kNameField, "张三"));
    QVERIFY(!students.updateRecord());

    // Exactly one message covers the whole sequence: the open tells the failure, and none of the
    // later failing calls adds another.
    const QStringList told = folder.prompts().messageTexts();
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().contains(kDatabaseFileName));
    QVERIFY(told.first().contains(db.lastError()));
    // The buttons field carries icon flags alongside the buttons, so a bitwise test picks out the
    // warning icon.
    QVERIFY(folder.prompts().messages[0].buttons & platform::IconWarning);
    // The program never makes the file itself, nor changes one it cannot use.
    QCOMPARE(QFile::exists(folder.file(kDatabaseFileName)), exists);
    QCOMPARE(platform::readFileBytes(folder.file(kDatabaseFileName)), bytesBefore);
}

void TestStudentDatabase::readOnlyDatabaseIsToldAtOpening_data() {
    QTest::addColumn<QString>("readOnly"); // "file" or "folder"
    QTest::addColumn<int>("use");
    QTest::addColumn<QString>("reason"); // empty: nothing is said
    // DatabaseUse values travel through the data table as ints and are turned back into the enum
    // at the open.
    const int readAndWrite = int(DatabaseUse::ReadAndWrite);
    QTest::newRow("read-only file") << "file" << readAndWrite << "数据库文件是只读的";
    QTest::newRow("read-only folder") << "folder" << readAndWrite << "文件夹是只读的";
    // A window that only reads has nothing to be told.
    QTest::newRow("read-only file, reading only")
        << "file" << int(DatabaseUse::ReadOnly) << QString();
}

// Write permission is taken from either the database file or its folder, leaving read and execute
// for the owner, so the open still succeeds and the students can still be read while writing is
// impossible.
void TestStudentDatabase::readOnlyDatabaseIsToldAtOpening() {
    QFETCH(QString, readOnly);
    QFETCH(int, use);
    QFETCH(QString, reason);
    testing::ProgramFolder folder;
    folder.addStudent("张三", "七(1)班", "001");
    const QString path = readOnly == "folder" ? folder.path() : folder.file(kDatabaseFileName);
    // The original permissions are kept so they can be restored once the database is closed.
    const QFile::Permissions writable = QFile::permissions(path);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser |
                                            QFile::ExeUser));

    platform::Database db;
    QStringList names;
    {
        // The open, the query and the close all happen inside the scope of the FileModesHold, and
        // permissions are restored only after that scope ends.
        testing::FileModesHold modesHold;
        QVERIFY(openStudentDatabase(db, DatabaseUse(use)));
        platform::Recordset rs;
        rs.bind(db);
        QVERIFY(rs.openQuery(allStudentsQuery()));
        names = namesOf(rs);
        // The database is closed inside the block so that no handle is open when the permissions
        // are given back.
        db.close();
    }
    QVERIFY(QFile::setPermissions(path, writable));

    // The students can still be read.
    QCOMPARE(names, QStringList{"张三"});
    const auto& messages = folder.prompts().messages;
    // For the reading-only row no message may appear at all, and the remaining checks are skipped.
    if (reason.isEmpty()) {
        QVERIFY(messages.isEmpty());
        return;
    }
    QCOMPARE(messages.size(), 1);
    // The message must name the file, carry the fixed phrase and the row's reason; on failure its
    // text is printed.
    QVERIFY2(messages[0].text.contains(kDatabaseFileName) &&
                 messages[0].text.contains(QStringLiteral("不能写入")) &&
                 messages[0].text.contains(reason),
             qPrintable(messages[0].text));
    QVERIFY(messages[0].buttons & platform::IconWarning);
}

// Class names containing single quotes, one of them shaped like an SQL condition, must match only
// rows with exactly that class name; the quote-laden search text finds nothing, and no message is
// shown.
void TestStudentDatabase::quoteInClassName() {
    testing::ProgramFolder folder;
    folder.addStudent("张三", "O'Neil班", "1");
    folder.addStudent("李四", "七(1)班", "2");
    folder.addStudent("王五", "O'Neil班", "3");
    folder.addStudent("赵六", "x' OR '1'='1", "4");
    platform::Database db;
    QVERIFY(openStudentDatabase(db));
    platform::Recordset rs;
    rs.bind(db);
    QVERIFY(rs.openQuery(studentsOfClassQuery("O'Neil班")));
    // The two students of the quoted class come back in the order they were added.
    QCOMPARE(namesOf(rs), (QStringList{"张三", "王五"}));
    QVERIFY(rs.openQuery(studentsOfClassQuery("x' OR '1'='1")));
    QCOMPARE(namesOf(rs), QStringList{"赵六"});
    QVERIFY(rs.openQuery(studentsByNumberOrNameQuery("' OR ''='")));
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(folder.prompts().messages.isEmpty());
}

// A student stored with a null number: both a null and an empty search text find no record, so a
// missing number does not match an empty search.
void TestStudentDatabase::studentWithoutNumber() {
    testing::ProgramFolder folder;
    const qint64 direct = folder.addStudent("张三", "七(1)班", QVariant());
    folder.addStudent("李四", "七(1)班", "20240701002");
    platform::Database db;
    QVERIFY(openStudentDatabase(db));
    platform::Recordset rs;
    rs.bind(db);
    QVERIFY(rs.openQuery(studentsByNumberOrNameQuery(QString())));
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(rs.openQuery(studentsByNumberOrNameQuery(QStringLiteral(""))));
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(rs.openQuery(studentsByNumberOrNameQuery("张三")));
    QCOMPARE(rs.recordCount(), 1);
    qint64 id = 0;
    // The id read back equals the one addStudent returned for the student added without a number.
    QVERIFY(rs.readIntegerField(kIdField, id));
    QCOMPARE(id, direct);
    QString number = "old";
    // The read succeeds and overwrites "old" with an empty string, so a null field reads as empty
    // text instead of leaving the variable untouched.
    QVERIFY(rs.readTextField(kNumberField, number));
    QCOMPARE(number, QString());
}

// One student's number equals another student's name, so one search text matches both, returned in
// the order they were added.
void TestStudentDatabase::byNumberOrName() {
    testing::ProgramFolder folder;
    folder.addStudent("张三", "七(1)班", "20240701001");
    folder.addStudent("20240701001", "七(2)班", "x");
    folder.addStudent("李四", "七(1)班", "20240701002");
    platform::Database db;
    QVERIFY(openStudentDatabase(db));
    platform::Recordset rs;
    rs.bind(db);
    QVERIFY(rs.openQuery(studentsByNumberOrNameQuery("20240701001")));
    QCOMPARE(namesOf(rs), (QStringList{"张三", "20240701001"}));
    // No trimming: a blank makes another text.
    QVERIFY(rs.openQuery(studentsByNumberOrNameQuery("李四 ")));
    QCOMPARE(rs.recordCount(), 0);
}

void TestStudentDatabase::byId() {
    testing::ProgramFolder folder;
    folder.addStudent("张三", "七(1)班", "1");
    const qint64 id = folder.addStudent("李四", "七(1)班", "2");
    platform::Database db;
    QVERIFY(openStudentDatabase(db));
    platform::Recordset rs;
    rs.bind(db);
    QVERIFY(rs.openQuery(studentByIdQuery(id)));
    QCOMPARE(namesOf(rs), QStringList{"李四"});
    // Only two students exist, so an id 100 past the second's matches none.
    QVERIFY(rs.openQuery(studentByIdQuery(id + 100)));
    QCOMPARE(rs.recordCount(), 0);
}

// A fresh database holds exactly one settings row; the loaded settings are reset first, so the
// compared values can only come from this read.
void TestStudentDatabase::settingsRow() {
    testing::ProgramFolder folder;
    platform::Database db;
    QVERIFY(openStudentDatabase(db));
    platform::Recordset rs;
    rs.bind(db);
    QVERIFY(rs.openQuery(settingsQuery()));
    QCOMPARE(rs.recordCount(), 1);
    app::programState().loadedSettings = {};
    QVERIFY(app::readStoredSettings(rs));
    QVERIFY(!app::programState().loadedSettings.startYear.isEmpty());
    QCOMPARE(app::programState().loadedSettings.startYear, rs.textField(kStartYearField));
    QCOMPARE(app::programState().loadedSettings.cardName, rs.textField(kCardNameField));
    QCOMPARE(rs.textField(kPasswordField), QStringLiteral("926"));

    // A settings table without a row reads as empty texts and takes no writes.
    QVERIFY(db.execute(QStringLiteral("DELETE FROM \"设置\"")));
    QVERIFY(rs.openQuery(settingsQuery()));
    QVERIFY(!app::readStoredSettings(rs));
    QCOMPARE(app::programState().loadedSettings.startYear, QString());
    QVERIFY(!rs.writeTextField(kCardNameField, "学生证"));
    QVERIFY(rs.updateRecord());
}

// The drop and create statements rebuild the student table empty, as counted through the folder,
// and a record then added with a name and a JPEG photo gets a positive id from the rebuilt table.
void TestStudentDatabase::rebuildEmptiesTheStudentTable() {
    testing::ProgramFolder folder;
    folder.addStudent("张三", "七(1)班", "1");
    platform::Database db;
    QVERIFY(openStudentDatabase(db));
    QVERIFY2(db.execute(dropStudentTable()), qPrintable(db.lastError()));
    QVERIFY2(db.execute(createStudentTable()), qPrintable(db.lastError()));
    QCOMPARE(folder.studentCount(), 0);
    platform::Recordset rs;
    rs.bind(db);
    QVERIFY(rs.openQuery(allStudentsQuery()));
    QVERIFY(rs.addRecord());
    QVERIFY(rs.writeTextField(kNameField, "李四"));
    QVERIFY(rs.writeBytesField(kPhotoField, testing::makeJpeg(20, 20)));
    QVERIFY(rs.updateRecord());
    qint64 id = 0;
    QVERIFY(rs.readIntegerField(kIdField, id));
    QVERIFY(id > 0);
}

QTEST_MAIN(TestStudentDatabase)
#include "tst_student_database.moc"
