/*
 * Fills the catalogue's feature tables for the sample shop: characteristics, parameters with
 * per-goods values, customer categories with discounts, one configuration and advert lists. Each
 * filler first deletes every row of its tables, then inserts fixed rows. Goods are found by
 * article through goodsId, which numbers sampleGoods from 1 in list order and throws on an unknown
 * article. Amounts pass through core::Money into storage form at scale 2. Position counters in the
 * "values" table are set to the last pos written.
 */
#include "sample/SampleFeatures.h"

#include "core/base/Money.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"
#include "sample/SampleCatalogue.h"

#include <QHash>
#include <QVariantList>

using namespace Qt::StringLiterals;

namespace sample {

namespace db = core::db;

namespace {

// The goods id of an article of the sample catalogue (goods are numbered in
// their listed order).
int goodsId(const QString &code)
{
    // A linear scan counting from 1: the third listed goods gets id 3. The ids therefore follow
    // the list order, not any stored column.
    int id = 0;
    for (const SampleGoods &g : sampleGoods()) {
        ++id;
        if (g.code == code)
            return id;
    }
    // An article missing from the catalogue throws, which ends the whole fill.
    throw platform::Failure(u"В образце магазина нет товара "_s + code);
}

QVariant stored(const char *money, int scale)
{
    // Text that cannot be parsed falls back to a default-constructed Money through value_or, and
    // is then converted to storage form at the given scale.
    return core::Money::parseXml(QString::fromLatin1(money)).value_or(core::Money()).toStorage(scale);
}

void setCounter(const QSqlDatabase &db, const QString &name, int value)
{
    db::runSql(db, u"UPDATE \"values\" SET key_value = ? WHERE key_name = ?"_s, {value, name});
}

void run(const QSqlDatabase &db, const QString &sql, const QList<QVariantList> &rows)
{
    // Runs the same statement once per bind list, in order.
    for (const QVariantList &row : rows)
        db::runSql(db, sql, row);
}

void fillCharacteristics(const QSqlDatabase &db)
{
    // Link rows go first, then values, then the characteristics they belong to.
    for (const QString &table : {u"store_info"_s, u"info_value"_s, u"info"_s})
        db::runSql(db, u"DELETE FROM "_s + table);
    // A folder with two characteristics of the teas, and the volume of the china.
    run(db,
        u"INSERT INTO info (id, tindex, tlevel, absindex, name, key_name, in_main, in_preview, in_family, "
        "isfolder, descr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, '')"_s,
        {{1, 0, 0, 0, u"Чай"_s, QString(), 0, 0, 1},
         {2, 1, 1, 1, u"Страна происхождения"_s, u"main"_s, 1, 1, 0},
         {3, 1, 1, 2, u"Вкус"_s, u"short"_s, 1, 0, 0},
         {4, 0, 0, 3, u"Объём"_s, u"main"_s, 1, 1, 0}});
    // Each id equals its position in the array plus one; the lookup below depends on this.
    struct Value
    {
        int id, infoId;
        QString name;
    };
    const Value values[] = {
        {1, 2, u"Япония"_s},      {2, 2, u"Китай"_s},   {3, 2, u"Индия"_s},       {4, 2, u"Шри-Ланка"_s},
        {5, 2, u"Россия"_s},      {6, 3, u"травянистый"_s}, {7, 3, u"цветочный"_s}, {8, 3, u"солодовый"_s},
        {9, 3, u"ореховый"_s},    {10, 4, u"200 мл"_s}, {11, 4, u"250 мл"_s},     {12, 4, u"600 мл"_s},
    };
    int pos = 0;
    // pos rises with each insert and ends at 12, which the counter then records.
    for (const Value &v : values)
        db::runSql(db, u"INSERT INTO info_value (info_id, id, name, pos) VALUES (?, ?, ?, ?)"_s,
                   {v.infoId, v.id, v.name, ++pos});
    setCounter(db, u"info_value_pos"_s, pos);
    // The jasmine tea has two tastes: one characteristic, two values.
    const std::pair<const char16_t *, QList<int>> held[] = {
        {u"CH-101", {1, 6}}, {u"CH-102", {2, 9}}, {u"CH-103", {2, 7, 6}}, {u"CH-201", {3, 8}},
        {u"CH-202", {4, 7}}, {u"CH-203", {3, 7}}, {u"TR-301", {5, 6}},    {u"TR-302", {5, 6}},
        {u"PS-501", {11}},   {u"PS-502", {12}},   {u"PS-503", {10}},
    };
    for (const auto &[code, valueIds] : held) {
        for (const int value : valueIds) {
            // Indexing by value - 1 needs ids 1 to 12 in array order. CH-103's {2, 7, 6} gives
            // Китай under info 2, then цветочный and травянистый under info 3.
            const Value &v = values[value - 1];
            db::runSql(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (?, ?, ?)"_s,
                       {goodsId(QString::fromUtf16(code)), v.infoId, v.id});
        }
    }
}

void fillParameters(const QSqlDatabase &db)
{
    // Per-goods values and links are deleted before the parameter values and the parameters they
    // refer to.
    for (const QString &table : {u"store_add"_s, u"store_param"_s, u"param_value"_s, u"param"_s})
        db::runSql(db, u"DELETE FROM "_s + table);
    // "Фасовка": each packing is an article of its own; "Помол" changes the price.
    run(db,
        u"INSERT INTO param (id, tindex, tlevel, absindex, name, dir_name, col_num, get_type, xpos, ypos, w, h, "
        "isfolder, phis_type) VALUES (?, 0, 0, ?, ?, 'standard', 1, 0, 0, 0, 0, 0, 0, ?)"_s,
        {{1, 0, u"Фасовка"_s, 0}, {2, 1, u"Помол"_s, 1}});
    // Values 1 to 3 belong to packing (param 1) and 4 to 6 to grinding (param 2). Only the two
    // ground variants carry a suma of 30.
    run(db,
        u"INSERT INTO param_value (param_id, id, name, descr, proc, suma, tax, pos, suma_curr_id) "
        "VALUES (?, ?, ?, '', 0, ?, 0, ?, 1)"_s,
        {{1, 1, u"100 г"_s, stored("0", 2), 1},
         {1, 2, u"250 г"_s, stored("0", 2), 2},
         {1, 3, u"500 г"_s, stored("0", 2), 3},
         {2, 4, u"В зёрнах"_s, stored("0", 2), 4},
         {2, 5, u"Молотый для турки"_s, stored("30", 2), 5},
         {2, 6, u"Молотый для эспрессо"_s, stored("30", 2), 6}});
    // The counter is 6, the last param_value pos.
    setCounter(db, u"param_value_pos"_s, 6);
    const int assam = goodsId(u"CH-201"_s);
    const int brazil = goodsId(u"KF-401"_s);
    // Packing is attached to two teas and grinding to two coffees, so only these four goods offer
    // the parameters.
    run(db, u"INSERT INTO store_param (store_id, param_id) VALUES (?, ?)"_s,
        {{assam, 1}, {goodsId(u"CH-202"_s), 1}, {brazil, 2}, {goodsId(u"KF-402"_s), 2}});
    // Personal values: the Assam's packings with their own prices, articles and
    // stock; a dearer grinding of the Brazil.
    run(db,
        u"INSERT INTO store_add (store_id, param_value_id, price, code, status, how, tax, price_curr_id) "
        "VALUES (?, ?, ?, ?, ?, ?, 0, 1)"_s,
        {{assam, 1, stored("450", 2), u"CH-201-100"_s, 0, 40},
         {assam, 2, stored("990", 2), u"CH-201-250"_s, 0, 15},
         {assam, 3, stored("1790", 2), u"CH-201-500"_s, 2, 0},
         {brazil, 5, stored("50", 2), QString(), 0, 0}});
}

void fillDiscounts(const QSqlDatabase &db)
{
    for (const QString &table : {u"store_disc"_s, u"discount"_s, u"category"_s})
        db::runSql(db, u"DELETE FROM "_s + table);
    // Category ids 1 and 2 are referred to by discounts 2 and 3 below.
    run(db, u"INSERT INTO category (id, name, pos) VALUES (?, ?, ?)"_s,
        {{1, u"Постоянные покупатели"_s, 1}, {2, u"Оптовые покупатели"_s, 2}});
    setCounter(db, u"category_pos"_s, 2);
    // Discount 1 is a folder holding 2 and 3 (tindex 1, tlevel 1). Discount 3 has from_how 10 and
    // category 2; discount 2 has category 1 and no from_how.
    run(db,
        u"INSERT INTO discount (id, name, tindex, tlevel, absindex, descr, from_how, category_id, proc, suma, "
        "isfolder, suma_curr_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 1)"_s,
        {{1, u"Скидки на чай"_s, 0, 0, 0, QString(), 0, 0, stored("0", 2), 1},
         {2, u"Постоянным покупателям 5%"_s, 1, 1, 1, u"Для покупателей категории «Постоянные покупатели»."_s, 0,
          1, stored("5", 2), 0},
         {3, u"От 10 упаковок 10%"_s, 1, 1, 2, u"Оптовым покупателям при заказе от 10 упаковок."_s, 10, 2,
          stored("10", 2), 0}});
    // Each of the five teas gets two link rows, one to discount 2 and one to discount 3, ten rows
    // in all; the folder is never linked.
    for (const char16_t *code : {u"CH-101", u"CH-102", u"CH-103", u"CH-201", u"CH-202"}) {
        const int id = goodsId(QString::fromUtf16(code));
        run(db, u"INSERT INTO store_disc (store_id, disc_id) VALUES (?, ?)"_s, {{id, 2}, {id, 3}});
    }
}

void fillConfiguration(const QSqlDatabase &db)
{
    for (const QString &table : {u"conf_store"_s, u"conf_topic"_s, u"conf_unit"_s, u"conf"_s})
        db::runSql(db, u"DELETE FROM "_s + table);
    db::runSql(db,
               u"INSERT INTO conf (id, name, descr, tlevel, tindex, absindex, sort_type, isfolder) "
               "VALUES (1, 'Чайная церемония на выбор', 'Соберите свой набор: чай и посуду.', 0, 0, 0, 0, 0)"_s);
    // Both units belong to configuration 1: unit 1 draws on sections 3 and 4, and unit 2 on two
    // listed goods.
    run(db, u"INSERT INTO conf_unit (conf_id, id, name, descr, pos) VALUES (1, ?, ?, ?, ?)"_s,
        {{1, u"Чай"_s, u"Любой зелёный или чёрный чай."_s, 1}, {2, u"Посуда"_s, u"Чайник или чашка."_s, 2}});
    setCounter(db, u"conf_unit_pos"_s, 2);
    run(db, u"INSERT INTO conf_topic (conf_unit_id, topic_id, pos) VALUES (1, ?, ?)"_s, {{3, 1}, {4, 2}});
    setCounter(db, u"conf_topic_pos"_s, 2);
    run(db, u"INSERT INTO conf_store (conf_unit_id, store_id, pos) VALUES (2, ?, ?)"_s,
        {{goodsId(u"PS-502"_s), 1}, {goodsId(u"PS-501"_s), 2}});
    setCounter(db, u"conf_store_pos"_s, 2);
    // The gift set is offered with it.
    db::runSql(db, u"UPDATE store SET conf_id = 1 WHERE id = ?"_s, {goodsId(u"NB-601"_s)});
}

void fillAdverts(const QSqlDatabase &db)
{
    for (const QString &table : {u"store_adv"_s, u"topic_adv"_s, u"adv_store"_s, u"advert"_s})
        db::runSql(db, u"DELETE FROM "_s + table);
    // Two advert lists with ids 1 and 2; the rows below refer to them by these ids.
    run(db,
        u"INSERT INTO advert (id, name, descr, tindex, tlevel, absindex, isfolder) VALUES (?, ?, '', 0, 0, ?, 0)"_s,
        {{1, u"С чаем покупают"_s, 0}, {2, u"Новинки сезона"_s, 1}});
    // The adv_store positions run 1 to 4 across both lists, hence a counter of 4.
    run(db, u"INSERT INTO adv_store (adv_id, store_id, pos) VALUES (?, ?, ?)"_s,
        {{1, goodsId(u"PS-502"_s), 1}, {1, goodsId(u"PS-501"_s), 2}, {2, goodsId(u"CH-102"_s), 3},
         {2, goodsId(u"KF-402"_s), 4}});
    setCounter(db, u"adv_store_pos"_s, 4);
    // Section 2 shows list 2 on the right under its own title.
    db::runSql(db,
               u"INSERT INTO topic_adv (topic_id, adv_id, new_name, place_code, place_type, dir_name, col_num, "
               "iscompare, one_time, pos) VALUES (2, 2, 'Новинки', 'right', 0, 'standard', 1, 0, 0, 1)"_s);
    setCounter(db, u"topic_adv_pos"_s, 1);
    // Goods CH-101 shows list 1 below its description, in two columns.
    db::runSql(db,
               u"INSERT INTO store_adv (store_id, adv_id, new_name, place_code, dir_name, col_num, iscompare, pos) "
               "VALUES (?, 1, 'С этим чаем берут', 'center_bottom', 'standard', 2, 0, 1)"_s,
               {goodsId(u"CH-101"_s)});
    setCounter(db, u"store_adv_pos"_s, 1);
}

} // namespace

void fillCatalogueFeatures(const QSqlDatabase &db)
{
    // The fillers are independent: each clears only its own tables and resolves goods through
    // goodsId, so no one needs another's rows.
    fillCharacteristics(db);
    fillParameters(db);
    fillDiscounts(db);
    fillConfiguration(db);
    fillAdverts(db);
}

} // namespace sample
