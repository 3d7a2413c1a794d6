/*
 * Wraps the SQLite C API. The constructor opens the file and sets it up, exec runs unprepared SQL,
 * and Statement prepares one statement that is bound, stepped and reset in a loop. Every error
 * goes through fail, which throws platform::Failure with SQLite's message and the SQL text. A
 * Statement holds a reference to its RawSqlite and must not outlive it.
 */
#include "bench/RawSqlite.h"

#include "core/sql/UnicodeSql.h"
#include "platform/Failure.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace bench {

RawSqlite::RawSqlite(const QString &databaseFile)
{
    // sqlite3_open can give a handle even when it fails, so the message is read from it before it
    // is closed.
    if (sqlite3_open(databaseFile.toUtf8().constData(), &m_db) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        throw platform::Failure(error);
    }
    // A destructor does not run when its constructor throws, so a failing setup step closes the
    // handle here before rethrowing.
    try {
        // The goods' code indexes are in the shop's collation: a raw side that
        // writes goods keeps them as the program's connection does.
        core::db::registerNoCaseCollation(m_db);
        exec("PRAGMA locking_mode=EXCLUSIVE");
        // In exclusive locking mode a lock, once taken, is kept, so the empty transaction takes
        // the lock now rather than at the first real write.
        exec("BEGIN EXCLUSIVE; COMMIT");
        exec("PRAGMA journal_mode=DELETE");
        // A negative size is in KiB: 65536 KiB is 64 MiB of page cache.
        exec("PRAGMA cache_size=-65536");
        exec("SELECT count(*) FROM sqlite_master");
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

RawSqlite::~RawSqlite()
{
    sqlite3_close(m_db);
}

void RawSqlite::fail(const std::string &sql)
{
    throw platform::Failure(QString::fromUtf8(sqlite3_errmsg(m_db)) + u"\n"_s + QString::fromStdString(sql));
}

void RawSqlite::exec(const std::string &sql)
{
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sql);
}

RawSqlite::Statement::Statement(RawSqlite &db, const std::string &sql) : m_db(db), m_sql(sql)
{
    if (sqlite3_prepare_v2(m_db.m_db, sql.c_str(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK)
        m_db.fail(sql);
}

RawSqlite::Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void RawSqlite::Statement::bind(int slot, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(m_statement, slot);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        // Every integral type and bool goes in as a 64-bit integer.
        sqlite3_bind_int64(m_statement, slot, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(m_statement, slot, value.toDouble());
        break;
    default:
        bindText(slot, value.toString().toStdString());
        break;
    }
}

void RawSqlite::Statement::bindText(int slot, const std::string &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may be a temporary.
    sqlite3_bind_text(m_statement, slot, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

bool RawSqlite::Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_db.fail(m_sql);
    return false;
}

void RawSqlite::Statement::touchRow()
{
    const int columns = sqlite3_column_count(m_statement);
    for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(m_statement, i)) {
        case SQLITE_INTEGER:
            (void)sqlite3_column_int64(m_statement, i);
            break;
        case SQLITE_FLOAT:
            (void)sqlite3_column_double(m_statement, i);
            break;
        case SQLITE_NULL:
            break;
        // TEXT and BLOB columns both land here and are read as text.
        default:
            (void)sqlite3_column_text(m_statement, i);
            break;
        }
    }
}

std::string RawSqlite::Statement::text(int column) const
{
    const auto *bytes = sqlite3_column_text(m_statement, column);
    // A NULL column gives a null pointer and so an empty string; the length comes from
    // sqlite3_column_bytes, so zero bytes inside the text are kept.
    return bytes ? std::string(reinterpret_cast<const char *>(bytes), size_t(sqlite3_column_bytes(m_statement, column)))
                 : std::string();
}

void RawSqlite::Statement::reset()
{
    // Clearing the bindings as well means a slot left unbound on the next use is NULL, not the
    // previous value.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

} // namespace bench
