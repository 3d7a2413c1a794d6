/*
 * Keeps the fixed, ordered list of table names the upload sends to the storefront, and turns it
 * into table definitions. uploadTableNames hands out the constant array as it stands. uploadTables
 * looks up each name in the same order and stops at the first name that has no shop table
 * definition, so a caller gets either the full list or an exception.
 */
#include "publishing/upload/UploadTables.h"

#include "core/shopdb/ShopTables.h"
#include "platform/Failure.h"

using namespace Qt::StringLiterals;

namespace publishing::upload {
namespace {

using L = QLatin1String;

// The storefront loads them in this order; the order is part of the packets.
constexpr L kNames[] = {
    L("adv_store"),         L("advert"),          L("category"),           L("client_field"),
    L("client_field_set"),  L("client_rules"),    L("condition"),          L("conf"),
    L("conf_store"),        L("conf_topic"),      L("conf_unit"),          L("currency"),
    L("delivery"),          L("delivery_cost"),   L("delivery_multiplex"), L("discount"),
    L("discount_order"),    L("filters"),         L("info"),               L("info_value"),
    L("manager"),           L("messenger"),       L("news"),               L("news_content"),
    L("param"),             L("param_value"),     L("partner_click"),      L("partner_main"),
    L("partner_payment"),   L("partner_block_site"), L("payment"),         L("payment_delivery"),
    L("provider"),          L("shop_values"),     L("store"),              L("store_add"),
    L("store_adv"),         L("store_comp"),      L("store_disc"),         L("store_gift"),
    L("store_hits"),        L("store_info"),      L("store_new"),          L("store_param"),
    L("text_block"),        L("topic"),           L("topic_adv"),          L("topic_filter"),
    L("topic_filter_area"), L("topic_store"),     L("vote_list"),          L("voting"),
};
// Pins the count at 52, so adding or dropping a name without updating this line stops the build.
static_assert(std::size(kNames) == 52);

} // namespace

std::span<const QLatin1String> uploadTableNames()
{
    // The span views the namespace-scope array, which lives for the whole program, so it can be
    // held after the call.
    return kNames;
}

std::vector<const core::db::TableDef *> uploadTables()
{
    std::vector<const core::db::TableDef *> tables;
    // There is exactly one push per name, so reserving the name count avoids any reallocation.
    tables.reserve(std::size(kNames));
    for (const QLatin1String &name : kNames) {
        const core::db::TableDef *def = core::db::findShopTable(QString(name));
        // A missing definition throws platform::Failure naming the table, and the partly filled
        // vector is discarded.
        if (!def)
            throw platform::Failure(u"Нет описания таблицы %1"_s.arg(name));
        tables.push_back(def);
    }
    return tables;
}

} // namespace publishing::upload
