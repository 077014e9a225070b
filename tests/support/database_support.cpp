#include "database_support.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace testing {

int destroyOverflowPages(const QString& path, const QString& table) {
    QList<qint64> pages;
    qint64 pageSize = 0;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next())
                pageSize = q.value(0).toLongLong();
            q.prepare(QStringLiteral(
                "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'overflow'"));
            q.addBindValue(table);
            if (q.exec())
                while (q.next())
                    pages << q.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    QFile file(path);
    if (pageSize <= 0 || !file.open(QIODevice::ReadWrite))
        return -1;
    const QByteArray junk(static_cast<qsizetype>(pageSize), '\xEE');
    for (qint64 page : pages) {
        if (!file.seek((page - 1) * pageSize) || file.write(junk) != junk.size())
            return -1;
    }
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
