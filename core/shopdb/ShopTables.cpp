// The shop database: every table, its columns in order, its key and its position
// counter. Creation, the check of existing tables, the snapshot variants and the
// record/XML mapping are all derived from these lists.
#include "core/shopdb/ShopTables.h"

namespace core::db {
namespace {

using K = ColumnKind;
using L = QLatin1String;

// values: the named counters of the shop.
constexpr ColumnDef k_values[] = {
    {L("key_name"), K::Text, 30, true},
    {L("key_value"), K::Integer},
};
constexpr L k_values_key[] = {L("key_name")};

// shop_values: the shop settings as text pairs.
constexpr ColumnDef k_shop_values[] = {
    {L("key_name"), K::Text, 30, true},
    {L("key_value"), K::Text, 255},
};
constexpr L k_shop_values_key[] = {L("key_name")};

// icons: the generated pictures: one row per picture file "Files\" + `code` + ".jpg" of the shop folder, with the settings it was formed with.
constexpr ColumnDef k_icons[] = {
    {L("code"), K::Text, 255, true},
    {L("name_table"), K::Text, 20},
    {L("elem_id"), K::Integer},
    {L("base_url"), K::Memo},
    {L("base_x"), K::Integer},
    {L("base_y"), K::Integer},
    {L("base_w"), K::Integer},
    {L("base_h"), K::Integer},
    {L("icon_x"), K::Integer},
    {L("icon_y"), K::Integer},
    {L("icon_w"), K::Integer},
    {L("icon_h"), K::Integer},
    {L("pos_center"), K::Boolean},
    {L("border_url"), K::Memo},
    {L("color_trans"), K::Integer},
    {L("color_back"), K::Integer},
    {L("border_width"), K::SmallInt},
};
constexpr L k_icons_key[] = {L("code")};

// topic: the catalogue tree: goods sections, text pages, links and the first and search pages, with their page settings. Tree table (`tindex` = id of the parent row, 0 at the top), node kind in `istype` instead of `isfolder`.
constexpr ColumnDef k_topic[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("tindex"), K::Integer},
    {L("tlevel"), K::Integer},
    {L("absindex"), K::Integer},
    {L("active"), K::Boolean},
    {L("istype"), K::SmallInt},
    {L("title"), K::Text, 255},
    {L("descr"), K::Text, 255},
    {L("link"), K::Text, 255},
    {L("div_before"), K::Boolean},
    {L("template_name"), K::Text, 50},
    {L("templates_goods"), K::Text, 50},
    {L("main_goods_col"), K::SmallInt},
    {L("new_goods_col"), K::SmallInt},
    {L("new_goods_how"), K::SmallInt},
    {L("hit_goods_col"), K::SmallInt},
    {L("hit_goods_how"), K::SmallInt},
    {L("step_goods"), K::SmallInt},
    {L("sub_sec_type"), K::SmallInt},
    {L("keywords"), K::Text, 255},
    {L("in_cat_left"), K::Boolean},
    {L("in_cat_center"), K::Boolean},
    {L("in_cat_menu"), K::Boolean},
    {L("in_cat_down"), K::Boolean},
    {L("link_title"), K::Text, 255},
    {L("full_descr"), K::Memo},
    {L("order_by_voice"), K::Boolean},
    {L("in_xml"), K::Boolean},
    {L("seo_psu"), K::Text, 70},
    {L("select_name"), K::Text, 255},
    {L("select_place_type"), K::SmallInt},
    {L("select_dir_name"), K::Text, 20},
    {L("cache_how_goods"), K::SmallInt},
};
constexpr L k_topic_key[] = {L("id")};

// topic_code: an outside code per section, used to match sections in the tab-separated import and export.
constexpr ColumnDef k_topic_code[] = {
    {L("topic_id"), K::Integer},
    {L("code"), K::Text, 255},
};
constexpr L k_topic_code_key[] = {L("topic_id")};

// store: the goods.
constexpr ColumnDef k_store[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("code"), K::Text, 255},
    {L("meas"), K::Text, 20},
    {L("name"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("price"), K::Decimal2},
    {L("part_proc"), K::Decimal2},
    {L("step_order"), K::Integer},
    {L("min_order"), K::Integer},
    {L("tax"), K::Decimal2},
    {L("disc_price"), K::Decimal2},
    {L("status"), K::SmallInt},
    {L("active"), K::Boolean},
    {L("apendix_type"), K::SmallInt},
    {L("how"), K::Integer},
    {L("xpos"), K::SmallInt},
    {L("ypos"), K::SmallInt},
    {L("w"), K::SmallInt},
    {L("h"), K::SmallInt},
    {L("kind"), K::SmallInt},
    {L("family"), K::Integer},
    {L("price_curr_id"), K::Integer},
    {L("dprice_curr_id"), K::Integer},
    {L("conf_id"), K::Integer},
    {L("seo_title"), K::Text, 255},
    {L("seo_descr"), K::Text, 255},
    {L("seo_keywords"), K::Text, 255},
    {L("seo_link"), K::Text, 255},
    {L("seo_alt"), K::Text, 255},
    {L("in_xml"), K::Boolean},
    {L("seo_psu"), K::Text, 70},
    {L("provider_id"), K::Integer},
    {L("prov_price"), K::Decimal2},
    {L("pprice_curr_id"), K::Integer},
};
constexpr L k_store_key[] = {L("id")};
// The goods card lists a goods' family and moves whole families: without this
// index each of those reads every goods row.
constexpr L k_store_family_columns[] = {L("family")};
// Saving a goods asks whether another goods holds its article code or its
// pseudo-code, letter case ignored (catalog/goods/ArticleCodes.h): in the
// case-insensitive collation these indexes find the few candidates instead
// of each save reading every goods row.
constexpr L k_store_code_columns[] = {L("code")};
constexpr L k_store_psu_columns[] = {L("seo_psu")};
constexpr IndexDef k_store_indexes[] = {{L("store_family"), k_store_family_columns},
                                        {L("store_code_nocase"), k_store_code_columns, L("NOCASE_RU")},
                                        {L("store_psu_nocase"), k_store_psu_columns, L("NOCASE_RU")}};

// store_apendix: the extended description of a goods: one XML document per goods.
constexpr ColumnDef k_store_apendix[] = {
    {L("id"), K::Integer},
    {L("xml_data"), K::Memo},
};
constexpr L k_store_apendix_key[] = {L("id")};

// topic_store: placement of goods in sections; a goods may stand in several sections.
constexpr ColumnDef k_topic_store[] = {
    {L("topic_id"), K::Integer},
    {L("store_id"), K::Integer},
    {L("pos"), K::Integer},
};
constexpr L k_topic_store_key[] = {L("topic_id"), L("store_id")};
// The goods page lists a section's placements in `pos` order: without this index
// SQLite sorts every placement of a large section before the first row shows.
constexpr L k_topic_store_pos_columns[] = {L("topic_id"), L("pos")};
// The code/name search and the removal of goods find a goods' placements: without
// this index each of those reads every placement of the shop.
constexpr L k_topic_store_goods_columns[] = {L("store_id")};
constexpr IndexDef k_topic_store_indexes[] = {{L("topic_store_topic_pos"), k_topic_store_pos_columns},
                                              {L("topic_store_goods"), k_topic_store_goods_columns}};

// discount: the discounts tree (quantity and buyer-category discounts). Tree table with `isfolder`.
constexpr ColumnDef k_discount[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("tindex"), K::Integer},
    {L("tlevel"), K::Integer},
    {L("absindex"), K::Integer},
    {L("descr"), K::Memo},
    {L("from_how"), K::Integer},
    {L("category_id"), K::Integer},
    {L("proc"), K::Decimal2},
    {L("suma"), K::Decimal2},
    {L("isfolder"), K::Boolean},
    {L("suma_curr_id"), K::Integer},
};
constexpr L k_discount_key[] = {L("id")};

// category: the buyer discount categories.
constexpr ColumnDef k_category[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("pos"), K::Integer},
};
constexpr L k_category_key[] = {L("id")};

// currency: the currencies and their rates to the base currency.
constexpr ColumnDef k_currency[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 20},
    {L("multiplex"), K::Decimal4},
    {L("division"), K::Boolean},
    {L("pos"), K::Integer},
};
constexpr L k_currency_key[] = {L("id")};

// store_disc: the discounts assigned to a goods.
constexpr ColumnDef k_store_disc[] = {
    {L("store_id"), K::Integer},
    {L("disc_id"), K::Integer},
};
constexpr L k_store_disc_key[] = {L("store_id"), L("disc_id")};

// info: the characteristics tree. Tree table with `isfolder`.
constexpr ColumnDef k_info[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("tindex"), K::Integer},
    {L("tlevel"), K::Integer},
    {L("absindex"), K::Integer},
    {L("name"), K::Text, 255},
    {L("key_name"), K::Text, 20},
    {L("in_main"), K::Boolean},
    {L("in_preview"), K::Boolean},
    {L("in_family"), K::Boolean},
    {L("isfolder"), K::Boolean},
    {L("descr"), K::Memo},
};
constexpr L k_info_key[] = {L("id")};

// info_value: the values of a characteristic.
constexpr ColumnDef k_info_value[] = {
    {L("info_id"), K::Integer},
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("pos"), K::Integer},
};
constexpr L k_info_value_key[] = {L("info_id"), L("id")};

// store_info: the characteristic values of a goods.
constexpr ColumnDef k_store_info[] = {
    {L("store_id"), K::Integer},
    {L("info_id"), K::Integer},
    {L("value_id"), K::Integer},
};
constexpr L k_store_info_key[] = {L("store_id"), L("info_id"), L("value_id")};

// param: the parameters tree (options the buyer chooses when ordering). Tree table with `isfolder`.
constexpr ColumnDef k_param[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("tindex"), K::Integer},
    {L("tlevel"), K::Integer},
    {L("absindex"), K::Integer},
    {L("name"), K::Text, 255},
    {L("dir_name"), K::Text, 20},
    {L("col_num"), K::SmallInt},
    {L("get_type"), K::SmallInt},
    {L("xpos"), K::SmallInt},
    {L("ypos"), K::SmallInt},
    {L("w"), K::SmallInt},
    {L("h"), K::SmallInt},
    {L("isfolder"), K::Boolean},
    {L("phis_type"), K::SmallInt},
};
constexpr L k_param_key[] = {L("id")};

// param_value: the values of a parameter with their default price modifiers.
constexpr ColumnDef k_param_value[] = {
    {L("param_id"), K::Integer},
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("proc"), K::Decimal2},
    {L("suma"), K::Decimal2},
    {L("tax"), K::Decimal2},
    {L("pos"), K::Integer},
    {L("suma_curr_id"), K::Integer},
};
constexpr L k_param_value_key[] = {L("param_id"), L("id")};

// store_add: personal values of a parameter value for one goods (override the defaults of `param_value`).
constexpr ColumnDef k_store_add[] = {
    {L("store_id"), K::Integer},
    {L("param_value_id"), K::Integer},
    {L("price"), K::Decimal2},
    {L("code"), K::Text, 255},
    {L("status"), K::SmallInt},
    {L("how"), K::Integer},
    {L("tax"), K::Decimal2},
    {L("price_curr_id"), K::Integer},
};
constexpr L k_store_add_key[] = {L("store_id"), L("param_value_id")};
// The personal values' codes share the goods' code space: the same look-up.
constexpr L k_store_add_code_columns[] = {L("code")};
constexpr IndexDef k_store_add_indexes[] = {{L("store_add_code_nocase"), k_store_add_code_columns, L("NOCASE_RU")}};

// store_param: the parameters assigned to a goods.
constexpr ColumnDef k_store_param[] = {
    {L("store_id"), K::Integer},
    {L("param_id"), K::Integer},
};
constexpr L k_store_param_key[] = {L("store_id"), L("param_id")};

// store_comp: the composition of a kit (goods of kind 2).
constexpr ColumnDef k_store_comp[] = {
    {L("base_store_id"), K::Integer},
    {L("inc_store_id"), K::Integer},
    {L("how"), K::Integer},
    {L("pos"), K::Integer},
};
constexpr L k_store_comp_key[] = {L("base_store_id"), L("inc_store_id")};
// Which kits hold a goods: the kit check climbs from component to kit, level by
// level; without this index every level scans the whole table.
constexpr L k_store_comp_inc_columns[] = {L("inc_store_id")};
constexpr IndexDef k_store_comp_indexes[] = {{L("store_comp_inc"), k_store_comp_inc_columns}};

// store_adv: advert groups shown on the page of a goods, with their placement.
constexpr ColumnDef k_store_adv[] = {
    {L("store_id"), K::Integer},
    {L("adv_id"), K::Integer},
    {L("new_name"), K::Text, 255},
    {L("place_code"), K::Text, 20},
    {L("dir_name"), K::Text, 20},
    {L("col_num"), K::SmallInt},
    {L("iscompare"), K::Boolean},
    {L("pos"), K::Integer},
};
constexpr L k_store_adv_key[] = {L("store_id"), L("adv_id")};

// filters: the site filter blocks, one per characteristic and placement.
constexpr ColumnDef k_filters[] = {
    {L("info_id"), K::Integer, 0, true},
    {L("id"), K::AutoInc, 0, true},
    {L("place_code"), K::Text, 20},
    {L("values_col"), K::SmallInt},
    {L("list_type"), K::SmallInt},
    {L("in_firstpage"), K::Boolean},
    {L("all_values"), K::Boolean},
    {L("pos"), K::Integer},
    {L("dir_name"), K::Text, 20},
    {L("one_more"), K::Boolean},
    {L("no_topic_filter"), K::Boolean},
    {L("all_goods_page"), K::Boolean},
    {L("name"), K::Text, 255},
};
constexpr L k_filters_key[] = {L("info_id"), L("id")};

// topic_filter: characteristic filters shown on a section page.
constexpr ColumnDef k_topic_filter[] = {
    {L("topic_id"), K::Integer, 0, true},
    {L("info_id"), K::Integer, 0, true},
    {L("values_col"), K::SmallInt},
    {L("list_type"), K::SmallInt},
};
constexpr L k_topic_filter_key[] = {L("topic_id"), L("info_id")};

// topic_filter_area: the sections whose goods the filters of a section cover.
constexpr ColumnDef k_topic_filter_area[] = {
    {L("topic_id"), K::Integer, 0, true},
    {L("area_topic_id"), K::Integer, 0, true},
};
constexpr L k_topic_filter_area_key[] = {L("topic_id"), L("area_topic_id")};

// text_block: the site text blocks. Tree table with `isfolder`.
constexpr ColumnDef k_text_block[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("tlevel"), K::Integer},
    {L("tindex"), K::Integer},
    {L("absindex"), K::Integer},
    {L("content"), K::Memo},
    {L("in_firstpage"), K::Boolean},
    {L("in_catalog"), K::Boolean},
    {L("in_preview"), K::Boolean},
    {L("in_techpage"), K::Boolean},
    {L("isfolder"), K::Boolean},
    {L("place_code"), K::Text, 20},
    {L("dir_name"), K::Text, 20},
};
constexpr L k_text_block_key[] = {L("id")};

// condition: the additional services a buyer can add to an order. Tree table with `isfolder`.
constexpr ColumnDef k_condition[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("tindex"), K::Integer},
    {L("tlevel"), K::Integer},
    {L("absindex"), K::Integer},
    {L("isfolder"), K::Boolean},
    {L("name"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("proc"), K::Decimal2},
    {L("suma"), K::Decimal2},
    {L("multiplex_how"), K::Decimal2},
    {L("multiplex_how_tax"), K::Decimal2},
    {L("suma_curr_id"), K::Integer},
};
constexpr L k_condition_key[] = {L("id")};

// payment: the payment methods. Tree table with `isfolder`.
constexpr ColumnDef k_payment[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("tindex"), K::Integer},
    {L("tlevel"), K::Integer},
    {L("absindex"), K::Integer},
    {L("isfolder"), K::Boolean},
    {L("curr_name"), K::Text, 20},
    {L("multiplex"), K::Decimal4},
    {L("division"), K::Boolean},
    {L("curr_prec"), K::SmallInt},
    {L("suma"), K::Decimal2},
    {L("online"), K::Boolean},
    {L("info_type"), K::Boolean},
    {L("pay_template"), K::Memo},
    {L("vat_value"), K::Decimal2},
};
constexpr L k_payment_key[] = {L("id")};

// payment_delivery: pairs of a payment method and a delivery variant that cannot be combined.
constexpr ColumnDef k_payment_delivery[] = {
    {L("payment_id"), K::Integer},
    {L("delivery_id"), K::Integer},
};
constexpr L k_payment_delivery_key[] = {L("payment_id"), L("delivery_id")};

// discount_order: the order-sum discounts.
constexpr ColumnDef k_discount_order[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("from_sum"), K::Decimal2},
    {L("proc"), K::Decimal2},
};
constexpr L k_discount_order_key[] = {L("id")};

// delivery: the delivery variants. Tree table with `isfolder`. A delivery's cost is made of four terms: 1 the fixed `suma`, 2 `proc` percent of the order sum, 3 a rate of `delivery_multiplex` times the order's total tariff units, 4 a sum of `delivery_cost` chosen by the order sum (the order arithmetic lives with the orders).
constexpr ColumnDef k_delivery[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("tindex"), K::Integer},
    {L("tlevel"), K::Integer},
    {L("absindex"), K::Integer},
    {L("isfolder"), K::Boolean},
    {L("name"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("proc"), K::Decimal2},
    {L("suma"), K::Decimal2},
    {L("free_from"), K::Decimal2},
    {L("suma_curr_id"), K::Integer},
};
constexpr L k_delivery_key[] = {L("id")};

// delivery_multiplex: term 3 of a delivery: rates by total tariff units of the order.
constexpr ColumnDef k_delivery_multiplex[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("delivery_id"), K::Integer},
    {L("tax_from"), K::Decimal2},
    {L("multiplex"), K::Decimal4},
};
constexpr L k_delivery_multiplex_key[] = {L("id")};

// delivery_cost: term 4 of a delivery: fixed sums by order sum.
constexpr ColumnDef k_delivery_cost[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("delivery_id"), K::Integer},
    {L("sum_from"), K::Decimal2},
    {L("cost"), K::Decimal2},
    {L("cost_curr_id"), K::Integer},
};
constexpr L k_delivery_cost_key[] = {L("id")};

// client_field: the customer registration fields of the site. Tree table with `isfolder`.
constexpr ColumnDef k_client_field[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("tindex"), K::Integer},
    {L("tlevel"), K::Integer},
    {L("absindex"), K::Integer},
    {L("isfolder"), K::Boolean},
    {L("name"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("need"), K::Boolean},
};
constexpr L k_client_field_key[] = {L("id")};

// client_field_set: the fixed set of values offered for a registration field.
constexpr ColumnDef k_client_field_set[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("client_field_id"), K::Integer},
    {L("set_value"), K::Text, 255},
    {L("pos"), K::Integer},
};
constexpr L k_client_field_set_key[] = {L("id")};

// manager: the shop managers, who log in to the order desk program.
constexpr ColumnDef k_manager[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 50},
    {L("login"), K::Text, 20},
    {L("pass"), K::Text, 20},
    {L("email_full"), K::Text, 75},
    {L("email_short"), K::Text, 75},
    {L("charset_full"), K::Text, 20},
    {L("charset_short"), K::Text, 20},
    {L("pos"), K::Integer},
};
constexpr L k_manager_key[] = {L("id")};

// messenger: the topics of the site feedback form and where each is mailed.
constexpr ColumnDef k_messenger[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("topic_name"), K::Text, 255},
    {L("email"), K::Text, 75},
    {L("charset"), K::Text, 20},
    {L("pos"), K::Integer},
};
constexpr L k_messenger_key[] = {L("id")};

// store_new: the new-goods showcase list.
constexpr ColumnDef k_store_new[] = {
    {L("store_id"), K::Integer},
    {L("pos"), K::Integer},
};
constexpr L k_store_new_key[] = {L("store_id")};

// store_gift: the gift goods with the order-sum range in which each is given.
constexpr ColumnDef k_store_gift[] = {
    {L("store_id"), K::Integer},
    {L("start_sum"), K::Decimal2},
    {L("end_sum"), K::Decimal2},
};
constexpr L k_store_gift_key[] = {L("store_id")};

// store_hits: the best-sellers showcase list.
constexpr ColumnDef k_store_hits[] = {
    {L("store_id"), K::Integer},
    {L("pos"), K::Integer},
};
constexpr L k_store_hits_key[] = {L("store_id")};

// advert: the advert groups tree. Tree table with `isfolder`.
constexpr ColumnDef k_advert[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("tindex"), K::Integer},
    {L("tlevel"), K::Integer},
    {L("absindex"), K::Integer},
    {L("isfolder"), K::Boolean},
};
constexpr L k_advert_key[] = {L("id")};

// adv_store: the goods of an advert group.
constexpr ColumnDef k_adv_store[] = {
    {L("adv_id"), K::Integer},
    {L("store_id"), K::Integer},
    {L("pos"), K::Integer},
};
constexpr L k_adv_store_key[] = {L("adv_id"), L("store_id")};

// topic_adv: advert groups placed on a section page.
constexpr ColumnDef k_topic_adv[] = {
    {L("topic_id"), K::Integer},
    {L("adv_id"), K::Integer},
    {L("new_name"), K::Text, 255},
    {L("place_code"), K::Text, 20},
    {L("place_type"), K::SmallInt},
    {L("dir_name"), K::Text, 20},
    {L("col_num"), K::SmallInt},
    {L("iscompare"), K::Boolean},
    {L("one_time"), K::Boolean},
    {L("pos"), K::Integer},
};
constexpr L k_topic_adv_key[] = {L("topic_id"), L("adv_id")};

// client: the local working copy of the storefront's customers, keyed by the storefront's ids.
constexpr ColumnDef k_client[] = {
    {L("id"), K::Integer},
    {L("do"), K::SmallInt},
    {L("login"), K::Text, 255},
    {L("pass"), K::Text, 32},
    {L("email"), K::Text, 75},
    {L("proc"), K::Decimal2},
    {L("suma"), K::Decimal2},
    {L("category_id"), K::Integer},
    {L("category_name"), K::Text, 255},
    {L("orders_suma"), K::Decimal2},
    {L("reg_date"), K::Date},
    {L("last_date"), K::Date},
    {L("rules_allow"), K::SmallInt},
};
constexpr L k_client_key[] = {L("id")};

// client_field_value: the registration field values of the cached customers.
constexpr ColumnDef k_client_field_value[] = {
    {L("client_id"), K::Integer},
    {L("id"), K::Integer},
    {L("name"), K::Text, 255},
    {L("value_text"), K::Memo},
    {L("isfolder"), K::SmallInt},
    {L("absindex"), K::Integer},
};
constexpr L k_client_field_value_key[] = {L("client_id"), L("id")};

// archive_basket: the basket lines of the placed orders.
constexpr ColumnDef k_archive_basket[] = {
    {L("id"), K::Integer},
    {L("order_id"), K::Integer},
    {L("store_id"), K::Integer},
    {L("code"), K::Text, 255},
    {L("meas"), K::Text, 20},
    {L("name"), K::Text, 255},
    {L("param_name"), K::Memo},
    {L("param_personal"), K::SmallInt},
    {L("param_value_id"), K::Integer},
    {L("price"), K::Decimal2},
    {L("new_price"), K::Decimal2},
    {L("status"), K::SmallInt},
    {L("how"), K::Integer},
    {L("part_proc"), K::Decimal2},
    {L("part_value"), K::Decimal2},
    {L("modify_code"), K::Text, 255},
    {L("prov_price"), K::Decimal2},
    {L("provider_id"), K::Integer},
    {L("tax"), K::Decimal2},
    {L("inside_disc"), K::Decimal2},
};
constexpr L k_archive_basket_key[] = {L("id"), L("order_id"), L("store_id")};
// The order file reads an order's lines, and the search and the reports find
// orders by their lines: without this index each of those reads every line.
constexpr L k_archive_basket_order_columns[] = {L("order_id")};
constexpr IndexDef k_archive_basket_indexes[] = {{L("archive_basket_order"), k_archive_basket_order_columns}};

// archive_order: the placed orders, mirrored from the storefront and keyed by the storefront's order ids.
constexpr ColumnDef k_archive_order[] = {
    {L("id"), K::Integer},
    {L("sid"), K::Text, 32},
    {L("code"), K::Text, 255},
    {L("client_id"), K::Integer},
    {L("manager_id"), K::Integer},
    {L("partner_id"), K::Integer},
    {L("status"), K::SmallInt},
    {L("status_was"), K::SmallInt},
    {L("disc_sum"), K::Decimal2},
    {L("cond_name"), K::Memo},
    {L("cond_cost"), K::Decimal2},
    {L("deliv_name"), K::Text, 255},
    {L("deliv_cost"), K::Decimal2},
    {L("payment_name"), K::Text, 255},
    {L("payment_cost"), K::Decimal2},
    {L("payment_curr"), K::Text, 20},
    {L("payment_id"), K::Integer},
    {L("itogo_sum"), K::Decimal2},
    {L("total_sum"), K::Decimal2},
    {L("get_payment"), K::SmallInt},
    {L("payment_was"), K::SmallInt},
    {L("date_time"), K::DateTime},
    {L("notice"), K::Memo},
    {L("partner_sum"), K::Decimal2},
    {L("partner_login"), K::Text, 100},
    {L("manager_name"), K::Text, 50},
    {L("deliv_id"), K::Integer},
    {L("cond_code"), K::Text, 255},
    {L("inside_note"), K::Memo},
    {L("send_note"), K::Memo},
    {L("send_email"), K::Boolean},
    {L("update_time"), K::DateTime},
};
constexpr L k_archive_order_key[] = {L("id")};
// Every start of Vendbase removes the orders older than the archive's term:
// without this index each start reads the whole archive to find none.
constexpr L k_archive_order_date_columns[] = {L("date_time")};
constexpr IndexDef k_archive_order_indexes[] = {{L("archive_order_date"), k_archive_order_date_columns}};

// archive_client_field: the customer field values stored with each placed order.
constexpr ColumnDef k_archive_client_field[] = {
    {L("order_id"), K::Integer},
    {L("field_id"), K::Integer},
    {L("name"), K::Text, 255},
    {L("tab_name"), K::Text, 255},
    {L("tlevel"), K::Integer},
    {L("absindex"), K::Integer},
    {L("isfolder"), K::Boolean},
    {L("value_text"), K::Memo},
};
constexpr L k_archive_client_field_key[] = {L("order_id"), L("field_id")};

// draft_basket: the basket lines of the drafts.
constexpr ColumnDef k_draft_basket[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("order_id"), K::Integer},
    {L("store_id"), K::Integer},
    {L("code"), K::Text, 255},
    {L("meas"), K::Text, 20},
    {L("name"), K::Text, 255},
    {L("param_name"), K::Memo},
    {L("param_personal"), K::SmallInt},
    {L("param_value_id"), K::Integer},
    {L("price"), K::Decimal2},
    {L("new_price"), K::Decimal2},
    {L("status"), K::SmallInt},
    {L("how"), K::Integer},
    {L("part_proc"), K::Decimal2},
    {L("part_value"), K::Decimal2},
    {L("modify_code"), K::Text, 255},
    {L("prov_price"), K::Decimal2},
    {L("provider_id"), K::Integer},
    {L("tax"), K::Decimal2},
    {L("inside_disc"), K::Decimal2},
};
constexpr L k_draft_basket_key[] = {L("id"), L("order_id"), L("store_id")};

// draft_order: orders edited locally (drafts), before they are sent to the storefront.
constexpr ColumnDef k_draft_order[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("folder"), K::SmallInt},
    {L("sid"), K::Text, 32},
    {L("code"), K::Text, 255},
    {L("order_id"), K::Integer},
    {L("client_id"), K::Integer},
    {L("client_email"), K::Text, 75},
    {L("manager_id"), K::Integer},
    {L("partner_id"), K::Integer},
    {L("status"), K::SmallInt},
    {L("disc_sum"), K::Decimal2},
    {L("cond_name"), K::Memo},
    {L("cond_cost"), K::Decimal2},
    {L("deliv_name"), K::Text, 255},
    {L("deliv_cost"), K::Decimal2},
    {L("payment_name"), K::Text, 255},
    {L("payment_cost"), K::Decimal2},
    {L("payment_curr"), K::Text, 20},
    {L("payment_id"), K::Integer},
    {L("itogo_sum"), K::Decimal2},
    {L("total_sum"), K::Decimal2},
    {L("get_payment"), K::SmallInt},
    {L("date_time"), K::DateTime},
    {L("notice"), K::Memo},
    {L("partner_sum"), K::Decimal2},
    {L("partner_login"), K::Text, 100},
    {L("manager_name"), K::Text, 50},
    {L("deliv_id"), K::Integer},
    {L("cond_code"), K::Text, 255},
    {L("inside_note"), K::Memo},
    {L("send_note"), K::Memo},
    {L("send_email"), K::Boolean},
    {L("error_ignore"), K::Boolean},
};
constexpr L k_draft_order_key[] = {L("id")};

// draft_client_field: the customer field values of the drafts.
constexpr ColumnDef k_draft_client_field[] = {
    {L("order_id"), K::Integer},
    {L("field_id"), K::Integer},
    {L("name"), K::Text, 255},
    {L("tab_name"), K::Text, 255},
    {L("tlevel"), K::Integer},
    {L("absindex"), K::Integer},
    {L("isfolder"), K::Boolean},
    {L("value_text"), K::Memo},
};
constexpr L k_draft_client_field_key[] = {L("order_id"), L("field_id")};

// news: the news blocks (news feeds). Tree table with `isfolder`.
constexpr ColumnDef k_news[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("tlevel"), K::Integer},
    {L("tindex"), K::Integer},
    {L("absindex"), K::Integer},
    {L("isfolder"), K::Boolean},
    {L("descr"), K::Memo},
    {L("place_code"), K::Text, 20},
    {L("top_how"), K::SmallInt},
    {L("subscribe"), K::Boolean},
    {L("rss"), K::Boolean},
    {L("ishidden"), K::Boolean},
    {L("for_buyer"), K::Boolean},
    {L("ishtml"), K::Boolean},
    {L("istype"), K::SmallInt},
    {L("isperiod"), K::SmallInt},
};
constexpr L k_news_key[] = {L("id")};

// news_content: the items of a news block.
constexpr ColumnDef k_news_content[] = {
    {L("news_id"), K::Integer},
    {L("id"), K::AutoInc, 0, true},
    {L("date_time"), K::DateTime},
    {L("name"), K::Text, 255},
    {L("attach"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("content"), K::Memo},
};
constexpr L k_news_content_key[] = {L("news_id"), L("id")};

// voting: the polls. Tree table with `isfolder`.
constexpr ColumnDef k_voting[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("tlevel"), K::Integer},
    {L("tindex"), K::Integer},
    {L("absindex"), K::Integer},
    {L("isfolder"), K::Boolean},
    {L("descr"), K::Memo},
    {L("place_code"), K::Text, 20},
    {L("start_date"), K::Date},
    {L("end_date"), K::Date},
};
constexpr L k_voting_key[] = {L("id")};

// vote_list: the answers of a poll.
constexpr ColumnDef k_vote_list[] = {
    {L("vote_id"), K::Integer},
    {L("id"), K::AutoInc, 0, true},
    {L("value_name"), K::Text, 255},
    {L("value_descr"), K::Memo},
    {L("value_type"), K::SmallInt},
    {L("value_group"), K::SmallInt},
    {L("pos"), K::Integer},
};
constexpr L k_vote_list_key[] = {L("vote_id"), L("id")};

// conf: the configurations tree (the goods configurator). Tree table with `isfolder`.
constexpr ColumnDef k_conf[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("tlevel"), K::Integer},
    {L("tindex"), K::Integer},
    {L("absindex"), K::Integer},
    {L("sort_type"), K::SmallInt},
    {L("isfolder"), K::Boolean},
};
constexpr L k_conf_key[] = {L("id")};

// conf_unit: the component slots of a configuration.
constexpr ColumnDef k_conf_unit[] = {
    {L("conf_id"), K::Integer},
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("pos"), K::Integer},
};
constexpr L k_conf_unit_key[] = {L("conf_id"), L("id")};

// conf_topic: sections whose goods fill a component slot (first kind of slot content).
constexpr ColumnDef k_conf_topic[] = {
    {L("conf_unit_id"), K::Integer},
    {L("topic_id"), K::Integer},
    {L("pos"), K::Integer},
};
constexpr L k_conf_topic_key[] = {L("conf_unit_id"), L("topic_id")};

// conf_store: single goods that fill a component slot (second kind of slot content).
constexpr ColumnDef k_conf_store[] = {
    {L("conf_unit_id"), K::Integer},
    {L("store_id"), K::Integer},
    {L("pos"), K::Integer},
};
constexpr L k_conf_store_key[] = {L("conf_unit_id"), L("store_id")};

// client_rules: the rules that give customers a discount or a discount category by the total sum of their orders.
constexpr ColumnDef k_client_rules[] = {
    {L("id"), K::AutoInc},
    {L("orders_sum"), K::Decimal2},
    {L("category_id"), K::Integer},
    {L("set_proc"), K::Decimal2},
    {L("set_suma"), K::Decimal2},
};
constexpr L k_client_rules_key[] = {L("id")};

// partner: the local working copy of the storefront's affiliate partners, keyed by the storefront's ids.
constexpr ColumnDef k_partner[] = {
    {L("id"), K::Integer},
    {L("do"), K::SmallInt},
    {L("login"), K::Text, 100},
    {L("pass"), K::Text, 32},
    {L("name"), K::Text, 255},
    {L("email"), K::Text, 75},
    {L("site"), K::Text, 255},
    {L("site_descr"), K::Memo},
    {L("town"), K::Text, 75},
    {L("phones"), K::Text, 255},
    {L("reg_date"), K::Date},
    {L("last_date"), K::Date},
    {L("mult_proc"), K::Decimal2},
    {L("mult_click"), K::Decimal2},
    {L("active"), K::SmallInt},
    {L("charset"), K::Text, 20},
    {L("account"), K::Decimal2},
    {L("status"), K::SmallInt},
    {L("work_regime"), K::SmallInt},
};
constexpr L k_partner_key[] = {L("id")};

// partner_main: the settings of the affiliate programme: one row.
constexpr ColumnDef k_partner_main[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("rules"), K::Blob},
    {L("cookie_days"), K::Integer},
    {L("pay_days"), K::Integer},
    {L("active"), K::Boolean},
    {L("no_active_days"), K::Integer},
    {L("save_account_years"), K::Integer},
    {L("stat_full_days"), K::Integer},
    {L("stat_days"), K::Integer},
    {L("stat_month"), K::Integer},
    {L("advert_items"), K::Blob},
    {L("pay_suma"), K::Decimal2},
    {L("pay_suma_curr_id"), K::Integer},
    {L("work_type"), K::SmallInt},
    {L("how_day_wait"), K::SmallInt},
};
constexpr L k_partner_main_key[] = {L("id")};

// partner_payment: the payout methods of the affiliate programme.
constexpr ColumnDef k_partner_payment[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("descr"), K::Memo},
    {L("multiplex"), K::Decimal4},
    {L("division"), K::Boolean},
    {L("pos"), K::Integer},
};
constexpr L k_partner_payment_key[] = {L("id")};

// partner_click: the prices paid for referred visitors, by conversion.
constexpr ColumnDef k_partner_click[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("click_to_buy"), K::Integer},
    {L("suma"), K::Decimal2},
    {L("suma_curr_id"), K::Integer},
};
constexpr L k_partner_click_key[] = {L("id")};

// partner_account: the account log of the partners, copied from the storefront.
constexpr ColumnDef k_partner_account[] = {
    {L("id"), K::Integer},
    {L("partner_id"), K::Integer},
    {L("date_time"), K::DateTime},
    {L("operate"), K::SmallInt},
    {L("suma"), K::Decimal2},
    {L("account"), K::Decimal2},
    {L("notice"), K::Blob},
    {L("login"), K::Text, 100},
    {L("name"), K::Text, 255},
};
constexpr L k_partner_account_key[] = {L("id")};

// partner_stat_common: common statistics of the affiliate programme per day, copied from the storefront.
constexpr ColumnDef k_partner_stat_common[] = {
    {L("isday"), K::Date},
    {L("part_total"), K::Integer},
    {L("part_reg"), K::Integer},
    {L("part_status0"), K::Integer},
    {L("part_status1"), K::Integer},
    {L("part_status2"), K::Integer},
    {L("part_status3"), K::Integer},
    {L("part_active"), K::Integer},
    {L("part_account_total"), K::Decimal2},
    {L("click_all"), K::Integer},
    {L("click_accept"), K::Integer},
    {L("orders_all"), K::Integer},
    {L("orders_part"), K::Integer},
    {L("orders_all_sum"), K::Decimal2},
    {L("orders_part_sum"), K::Decimal2},
    {L("account_oper0"), K::Integer},
    {L("account_oper1"), K::Integer},
    {L("account_oper2"), K::Integer},
    {L("account_oper0_sum"), K::Decimal2},
    {L("account_oper1_sum"), K::Decimal2},
    {L("account_oper2_sum"), K::Decimal2},
};
constexpr L k_partner_stat_common_key[] = {L("isday")};

// partner_stat_top: the ranking of the partners, copied from the storefront.
constexpr ColumnDef k_partner_stat_top[] = {
    {L("top"), K::Integer},
    {L("partner_id"), K::Integer},
    {L("login"), K::Text, 100},
    {L("name"), K::Text, 255},
    {L("orders_count"), K::Integer},
    {L("click_all"), K::Integer},
    {L("click_accept"), K::Integer},
    {L("click_to_accept"), K::Decimal2},
    {L("click_to_buy"), K::Decimal2},
};
constexpr L k_partner_stat_top_key[] = {L("top")};

// partner_stat: the click log of the partners, copied from the storefront.
constexpr ColumnDef k_partner_stat[] = {
    {L("partner_id"), K::Integer},
    {L("partner_login"), K::Text, 100},
    {L("date_time"), K::DateTime},
    {L("ip"), K::Text, 15},
    {L("from_page"), K::Text, 255},
    {L("click_accept"), K::SmallInt},
};

// partner_stat_days: visitors referred per partner and day, copied from the storefront.
constexpr ColumnDef k_partner_stat_days[] = {
    {L("partner_id"), K::Integer},
    {L("partner_login"), K::Text, 100},
    {L("isday"), K::Date},
    {L("click_all"), K::Integer},
    {L("click_accept"), K::Integer},
    {L("click_to_accept"), K::Decimal2},
};

// partner_stat_month: visitors referred per partner and month, copied from the storefront.
constexpr ColumnDef k_partner_stat_month[] = {
    {L("partner_id"), K::Integer},
    {L("partner_login"), K::Text, 100},
    {L("ismonth"), K::Date},
    {L("click_all"), K::Integer},
    {L("click_accept"), K::Integer},
    {L("click_to_accept"), K::Decimal2},
};

// store_comment: the local working copy of the visitors' goods reviews, keyed by the storefront's ids.
constexpr ColumnDef k_store_comment[] = {
    {L("id"), K::Integer},
    {L("do"), K::SmallInt},
    {L("store_id"), K::Integer},
    {L("date_time"), K::DateTime},
    {L("name"), K::Text, 50},
    {L("email"), K::Text, 75},
    {L("mess_text"), K::Memo},
    {L("set_voice"), K::SmallInt},
    {L("ip"), K::Text, 20},
};
constexpr L k_store_comment_key[] = {L("id")};

// comment_block: the local copy of the IP addresses blocked from writing reviews.
constexpr ColumnDef k_comment_block[] = {
    {L("ip"), K::Text, 20},
    {L("date_time"), K::DateTime},
};

// partner_block_site: the partner sites blocked from the programme.
constexpr ColumnDef k_partner_block_site[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("domen"), K::Text, 100},
    {L("date_time"), K::DateTime},
};
constexpr L k_partner_block_site_key[] = {L("id")};

// provider: the goods suppliers.
constexpr ColumnDef k_provider[] = {
    {L("id"), K::AutoInc, 0, true},
    {L("name"), K::Text, 255},
    {L("manager"), K::Text, 255},
    {L("email"), K::Text, 75},
    {L("phone"), K::Text, 255},
    {L("pos"), K::Integer},
};
constexpr L k_provider_key[] = {L("id")};

constexpr TableDef kTables[] = {
    {L("values"), k_values, k_values_key, L("")},
    {L("shop_values"), k_shop_values, k_shop_values_key, L("")},
    {L("icons"), k_icons, k_icons_key, L("")},
    {L("topic"), k_topic, k_topic_key, L("")},
    {L("topic_code"), k_topic_code, k_topic_code_key, L("")},
    {L("store"), k_store, k_store_key, L(""), k_store_indexes},
    {L("store_apendix"), k_store_apendix, k_store_apendix_key, L("")},
    {L("topic_store"), k_topic_store, k_topic_store_key, L("topic_store_pos"), k_topic_store_indexes},
    {L("discount"), k_discount, k_discount_key, L("")},
    {L("category"), k_category, k_category_key, L("category_pos")},
    {L("currency"), k_currency, k_currency_key, L("currency_pos")},
    {L("store_disc"), k_store_disc, k_store_disc_key, L("")},
    {L("info"), k_info, k_info_key, L("")},
    {L("info_value"), k_info_value, k_info_value_key, L("info_value_pos")},
    {L("store_info"), k_store_info, k_store_info_key, L("")},
    {L("param"), k_param, k_param_key, L("")},
    {L("param_value"), k_param_value, k_param_value_key, L("param_value_pos")},
    {L("store_add"), k_store_add, k_store_add_key, L(""), k_store_add_indexes},
    {L("store_param"), k_store_param, k_store_param_key, L("")},
    {L("store_comp"), k_store_comp, k_store_comp_key, L("store_comp_pos"), k_store_comp_indexes},
    {L("store_adv"), k_store_adv, k_store_adv_key, L("store_adv_pos")},
    {L("filters"), k_filters, k_filters_key, L("filter_pos")},
    {L("topic_filter"), k_topic_filter, k_topic_filter_key, L("")},
    {L("topic_filter_area"), k_topic_filter_area, k_topic_filter_area_key, L("")},
    {L("text_block"), k_text_block, k_text_block_key, L("")},
    {L("condition"), k_condition, k_condition_key, L("")},
    {L("payment"), k_payment, k_payment_key, L("")},
    {L("payment_delivery"), k_payment_delivery, k_payment_delivery_key, L("")},
    {L("discount_order"), k_discount_order, k_discount_order_key, L("")},
    {L("delivery"), k_delivery, k_delivery_key, L("")},
    {L("delivery_multiplex"), k_delivery_multiplex, k_delivery_multiplex_key, L("")},
    {L("delivery_cost"), k_delivery_cost, k_delivery_cost_key, L("")},
    {L("client_field"), k_client_field, k_client_field_key, L("")},
    {L("client_field_set"), k_client_field_set, k_client_field_set_key, L("client_field_set_pos")},
    {L("manager"), k_manager, k_manager_key, L("manager_pos")},
    {L("messenger"), k_messenger, k_messenger_key, L("messenger_pos")},
    {L("store_new"), k_store_new, k_store_new_key, L("store_new_pos")},
    {L("store_gift"), k_store_gift, k_store_gift_key, L("")},
    {L("store_hits"), k_store_hits, k_store_hits_key, L("store_hits_pos")},
    {L("advert"), k_advert, k_advert_key, L("")},
    {L("adv_store"), k_adv_store, k_adv_store_key, L("adv_store_pos")},
    {L("topic_adv"), k_topic_adv, k_topic_adv_key, L("topic_adv_pos")},
    {L("client"), k_client, k_client_key, L("")},
    {L("client_field_value"), k_client_field_value, k_client_field_value_key, L("")},
    {L("archive_basket"), k_archive_basket, k_archive_basket_key, L(""), k_archive_basket_indexes},
    {L("archive_order"), k_archive_order, k_archive_order_key, L(""), k_archive_order_indexes},
    {L("archive_client_field"), k_archive_client_field, k_archive_client_field_key, L("")},
    {L("draft_basket"), k_draft_basket, k_draft_basket_key, L("")},
    {L("draft_order"), k_draft_order, k_draft_order_key, L("")},
    {L("draft_client_field"), k_draft_client_field, k_draft_client_field_key, L("")},
    {L("news"), k_news, k_news_key, L("")},
    {L("news_content"), k_news_content, k_news_content_key, L("")},
    {L("voting"), k_voting, k_voting_key, L("")},
    {L("vote_list"), k_vote_list, k_vote_list_key, L("vote_list_pos")},
    {L("conf"), k_conf, k_conf_key, L("")},
    {L("conf_unit"), k_conf_unit, k_conf_unit_key, L("conf_unit_pos")},
    {L("conf_topic"), k_conf_topic, k_conf_topic_key, L("conf_topic_pos")},
    {L("conf_store"), k_conf_store, k_conf_store_key, L("conf_store_pos")},
    {L("client_rules"), k_client_rules, k_client_rules_key, L("")},
    {L("partner"), k_partner, k_partner_key, L("")},
    {L("partner_main"), k_partner_main, k_partner_main_key, L("")},
    {L("partner_payment"), k_partner_payment, k_partner_payment_key, L("partner_payment_pos")},
    {L("partner_click"), k_partner_click, k_partner_click_key, L("")},
    {L("partner_account"), k_partner_account, k_partner_account_key, L("")},
    {L("partner_stat_common"), k_partner_stat_common, k_partner_stat_common_key, L("")},
    {L("partner_stat_top"), k_partner_stat_top, k_partner_stat_top_key, L("")},
    {L("partner_stat"), k_partner_stat, {}, L("")},
    {L("partner_stat_days"), k_partner_stat_days, {}, L("")},
    {L("partner_stat_month"), k_partner_stat_month, {}, L("")},
    {L("store_comment"), k_store_comment, k_store_comment_key, L("")},
    {L("comment_block"), k_comment_block, {}, L("")},
    {L("partner_block_site"), k_partner_block_site, k_partner_block_site_key, L("")},
    {L("provider"), k_provider, k_provider_key, L("provider_pos")},
};

} // namespace

std::span<const TableDef> shopTables()
{
    return kTables;
}

const TableDef *findShopTable(QStringView name)
{
    for (const TableDef &t : shopTables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

} // namespace core::db
