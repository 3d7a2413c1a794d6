/*
 * Seeds and reads back the showcase tables for tests: threeGoods empties the goods and the three
 * showcase lists and inserts goods 3, 5 and 7; the other writers then fill an ordered list or the
 * gift table, and the readers return store ids by position or by id. Each writer returns false at
 * the first statement that fails, so a test can assert on the setup.
 */
#include "tests/catalog/showcase/ShowcaseRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

using namespace Qt::StringLiterals;

namespace showcaserows {

namespace {

// The goods placed in `table` at positions 1, 2, ... in the order given.
bool placeInOrder(const QSqlDatabase &db, const QString &table, const QList<qint64> &goods)
{
    // Positions start at 1 in list order: goods {7, 3} become rows (7, 1) and (3, 2), and the
    // readers sort by pos.
    for (qsizetype i = 0; i < goods.size(); ++i)
        if (!dbtest::exec(db, u"INSERT INTO %1 (store_id, pos) VALUES (?, ?)"_s.arg(table),
                          {goods.at(i), i + 1}))
            return false;
    return true;
}

} // namespace

bool threeGoods(const QSqlDatabase &db)
{
    // The list tables are emptied along with store, so the readers see only rows the current test
    // adds.
    if (!dbtest::clearTables(db, {u"store"_s, u"store_new"_s, u"store_hits"_s, u"store_gift"_s}))
        return false;
    // The code is built from the id, so goods 5 gets code A5.
    for (const int goods : {3, 5, 7})
        if (!dbtest::exec(db, u"INSERT INTO store (id, code, name, price) VALUES (?, ?, 'g', 10)"_s,
                          {goods, u"A%1"_s.arg(goods)}))
            return false;
    return true;
}

bool addHits(const QSqlDatabase &db, const QList<qint64> &goods)
{
    return placeInOrder(db, u"store_hits"_s, goods);
}

QVariantList hits(const QSqlDatabase &db)
{
    return dbtest::column(db, u"SELECT store_id FROM store_hits ORDER BY pos"_s);
}

bool addNewGoods(const QSqlDatabase &db, const QList<qint64> &goods)
{
    return placeInOrder(db, u"store_new"_s, goods);
}

QVariantList newGoods(const QSqlDatabase &db)
{
    return dbtest::column(db, u"SELECT store_id FROM store_new ORDER BY pos"_s);
}

bool addThreeGifts(const QSqlDatabase &db)
{
    return dbtest::exec(db,
                        u"INSERT INTO store_gift (store_id, start_sum, end_sum) VALUES (3, 0, 0), (5, 0, 0), "
                        u"(7, 500, 600)"_s);
}

double giftStart(const QSqlDatabase &db, qint64 goodsId)
{
    return dbtest::scalar(db, u"SELECT start_sum FROM store_gift WHERE store_id = ?"_s, {goodsId}).toDouble();
}

double giftEnd(const QSqlDatabase &db, qint64 goodsId)
{
    return dbtest::scalar(db, u"SELECT end_sum FROM store_gift WHERE store_id = ?"_s, {goodsId}).toDouble();
}

QVariantList gifts(const QSqlDatabase &db)
{
    // Sorted by store_id, so after addThreeGifts this reads 3, 5, 7.
    return dbtest::column(db, u"SELECT store_id FROM store_gift ORDER BY store_id"_s);
}

} // namespace showcaserows
