/*
 * Defines the three showcase lists and runs the grid query, additions, removals and gift-range
 * updates on their tables. showcaseList maps each enum value to its window, caption, table and
 * whether it has a `pos` column. add and remove build their SQL from that table name, while
 * showcaseListSql spells out each list's statement. Gifts have no position and are sorted by their
 * sum range instead.
 */
#include "catalog/showcase/ShowcaseLists.h"

#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

const ShowcaseListDef &showcaseList(ShowcaseList list)
{
    static const ShowcaseListDef defs[] = {
        {ShowcaseList::NewGoods, u"TFNewGoods"_s, u"Новинки"_s, u"store_new"_s, true},
        {ShowcaseList::HitsGoods, u"TFHitsGoods"_s, u"Хиты продаж"_s, u"store_hits"_s, true},
        {ShowcaseList::GiftGoods, u"TFGiftGoods"_s, u"Подарки"_s, u"store_gift"_s, false},
    };
    // The array is indexed by the enum value, so its order must match the enum's declaration
    // order.
    return defs[int(list)];
}

QString showcaseListSql(ShowcaseList list)
{
    switch (list) {
    case ShowcaseList::NewGoods:
        // `active` is quoted as 'active' in every statement.
        return u"SELECT store.id, store.code, store.name, store.price, store.in_xml, store.'active', "
               u"store.status, store.kind, store.how, store_new.pos FROM store, store_new "
               u"WHERE store_new.store_id=store.id ORDER BY store_new.pos"_s;
    case ShowcaseList::HitsGoods:
        return u"SELECT store.id, store.code, store.name, store.price, store.in_xml, store.'active', "
               u"store.status, store.kind, store.how, store_hits.pos FROM store, store_hits "
               u"WHERE store_hits.store_id=store.id ORDER BY store_hits.pos"_s;
    case ShowcaseList::GiftGoods:
        // Gifts share the statement after the switch with any value outside the enum.
        break;
    }
    // The gift statement has no `in_xml` column; its last two columns are the sums.
    return u"SELECT store.id, store.code, store.name, store.price, store.'active', store.status, store.kind, "
           u"store.how, store_gift.start_sum, store_gift.end_sum FROM store, store_gift "
           u"WHERE store_gift.store_id=store.id ORDER BY store_gift.start_sum, store_gift.end_sum, store.id"_s;
}

int addShowcaseGoods(const QSqlDatabase &db, ShowcaseList list, const QList<qint64> &goodsIds)
{
    const ShowcaseListDef &def = showcaseList(list);
    core::db::Transaction transaction(db);
    // The ids the list holds, read once: a lookup per picked goods would be a
    // query per row.
    QSet<qint64> held;
    // `held` starts with the ids already in the list, so they keep their rows and positions.
    QSqlQuery existing = core::db::runSql(db, u"SELECT store_id FROM "_s + def.table);
    while (existing.next())
        held.insert(existing.value(0).toLongLong());
    const QString sql = def.ordered
                            ? u"INSERT INTO "_s + def.table + u" (store_id, pos) VALUES (?, ?)"_s
                            : u"INSERT INTO store_gift (store_id, start_sum, end_sum) VALUES (?, 0, 0)"_s;
    QSqlQuery insert = core::db::prepare(db, sql);
    int added = 0;
    for (qint64 id : goodsIds) {
        if (held.contains(id))
            continue;
        // Adding each id to `held` also skips repeats within `goodsIds`. For example, with [7, 7,
        // 9] where 9 is already held, one row is added.
        held.insert(id);
        insert.bindValue(0, id);
        if (def.ordered)
            insert.bindValue(1, core::db::nextCounter(db, def.table + u"_pos"_s));
        core::db::execPrepared(insert);
        ++added;
    }
    transaction.commit();
    return added;
}

void removeShowcaseGoods(const QSqlDatabase &db, ShowcaseList list, const QList<qint64> &goodsIds)
{
    // Ids not in the list delete nothing and raise no error.
    const QString sql = u"DELETE FROM "_s + showcaseList(list).table + u" WHERE store_id = ?"_s;
    core::db::Transaction transaction(db);
    QSqlQuery remove = core::db::prepare(db, sql);
    for (qint64 id : goodsIds) {
        remove.bindValue(0, id);
        core::db::execPrepared(remove);
    }
    transaction.commit();
}

core::Money giftSumOf(const QString &text)
{
    // A text that does not parse counts as zero; the amount is rounded to cents.
    return core::Money::parseLocale(text).value_or(core::Money()).roundedToCents();
}

void saveGiftRange(const QSqlDatabase &db, qint64 goodsId, core::Money startSum, core::Money endSum)
{
    // Both sums are stored at two decimals. start_sum is not checked against end_sum.
    core::db::runSql(db, u"UPDATE store_gift SET start_sum = ?, end_sum = ? WHERE store_id = ?"_s,
                     {startSum.toStorage(2), endSum.toStorage(2), goodsId});
}

} // namespace catalog
