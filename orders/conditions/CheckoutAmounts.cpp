/*
 * Reads the currency lookup and formats stored amounts and rates for display. Each formatter first
 * rebuilds a Money at the stored scale and then renders it. idJsonArray prints ids as a plain JSON
 * array for a json_each filter.
 */
#include "orders/conditions/CheckoutAmounts.h"

#include "core/sql/Sql.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace orders {

QList<CurrencyChoice> currencyChoices(const QSqlDatabase &db)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT id, name FROM currency ORDER BY pos"_s);
    QList<CurrencyChoice> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toString()});
    return rows;
}

QString amountText(const QVariant &stored, int decimals)
{
    return core::Money::fromStorage(stored.toDouble(), decimals).toLocaleText(decimals);
}

QString rateGridText(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    return core::Money::fromStorage(stored.toDouble(), 4).toGroupedText(4);
}

QString idJsonArray(const QList<qint64> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (const qint64 id : ids)
        parts.append(QString::number(id));
    return u"["_s + parts.join(u',') + u"]"_s;
}

} // namespace orders
