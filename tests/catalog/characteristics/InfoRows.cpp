/*
 * Builds and reads characteristic rows for tests through dbtest's exec, clearTables, scalar and
 * texts. Each builder runs its statements in order and returns false at the first that fails,
 * leaving the later ones unrun, so a caller checking for false knows the setup is incomplete.
 * addMaterialValues clears nothing and relies on the rows addColourTree left. Each reader returns
 * one converted value or one joined string.
 */
#include "tests/catalog/characteristics/InfoRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

using namespace Qt::StringLiterals;

namespace inforows {

// The && chain stops at the first failed step. Values 12 and 13 are case variants of 10; goods 100
// holds both of them and goods 102 holds 13 as well.
bool addColourTree(const QSqlDatabase &db)
{
    return dbtest::clearTables(db, {u"info"_s, u"info_value"_s, u"store_info"_s}) &&
           dbtest::exec(
               db, u"INSERT INTO info (id, name, tlevel, tindex, absindex, isfolder, in_main, in_preview, "
                   u"in_family, key_name) VALUES (1,'Цвета',0,0,0,1,0,1,0,''), "
                   u"(2,'Цвет',1,1,1,0,0,1,0,''), (3,'Размер',1,1,2,0,0,1,0,''), "
                   u"(4,'Материал',0,0,3,0,0,1,0,'')"_s) &&
           dbtest::exec(db, u"INSERT INTO info_value (id, info_id, name, pos) VALUES (10,2,'Red',1), "
                            u"(11,2,'Синий',2), (12,2,'red',3), (13,2,'RED',4), (20,3,'L',5)"_s) &&
           dbtest::exec(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (100,2,12), "
                            u"(100,2,13), (101,2,11), (102,2,13)"_s);
}

// Positions go on from addColourTree's 1 to 5. The names mix digit strings, a decimal and both
// letter cases.
bool addMaterialValues(const QSqlDatabase &db)
{
    return dbtest::exec(
        db, u"INSERT INTO info_value (id, info_id, name, pos) VALUES (30,4,'10',6), (31,4,'9',7), "
            u"(32,4,'b',8), (33,4,'A',9), (34,4,'2.5',10)"_s);
}

bool addColourAndThreeGoods(const QSqlDatabase &db)
{
    if (!dbtest::clearTables(db, {u"info"_s, u"info_value"_s, u"store_info"_s, u"store"_s}) ||
        !dbtest::exec(db, u"INSERT INTO info (id, name, tlevel, tindex, absindex, isfolder) VALUES "
                          u"(1,'Цвет',0,0,0,0), (2,'Прочее',0,0,1,1)"_s) ||
        !dbtest::exec(db, u"INSERT INTO info_value (id, info_id, name, pos) VALUES (10,1,'Красный',1), "
                          u"(11,1,'Синий',2)"_s))
        return false;
    // One insert per goods, with the id bound as a parameter.
    for (const int goods : {100, 101, 102})
        if (!dbtest::exec(db, u"INSERT INTO store (id, name) VALUES (?, 'g')"_s, {goods}))
            return false;
    return dbtest::exec(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (101,1,10)"_s);
}

bool refuseRemovingGoodsValues(const QSqlDatabase &db)
{
    // The trigger is not TEMP, so SQLite stores it in the shop itself. It refuses every DELETE on
    // store_info from any connection until it is dropped.
    return dbtest::exec(db, u"CREATE TRIGGER refuse BEFORE DELETE ON store_info BEGIN "
                            u"SELECT RAISE(ABORT, 'refused'); END"_s);
}

int valueCount(const QSqlDatabase &db)
{
    return dbtest::scalar(db, u"SELECT count(*) FROM info_value"_s).toInt();
}

QString valuePositions(const QSqlDatabase &db, qint64 id)
{
    return dbtest::texts(db, u"SELECT pos FROM info_value WHERE info_id = ? ORDER BY pos"_s, {id}).join(u',');
}

qint64 characteristicOfValue(const QSqlDatabase &db, const QString &valueName)
{
    // There is no ORDER BY, so if several values share the name, whichever row SQLite returns
    // first decides the result.
    return dbtest::scalar(db, u"SELECT info_id FROM info_value WHERE name = ?"_s, {valueName}).toLongLong();
}

qint64 characteristicOfValueId(const QSqlDatabase &db, qint64 valueId)
{
    return dbtest::scalar(db, u"SELECT info_id FROM info_value WHERE id = ?"_s, {valueId}).toLongLong();
}

qint64 characteristicOfGoods(const QSqlDatabase &db, qint64 goodsId)
{
    // This query is unordered too, so it suits only goods that hold a single row.
    return dbtest::scalar(db, u"SELECT info_id FROM store_info WHERE store_id = ?"_s, {goodsId}).toLongLong();
}

QString goodsValues(const QSqlDatabase &db)
{
    return dbtest::texts(db,
                         u"SELECT store_id || ':' || value_id FROM store_info ORDER BY store_id, value_id"_s)
        .join(u' ');
}

} // namespace inforows
