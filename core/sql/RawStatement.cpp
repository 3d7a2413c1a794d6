/*
 * Finds the SQLite handle behind a Qt connection and implements RawStatement's preparing, error
 * reporting and QVariant binding; the throwing constructor is built on tryPrepare, and fail routes
 * SQLite's message and the statement's text through throwSqlError.
 */
#include "core/sql/RawStatement.h"

#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QSqlDriver>

using namespace Qt::StringLiterals;

namespace core::db {

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    // Qt's driver hands the handle over as a QVariant holding a sqlite3*; the type name check
    // turns away other drivers before the pointer is read.
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData()))
            return h;
    }
    throw platform::Failure(u"База данных магазина не открыта."_s);
}

RawStatement::RawStatement(sqlite3 *handle, const QString &sql) : RawStatement(tryPrepare(handle, sql))
{
    if (!isValid())
        fail();
}

RawStatement RawStatement::tryPrepare(sqlite3 *handle, const QString &sql)
{
    RawStatement statement;
    statement.m_handle = handle;
    statement.m_sql = sql;
    // The length is given in bytes: UTF-16 code units times two.
    if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * 2), &statement.m_stmt, nullptr) !=
        SQLITE_OK) {
        // Finalizing a null statement does nothing; clearing m_stmt is what makes isValid() false
        // for a refused statement.
        sqlite3_finalize(statement.m_stmt);
        statement.m_stmt = nullptr;
    }
    return statement;
}

QString RawStatement::errorText() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_handle));
}

void RawStatement::fail() const
{
    throwSqlError(errorText(), m_sql);
}

bool RawStatement::bind(int index, const QVariant &value)
{
    // Null is checked before the type, so a null int binds NULL rather than 0.
    if (value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return bindInteger(index, value.toLongLong());
    case QMetaType::Double:
        return bindReal(index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(m_stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    }
}

void RawStatement::bindValues(const QVariantList &values, int first)
{
    // first advances once per value, so values [a, b] with first 1 bind to ?1 and ?2.
    for (const QVariant &value : values) {
        if (!bind(first++, value))
            fail();
    }
}

} // namespace core::db
