// The keyset recordset over a real SQLite file: order, lazy field reads, stored writes,
// added and deleted rows, and what a failed connection gives.
#include "database_support.h"
#include "platform/database.h"
#include "platform/files.h"
#include "test_support.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using platform::Database;
using platform::Recordset;
using platform::SqlQuery;

namespace {

// The one table every query here reads, and the table whose overflow pages listingNeverReadsPhotos
// destroys.
const QString kTable = QStringLiteral("学生");

// A query has four parts: table, filter, filter values and order. Leaving the filter, values and
// order empty takes every row in the recordset's own default order.
SqlQuery everyRow() {
    return {kTable, {}, {}, {}};
}
// The class name is bound to the placeholder, so a name containing parentheses needs no quoting in
// the SQL text.
SqlQuery classRows(const QString& className) {
    return {kTable, QStringLiteral("\"班级\" = ?"), {className}, {}};
}

// The names of every row of the open query, from the first; leaves the recordset past the end.
QStringList names(Recordset& rs) {
    // Starts with firstRecord, so where the recordset stood before the call makes no difference.
    QStringList list;
    rs.firstRecord();
    while (!rs.isPastLastRecord()) {
        list << rs.textField(QStringLiteral("姓名"));
        rs.nextRecord();
    }
    return list;
}

// Looks at the file through a connection of its own.
QVariant valueInFile(const QString& path, const QString& sql) {
    // Uses a second connection, so it sees only what the recordset has actually stored in the file
    // and not the writes it still holds. It gives an invalid QVariant when the file does not open
    // or the query finds no row.
    return testing::withDatabaseFile(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        return db.isOpen() && q.exec(sql) && q.next() ? q.value(0) : QVariant();
    });
}

} // namespace

// init and cleanup give every test a fresh program folder and a freshly opened database. Each
// Recordset is bound to that database before its query is opened.
class TestRecordset : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void standsOnTheFirstRow();
    void sameOrderOnTwoOpens();
    void emptyQueryGivesEmptyValues();
    void fieldsWithoutValue();
    void photosAreReadOnlyWhenAsked();
    void manyPagesOfRows_data();
    void manyPagesOfRows();
    void changedRowStaysReadable();
    void listingNeverReadsPhotos();
    void writeThenMoveStores_data();
    void writeThenMoveStores();
    void writesAreSeenBeforeTheyAreStored();
    void updateStoresWithoutMoving();
    void addGivesAnIdAndStandsOnTheNewRow();
    void addedRowIsStoredWhenLeft();
    void deleteInTheMiddle();
    void deleteTheLastRow();
    void deleteTheOnlyRow();
    void deleteThenUpdateIsNoFailure();
    void unknownFieldFails();
    void failedConnection_data();
    void failedConnection();
    void unboundRecordset();
    void queryOnMissingTableFails();
    void reopenAfterClose();
    void errorReasonsInChinese_data();
    void errorReasonsInChinese();
    void refusedWritesAreDroppedWithoutAskingAgain_data();
    void refusedWritesAreDroppedWithoutAskingAgain();
    void readOnlyIsFoundAtOpening_data();
    void readOnlyIsFoundAtOpening();

  private:
    // The database file lives inside the per-test folder, so each test starts from the folder's
    // own copy.
    QString databasePath() const { return m_folder->file(QStringLiteral("学生信息.mdb")); }
    std::unique_ptr<testing::ProgramFolder> m_folder;
    std::unique_ptr<Database> m_db;
};

void TestRecordset::init() {
    m_folder = std::make_unique<testing::ProgramFolder>();
    m_db = std::make_unique<Database>();
    // If the open fails, the test stops and reports the database's own error text.
    QVERIFY2(m_db->open(databasePath()), qPrintable(m_db->lastError()));
}

void TestRecordset::cleanup() {
    // The database is released before the folder that holds its file.
    m_db.reset();
    m_folder.reset();
}

void TestRecordset::standsOnTheFirstRow() {
    m_folder->addStudent("张三", "七(1)班", "001");
    m_folder->addStudent("李四", "七(1)班", "002");
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    // Callers read at once, without a firstRecord.
    QCOMPARE(rs.textField("姓名"), QStringLiteral("张三"));
    QCOMPARE(rs.recordCount(), 2);
    QVERIFY(!rs.isPastLastRecord());
    // The step from the last row onto past-the-end still returns true. Only the reads that follow
    // find no row.
    QVERIFY(rs.nextRecord());
    QCOMPARE(rs.textField("姓名"), QStringLiteral("李四"));
    QVERIFY(rs.nextRecord());
    QVERIFY(rs.isPastLastRecord());
    // Moving on past the end stays past the end.
    rs.nextRecord();
    QVERIFY(rs.isPastLastRecord());
    QVERIFY(rs.lastRecord());
    QCOMPARE(rs.textField("姓名"), QStringLiteral("李四"));
}

void TestRecordset::sameOrderOnTwoOpens() {
    // Names count down from 39 while ids count up, so insertion order and name order differ. Odd i
    // goes to one class, giving 20 rows for the query before the deletions.
    for (int i = 0; i < 40; ++i)
        m_folder->addStudent(QStringLiteral("学生%1").arg(39 - i),
                             i % 2 ? QStringLiteral("七(1)班") : QStringLiteral("七(2)班"), {});
    // Changes and removals move rows around inside the file; the order must not follow them.
    QVERIFY(m_db->execute(
        QStringLiteral("UPDATE \"学生\" SET \"姓名\" = \"姓名\" || '改' WHERE id % 3 = 0")));
    QVERIFY(m_db->execute(QStringLiteral("DELETE FROM \"学生\" WHERE id % 7 = 0")));
    // VACUUM rebuilds the whole file after the update and the delete, which changes where rows sit
    // inside it.
    QVERIFY(m_db->execute(QStringLiteral("VACUUM")));
    m_folder->addStudent("新来的", "七(1)班", {});

    Recordset a, b;
    a.bind(*m_db);
    b.bind(*m_db);
    QVERIFY(a.openQuery(classRows("七(1)班")));
    const QStringList first = names(a);
    QVERIFY(b.openQuery(classRows("七(1)班")));
    QCOMPARE(names(b), first);
    QVERIFY(a.openQuery(classRows("七(1)班")));
    QCOMPARE(names(a), first);
    QCOMPARE(first.size(), a.recordCount());
    // The student added last comes last in both opens, so the order does not follow the rows'
    // places in the file.
    QCOMPARE(first.last(), QStringLiteral("新来的"));
}

void TestRecordset::emptyQueryGivesEmptyValues() {
    m_folder->addStudent("张三", "七(1)班", "001", testing::makeJpeg(10, 10));
    Recordset rs;
    rs.bind(*m_db);
    // A student exists, but in another class, so the query opens successfully with no rows.
    QVERIFY(rs.openQuery(classRows("没有这个班")));
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(rs.isPastLastRecord());
    QString text = "old";
    // Each failed read clears its out-parameter: the text becomes empty, the integer 0 and the
    // bytes empty.
    QVERIFY(!rs.readTextField("姓名", text));
    QCOMPARE(text, QString());
    qint64 id = 99;
    QVERIFY(!rs.readIntegerField("id", id));
    QCOMPARE(id, 0);
    QByteArray photo = "old";
    QVERIFY(!rs.readBytesField("照片", photo));
    QVERIFY(photo.isEmpty());
    QVERIFY(!rs.lastError().isEmpty());
    // Moving and writing with no row change nothing.
    rs.firstRecord();
    rs.lastRecord();
    QVERIFY(rs.isPastLastRecord());
    QVERIFY(!rs.writeTextField("姓名", "王五"));
    QVERIFY(!rs.deleteRecord());
    // The student in the other class is still there after the refused delete.
    QCOMPARE(m_folder->studentCount(), 1);
}

void TestRecordset::fieldsWithoutValue() {
    m_folder->addStudent("张三", "七(1)班", QVariant());
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    QString number = "old";
    // A field with no value reads successfully as empty. A failed read also empties its
    // out-parameter, so only the return value tells the two cases apart.
    QVERIFY(rs.readTextField("编号", number));
    QCOMPARE(number, QString());
    QByteArray photo = "old";
    QVERIFY(rs.readBytesField("照片", photo));
    QVERIFY(photo.isEmpty());
    // Field names are not case-bound, as in the database itself.
    qint64 id = 0;
    QVERIFY(rs.readIntegerField("ID", id));
    QVERIFY(id > 0);
}

void TestRecordset::photosAreReadOnlyWhenAsked() {
    QList<QByteArray> photos;
    for (int i = 0; i < 5; ++i) {
        // The index seeds each photo, so every row holds different bytes and a photo read from the
        // wrong row would not match.
        photos << testing::makeJpeg(60, 80, Qt::darkCyan, i);
        m_folder->addStudent(QStringLiteral("学生%1").arg(i), "七(1)班", {}, photos.last());
    }
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    for (int i = 0; i < 5; ++i) {
        // The photo is read before the name on each row, so reading it does not disturb the short
        // fields that follow.
        QCOMPARE(rs.bytesField("照片"), photos[i]);
        QCOMPARE(rs.textField("姓名"), QStringLiteral("学生%1").arg(i));
        rs.nextRecord();
    }
}

void TestRecordset::manyPagesOfRows_data() {
    // Students whose index divides by every go to one class. Of the 1500 students that gives 1500,
    // 750, 137 and 500 rows for the four cases.
    QTest::addColumn<int>("every"); // the query takes every n-th student
    QTest::addColumn<QString>("orderBy");
    QTest::newRow("all") << 1 << "";
    QTest::newRow("every second") << 2 << "";
    QTest::newRow("every eleventh") << 11 << "";
    QTest::newRow("by name, descending") << 3 << "\"姓名\" DESC";
}

void TestRecordset::manyPagesOfRows() {
    QFETCH(int, every);
    QFETCH(QString, orderBy);
    const int students = 1500;
    // One transaction holds all 1500 inserts, which are stored together at the commit.
    QVERIFY(m_db->transaction());
    for (int i = 0; i < students; ++i)
        QVERIFY(m_db->execute(
            QStringLiteral("INSERT INTO \"学生\" (\"姓名\", \"班级\", \"编号\") VALUES (?, ?, ?)"),
            {QStringLiteral("学生%1").arg(i, 4, 10, QLatin1Char('0')),
             i % every == 0 ? QStringLiteral("甲班") : QStringLiteral("乙班"),
             QString::number(i)}));
    QVERIFY(m_db->commit());
    QStringList expected;
    for (int i = 0; i < students; i += every)
        expected << QStringLiteral("学生%1").arg(i, 4, 10, QLatin1Char('0'));
    if (!orderBy.isEmpty())
        std::reverse(expected.begin(), expected.end());

    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery({kTable, QStringLiteral("\"班级\" = ?"), {"甲班"}, orderBy}));
    QCOMPARE(rs.recordCount(), expected.size());
    QStringList seen;
    for (; !rs.isPastLastRecord(); rs.nextRecord()) {
        QString name, number, className;
        QVERIFY2(rs.readTextField("姓名", name), qPrintable(rs.lastError()));
        QVERIFY(rs.readTextField("编号", number));
        QVERIFY(rs.readTextField("班级", className));
        // Drops the two-character prefix and compares the number as stored, without padding: the
        // name ending in 0042 must have the number 42.
        QCOMPARE(number, QString::number(name.mid(2).toInt()));
        QCOMPARE(className, QStringLiteral("甲班"));
        seen << name;
    }
    QCOMPARE(seen, expected);
    // Back to the start after a whole walk: the first rows are read again.
    QVERIFY(rs.firstRecord());
    QCOMPARE(rs.textField("姓名"), expected.first());
}

void TestRecordset::changedRowStaysReadable() {
    // The records window changes a student's class on the recordset of its class query; the
    // row stays in that recordset, with its new values, until the query is opened again.
    for (int i = 0; i < 3; ++i)
        m_folder->addStudent(QStringLiteral("学生%1").arg(i), "七(1)班", {});
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(classRows("七(1)班")));
    // The recordset now stands on the second of the three rows.
    QVERIFY(rs.nextRecord());
    QVERIFY(rs.writeTextField("班级", "七(2)班"));
    QVERIFY(rs.updateRecord());
    QString className;
    QVERIFY2(rs.readTextField("班级", className), qPrintable(rs.lastError()));
    QCOMPARE(className, QStringLiteral("七(2)班"));
    QCOMPARE(rs.textField("姓名"), QStringLiteral("学生1"));
    // The changed row no longer matches the filter but stays in the open recordset.
    QCOMPARE(names(rs), (QStringList{"学生0", "学生1", "学生2"}));
    QVERIFY(rs.openQuery(classRows("七(1)班")));
    QCOMPARE(names(rs), (QStringList{"学生0", "学生2"}));
}

void TestRecordset::listingNeverReadsPhotos() {
    // Photos too large to sit beside the short fields: most of each lies on pages of its own,
    // which are then destroyed. A listing that read any photo could not get past it.
    const int students = 300;
    QVERIFY(m_db->transaction());
    // Each row gets 20 KiB of bytes seeded by its index.
    for (int i = 0; i < students; ++i)
        QVERIFY(m_db->execute(QStringLiteral("INSERT INTO \"学生\" (\"姓名\", \"班级\", \"编号\", "
                                             "\"照片\") VALUES (?, ?, ?, ?)"),
                              {QStringLiteral("学生%1").arg(i), QStringLiteral("班%1").arg(i % 4),
                               QStringLiteral("N%1").arg(i),
                               testing::randomBytes(20 * 1024, static_cast<quint32>(i))}));
    QVERIFY(m_db->commit());
    // The connection is closed before the file's pages are destroyed, and it is opened again
    // afterwards.
    m_db->close();
    // At least four destroyed pages per row, so no photo is left whole.
    QVERIFY(testing::destroyOverflowPages(databasePath(), kTable) >= students * 4);
    QVERIFY(m_db->open(databasePath()));

    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    QCOMPARE(rs.recordCount(), students);
    for (int i = 0; i < students; ++i) {
        QString name, className, number;
        QVERIFY2(rs.readTextField("姓名", name), qPrintable(rs.lastError()));
        QVERIFY(rs.readTextField("班级", className));
        QVERIFY(rs.readTextField("编号", number));
        QCOMPARE(name, QStringLiteral("学生%1").arg(i));
        QCOMPARE(className, QStringLiteral("班%1").arg(i % 4));
        QCOMPARE(number, QStringLiteral("N%1").arg(i));
        // After the last row, nextRecord still returns true; it lands past the end, as checked
        // next.
        QVERIFY(rs.nextRecord());
    }
    QVERIFY(rs.isPastLastRecord());
    // The destroyed pages really are what a photo read needs.
    rs.firstRecord();
    QByteArray photo;
    // The failed read leaves the photo empty and sets lastError.
    QVERIFY(!rs.readBytesField("照片", photo));
    QVERIFY(photo.isEmpty());
    QVERIFY(!rs.lastError().isEmpty());
}

void TestRecordset::writeThenMoveStores_data() {
    QTest::addColumn<QString>("move");
    QTest::newRow("nextRecord") << "next";
    QTest::newRow("firstRecord") << "first";
    QTest::newRow("lastRecord") << "last";
    QTest::newRow("addRecord") << "add";
}

void TestRecordset::writeThenMoveStores() {
    QFETCH(QString, move);
    const qint64 a = m_folder->addStudent("张三", "七(1)班", {});
    m_folder->addStudent("李四", "七(1)班", {});
    const QByteArray photo = testing::makeJpeg(30, 40);
    {
        Recordset rs;
        rs.bind(*m_db);
        QVERIFY(rs.openQuery(everyRow()));
        QVERIFY(rs.writeTextField("编号", "20240701001"));
        QVERIFY(rs.writeTextField("班级", "七(2)班"));
        QVERIFY(rs.writeBytesField("照片", photo));
        // Nothing is stored while the recordset stays on the row.
        QCOMPARE(valueInFile(databasePath(), QStringLiteral("SELECT \"编号\" FROM \"学生\" WHERE "
                                                            "id = %1")
                                                 .arg(a)),
                 QVariant(QMetaType(QMetaType::QString)));
        // With two rows, each move leaves the first row, including firstRecord, which moves onto
        // the same row again.
        if (move == "next")
            QVERIFY(rs.nextRecord());
        else if (move == "first")
            QVERIFY(rs.firstRecord());
        else if (move == "last")
            QVERIFY(rs.lastRecord());
        else if (move == "add")
            QVERIFY(rs.addRecord());
    }
    const QString where = QStringLiteral(" FROM \"学生\" WHERE id = %1").arg(a);
    QCOMPARE(valueInFile(databasePath(), "SELECT \"编号\"" + where).toString(),
             QStringLiteral("20240701001"));
    QCOMPARE(valueInFile(databasePath(), "SELECT \"班级\"" + where).toString(),
             QStringLiteral("七(2)班"));
    QCOMPARE(valueInFile(databasePath(), "SELECT \"照片\"" + where).toByteArray(), photo);
    // A field that was never written keeps its old value.
    QCOMPARE(valueInFile(databasePath(), "SELECT \"姓名\"" + where).toString(),
             QStringLiteral("张三"));
}

void TestRecordset::writesAreSeenBeforeTheyAreStored() {
    m_folder->addStudent("张三", "七(1)班", "1");
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    QVERIFY(rs.writeTextField("姓名", "张三丰"));
    // textField shows the pending write before anything is stored.
    QCOMPARE(rs.textField("姓名"), QStringLiteral("张三丰"));
    // The empty text is a value, not "no value".
    QVERIFY(rs.writeTextField("编号", QString()));
    QVERIFY(rs.updateRecord());
    // The empty text is stored as a value, so IS NULL gives 0.
    QCOMPARE(valueInFile(databasePath(), "SELECT \"编号\" IS NULL FROM \"学生\"").toInt(), 0);
    QCOMPARE(rs.textField("姓名"), QStringLiteral("张三丰"));
}

void TestRecordset::updateStoresWithoutMoving() {
    const qint64 id = m_folder->addStudent("张三", "七(1)班", {});
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    QVERIFY(rs.writeTextField("姓名", "赵六"));
    QVERIFY(rs.updateRecord());
    QCOMPARE(valueInFile(databasePath(),
                         QStringLiteral("SELECT \"姓名\" FROM \"学生\" WHERE id = %1").arg(id))
                 .toString(),
             QStringLiteral("赵六"));
    // After the update the recordset still stands on the same row.
    QCOMPARE(rs.currentKey(), id);
    // A second update with no new writes stores nothing and is no failure.
    QVERIFY(rs.updateRecord());
}

void TestRecordset::addGivesAnIdAndStandsOnTheNewRow() {
    const qint64 before = m_folder->addStudent("张三", "七(1)班", {});
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    const QByteArray photo = testing::makeJpeg(20, 20);
    QVERIFY(rs.lastRecord());
    // addRecord after the last row stands on a new, not yet stored row.
    QVERIFY(rs.addRecord());
    QVERIFY(!rs.isPastLastRecord());
    QVERIFY(rs.writeTextField("姓名", "王五"));
    QVERIFY(rs.writeTextField("班级", "七(1)班"));
    QVERIFY(rs.writeBytesField("照片", photo));
    QVERIFY(rs.updateRecord());

    qint64 id = 0;
    QVERIFY(rs.readIntegerField("id", id));
    // The stored row gets a fresh id above the existing one. The recordset can read that id right
    // after updateRecord.
    QVERIFY(id > before);
    QCOMPARE(rs.currentKey(), id);
    QCOMPARE(rs.textField("姓名"), QStringLiteral("王五"));
    QCOMPARE(rs.bytesField("照片"), photo);
    // The new row counts in the open recordset without reopening the query.
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(m_folder->studentCount(), 2);
    // A direct-mode save writes no number: the field has no value.
    QCOMPARE(
        valueInFile(databasePath(),
                    QStringLiteral("SELECT \"编号\" IS NULL FROM \"学生\" WHERE id = %1").arg(id))
            .toInt(),
        1);
    QVERIFY(rs.nextRecord());
    // The added row is the last one, so the next move goes past the end.
    QVERIFY(rs.isPastLastRecord());

    // Another add gives another id.
    QVERIFY(rs.addRecord());
    QVERIFY(rs.writeTextField("姓名", "钱七"));
    QVERIFY(rs.updateRecord());
    qint64 second = 0;
    QVERIFY(rs.readIntegerField("id", second));
    QVERIFY(second > id);
}

void TestRecordset::addedRowIsStoredWhenLeft() {
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    // The table is empty, so the recordset starts past the end and addRecord starts from there.
    QVERIFY(rs.isPastLastRecord());
    QVERIFY(rs.addRecord());
    QVERIFY(rs.writeTextField("姓名", "孙八"));
    // Leaving the added row stores it. It is the only row, so firstRecord lands back on it.
    QVERIFY(rs.firstRecord());
    QCOMPARE(m_folder->studentCount(), 1);
    QCOMPARE(rs.textField("姓名"), QStringLiteral("孙八"));
}

void TestRecordset::deleteInTheMiddle() {
    for (const char* name : {"甲", "乙", "丙"})
        m_folder->addStudent(QString::fromUtf8(name), "七(1)班", {});
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    QVERIFY(rs.nextRecord());
    // Deletes the middle row of three.
    QVERIFY(rs.deleteRecord());
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(m_folder->studentCount(), 2);
    // The deleted row is no current row: nothing to read or write on it.
    QString name = "old";
    QVERIFY(!rs.readTextField("姓名", name));
    QCOMPARE(name, QString());
    QVERIFY(!rs.writeTextField("姓名", "x"));
    // From the deleted position, nextRecord goes to the row that followed it.
    QVERIFY(rs.nextRecord());
    QVERIFY(!rs.isPastLastRecord());
    QCOMPARE(rs.textField("姓名"), QStringLiteral("丙"));
    QVERIFY(rs.nextRecord());
    QVERIFY(rs.isPastLastRecord());
    QCOMPARE(names(rs), (QStringList{"甲", "丙"}));
}

void TestRecordset::deleteTheLastRow() {
    for (const char* name : {"甲", "乙"})
        m_folder->addStudent(QString::fromUtf8(name), "七(1)班", {});
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    QVERIFY(rs.lastRecord());
    QVERIFY(rs.deleteRecord());
    // Deleting the last row and moving on leaves the recordset past the end.
    rs.nextRecord();
    QVERIFY(rs.isPastLastRecord());
    QCOMPARE(rs.recordCount(), 1);
    QVERIFY(rs.firstRecord());
    QCOMPARE(rs.textField("姓名"), QStringLiteral("甲"));
}

void TestRecordset::deleteTheOnlyRow() {
    m_folder->addStudent("甲", "七(1)班", {});
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    QVERIFY(rs.deleteRecord());
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(rs.isPastLastRecord());
    rs.nextRecord();
    QVERIFY(rs.isPastLastRecord());
    rs.firstRecord();
    QVERIFY(rs.isPastLastRecord());
    // With no row, textField gives an empty text instead of failing.
    QCOMPARE(rs.textField("姓名"), QString());
    QCOMPARE(m_folder->studentCount(), 0);
    // A second delete finds no row.
    QVERIFY(!rs.deleteRecord());
}

void TestRecordset::deleteThenUpdateIsNoFailure() {
    // The records window deletes with deleteRecord then updateRecord: the update must not
    // report a failure that did not happen.
    m_folder->addStudent("甲", "七(1)班", {});
    m_folder->addStudent("乙", "七(1)班", {});
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    QVERIFY(rs.deleteRecord());
    // The row is already gone, so nothing remains to store and the update reports success.
    QVERIFY(rs.updateRecord());
    QCOMPARE(m_folder->studentCount(), 1);
    // updateRecord past the last row does nothing either.
    rs.lastRecord();
    rs.nextRecord();
    QVERIFY(rs.isPastLastRecord());
    QVERIFY(rs.updateRecord());
    QCOMPARE(m_folder->studentCount(), 1);
}

void TestRecordset::unknownFieldFails() {
    m_folder->addStudent("甲", "七(1)班", {});
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    QString value = "old";
    QVERIFY(!rs.readTextField("年龄", value));
    QCOMPARE(value, QString());
    // The write of an unknown field is accepted and only the store fails, so fields are checked
    // against the table when the row is stored.
    QVERIFY(rs.writeTextField("年龄", "12"));
    QVERIFY(!rs.updateRecord());
    QVERIFY(!rs.lastError().isEmpty());
}

void TestRecordset::failedConnection_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing file") << QByteArray();
    // A 48-byte block of text repeated 100 times: 4800 bytes that are not an SQLite file.
    QTest::newRow("not a database")
        << QByteArray("Standard Jet DB\0\0\0 this is no SQLite file at all", 48).repeated(100);
    QTest::newRow("a picture") << testing::makeJpeg(64, 64);
}

void TestRecordset::failedConnection() {
    QFETCH(QByteArray, content);
    // Only an empty content leaves the file absent. Every other case writes the bytes first.
    const QString path = m_folder->file(QStringLiteral("broken.mdb"));
    if (!content.isEmpty())
        QVERIFY(platform::writeFileBytes(path, content));
    Database db;
    QVERIFY(!db.open(path));
    QVERIFY(!db.isOpen());
    QVERIFY(!db.lastError().isEmpty());
    QVERIFY(!db.execute(QStringLiteral("DELETE FROM \"学生\"")));
    // A missing file is not created by the attempt, and a bad one is left as it was.
    QCOMPARE(QFile::exists(path), !content.isEmpty());
    if (!content.isEmpty())
        QCOMPARE(platform::readFileBytes(path), content);

    Recordset rs;
    rs.bind(db);
    // A Recordset bound to a database that failed to open refuses every step below, leaves
    // lastError set and clears each out-parameter.
    QVERIFY(!rs.openQuery(everyRow()));
    QVERIFY(!rs.lastError().isEmpty());
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(rs.isPastLastRecord());
    QString text = "old";
    QVERIFY(!rs.readTextField("姓名", text));
    QCOMPARE(text, QString());
    qint64 number = 5;
    QVERIFY(!rs.readIntegerField("id", number));
    QCOMPARE(number, 0);
    QByteArray bytes = "old";
    QVERIFY(!rs.readBytesField("照片", bytes));
    QVERIFY(bytes.isEmpty());
    QVERIFY(!rs.firstRecord());
    QVERIFY(!rs.nextRecord());
    QVERIFY(!rs.lastRecord());
    QVERIFY(!rs.addRecord());
    QVERIFY(!rs.writeTextField("姓名", "王五"));
    QVERIFY(!rs.writeBytesField("照片", "x"));
    QVERIFY(!rs.updateRecord());
    QVERIFY(!rs.deleteRecord());
    QVERIFY(!rs.lastError().isEmpty());
}

void TestRecordset::unboundRecordset() {
    Recordset rs;
    // Without bind the recordset has no database, so opening, storing and reading all fail.
    QVERIFY(!rs.openQuery(everyRow()));
    QVERIFY(!rs.updateRecord());
    QVERIFY(!rs.lastError().isEmpty());
    QCOMPARE(rs.textField("姓名"), QString());
}

void TestRecordset::queryOnMissingTableFails() {
    // The table is dropped through the same connection the recordset is bound to.
    QVERIFY(m_db->execute(QStringLiteral("DROP TABLE \"学生\"")));
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(!rs.openQuery(everyRow()));
    QVERIFY(!rs.lastError().isEmpty());
    // With no open query there is nothing to add to.
    QVERIFY(!rs.addRecord());
    QCOMPARE(rs.recordCount(), 0);
}

void TestRecordset::reopenAfterClose() {
    m_folder->addStudent("甲", "七(1)班", {});
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    // Closing the database while the query is open leaves the recordset with rows it can no longer
    // read.
    m_db->close();
    // The connection is gone: the recordset reads nothing and says so.
    QString name = "old";
    QVERIFY(!rs.readTextField("姓名", name));
    QCOMPARE(name, QString());
    QVERIFY(!rs.writeTextField("姓名", "乙"));
    // The binding outlives the reopen.
    QVERIFY(m_db->open(databasePath()));
    QVERIFY(rs.openQuery(everyRow()));
    QCOMPARE(rs.textField("姓名"), QStringLiteral("甲"));
}

void TestRecordset::errorReasonsInChinese_data() {
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    // The operator reads the reason in Chinese only; the driver's words go to standard error.
    QTest::newRow("locked") << "database is locked"
                            << "5"
                            << "数据库文件正被其他程序使用";
    QTest::newRow("read-only") << "attempt to write a readonly database"
                               << "8"
                               << "数据库文件是只读的，不能写入";
    QTest::newRow("read-only folder") << "attempt to write a readonly database"
                                      << "1544"
                                      << "数据库文件所在的文件夹是只读的，不能写入";
    QTest::newRow("extended code") << "disk I/O error"
                                   << "522"
                                   << "读写数据库文件时出错";
    QTest::newRow("not a database") << "file is not a database"
                                    << "26"
                                    << "文件不是数据库";
    // Code 1 covers several cases. The text tells a missing table or field apart, and its name is
    // put into the reason.
    QTest::newRow("missing table") << "no such table: 学生"
                                   << "1"
                                   << "数据库里没有数据表“学生”";
    QTest::newRow("missing field") << "no such column: 编号"
                                   << "1"
                                   << "数据表里没有字段“编号”";
    QTest::newRow("other") << "near \"x\": syntax error"
                           << "1"
                           << "数据库操作失败";
    // A failed commit comes without a code; SQLite's own text tells it.
    QTest::newRow("no code") << "database is locked"
                             << ""
                             << "数据库文件正被其他程序使用";
    QTest::newRow("no code, unknown text") << "out of memory"
                                           << ""
                                           << "数据库操作失败";
    QTest::newRow("no words") << ""
                              << ""
                              << "数据库操作失败";
}

void TestRecordset::errorReasonsInChinese() {
    QFETCH(QString, driverText);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    // The column called driverText is passed as the database text; the driver text itself is
    // empty.
    QCOMPARE(platform::databaseErrorText(
                 QSqlError(QString(), driverText, QSqlError::StatementError, code)),
             expected);
}

void TestRecordset::refusedWritesAreDroppedWithoutAskingAgain_data() {
    QTest::addColumn<bool>("adding");
    QTest::newRow("a new row") << true;
    QTest::newRow("a changed row") << false;
}

// What a window does after a store that the database refused (another program held it, say):
// the writes go, without a step on the database that might wait again; the recordset stays
// open where it stood, and no later move stores what was refused.
void TestRecordset::refusedWritesAreDroppedWithoutAskingAgain() {
    QFETCH(bool, adding);
    m_folder->addStudent("甲", "七(1)班", {});
    m_folder->addStudent("乙", "七(1)班", {});
    Recordset rs;
    rs.bind(*m_db);
    QVERIFY(rs.openQuery(everyRow()));
    QVERIFY(rs.lastRecord());
    const qint64 key = rs.currentKey();
    // The trigger comes in through a separate connection and aborts only the kind of store the
    // case tries: inserts for a new row, updates for a changed one.
    testing::runSql(*m_folder, QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON \"学生\" "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(adding ? "INSERT" : "UPDATE"));
    if (adding)
        QVERIFY(rs.addRecord());
    QVERIFY(rs.writeTextField("姓名", "丙"));
    QVERIFY(!rs.updateRecord());

    // The refused writes are dropped. The recordset is back on the last row it stood on, and any
    // added row is gone.
    rs.cancelUpdate();
    QVERIFY(rs.isOpen());
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.currentKey(), key);
    QCOMPARE(rs.textField("姓名"), QStringLiteral("乙"));
    testing::runSql(*m_folder, QStringLiteral("DROP TRIGGER refuse"));
    // These moves would store any write still pending. The file still holding exactly the two
    // original names shows that none was.
    QVERIFY(rs.firstRecord());
    QVERIFY(rs.lastRecord());
    QCOMPARE(m_folder->studentCount(), 2);
    QCOMPARE(valueInFile(databasePath(), "SELECT group_concat(\"姓名\") FROM \"学生\""),
             QVariant("甲,乙"));

    // The next try stores once.
    if (adding)
        QVERIFY(rs.addRecord());
    QVERIFY(rs.writeTextField("姓名", "丙"));
    QVERIFY(rs.updateRecord());
    QVERIFY(rs.firstRecord());
    // Adding gives a third row. The change case renames the last row instead.
    QCOMPARE(names(rs), adding ? (QStringList{"甲", "乙", "丙"}) : (QStringList{"甲", "丙"}));
}

void TestRecordset::readOnlyIsFoundAtOpening_data() {
    QTest::addColumn<QString>("readOnly"); // "file", "folder" or nothing
    QTest::addColumn<QString>("reason");
    QTest::newRow("writable") << QString() << QString();
    QTest::newRow("read-only file") << "file"
                                    << "数据库文件是只读的，不能写入";
    // SQLite writes a journal beside the file for each change: the folder must take it.
    QTest::newRow("read-only folder") << "folder"
                                      << "数据库文件所在的文件夹是只读的，不能写入";
}

// A database that can be read but not changed opens, and says why it takes no changes before
// any change is tried; the look leaves the file as it was.
void TestRecordset::readOnlyIsFoundAtOpening() {
    QFETCH(QString, readOnly);
    QFETCH(QString, reason);
    m_folder->addStudent("甲", "七(1)班", {});
    m_db->close();
    const QByteArray bytesBefore = platform::readFileBytes(databasePath());
    const QString path = readOnly == "folder" ? m_folder->path() : databasePath();
    // The original permissions are kept so they can be restored. The write bits are cleared for
    // everyone, on either the file or its folder.
    const QFile::Permissions writable = QFile::permissions(path);
    if (!readOnly.isEmpty())
        QVERIFY(QFile::setPermissions(path, writable & ~(QFile::WriteOwner | QFile::WriteGroup |
                                                         QFile::WriteOther | QFile::WriteUser)));
    {
        // Everything that opens and writes the database happens inside this block, and the
        // database is closed before the permissions are restored.
        testing::FileModesHold modesHold;
        QVERIFY2(m_db->open(databasePath()), qPrintable(m_db->lastError()));
        QCOMPARE(m_db->readOnlyReason(), reason);
        Recordset rs;
        rs.bind(*m_db);
        QVERIFY(rs.openQuery(everyRow()));
        QCOMPARE(names(rs), QStringList{"甲"});
        QVERIFY(rs.addRecord());
        QVERIFY(rs.writeTextField("姓名", "乙"));
        // The store succeeds only when there is no read-only reason. When it fails, lastError
        // carries the same reason that readOnlyReason gave at opening.
        QCOMPARE(rs.updateRecord(), reason.isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(rs.lastError(), reason);
        m_db->close();
    }
    QVERIFY(QFile::setPermissions(path, writable));
    if (!reason.isEmpty())
        QCOMPARE(platform::readFileBytes(databasePath()), bytesBefore);
    // In every case, no journal file is left beside the database.
    QVERIFY(!QFile::exists(databasePath() + "-journal"));
}

// The recordset tests need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
