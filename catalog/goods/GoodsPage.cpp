/*
 * Supplies what the goods page shows around its grid: storefront addresses built by
 * core::htmltext::shopPageAddress, the status-bar and question texts, the quick-information
 * statements, the total goods count, and the ids a selection key picks. Nothing here keeps state;
 * each database function runs its own statement and reads it at once. The quick-information
 * statements are returned unbound, and the caller binds :STOREID.
 */
#include "catalog/goods/GoodsPage.h"

#include "core/htmltext/LinkAddresses.h"
#include "core/sql/Sql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

// Differs from goodsAddress only in the page kind; the seo_psu text is passed through unchanged.
QString sectionAddress(const QString &shopAddress, qint64 topicId, const QString &seoPsu)
{
    return core::htmltext::shopPageAddress(shopAddress, core::htmltext::ShopPage::Section, topicId, seoPsu);
}

QString goodsAddress(const QString &shopAddress, qint64 goodsId, const QString &seoPsu)
{
    return core::htmltext::shopPageAddress(shopAddress, core::htmltext::ShopPage::Goods, goodsId, seoPsu);
}

// The arguments fill %1 then %2, so (120, 7) gives "Всего товаров: 120; в разделе: 7".
QString goodsCountsText(qint64 allGoods, qint64 inSection)
{
    return u"Всего товаров: %1; в разделе: %2"_s.arg(allGoods).arg(inSection);
}

QString selectedGoodsText(qint64 selected)
{
    return u"Выбрано товаров: %1"_s.arg(selected);
}

QString sectionAndGoodsIdsText(qint64 topicId, qint64 goodsId)
{
    return u"ID раздела: %1, ID товара: %2"_s.arg(topicId).arg(goodsId);
}

QString goodsBufferText(int count)
{
    // Built by concatenation rather than arg(), so the count simply follows the text.
    return u"Товаров в буфере: "_s + QString::number(count);
}

QString alreadyInSectionText(const QString &goodsName)
{
    // The name is inserted as it is, between the quotes.
    return u"Товар \"%1\" уже есть в этом разделе!"_s.arg(goodsName);
}

QString pasteProgressText()
{
    return u"Идет обработка товаров..."_s;
}

QString dragHintText(bool move)
{
    // True picks the move wording, false the copy wording.
    return move ? u"Перенести товары в ..."_s : u"Копировать товары в ..."_s;
}

QString removeGoodsQuestion()
{
    return u"Действительно удалить выбранные товары?"_s;
}

QString sectionSeoPsu(const QSqlDatabase &db, qint64 topicId)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT seo_psu FROM topic WHERE id = ?"_s, {topicId});
    // When no section has the id, the result is a null QString.
    return query.next() ? query.value(0).toString() : QString();
}

QString goodsInfoListSql()
{
    // Joins each `store_info` row to both its characteristic and its value; sorting by
    // `info_value.pos`, then its id, after `absindex` keeps the several values of one
    // characteristic together in their own order.
    return u"SELECT info.name, info_value.name AS value_name, info.absindex, info_value.id AS value_id\n"
           "FROM info, store_info, info_value\n"
           "WHERE store_info.store_id=:STOREID\n"
           "AND store_info.info_id=info.id\n"
           "AND store_info.value_id=info_value.id\n"
           "ORDER BY info.absindex, info_value.pos, info_value.id"_s;
}

QString goodsParamListSql()
{
    // Like the other two list statements, the :STOREID placeholder is left for the caller to bind.
    return u"SELECT param.name, param.absindex\n"
           "FROM param, store_param\n"
           "WHERE store_param.store_id=:STOREID\n"
           "AND store_param.param_id=param.id\n"
           "ORDER BY param.absindex"_s;
}

QString goodsDiscountListSql()
{
    return u"SELECT discount.name, discount.absindex\n"
           "FROM discount, store_disc\n"
           "WHERE store_disc.store_id=:STOREID\n"
           "AND store_disc.disc_id=discount.id\n"
           "ORDER BY discount.absindex"_s;
}

qint64 allGoodsCount(const QSqlDatabase &db)
{
    // count(*) always yields one row, so the 0 fallback only covers a query that returns none.
    QSqlQuery query = core::db::runSql(db, u"SELECT count(*) FROM store"_s);
    return query.next() ? query.value(0).toLongLong() : 0;
}

QList<qint64> markedGoods(const QSqlDatabase &db, qint64 topicId, GoodsMark mark)
{
    // The condition is chosen from the enum, never built from input.
    const QString condition = mark == GoodsMark::NoQuantity ? u"store.how = 0"_s : u"store.status = ?"_s;
    // The section id always fills the first placeholder; a second value is appended only for the
    // status condition, which has its own "?".
    QVariantList values{topicId};
    if (mark != GoodsMark::NoQuantity)
        values.append(int(mark));
    // Sorting by `topic_store.pos` returns the ids in the section's own order.
    QSqlQuery query =
        core::db::runSql(db,
                         u"SELECT store.id FROM topic_store, store WHERE store.id = topic_store.store_id"
                         " AND topic_store.topic_id = ? AND "_s +
                             condition + u" ORDER BY topic_store.pos"_s,
                         values);
    QList<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    return ids;
}

} // namespace catalog
