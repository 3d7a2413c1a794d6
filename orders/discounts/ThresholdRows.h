#pragma once

// Lists whose rows are told apart by a money threshold: the order-sum
// discounts (`discount_order`.`from_sum`) and the customers' discount rules
// (`client_rules`.`orders_sum`). Both keep one row per threshold, compared at
// two decimals as the column keeps it, and store a row the same way.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace orders {

// The statements of one such list, fixed by its caller.
struct ThresholdList
{
    // Bound: the row's id, the threshold; a row when another row has it.
    QString takenSql;
    // Bound: the values, then the row's id.
    QString updateSql;
    // Bound: the values.
    QString insertSql;
};

// In one transaction: refuses with platform::Failure(takenMessage), storing
// nothing, when a row other than `id` has `threshold` at two decimals; else
// updates the row `id`, or adds the row when `id` is 0 or the row is gone
// meanwhile. Returns the row's id.
qint64 storeThresholdRow(const QSqlDatabase &db, const ThresholdList &list, qint64 id, double threshold,
                         const QVariantList &values, const QString &takenMessage);

} // namespace orders
