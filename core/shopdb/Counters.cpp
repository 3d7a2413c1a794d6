#include "core/shopdb/Counters.h"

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

} // namespace core::db
