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
#include <utility>
#include <vector>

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
    // The placements with the one key the sort needs, read through the C API: a
    // large section has hundreds of thousands of placements. They are read in
    // goods order, so the goods table is walked front to back; read in the
    // section's order instead, a sorted section of a large shop jumps to another
    // page of the goods table for nearly every row, which cost seconds.
    const QString keyColumns = key == GoodsSortKey::Code       ? u"store.code"_s
                               : key == GoodsSortKey::Name     ? u"store.name"_s
                               : key == GoodsSortKey::Quantity ? u"store.how"_s
                                                               : u"store.price, store.price_curr_id"_s;
    core::db::RawStatement query(handle, u"SELECT topic_store.rowid, topic_store.pos, "_s + keyColumns +
                                             u" FROM topic_store, store WHERE store.id = topic_store.store_id"
                                             " AND topic_store.topic_id = ? ORDER BY topic_store.store_id"_s);
    query.bindInteger(1, topicId);
    struct Placement
    {
        qint64 row;
        qint64 position;
    };
    std::vector<Placement> placements;
    QStringList texts;
    QList<NumberKey> numbers;
    const QHash<qint64, Rate> rates =
        key == GoodsSortKey::BasePrice ? currencyRates(db) : QHash<qint64, Rate>();
    while (query.next()) {
        placements.push_back({query.integer(0), query.integer(1)});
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

    // The section's order, as its index on (topic_id, pos) gives it: by
    // position, equal positions by row.
    std::vector<qsizetype> section(placements.size());
    std::iota(section.begin(), section.end(), 0);
    std::sort(section.begin(), section.end(), [&](qsizetype a, qsizetype b) {
        const Placement &x = placements[size_t(a)], &y = placements[size_t(b)];
        return x.position != y.position ? x.position < y.position : x.row < y.row;
    });
    const bool byText = key == GoodsSortKey::Code || key == GoodsSortKey::Name;
    QStringList sectionTexts;
    QList<NumberKey> sectionNumbers;
    if (byText)
        sectionTexts.reserve(qsizetype(section.size()));
    else
        sectionNumbers.reserve(qsizetype(section.size()));
    for (qsizetype i : section) {
        if (byText)
            sectionTexts.append(std::exchange(texts[i], QString()));
        else
            sectionNumbers.append(numbers.at(i));
    }
    const QList<qsizetype> order =
        byText ? sortedOrder(sectionTexts, descending) : stableOrder(sectionNumbers, descending);

    // The goods at `place` in the sorted order takes the position that is
    // `place`-th in the section's order.
    std::vector<qint64> newPositions(section.size());
    for (size_t place = 0; place < section.size(); ++place)
        newPositions[size_t(order.at(qsizetype(place)))] = placements[size_t(section[place])].position;

    // Each moved placement is written by its row id (its key is not looked up
    // a second time), in the section's old order, so that the old entries leave
    // the index on (topic_id, pos) front to back.
    core::db::RawStatement update(handle, u"UPDATE topic_store SET pos = ? WHERE rowid = ?"_s);
    int changed = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        const Placement &placement = placements[size_t(section[i])];
        if (newPositions[i] == placement.position)
            continue;
        update.bindInteger(1, newPositions[i]);
        update.bindInteger(2, placement.row);
        if (update.step() != SQLITE_DONE)
            update.fail();
        update.reset();
        ++changed;
    }
    transaction.commit();
    return changed;
}

} // namespace catalog
