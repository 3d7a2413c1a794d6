/*
 * Defines how a section's goods are listed: the statement joined with currency and supplier names,
 * the order the grid keeps, the column set, the status captions, and the row styling. goodsColumns
 * takes its Status lookup from goodsStatusCaptions. goodsRowStyleOf reads four fields of a model
 * row and passes them to goodsRowStyle, which starts from goodsStatusColour and then applies the
 * kind, active and quantity rules. The column indices patched in goodsColumns depend on the order
 * of its list.
 */
#include "catalog/goods/GoodsQuery.h"

#include <QColor>

using namespace Qt::StringLiterals;
using core::db::CellStyle;
using core::db::GridColumn;

namespace catalog {

QString goodsInSectionSql()
{
    // The currencies and the supplier are LEFT JOINs, so a goods without them is still listed,
    // with NULL names. The section filter sits in WHERE on the comma join of `topic_store` and
    // `store`.
    return u"SELECT store.id, store.code, store.name, store.price, store.status, store.in_xml,\n"
           "store.active, store.how, store.kind, store.meas, store.disc_price, store.prov_price,\n"
           "topic_store.pos, store.seo_psu,\n"
           "curr1.name AS price_curr, curr2.name AS dprice_curr, curr3.name AS pprice_curr,\n"
           "provider.name AS prov_name\n"
           "FROM topic_store, store\n"
           "LEFT JOIN currency AS curr1 ON curr1.id=store.price_curr_id\n"
           "LEFT JOIN currency AS curr2 ON curr2.id=store.dprice_curr_id\n"
           "LEFT JOIN currency AS curr3 ON curr3.id=store.pprice_curr_id\n"
           "LEFT JOIN provider ON store.provider_id = provider.id\n"
           "WHERE store.id=topic_store.store_id\n"
           "AND topic_store.topic_id=:TOPIC"_s;
}

core::db::GridOrder goodsInSectionOrder()
{
    // The keys statement takes the same :TOPIC binding as goodsInSectionSql and renames `store_id`
    // to `id`, the grid's key column.
    return {.fields = {u"pos"_s},
            .keysSql = u"SELECT store_id AS id, pos FROM topic_store WHERE topic_id = :TOPIC"_s};
}

QHash<qint64, QString> goodsStatusCaptions(GoodsStatusWording wording)
{
    // The four base captions; each wording other than Grid replaces exactly one of them.
    QHash<qint64, QString> captions = {
        {0, u"На складе"_s}, {1, u"Отсутствует"_s}, {2, u"Ожидается"_s}, {3, u"Под заказ"_s}};
    // GiftList changes only status 1 and BulkChoice only status 0, so Grid returns the base
    // captions.
    if (wording == GoodsStatusWording::GiftList)
        captions[1] = u"Отсутсвует"_s;
    else if (wording == GoodsStatusWording::BulkChoice)
        captions[0] = u"Есть на складе"_s;
    return captions;
}

QList<GridColumn> goodsColumns()
{
    // Defaults to a visible text column; the UTF-16 literals are converted to QString here.
    auto column = [](const char16_t *field, const char16_t *title, int width, bool hidden = false,
                     GridColumn::Kind kind = GridColumn::Kind::Text) {
        GridColumn c;
        c.field = QString::fromUtf16(field);
        c.title = QString::fromUtf16(title);
        c.width = width;
        c.hidden = hidden;
        c.kind = kind;
        return c;
    };
    using K = GridColumn::Kind;
    QList<GridColumn> columns = {
        column(u"id", u"ID", 50, true),
        column(u"code", u"Артикул", 80),
        column(u"name", u"Наименование", 250),
        column(u"price", u"Цена", 80, false, K::Money),
        column(u"price_curr", u"Валюта", 60),
        column(u"disc_price", u"Распродажа|Цена", 80, true, K::Money),
        column(u"dprice_curr", u"Распродажа|Валюта", 50, true),
        column(u"prov_price", u"Поставщик|Цена", 80, true, K::Money),
        column(u"pprice_curr", u"Поставщик|Валюта", 50, true),
        column(u"prov_name", u"Поставщик|Имя", 120, true),
        column(u"status", u"Статус", 90, false, K::Lookup),
        column(u"how", u"Кол-во", 60),
        column(u"meas", u"Ед.Изм.", 50, true),
        column(u"in_xml", u"XML", 40, false, K::CheckBox),
        column(u"active", u"*", 24, false, K::CheckBox),
    };
    // Index 10 is the "status" column and index 14 is "active". Inserting or moving a column in
    // the list above shifts both, so these indices must be updated with it. The lookup uses the
    // default Grid wording.
    columns[10].lookup = goodsStatusCaptions();
    columns[14].hint = u"Отображение"_s;
    return columns;
}

core::db::CellColour goodsStatusColour(int status)
{
    // Only statuses 1 to 3 get a colour; 0 and any other value return a default CellColour.
    switch (status) {
    case 1:
        return {152, 0, 0};
    case 2:
        return {152, 152, 0};
    case 3:
        return {0, 152, 0};
    default:
        return {};
    }
}

CellStyle goodsRowStyle(int status, int kind, bool active, qint64 how)
{
    CellStyle style;
    // The status colour is set first, so the greying of an inactive goods below replaces it.
    style.foreground = goodsStatusColour(status);
    // Only kinds 1 and 2 get a background; any other kind keeps the default.
    if (kind == 1)
        style.background = QColor(244, 244, 231);
    else if (kind == 2)
        style.background = QColor(231, 244, 240);
    // For example, status 1, kind 2, inactive and how 0 give grey text on the (231, 244, 240)
    // tint, in italics.
    if (!active)
        style.foreground = QColor(190, 190, 190);
    if (how == 0)
        style.italic = true;
    return style;
}

CellStyle goodsRowStyleOf(const core::db::SqlGridModel &model, int row)
{
    // Reads `status`, `kind`, `active` and `how` by field name, all selected by goodsInSectionSql.
    // Any nonzero `active` counts as active.
    return goodsRowStyle(model.value(row, u"status"_s).toInt(), model.value(row, u"kind"_s).toInt(),
                         model.value(row, u"active"_s).toInt() != 0, model.value(row, u"how"_s).toLongLong());
}

} // namespace catalog
