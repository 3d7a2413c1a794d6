/*
 * Keeps the fixed table of shop settings, which are stored as key and text pairs in `shop_values`,
 * and reads and writes them. Each setting also has helpers that turn its stored text into what the
 * editor shows and back. readShopOptions keeps only the keys the table knows. writeShopOptions
 * first validates, checking only the minimum order sum, and then upserts each known key found in
 * the map, all inside one transaction. The shown and stored helpers come in pairs for each option
 * kind: Check, Precision, Spin and Money.
 */
#include "core/shopdb/ShopOptions.h"

#include "core/base/Money.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace core {

namespace {

using K = OptionKind;

// Each entry gives the key, kind, minimum, maximum and default text. When the minimum equals the
// maximum, as with index_cat_root (0, 0), spinShown applies no bounds at all.
std::vector<ShopOptionDef> makeTable()
{
    return {
        {u"main_base_curr"_s, K::Edit, 0, 0, u"грн"_s},
        {u"main_prec"_s, K::Precision, 0, 0, u"2"_s},
        {u"main_sec_level"_s, K::Spin, 1, 100, u"2"_s},
        {u"main_sub_sec_col"_s, K::Spin, 0, 10000, u"2"_s},
        {u"main_down_level"_s, K::Spin, 1, 100, u"2"_s},
        {u"main_fmt_date_time"_s, K::Edit, 0, 0, u"d-m-Y H:i"_s},
        {u"main_fmt_date"_s, K::Edit, 0, 0, u"d-m-Y"_s},
        {u"main_fmt_time"_s, K::Edit, 0, 0, u"H:i"_s},
        {u"main_basket_clear"_s, K::Check, 0, 0, u"False"_s},
        {u"main_goods_name"_s, K::Spin, 0, 10000, u"45"_s},
        {u"main_goods_descr"_s, K::Spin, 0, 10000, u"200"_s},
        {u"main_no_spam"_s, K::Check, 0, 0, u"True"_s},
        {u"main_no_spam_client"_s, K::Check, 0, 0, u"False"_s},
        {u"index_cat_col"_s, K::Spin, 1, 100, u"2"_s},
        {u"index_cat_root"_s, K::Spin, 0, 0, u"0"_s},
        {u"order_min_sum"_s, K::Money, 0, 0, u"0"_s},
        {u"order_send_to_admin"_s, K::Check, 0, 0, u"True"_s},
        {u"order_set_num"_s, K::Check, 0, 0, u"True"_s},
        {u"order_code_templ"_s, K::Edit, 0, 0, u"KORVEX-{NUM}/SHOP"_s},
        {u"order_num_value"_s, K::Spin, 1, 1000000000, u"1"_s},
        {u"attr_admin_email"_s, K::Edit, 0, 0, u"admin@example.com"_s},
        {u"attr_base_url"_s, K::Edit, 0, 0, u"http://www.example.com/shop/"_s},
        {u"attr_admin_charset"_s, K::Edit, 0, 0, u"Windows-1251"_s},
        {u"attr_shop_name"_s, K::Edit, 0, 0, {}},
        {u"attr_shop_descr"_s, K::Edit, 0, 0, {}},
        {u"attr_shop_logo"_s, K::Edit, 0, 0, u"./images/logo.gif"_s},
        {u"attr_shop_url"_s, K::Edit, 0, 0, u"http://www.example.com/"_s},
        {u"attr_shop_email"_s, K::Edit, 0, 0, {}},
        {u"attr_shop_org"_s, K::Edit, 0, 0, {}},
        {u"attr_shop_phone"_s, K::Edit, 0, 0, {}},
        {u"attr_shop_icq"_s, K::Edit, 0, 0, {}},
        {u"cron_archiv_order"_s, K::Spin, 1, 10000, u"365"_s},
        {u"cron_common_stat"_s, K::Spin, 1, 1000, u"180"_s},
        {u"cron_buyer"_s, K::Spin, 1, 10000, u"365"_s},
        {u"dir_find_page_id"_s, K::Section, 0, 0, u"10"_s},
        {u"dir_get_param"_s, K::Check, 0, 0, u"False"_s},
        {u"main_descr_info"_s, K::Check, 0, 0, u"True"_s},
        {u"goods_comp_col"_s, K::Spin, 0, 10000, u"1"_s},
        {u"goods_comp_name_lim"_s, K::Spin, 0, 10000, u"50"_s},
        {u"goods_hit_col"_s, K::Spin, 0, 10000, u"1"_s},
        {u"goods_hit_how"_s, K::Spin, 0, 10000, u"1"_s},
        {u"goods_sec_col"_s, K::Spin, 0, 10000, u"2"_s},
        {u"goods_comm_allow"_s, K::Check, 0, 0, u"True"_s},
    };
}

std::optional<Money> readMoney(const QString &text)
{
    // Russian first; a "." typed by habit (or written under another locale) reads too.
    if (auto money = Money::parseLocale(text))
        return money;
    // The dot form is tried only when the locale parse fails. If both fail, the text is not a sum
    // of money.
    return Money::parseXml(text);
}

} // namespace

const std::vector<ShopOptionDef> &shopOptionTable()
{
    // Built once, on the first call. The pointers that findShopOption hands out point into this
    // table and stay valid for the rest of the run.
    static const std::vector<ShopOptionDef> table = makeTable();
    return table;
}

const ShopOptionDef *findShopOption(const QString &key)
{
    // A linear scan over the table, comparing keys exactly, so letter case matters.
    for (const ShopOptionDef &def : shopOptionTable())
        if (def.key == key)
            return &def;
    return nullptr;
}

ShopOptionValues readShopOptions(const QSqlDatabase &db)
{
    ShopOptionValues values;
    QSqlQuery q = db::runSql(db, u"SELECT key_name, key_value FROM shop_values"_s);
    while (q.next()) {
        const QString key = q.value(0).toString();
        // Rows whose key the table does not know are dropped, so they never get back to
        // writeShopOptions.
        if (findShopOption(key))
            values.insert(key, q.value(1).toString());
    }
    return values;
}

QString badMoneyMessage()
{
    return u"Неправильное значение в поле \"Минимальная сумма заказа\""_s;
}

QString validateShopOptions(const ShopOptionValues &values)
{
    // A missing order_min_sum passes; only a present value that cannot be read as money fails.
    const auto sum = values.constFind(u"order_min_sum"_s);
    if (sum != values.constEnd() && !readMoney(*sum))
        return badMoneyMessage();
    return {};
}

void writeShopOptions(const QSqlDatabase &db, const ShopOptionValues &values)
{
    // Validation comes before the transaction starts, so bad input writes nothing at all.
    const QString invalid = validateShopOptions(values);
    if (!invalid.isEmpty())
        throw platform::Failure(invalid);
    db::Transaction transaction(db);
    // A key the shop lacks is added, so the edit is not lost; a value that is
    // already there (an empty text for an empty field too) is left alone.
    QSqlQuery upsert(db);
    // The statement is prepared once and bound again for each key.
    upsert.prepare(u"INSERT INTO shop_values (key_name, key_value) VALUES (?, ?) "
                   u"ON CONFLICT (key_name) DO UPDATE SET key_value = excluded.key_value "
                   u"WHERE ifnull(shop_values.key_value, '') <> ifnull(excluded.key_value, '')"_s);
    // The loop walks the table rather than the map, so keys the table does not know are never
    // written, and the writes happen in table order.
    for (const ShopOptionDef &def : shopOptionTable()) {
        const auto value = values.constFind(def.key);
        if (value == values.constEnd())
            continue;
        upsert.addBindValue(def.key);
        upsert.addBindValue(*value);
        db::execPrepared(upsert);
    }
    // The commit comes only after every key has been written.
    transaction.commit();
}

bool checkShown(const QString &stored)
{
    // Only the exact text "True" shows as ticked; "true" or "1" shows as unticked.
    return stored == u"True"_s;
}

QString checkStored(bool ticked)
{
    return ticked ? u"True"_s : u"False"_s;
}

bool precisionShown(const QString &stored)
{
    bool ok = false;
    const int digits = stored.trimmed().toInt(&ok);
    // "2" shows as ticked, while "0", an empty value or text that is not a number shows as
    // unticked. precisionStored writes back "2" or "0".
    return ok && digits >= 1;
}

QString precisionStored(bool ticked)
{
    return ticked ? u"2"_s : u"0"_s;
}

qint64 spinShown(const ShopOptionDef &def, const QString &stored)
{
    bool ok = false;
    qint64 value = stored.trimmed().toLongLong(&ok);
    // Stored text that is not a number falls back to the default; for main_sec_level, "x" becomes
    // 2.
    if (!ok)
        value = def.defaultText.toLongLong();
    if (def.minimum != def.maximum)
        value = qBound(def.minimum, value, def.maximum);
    return value;
}

QString moneyShown(const QString &stored)
{
    // A stored value that cannot be read shows as zero with two decimals.
    return readMoney(stored).value_or(Money()).toLocaleText(2);
}

std::optional<QString> moneyStored(const QString &typed)
{
    const auto money = readMoney(typed);
    // std::nullopt tells the caller that the typed text is not accepted; a valid sum is stored in
    // the short locale form.
    if (!money)
        return std::nullopt;
    return money->toShortLocaleText();
}

} // namespace core

namespace core {
std::optional<QString> findSectionName(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery q = db::runSql(db, u"SELECT name FROM topic WHERE id = ?"_s, {id});
    // std::nullopt when no section has that id, which is not the same as a section with an empty
    // name.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}
} // namespace core
