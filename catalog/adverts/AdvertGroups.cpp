/*
 * Supplies the advert-group pieces that need no widget: fixed message texts, the query and grid
 * columns for a group's goods list, adding and removing goods through the shared pair helpers, the
 * test for a goods drop, and the `store_adv` placements of groups on one goods page (list, add,
 * edit, remove, read). It also holds the placement dialog's rules for which coded entry opens
 * selected and which key comes back on OK. The functions keep no state between calls; each one
 * runs its own statements on the database it is given.
 */
#include "catalog/adverts/AdvertGroups.h"

#include "catalog/configurations/PickedPairs.h"
#include "catalog/goods/GoodsQuery.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace catalog {

QString deleteAdvertQuestion()
{
    return u"Удалить группу?"_s;
}

QString deleteAdvertGoodsQuestion()
{
    return u"Действительно удалить из группы выбранные товары?"_s;
}

QString advertGoodsSql()
{
    // The one placeholder takes the group id. The join drops goods that have no link row in this
    // group, and the rows come in `adv_store.pos` order, so the grid shows the group's own order.
    return u"SELECT store.id, store.code, store.name, store.price, store.in_xml, store.active, store.status, "
           u"store.kind, store.how, adv_store.pos FROM store, adv_store WHERE adv_store.store_id = store.id "
           u"AND adv_store.adv_id = ? ORDER BY adv_store.pos"_s;
}

QList<core::db::GridColumn> advertGoodsColumns()
{
    using Kind = core::db::GridColumn::Kind;
    core::db::GridColumn code{.field = u"code"_s, .title = u"Артикул"_s, .width = 90};
    core::db::GridColumn name{.field = u"name"_s, .title = u"Наименование"_s, .width = 260};
    core::db::GridColumn price{.field = u"price"_s, .title = u"Цена"_s, .width = 80, .kind = Kind::Money};
    core::db::GridColumn how{.field = u"how"_s, .title = u"Кол-во"_s, .width = 60};
    core::db::GridColumn status{.field = u"status"_s, .title = u"Статус"_s, .width = 100, .kind = Kind::Lookup,
                                .lookup = goodsStatusCaptions()};
    core::db::GridColumn active{.field = u"active"_s, .title = u"*"_s, .width = 24, .hint = u"Отображение"_s,
                                .kind = Kind::CheckBox};
    core::db::GridColumn xml{.field = u"in_xml"_s, .title = u"XML"_s, .width = 36, .hidden = true,
                             .kind = Kind::CheckBox};
    // The order of this list is the grid's column order. `in_xml` comes last and hidden, price is
    // shown as money, and status is shown through the goods status captions.
    return {code, name, price, how, status, active, xml};
}

int addGoodsToAdvert(const QSqlDatabase &db, qint64 advertId, const QList<qint64> &goodsIds)
{
    // Hands the work to the shared pair helper with the advert-goods pair description and returns
    // its count unchanged.
    return addPairs(db, advertGoodsPairs(), advertId, goodsIds);
}

int removeGoodsFromAdvert(const QSqlDatabase &db, qint64 advertId, const QList<qint64> &goodsIds)
{
    return removePairs(db, advertGoodsPairs(), advertId, goodsIds);
}

bool acceptsGoodsDrop(const AdvertGoodsDrag &drag, qint64 targetId, bool targetIsFolder)
{
    // All four conditions must hold: something is dragged, the target id is positive, the target
    // is not a folder, and it is not the source. Dragging from group 5 onto group 5 gives false.
    return !drag.goodsIds.isEmpty() && targetId > 0 && !targetIsFolder && targetId != drag.sourceId;
}

QString goodsAdvertsSql()
{
    // Counted in a sub-select per placement: a group's goods are counted once
    // whatever else is joined.
    return u"SELECT advert.id, advert.name, store_adv.new_name, store_adv.place_code, store_adv.pos, "
           u"(SELECT COUNT(*) FROM adv_store WHERE adv_store.adv_id = store_adv.adv_id) AS how "
           u"FROM store_adv JOIN advert ON advert.id = store_adv.adv_id WHERE store_adv.store_id = ? "
           u"ORDER BY store_adv.pos"_s;
}

bool addGoodsAdvert(const QSqlDatabase &db, qint64 goodsId, const core::AdvertAssignment &p)
{
    // The existence check, the counter read and the insert run inside one transaction, which is
    // committed only after the insert.
    core::db::Transaction transaction(db);
    // An existing link for this goods and group ends the call with false before the counter is
    // read, so a repeated add takes no position.
    if (core::db::runSql(db, u"SELECT 1 FROM store_adv WHERE store_id = ? AND adv_id = ?"_s, {goodsId, p.advertId})
            .next())
        return false;
    // The position comes from the counter named "store_adv_pos", and `goodsAdvertsSql` orders the
    // placements by this column.
    const int pos = core::db::nextCounter(db, u"store_adv_pos"_s);
    core::db::runSql(db,
                     u"INSERT INTO store_adv (store_id, adv_id, new_name, place_code, dir_name, col_num, iscompare, "
                     u"pos) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                     {goodsId, p.advertId, p.newName, p.placeCode, p.dirName, p.columns, p.compare ? 1 : 0, pos});
    transaction.commit();
    return true;
}

bool editGoodsAdvert(const QSqlDatabase &db, qint64 goodsId, const core::AdvertAssignment &p)
{
    // The goods and group pair picks the row, and only the settings columns change, so `pos` and
    // the place in the list stay. The result is false when no row matched.
    return core::db::runSql(db,
                            u"UPDATE store_adv SET new_name = ?, place_code = ?, dir_name = ?, col_num = ?, "
                            u"iscompare = ? WHERE store_id = ? AND adv_id = ?"_s,
                            {p.newName, p.placeCode, p.dirName, p.columns, p.compare ? 1 : 0, goodsId, p.advertId})
               .numRowsAffected() > 0;
}

int removeGoodsAdverts(const QSqlDatabase &db, qint64 goodsId, const QList<qint64> &advertIds)
{
    // An empty list returns 0 without running a statement.
    if (advertIds.isEmpty())
        return 0;
    // All the group ids go in one bound value that `json_each` expands, so any number of groups
    // takes two bound values.
    return core::db::runSql(db,
                            u"DELETE FROM store_adv WHERE store_id = ? AND adv_id IN (SELECT value FROM json_each(?))"_s,
                            {goodsId, idArray(advertIds)})
        .numRowsAffected();
}

core::AdvertAssignment readGoodsAdvert(const QSqlDatabase &db, qint64 goodsId, qint64 advertId)
{
    QSqlQuery query = core::db::runSql(db,
                                       u"SELECT new_name, place_code, dir_name, col_num, iscompare FROM store_adv "
                                       u"WHERE store_id = ? AND adv_id = ?"_s,
                                       {goodsId, advertId});
    core::AdvertAssignment p;
    // When there is no row, the assignment comes back with its default values.
    if (!query.next())
        return p;
    p.advertId = int(advertId);
    p.newName = query.value(0).toString();
    p.placeCode = query.value(1).toString();
    p.dirName = query.value(2).toString();
    // The column count is clamped to 1..100: a stored 0 reads as 1, and 250 reads as 100.
    p.columns = qBound(1, query.value(3).toInt(), 100);
    p.compare = query.value(4).toBool();
    return p;
}

int openingIndex(const QList<CodedEntry> &entries, const QString &key)
{
    // An empty list gives -1 whatever the key is.
    if (entries.isEmpty())
        return -1;
    // An empty key picks the first entry; any other key gives whatever position `indexOfCode`
    // finds.
    return key.isEmpty() ? 0 : indexOfCode(entries, key);
}

QString keyAtOk(const QList<CodedEntry> &entries, int selectedIndex, const QString &callerKey)
{
    // With nothing to choose from, the caller's key comes back as it was.
    if (entries.isEmpty())
        return callerKey;
    // A selection outside the list, such as -1 when nothing is chosen, falls back to the first
    // entry.
    if (selectedIndex < 0 || selectedIndex >= entries.size())
        selectedIndex = 0;
    return entries.at(selectedIndex).code;
}

QString titleAfterPick(const QString &title, const QString &groupName)
{
    // A typed title stays; only an empty one takes the group's name.
    return title.isEmpty() ? groupName : title;
}

QString chooseGroupWarning()
{
    return u"Необходимо выбрать рекламную группу!"_s;
}

} // namespace catalog
