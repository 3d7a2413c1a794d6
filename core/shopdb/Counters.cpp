#include "core/shopdb/Counters.h"

#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core::db {

int nextCounter(const QSqlDatabase &db, const QString &name)
{
    // One UPDATE both advances and reads the counter, so no other write can slip
    // between reading and storing the value.
    QSqlQuery query = runSql(db,
                             u"UPDATE \"values\" SET key_value = COALESCE(key_value, 0) + 1"
                             " WHERE key_name = ? RETURNING key_value"_s,
                             {name});
    if (!query.next())
        throw platform::Failure(u"Счетчик \"%1\" отсутствует в базе данных магазина."_s.arg(name));
    const int value = query.value(0).toInt();
    // The statement's implicit transaction ends only when the statement is done.
    query.finish();
    return value;
}

qint64 BatchedCounters::next(const QString &name)
{
    auto found = m_values.find(name);
    if (found == m_values.end()) {
        RawStatement read(m_handle, u"SELECT COALESCE(key_value, 0) FROM \"values\" WHERE key_name = ?"_s);
        read.bindText(1, name);
        if (!read.next())
            throw platform::Failure(u"Счетчик %1 не найден в таблице values."_s.arg(name));
        found = m_values.insert(name, sqlite3_column_int64(read.get(), 0));
    }
    return ++*found;
}

void BatchedCounters::store()
{
    RawStatement write(m_handle, u"UPDATE \"values\" SET key_value = ? WHERE key_name = ?"_s);
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        write.reset();
        write.bindInteger(1, it.value());
        write.bindText(2, it.key());
        write.next();
    }
}

} // namespace core::db
