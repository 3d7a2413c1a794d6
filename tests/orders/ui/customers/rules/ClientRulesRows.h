#pragma once

// The rows the discount rules window tests set up and read back, named for
// what they stand for, so that no statement sits beside the test.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace clientrulesrows {

inline bool addCategory(const QSqlDatabase &db, qint64 id, const QString &name, int pos)
{
    return dbtest::exec(db, QStringLiteral("INSERT INTO category (id, name, pos) VALUES (?, ?, ?)"), {id, name, pos});
}

// A rule: from this orders sum on, the category given, a percent and a sum.
inline bool addRule(const QSqlDatabase &db, qint64 id, qint64 ordersSum, qint64 categoryId, int percent, int sum)
{
    return dbtest::exec(db,
                        QStringLiteral("INSERT INTO client_rules (id, orders_sum, category_id, set_proc, set_suma) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {id, ordersSum, categoryId, percent, sum});
}

// The category of the rule with this orders sum.
inline QVariant ruleCategoryForSum(const QSqlDatabase &db, double ordersSum)
{
    return dbtest::scalar(db, QStringLiteral("SELECT category_id FROM client_rules WHERE orders_sum = ?"),
                          {ordersSum});
}

// "orders_sum/category_id" of a rule.
inline QVariant ruleSumAndCategory(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db,
                          QStringLiteral("SELECT orders_sum || '/' || category_id FROM client_rules WHERE id = ?"),
                          {id});
}

inline QVariant ruleSum(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, QStringLiteral("SELECT orders_sum FROM client_rules WHERE id = ?"), {id});
}

inline QVariantList ruleIds(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT id FROM client_rules"));
}

} // namespace clientrulesrows
