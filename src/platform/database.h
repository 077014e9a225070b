#pragma once
// An embedded SQLite database and keyset recordsets over it.
//
// A Recordset stands on one row of an open query at a time. Opening a query fetches only the
// row keys, in query order; fields are read for the current row when asked (the short ones a
// page of rows at a time, large ones such as photos only for the row that asks), so listing
// thousands of rows never loads their pictures. Field writes are kept for the current row and
// stored by updateRecord or when the recordset moves off the row. Every statement is prepared
// and takes its values as bound parameters.
//
// An operation on a recordset that is not open, or with no current row, changes nothing and
// gives empty values; it returns false so that the caller can tell the operator, and
// lastError() says why.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {

// The reason of a failed database step in words the operator reads (Chinese only); never
// empty. The driver's own text is for whoever looks further: the database layer writes it to
// standard error as the step fails.
QString databaseErrorText(const QSqlError& error);

// A query over one table: the rows of table that satisfy condition (an SQL expression whose
// "?" placeholders take values in order; empty selects every row), in the order of orderBy
// (an SQL ordering; empty orders by the row key so that two runs agree).
struct SqlQuery {
    QString table;
    QString condition;
    QVariantList values;
    QString orderBy;
};

class Database {
  public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file; a missing file, or one that is not a database, fails.
    // A file that can be read but not changed opens, and readOnlyReason() says why it takes
    // no changes.
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QString lastError() const { return m_lastError; }
    // Why the open database takes no changes (a read-only file, a folder where no journal can
    // be made, a read-only disk); empty when it takes them, or when that could not be told
    // because another program held the database at the open.
    QString readOnlyReason() const { return m_readOnlyReason; }

    // Runs one statement with bound values.
    bool execute(const QString& statement, const QVariantList& values = {});
    bool transaction();
    bool commit();
    bool rollback();

    // The underlying connection, for recordsets.
    QSqlDatabase connection() const;
    void setError(const QString& error) { m_lastError = error; }

  private:
    // Transaction steps share their checks: a closed database fails quietly, a refused step
    // keeps the driver's reason.
    bool runOnConnection(bool (QSqlDatabase::*step)());
    // Tries a change that is taken back at once, as the first save will make one.
    QString findReadOnlyReason();

    QString m_connectionName;
    QString m_path;
    QString m_lastError;
    QString m_readOnlyReason;
    bool m_open = false;
};

class Recordset {
  public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // The recordset's queries run on database; the binding outlives a reopen of it.
    void bind(Database& database) { m_database = &database; }

    // Opens a query and stands on its first row (past the last when there is none).
    bool openQuery(const SqlQuery& query);
    void close();
    bool isOpen() const { return m_open; }
    const SqlQuery& query() const { return m_query; }

    bool firstRecord();
    bool nextRecord();
    bool lastRecord();
    // Rows of the open query (rows added through it included); 0 when not open.
    int recordCount() const;
    // True when there is no current row: after nextRecord has left the last row, or on an
    // empty query.
    bool isPastLastRecord() const;
    // The index of the current row in query order, -1 when there is none.
    int position() const;
    // The key (rowid) of the current row, 0 when there is none or it is not stored yet.
    qint64 currentKey() const;

    bool readTextField(const QString& field, QString& value);
    bool readIntegerField(const QString& field, qint64& value);
    bool readBytesField(const QString& field, QByteArray& value);
    QString textField(const QString& field);
    QByteArray bytesField(const QString& field);

    bool writeTextField(const QString& field, const QString& value);
    bool writeBytesField(const QString& field, const QByteArray& value);

    // A new row becomes current; its fields are stored by updateRecord (or the next move),
    // which gives it its key and leaves the recordset standing on it.
    bool addRecord();
    // Stores the writes of the current row. Past the last row there is nothing to store.
    bool updateRecord();
    // Drops the writes of the current row that were not stored; a new row that was not stored
    // goes, and the recordset stands again on the row it stood on before addRecord. Asks
    // nothing of the database, so it serves right after a store that the database refused.
    void cancelUpdate();
    // Deletes the current row from the table and from the query; the recordset then stands
    // on no row until it is moved.
    bool deleteRecord();

    QString lastError() const { return m_lastError; }

  private:
    bool fail(const QString& error);
    bool databaseReady(); // the bound database is open; otherwise its reason
    bool ready();         // and the query is open too
    bool flush();
    bool hasCurrentRow() const;
    bool readField(const QString& field, QVariant& value);
    bool loadPage(int index);
    QString quotedTable() const;

    Database* m_database = nullptr;
    SqlQuery m_query;
    bool m_open = false;
    QList<qint64> m_keys;
    int m_position = -1;    // index into m_keys; m_keys.size() when past the last row
    bool m_adding = false;  // the current row is a new one, not stored yet
    bool m_deleted = false; // the current row was deleted
    QMap<QString, QVariant> m_pending;
    QStringList m_columns;              // every column of the table, as declared
    QStringList m_shortColumns;         // the columns read a page at a time
    QHash<qint64, QVariantList> m_page; // short columns of the cached page, by key
    QString m_lastError;
};

} // namespace platform
