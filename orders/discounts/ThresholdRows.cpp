#include "orders/discounts/ThresholdRows.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QSqlQuery>

namespace orders {

qint64 storeThresholdRow(const QSqlDatabase &db, const ThresholdList &list, qint64 id, double threshold,
                         const QVariantList &values, const QString &takenMessage)
{
    core::db::Transaction transaction(db);
    // The statement compares at two decimals, as the column keeps them: a REAL
    // that once missed its rounding still meets its equal.
    if (core::db::runSql(db, list.takenSql, {id, threshold}).next())
        throw platform::Failure(takenMessage);
    bool stored = false;
    if (id > 0) {
        QVariantList bound = values;
        bound.append(id);
        stored = core::db::runSql(db, list.updateSql, bound).numRowsAffected() > 0;
    }
    if (!stored)
        id = core::db::runSql(db, list.insertSql, values).lastInsertId().toLongLong();
    transaction.commit();
    return id;
}

} // namespace orders
