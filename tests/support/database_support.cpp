/*
 * Test helpers for SQLite files. One finds a table's overflow pages through SQL and then
 * overwrites them in the file by page number. The other makes seeded random bytes.
 */
#include "database_support.h"
#include "test_support.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace testing {

int destroyOverflowPages(const QString& path, const QString& table) {
    QList<qint64> pages;
    qint64 pageSize = 0;
    // The page size and the page numbers are read inside withDatabaseFile, before the file itself
    // is opened for writing. If the dbstat query fails, no pages are collected.
    withDatabaseFile(path, [&](QSqlDatabase& db) {
        if (!db.isOpen())
            return;
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next())
            pageSize = q.value(0).toLongLong();
        q.prepare(
            QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'overflow'"));
        q.addBindValue(table);
        if (q.exec())
            while (q.next())
                pages << q.value(0).toLongLong();
    });
    QFile file(path);
    if (pageSize <= 0 || !file.open(QIODevice::ReadWrite))
        return -1;
    const QByteArray junk(static_cast<qsizetype>(pageSize), '\xEE');
    for (qint64 page : pages) {
        // SQLite numbers pages from 1, so with 4096-byte pages, page 3 starts at byte 8192.
        if (!file.seek((page - 1) * pageSize) || file.write(junk) != junk.size())
            return -1;
    }
    // Gives 0 when the table has no overflow pages.
    return static_cast<int>(pages.size());
}

QByteArray randomBytes(int size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

} // namespace testing
