/*
 * Seeds and reads the advert tables for the advert windows' tests through dbtest helpers. Each
 * seeding function returns false as soon as a statement fails. The readers return ids, or one
 * joined text per row, ordered by pos or store_id, so tests can compare whole lists directly.
 */
#include "tests/catalog/adverts/AdvertRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

using namespace Qt::StringLiterals;

namespace advertrows {

bool addGroupTree(const QSqlDatabase &db)
{
    // && stops at the first failing step, so a false result can leave the tables only partly
    // filled; the header reads tlevel 1 after folder 1 as groups 2 and 3 sitting inside it.
    return dbtest::clearTables(db, {u"advert"_s, u"adv_store"_s, u"store_adv"_s}) &&
           dbtest::exec(db, u"INSERT INTO advert (id, name, tlevel, tindex, absindex, isfolder) VALUES "
                            u"(1, 'Папка', 0, 0, 0, 1), (2, 'Хиты', 1, 1, 1, 0), (3, 'Новинки', 1, 1, 2, 0), "
                            u"(4, 'Пустая', 0, 0, 3, 0)"_s) &&
           dbtest::exec(db, u"INSERT INTO adv_store (adv_id, store_id, pos) VALUES (2, 1, 1), (2, 2, 2)"_s);
}

QList<qint64> groupGoods(const QSqlDatabase &db, qint64 groupId)
{
    // Ordering by pos gives the goods in the order they were added to the group.
    return dbtest::integers(db, u"SELECT store_id FROM adv_store WHERE adv_id = ? ORDER BY pos"_s, {groupId});
}

bool addOldPlacement(const QSqlDatabase &db)
{
    return dbtest::exec(db,
                        u"INSERT INTO store_adv (store_id, adv_id, new_name, place_code, dir_name, col_num, "
                        u"iscompare, pos) VALUES (1, 2, 'Старое', 'bottom', 'd2', 4, 1, 1)"_s);
}

QStringList placements(const QSqlDatabase &db, qint64 groupId)
{
    // || joins the columns into one text per row; in SQL a NULL in any of them makes the whole
    // row's text NULL.
    return dbtest::texts(db,
                         u"SELECT store_id || ':' || new_name || ':' || place_code || ':' || col_num "
                         u"FROM store_adv WHERE adv_id = ? ORDER BY store_id"_s,
                         {groupId});
}

} // namespace advertrows
