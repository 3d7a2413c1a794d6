/*
 * Keeps the customer discount rules of `client_rules`: a grid statement, one rule read for the
 * dialog, storing through the shared threshold-row helper, deleting a selection and the category
 * choices. Amounts pass as core::Money at two decimals both ways: typed text through typedFigure,
 * stored doubles through Money::fromStorage, and rounded again before they are stored.
 */
#include "orders/customers/rules/DiscountRules.h"

#include "core/sql/Sql.h"
#include "orders/arithmetic/TypedFigures.h"
#include "orders/conditions/CheckoutAmounts.h"
#include "orders/discounts/ThresholdRows.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace orders {

DiscountRule typedDiscountRule(const QString &ordersSum, const QString &setProc, const QString &setSuma,
                               qint64 categoryId)
{
    // All three amounts are read at two decimals, the scale of the columns.
    return {typedFigure(ordersSum, 2), typedFigure(setProc, 2), typedFigure(setSuma, 2), categoryId};
}

QString discountRuleListSql()
{
    // The LEFT JOIN keeps a rule whose category row is gone, and COALESCE turns its missing name
    // into an empty text instead of NULL.
    return u"SELECT r.id, r.orders_sum, r.set_proc, r.set_suma, r.category_id, "
           u"COALESCE(c.name, '') AS category_name "
           u"FROM client_rules r LEFT JOIN category c ON c.id = r.category_id "
           u"ORDER BY r.orders_sum, r.id"_s;
}

std::optional<DiscountRule> readDiscountRule(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = core::db::runSql(
        db, u"SELECT orders_sum, set_proc, set_suma, category_id FROM client_rules WHERE id = ?"_s, {id});
    // A rule deleted meanwhile, for instance from another window, gives no row and so nullopt.
    if (!query.next())
        return std::nullopt;
    // A NULL `category_id` reads as 0 through QVariant::toLongLong, which is the struct's value
    // for no category.
    return DiscountRule{core::Money::fromStorage(query.value(0).toDouble(), 2),
                        core::Money::fromStorage(query.value(1).toDouble(), 2),
                        core::Money::fromStorage(query.value(2).toDouble(), 2), query.value(3).toLongLong()};
}

qint64 storeDiscountRule(const QSqlDatabase &db, qint64 id, const DiscountRule &rule)
{
    // Built once, on the first call. The taken check rounds the stored column to two decimals, so
    // an unrounded value left by another writer still counts as the same threshold.
    static const ThresholdList list{
        .takenSql = u"SELECT 1 FROM client_rules WHERE id <> ? AND ROUND(orders_sum, 2) = ? LIMIT 1"_s,
        .updateSql = u"UPDATE client_rules SET orders_sum = ?, category_id = ?, set_proc = ?, set_suma = ? "
                     u"WHERE id = ?"_s,
        .insertSql =
            u"INSERT INTO client_rules (orders_sum, category_id, set_proc, set_suma) VALUES (?, ?, ?, ?)"_s};
    // The threshold is rounded before both the duplicate check and the write, so 1000.004 becomes
    // 1000.00 and collides with an existing 1000.
    const double threshold = rule.ordersSum.roundedTo(2).toStorage(2);
    // The values follow the column order of both the UPDATE and the INSERT: orders_sum,
    // category_id, set_proc, set_suma.
    return storeThresholdRow(db, list, id, threshold,
                             {threshold, rule.categoryId, rule.setProc.roundedTo(2).toStorage(2),
                              rule.setSuma.roundedTo(2).toStorage(2)},
                             duplicateRuleMessage());
}

QString duplicateRuleMessage()
{
    return u"Правило для данной суммы заказов уже определено!"_s;
}

void deleteDiscountRules(const QSqlDatabase &db, const QList<qint64> &ids)
{
    // An empty selection runs no statement at all.
    if (ids.isEmpty())
        return;
    // The ids travel as one JSON array bound to SQLite's json_each, so one statement with one
    // parameter serves a selection of any size.
    core::db::runSql(db, u"DELETE FROM client_rules WHERE id IN (SELECT value FROM json_each(?))"_s,
                     {idJsonArray(ids)});
}

QList<CategoryChoice> discountCategories(const QSqlDatabase &db)
{
    QList<CategoryChoice> categories;
    // Categories come by `pos`, with `id` settling equal positions.
    QSqlQuery query = core::db::runSql(db, u"SELECT id, name FROM category ORDER BY pos, id"_s);
    while (query.next())
        categories.append({query.value(0).toLongLong(), query.value(1).toString()});
    return categories;
}

} // namespace orders
