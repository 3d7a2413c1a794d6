/*
 * Builds currency conversions as closures: an identity conversion, one over a given rate table,
 * and one over the `currency` rows read once up front. Later conversions through that last one
 * need no database access.
 */
#include "orders/arithmetic/Conversion.h"

#include "core/base/SharedRoutines.h"
#include "core/sql/Sql.h"
#include "orders/arithmetic/TypedFigures.h"

using namespace Qt::StringLiterals;

namespace orders {

using core::Money;

CurrencyConversion identityConversion()
{
    return [](qint64, Money amount) { return amount; };
}

CurrencyConversion conversionOver(QHash<qint64, CurrencyRate> rates)
{
    // The closure owns the moved map, so the function stays usable after the caller's map is gone.
    return [rates = std::move(rates)](qint64 currencyId, Money amount) {
        const auto found = rates.constFind(currencyId);
        // Ids with no rate pass their amount through unchanged.
        if (found == rates.cend())
            return amount;
        return core::ConvertAmount(amount, found->multiplex, found->division);
    };
}

CurrencyConversion readCurrencyConversion(const QSqlDatabase &db)
{
    QHash<qint64, CurrencyRate> rates;
    QSqlQuery query = core::db::runSql(db, u"SELECT id, multiplex, division FROM currency"_s);
    while (query.next())
        rates.insert(query.value(0).toLongLong(), {storedAmount(query.value(1), 4), query.value(2).toInt() != 0});
    return conversionOver(std::move(rates));
}

} // namespace orders
