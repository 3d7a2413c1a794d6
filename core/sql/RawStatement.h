#pragma once

// A statement on the connection's own SQLite handle, for the few readers whose
// rows are too many for QSqlQuery's per-row cost (the grid's keys, scans of a
// whole table in a search). Inside the database layer only: it includes
// sqlite3.h. Errors become platform::Failure, as everywhere else.

#include "platform/Failure.h"

#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace core::db {

// A prepared statement, finalized on every exit.
class RawStatement
{
public:
    RawStatement(sqlite3 *handle, const QString &sql) : m_handle(handle)
    {
        if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * 2), &m_stmt, nullptr) != SQLITE_OK)
            fail(sql);
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }

    void bind(int index, const QVariant &value, const QString &sql)
    {
        int rc;
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString text = value.toString();
                rc = sqlite3_bind_text16(m_stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(sql);
    }

    // True while there is a row; throws on an error.
    bool step(const QString &sql)
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(sql);
        return false;
    }

    [[noreturn]] void fail(const QString &sql) const
    {
        throw platform::Failure(QStringLiteral("Ошибка базы данных магазина: %1\n%2").arg(
            QString::fromUtf8(sqlite3_errmsg(m_handle)), sql));
    }

private:
    sqlite3 *m_handle;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace core::db
