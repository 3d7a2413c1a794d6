#include "catalog/goods/GoodsSort.h"

#include "catalog/ValueOrder.h"
#include "core/base/Money.h"
#include "core/base/SharedRoutines.h"
#include "core/sql/RawStatement.h"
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
    sqlite3 *handle = core::db::sqliteHandle(db);
    // The placements in the section's order (the index on topic_id, pos serves
    // it), with the one key the sort needs, read through the C API: a large
    // section has hundreds of thousands of placements.
    const QString keyColumns = key == GoodsSortKey::Code       ? u"store.code"_s
                               : key == GoodsSortKey::Name     ? u"store.name"_s
                               : key == GoodsSortKey::Quantity ? u"store.how"_s
                                                               : u"store.price, store.price_curr_id"_s;
    core::db::RawStatement query(handle, u"SELECT topic_store.store_id, topic_store.pos, "_s + keyColumns +
                                             u" FROM topic_store, store WHERE store.id = topic_store.store_id"
                                             " AND topic_store.topic_id = ? ORDER BY topic_store.pos"_s);
    query.bindInteger(1, topicId);
    QList<qint64> goods, positions;
    QStringList texts;
    QList<NumberKey> numbers;
    const QHash<qint64, Rate> rates =
        key == GoodsSortKey::BasePrice ? currencyRates(db) : QHash<qint64, Rate>();
    while (query.next()) {
        goods.append(query.integer(0));
        positions.append(query.integer(1));
        switch (key) {
        case GoodsSortKey::Code:
        case GoodsSortKey::Name:
            texts.append(query.text(2));
            break;
        case GoodsSortKey::Quantity:
            numbers.append({!query.isNull(2), query.integer(2)});
            break;
        case GoodsSortKey::StoredPrice:
        case GoodsSortKey::BasePrice: {
            if (query.isNull(2)) {
                numbers.append(NumberKey{});
                break;
            }
            Money amount = Money::fromStorage(query.real(2), 2);
            if (key == GoodsSortKey::BasePrice) {
                const auto rate = rates.constFind(query.integer(3));
                if (rate != rates.constEnd())
                    amount = core::ConvertAmount(amount, rate->rate, rate->division);
            }
            numbers.append({true, amount.raw()});
            break;
        }
        }
    }
    query.reset();

    const QList<qsizetype> order = (key == GoodsSortKey::Code || key == GoodsSortKey::Name)
                                       ? sortedOrder(texts, descending)
                                       : stableOrder(numbers, descending);

    core::db::RawStatement update(handle,
                                  u"UPDATE topic_store SET pos = ? WHERE topic_id = ? AND store_id = ?"_s);
    int changed = 0;
    for (qsizetype place = 0; place < order.size(); ++place) {
        const qsizetype row = order.at(place);
        if (positions.at(row) == positions.at(place))
            continue;
        update.bindInteger(1, positions.at(place));
        update.bindInteger(2, topicId);
        update.bindInteger(3, goods.at(row));
        if (update.step() != SQLITE_DONE)
            update.fail();
        update.reset();
        ++changed;
    }
    transaction.commit();
    return changed;
}

} // namespace catalog
