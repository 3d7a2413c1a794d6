// The rows that a new shop database starts with: the counters, the settings, the
// first sections of the catalogue, the currencies and the affiliate settings.
#include "core/shopdb/ShopDatabase.h"

#include "Version.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace core::db {
namespace {

// Every counter the program takes; a counter is never created later, so one
// missing here could not be taken at all. "currency_pos" starts at 4 because
// `currency` starts with four rows.
DefaultRows valuesRows()
{
    static const char *const counters[] = {
        "topic_store_pos",       "info_value_pos",
        "param_value_pos",       "store_comp_pos",
        "store_adv_pos",         "store_apendix_small_num",
        "store_apendix_big_num", "store_apendix_large_num",
        "topic_img_num",         "descr_img_num",
        "client_field_set_pos",  "store_new_pos",
        "store_hits_pos",        "manager_pos",
        "topic_adv_pos",         "adv_store_pos",
        "category_pos",          "filter_pos",
        "vote_list_pos",         "currency_pos",
        "conf_unit_pos",         "conf_store_pos",
        "conf_topic_pos",        "partner_payment_pos",
        "messenger_pos",         "provider_pos",
    };
    // Column names are given once, and every row lists its values in this same order.
    DefaultRows rows;
    rows.columns = {u"key_name"_s, u"key_value"_s};
    for (const char *counter : counters) {
        const QString name = QLatin1String(counter);
        // Every counter except currency_pos starts as NULL, which nextCounter treats as 0, so its
        // first value is 1; currency_pos first yields 5, the position after the four currencies.
        rows.rows.append({name, name == u"currency_pos"_s ? QVariant(4) : QVariant()});
    }
    return rows;
}

DefaultRows shopValuesRows()
{
    // The minimum order sum is written the way the user's locale writes numbers.
    const QString minSum = QLocale().toString(0.0, 'f', 2);
    // main_version starts as the version text of the build that created the database.
    const QString version = QLatin1String(vb::kVersionText);
    // A null QVariant stores NULL as the setting's value.
    const QVariant empty;
    const QList<std::pair<const char *, QVariant>> settings = {
        {"index_disc_col", u"2"_s},
        {"index_disc_how", u"6"_s},
        {"index_new_col", u"1"_s},
        {"index_new_how", u"4"_s},
        {"index_hit_col", u"1"_s},
        {"index_hit_how", u"2"_s},
        {"index_gift_col", u"2"_s},
        {"index_cat_col", u"2"_s},
        {"index_cat_root", u"0"_s},
        {"index_how_news", empty},
        {"index_how_voting", u"2"_s},
        {"main_base_curr", u"грн"_s},
        {"main_prec", u"2"_s},
        {"main_sec_level", u"2"_s},
        {"main_sub_sec_col", u"2"_s},
        {"main_down_level", u"2"_s},
        {"main_fmt_date_time", u"d-m-Y H:i"_s},
        {"main_fmt_date", u"d-m-Y"_s},
        {"main_fmt_time", u"H:i"_s},
        {"main_update_time", empty},
        {"main_basket_clear", u"False"_s},
        {"main_version", version},
        {"main_descr_info", u"True"_s},
        {"main_how_advert", empty},
        {"main_how_filter", empty},
        {"main_how_text", empty},
        {"main_email_req", u"False"_s},
        {"main_goods_name", u"45"_s},
        {"main_goods_descr", u"200"_s},
        {"main_no_spam", u"True"_s},
        {"main_no_spam_client", u"False"_s},
        {"main_disc_type", u"True"_s},
        {"order_min_sum", minSum},
        {"order_send_to_admin", u"True"_s},
        {"order_set_num", u"True"_s},
        {"order_code_templ", u"KORVEX-{NUM}/SHOP"_s},
        {"order_num_value", u"1"_s},
        {"attr_admin_email", u"admin@example.com"_s},
        {"attr_base_url", u"http://www.example.com/shop/"_s},
        {"attr_admin_charset", u"Windows-1251"_s},
        {"attr_shop_name", empty},
        {"attr_shop_descr", empty},
        {"attr_shop_logo", u"./images/logo.gif"_s},
        {"attr_shop_url", u"http://www.example.com/"_s},
        {"attr_shop_email", empty},
        {"attr_shop_org", empty},
        {"attr_shop_phone", empty},
        {"attr_shop_icq", empty},
        {"dir_find_page_id", u"10"_s},
        {"dir_get_param", u"False"_s},
        {"goods_comp_col", u"1"_s},
        {"goods_comp_name_lim", u"50"_s},
        {"goods_hit_col", u"1"_s},
        {"goods_hit_how", u"1"_s},
        {"goods_sec_col", u"2"_s},
        {"goods_cross_col", u"3"_s},
        {"goods_comm_allow", u"True"_s},
        {"cron_archiv_order", u"365"_s},
        {"cron_common_stat", u"180"_s},
        {"cron_buyer", u"365"_s},
    };
    DefaultRows rows;
    rows.columns = {u"key_name"_s, u"key_value"_s};
    // Rows are inserted in the list's order, each key converted from its Latin-1 literal.
    for (const auto &[key, value] : settings)
        rows.rows.append({QString(QLatin1String(key)), value});
    return rows;
}

// The first sections: the catalogue with two sections, the information pages with
// two pages and two links, the first page and the search page (id 10, which the
// setting "dir_find_page_id" names). The ids are given explicitly, so the parents
// 1 and 4 are right whatever the table's id sequence says.
DefaultRows topicRows()
{
    DefaultRows rows;
    rows.columns = {u"id"_s,
                    u"name"_s,
                    u"tindex"_s,
                    u"tlevel"_s,
                    u"absindex"_s,
                    u"istype"_s,
                    u"active"_s,
                    u"in_cat_left"_s,
                    u"in_cat_center"_s,
                    u"in_cat_menu"_s,
                    u"in_cat_down"_s,
                    u"in_xml"_s,
                    u"template_name"_s,
                    u"templates_goods"_s,
                    u"div_before"_s,
                    u"main_goods_col"_s,
                    u"new_goods_col"_s,
                    u"hit_goods_col"_s,
                    u"hit_goods_how"_s,
                    u"step_goods"_s};
    // One row's varying values; the remaining columns take the same constants for every row.
    struct Section
    {
        int id;
        QString name;
        int tindex, tlevel, absindex, istype;
        bool shown; // active and the four menu flags
        bool inXml; // false: left empty
    };
    // tindex is the parent's id (sections 2 and 3 under 1, entries 5 to 8 under 4), tlevel is 1
    // for those children, and absindex runs 0 to 9 for the overall order. Only the search page (id
    // 10) has shown false, so all five of its flags are 0.
    const Section sections[] = {
        {1, u"Каталог товаров"_s, 0, 0, 0, 0, true, true},
        {2, u"Раздел 1"_s, 1, 1, 1, 0, true, true},
        {3, u"Раздел 2"_s, 1, 1, 2, 0, true, true},
        {4, u"Информация"_s, 0, 0, 3, 1, true, false},
        {5, u"Инфо 1"_s, 4, 1, 4, 1, true, false},
        {6, u"Инфо 2"_s, 4, 1, 5, 1, true, false},
        {7, u"Ссылка 1"_s, 4, 1, 6, 2, true, false},
        {8, u"Ссылка 2"_s, 4, 1, 7, 2, true, false},
        {9, u"Первая страница"_s, 0, 0, 8, 3, true, false},
        {10, u"Страница поиска"_s, 0, 0, 9, 0, false, false},
    };
    for (const Section &s : sections) {
        const int shown = s.shown ? 1 : 0;
        // These values must follow rows.columns exactly; the last eight are constants: template
        // "main.htm", goods template "dir", div_before 0, four goods columns of 1 and a goods step
        // of 10.
        rows.rows.append({s.id,
                          s.name,
                          s.tindex,
                          s.tlevel,
                          s.absindex,
                          s.istype,
                          shown,
                          shown,
                          shown,
                          shown,
                          shown,
                          s.inXml ? QVariant(1) : QVariant(),
                          u"main.htm"_s,
                          u"dir"_s,
                          0,
                          1,
                          1,
                          1,
                          1,
                          10});
    }
    return rows;
}

DefaultRows currencyRows()
{
    DefaultRows rows;
    rows.columns = {u"id"_s, u"name"_s, u"multiplex"_s, u"division"_s, u"pos"_s};
    // The ids and positions 1 to 4 are explicit, matching currency_pos starting at 4.
    rows.rows = {
        {1, u"UAH"_s, 1.0, 0, 1},
        {2, u"RUB"_s, 5.0, 1, 2},
        {3, u"USD"_s, 5.0, 0, 3},
        {4, u"EUR"_s, 6.0, 0, 4},
    };
    return rows;
}

DefaultRows partnerMainRows()
{
    DefaultRows rows;
    rows.columns = {u"id"_s,
                    u"cookie_days"_s,
                    u"pay_days"_s,
                    u"active"_s,
                    u"no_active_days"_s,
                    u"save_account_years"_s,
                    u"stat_full_days"_s,
                    u"stat_days"_s,
                    u"stat_month"_s,
                    u"pay_suma"_s,
                    u"how_day_wait"_s};
    // A single settings row with id 1, starting with active set to 0.
    rows.rows = {{1, 30, 15, 0, 180, 3, 2, 60, 36, 100.0, 5}};
    return rows;
}

} // namespace

// Matches the exact table name; any other table gets empty DefaultRows, which insertDefaultRows
// skips without writing.
DefaultRows defaultRows(const TableDef &table)
{
    if (table.name == "values"_L1)
        return valuesRows();
    if (table.name == "shop_values"_L1)
        return shopValuesRows();
    if (table.name == "topic"_L1)
        return topicRows();
    if (table.name == "currency"_L1)
        return currencyRows();
    if (table.name == "partner_main"_L1)
        return partnerMainRows();
    return {};
}

} // namespace core::db
