#pragma once

// The connection's own SQLite handle and statements on it, for the readers and
// writers whose rows are too many for QSqlQuery's per-value QVariant boxing: the
// grid's keys, scans of a whole table, the upload's change detection and
// snapshots, the price update. Inside the database layer only: it includes
// sqlite3.h, and whoever uses it links vb_core_sql.
//
// Failures: the throwing calls throw the shop's SQL failure (the wording of
// core::db::throwSqlError); the others report SQLite's result and leave the
// wording to a caller whose failure says more (a damaged table, a packet's table).

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

#include <utility>

namespace core::db {

// The SQLite handle behind an open QSQLITE connection; throws platform::Failure
// ("База данных магазина не открыта.") when the connection is not an open
// SQLite connection.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// A text column of a statement's current row, decoded from UTF-8; NULL reads
// as a null string.
inline QString columnText(sqlite3_stmt *row, int column)
{
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
    return QString::fromUtf8(utf8, sqlite3_column_bytes(row, column));
}

// A prepared statement, finalized when it goes. Movable, so a cache can keep it.
class RawStatement
{
public:
    RawStatement() = default;
    // Prepares `sql`; throws the shop's SQL failure when SQLite refuses it.
    RawStatement(sqlite3 *handle, const QString &sql);
    // Prepares `sql` without throwing: isValid() is false when SQLite refused
    // it, and errorText() says why.
    static RawStatement tryPrepare(sqlite3 *handle, const QString &sql);

    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;
    RawStatement(RawStatement &&other) noexcept
        : m_handle(other.m_handle), m_stmt(std::exchange(other.m_stmt, nullptr)),
          m_sql(std::move(other.m_sql))
    {
    }
    RawStatement &operator=(RawStatement &&other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        std::swap(m_stmt, other.m_stmt);
        std::swap(m_sql, other.m_sql);
        return *this;
    }

    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }
    const QString &sql() const { return m_sql; }
    // SQLite's message for the last failure on the statement's connection.
    QString errorText() const;
    // Throws the shop's SQL failure: errorText() and the statement.
    [[noreturn]] void fail() const;

    // Binding by 1-based index; false when SQLite refuses (errorText() says why).
    // A QVariant binds by its type: NULL, integers and Booleans as integers,
    // doubles as reals, byte arrays as blobs, anything else as text.
    bool bind(int index, const QVariant &value);
    bool bindText(int index, const QString &text) // as UTF-8, the shop's text encoding
    {
        const QByteArray bytes = text.toUtf8();
        return sqlite3_bind_text(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    bool bindInteger(int index, qint64 value)
    {
        return sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK;
    }
    bool bindReal(int index, double value) { return sqlite3_bind_double(m_stmt, index, value) == SQLITE_OK; }
    bool bindNull(int index) { return sqlite3_bind_null(m_stmt, index) == SQLITE_OK; }
    // Binds the values in order, the first at `first`; throws the shop's SQL
    // failure when SQLite refuses one.
    void bindValues(const QVariantList &values, int first = 1);

    // One step: SQLITE_ROW, SQLITE_DONE or SQLite's error code.
    int step() { return sqlite3_step(m_stmt); }
    // One step that throws the shop's SQL failure on an error: true while there
    // is a row.
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    // The current row's columns: SQLite converts as its column functions do.
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    QString text(int column) const { return columnText(m_stmt, column); }

    // Ready to run again, with the bindings kept (reset) or cleared as well.
    void reset() { sqlite3_reset(m_stmt); }
    void clearBindings() { sqlite3_clear_bindings(m_stmt); }

private:
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};

} // namespace core::db
