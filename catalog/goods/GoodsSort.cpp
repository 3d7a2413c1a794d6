#include "catalog/goods/GoodsSort.h"

#include "catalog/ValueOrder.h"
#include "core/base/Money.h"
#include "core/base/SharedRoutines.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;
using core::Money;

namespace catalog {
namespace {

struct Rate
{
    Money rate;
    bool division = false;
};

QHash<qint64, Rate> currencyRates(const QSqlDatabase &db)
{
    QHash<qint64, Rate> rates;
    QSqlQuery query = core::db::runSql(db, u"SELECT id, multiplex, division FROM currency"_s);
    while (query.next()) {
        const QVariant multiplex = query.value(1);
        rates.insert(query.value(0).toLongLong(),
                     {multiplex.isNull() ? Money() : Money::fromStorage(multiplex.toDouble(), 4),
                      query.value(2).toInt() != 0});
    }
    return rates;
}

// A number key; a missing value sorts before every value.
struct NumberKey
{
    bool present = false;
    qint64 value = 0;
    friend auto operator<=>(const NumberKey &, const NumberKey &) = default;
};

QList<qsizetype> stableOrder(const QList<NumberKey> &keys, bool descending)
{
    QList<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return descending ? keys.at(b) < keys.at(a) : keys.at(a) < keys.at(b);
    });
    return order;
}

} // namespace

int sortSectionGoods(const QSqlDatabase &db, qint64 topicId, GoodsSortKey key, bool descending)
{
    core::db::Transaction transaction(db);
    // The placements in the section's order (the index on topic_id, pos serves
    // it), with the one key the sort needs.
    QSqlQuery query =
        core::db::runSql(db,
                         u"SELECT topic_store.store_id, topic_store.pos, store.code, store.name,"
                         " store.price, store.price_curr_id, store.how"
                         " FROM topic_store, store WHERE store.id = topic_store.store_id"
                         " AND topic_store.topic_id = ? ORDER BY topic_store.pos"_s,
                         {topicId});
    QList<qint64> goods, positions;
    QStringList texts;
    QList<NumberKey> numbers;
    const QHash<qint64, Rate> rates =
        key == GoodsSortKey::BasePrice ? currencyRates(db) : QHash<qint64, Rate>();
    while (query.next()) {
        goods.append(query.value(0).toLongLong());
        positions.append(query.value(1).toLongLong());
        switch (key) {
        case GoodsSortKey::Code:
        case GoodsSortKey::Name:
            texts.append(query.value(key == GoodsSortKey::Code ? 2 : 3).toString());
            break;
        case GoodsSortKey::Quantity: {
            const QVariant how = query.value(6);
            numbers.append({!how.isNull(), how.toLongLong()});
            break;
        }
        case GoodsSortKey::StoredPrice:
        case GoodsSortKey::BasePrice: {
            const QVariant price = query.value(4);
            if (price.isNull()) {
                numbers.append(NumberKey{});
                break;
            }
            Money amount = Money::fromStorage(price.toDouble(), 2);
            if (key == GoodsSortKey::BasePrice) {
                const auto rate = rates.constFind(query.value(5).toLongLong());
                if (rate != rates.constEnd())
                    amount = core::ConvertAmount(amount, rate->rate, rate->division);
            }
            numbers.append({true, amount.raw()});
            break;
        }
        }
    }
    query.finish();

    const QList<qsizetype> order = (key == GoodsSortKey::Code || key == GoodsSortKey::Name)
                                       ? sortedOrder(texts, descending)
                                       : stableOrder(numbers, descending);

    const QString sql = u"UPDATE topic_store SET pos = ? WHERE topic_id = ? AND store_id = ?"_s;
    QSqlQuery update = core::db::prepare(db, sql);
    int changed = 0;
    for (qsizetype place = 0; place < order.size(); ++place) {
        const qsizetype row = order.at(place);
        if (positions.at(row) == positions.at(place))
            continue;
        update.bindValue(0, positions.at(place));
        update.bindValue(1, topicId);
        update.bindValue(2, goods.at(row));
        core::db::execPrepared(update);
        ++changed;
    }
    transaction.commit();
    return changed;
}

} // namespace catalog
