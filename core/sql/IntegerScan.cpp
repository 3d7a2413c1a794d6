/*
 * Streams a query's rows to a callback as integers: prepared on the connection's SQLite handle,
 * column count checked once, each row's leading columns copied into one shared buffer.
 */
#include "core/sql/IntegerScan.h"

#include "core/sql/RawStatement.h"
#include "platform/Failure.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace core::db {

void scanIntegerRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values, int columns,
                     const std::function<void(const qint64 *values)> &row)
{
    RawStatement statement(sqliteHandle(db), sql);
    statement.bindValues(values);
    if (sqlite3_column_count(statement.get()) < columns)
        throw platform::Failure(u"В запросе меньше %1 полей:\n%2"_s.arg(columns).arg(sql));
    // Sized at least one so data() is valid when columns is zero; overwritten for every row, so
    // row must copy what it keeps.
    std::vector<qint64> buffer(size_t(qMax(columns, 1)));
    while (statement.next()) {
        for (int c = 0; c < columns; ++c)
            buffer[size_t(c)] = sqlite3_column_int64(statement.get(), c);
        row(buffer.data());
    }
}

} // namespace core::db
