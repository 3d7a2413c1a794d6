/*
 * Gives the order desk's goods picker its SQL, its grid columns and the address its preview loads.
 * The SQL binds the section as :TOPIC and joins the supplier to get its name, and the columns
 * refer to the fields that SQL selects. The preview address is built from the shop address through
 * the connection layer's normalising and request-address rules.
 */
#include "catalog/goods/DeskGoodsQuery.h"

#include "catalog/goods/GoodsQuery.h"
#include "core/channel/ConnectionSettings.h"
#include "core/htmltext/LinkAddresses.h"

using namespace Qt::StringLiterals;
using core::db::GridColumn;

namespace catalog {

QString deskGoodsInSectionSql()
{
    // The LEFT JOIN keeps goods without a supplier, with prov_name NULL; the placement's
    // topic_store.pos is selected along with the goods columns.
    return u"SELECT store.id, store.code, store.name, store.price, store.disc_price, store.prov_price,\n"
           "store.meas, store.status, store.in_xml, store.active, store.how, store.kind, topic_store.pos,\n"
           "provider.name AS prov_name\n"
           "FROM topic_store\n"
           "JOIN store ON store.id = topic_store.store_id\n"
           "LEFT JOIN provider ON provider.id = store.provider_id\n"
           "WHERE topic_store.topic_id = :TOPIC"_s;
}

QList<GridColumn> deskGoodsColumns()
{
    using K = GridColumn::Kind;
    // A column not given a kind or a hidden flag is plain text and shown.
    auto column = [](const QString &field, const QString &title, int width, K kind = K::Text, bool hidden = false) {
        GridColumn c;
        c.field = field;
        c.title = title;
        c.width = width;
        c.kind = kind;
        c.hidden = hidden;
        return c;
    };
    QList<GridColumn> columns = {
        column(u"code"_s, u"Артикул"_s, 95),
        column(u"name"_s, u"Наименование"_s, 220),
        column(u"status"_s, u"Статус"_s, 115, K::Lookup),
        column(u"price"_s, u"Цена"_s, 80, K::Money),
        column(u"disc_price"_s, u"Распродажа"_s, 95, K::Money),
        column(u"how"_s, u"Кол-во"_s, 55),
        column(u"meas"_s, u"Ед.изм."_s, 50, K::Text, true),
        column(u"prov_price"_s, u"Поставщик|Цена"_s, 80, K::Money),
        column(u"prov_name"_s, u"Поставщик|Имя"_s, 120),
        column(u"active"_s, u"*"_s, 24, K::CheckBox),
        column(u"in_xml"_s, u"XML"_s, 40, K::CheckBox, true),
    };
    // These indexes follow the list above: 2 is Статус and 9 is "*"; inserting or moving a column
    // changes which column gets the lookup and the hint.
    columns[2].lookup = goodsStatusCaptions(GoodsStatusWording::BulkChoice);
    columns[9].hint = u"Отображается на сайте"_s;
    return columns;
}

QString deskBlankPage()
{
    return u"about:blank"_s;
}

QString deskPreviewAddress(const QString &shopAddress, qint64 goodsId, bool shownOnSite, bool goodsPage)
{
    // A goods not shown on the site never gets an address, whatever the shop address holds.
    if (!shownOnSite)
        return deskBlankPage();
    using namespace core::htmltext;
    // Blanks around the shop address are trimmed before it is normalised.
    const QString site = core::channel::normalisedShopUrl(shopAddress.trimmed());
    const ShopPage page = goodsPage ? ShopPage::Goods : ShopPage::Description;
    // The page joined to the address after its user info is taken apart, as
    // a request's address is.
    const std::optional<QUrl> url = core::channel::requestUrl(site, shopPageTail(site, page, goodsId, {}));
    // When no request address can be formed, the preview falls back to about:blank as well.
    return url ? url->toString() : deskBlankPage();
}

} // namespace catalog
