/*
 * Holds the pieces the price list shares: its options in the shop's ini section, the table mapping
 * a type number to its layout file, workbook name and detail sources, and the texts and amounts
 * shown in goods cells. reportParameters reads the whole shop_values table into a hash, picks the
 * seven stored parameters from it and adds the build time as the eighth.
 */
#include "publishing/pricelist/PriceListTexts.h"

#include "core/base/ProgramIni.h"
#include "core/htmltext/LinkAddresses.h"
#include "core/sql/Sql.h"

#include <QLocale>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace publishing::pricelist {

namespace {
const QString kSection = u"PriceList"_s;
}

PriceListOptions PriceListOptions::load(const QString &shopDir)
{
    PriceListOptions options;
    // A value that is not a number counts as 0.
    options.type = core::ReadShopIni(shopDir, kSection, u"Type"_s, u"0"_s).trimmed().toInt();
    // Only the exact text "True" counts as true; "true" or "1" read as false.
    options.pack = core::ReadShopIni(shopDir, kSection, u"Pack"_s, u"True"_s) == u"True"_s;
    options.discPrice = core::ReadShopIni(shopDir, kSection, u"DiscPrice"_s, u"True"_s) == u"True"_s;
    return options;
}

void PriceListOptions::save(const QString &shopDir) const
{
    // WriteShopIni takes the value before the key, the reverse of ReadShopIni's argument order.
    core::WriteShopIni(shopDir, kSection, QString::number(type), u"Type"_s);
    core::WriteShopIni(shopDir, kSection, pack ? u"True"_s : u"False"_s, u"Pack"_s);
    core::WriteShopIni(shopDir, kSection, discPrice ? u"True"_s : u"False"_s, u"DiscPrice"_s);
}

PriceListType priceListType(int type)
{
    switch (type) {
    case 1: return {u"PLInfo.txt"_s, u"PLInfo1.xlsx"_s, {u"Info"_s}};
    case 2: return {u"PLParam.txt"_s, u"PLParam1.xlsx"_s, {u"Param"_s}};
    case 3: return {u"PLFull.txt"_s, u"PLFull1.xlsx"_s, {u"Info"_s, u"Param"_s}};
    // Type 0 and every unknown number build the simple list, which has no detail sources.
    default: return {u"PLSimple.txt"_s, u"PLSimple1.xlsx"_s, {}};
    }
}

QString statusText(int status)
{
    switch (status) {
    case 0: return u"На складе"_s;
    case 1: return u"Отсутствует"_s;
    case 2: return u"Ожидается"_s;
    case 3: return u"Под заказ"_s;
    default: return {};
    }
}

core::Money toBaseCurrency(core::Money amount, core::Money rate, bool division)
{
    // Example: 100 at rate 2 gives 50 with division and 200 without; at rate 0 it stays 100.
    if (rate.isZero())
        return amount;
    if (division && rate > core::Money())
        return amount / rate;
    return amount * rate;
}

QString goodsPageLink(const QString &baseUrl, qint64 goodsId)
{
    // By id: the price list reads no pseudo-names.
    return core::htmltext::shopPageAddress(baseUrl, core::htmltext::ShopPage::Goods, goodsId, {});
}

QString specText(bool saleShown, bool isNew, bool isHit)
{
    // The first true flag wins, so a discounted goods that is also new reads "Со скидкой".
    if (saleShown)
        return u"Со скидкой"_s;
    if (isNew)
        return u"Новинка"_s;
    if (isHit)
        return u"Хит продаж"_s;
    return {};
}

QHash<QString, QString> reportParameters(const QSqlDatabase &db, const QDateTime &now)
{
    static const std::pair<QString, QString> keys[] = {
        {u"ShopCurr"_s, u"main_base_curr"_s},   {u"ShopName"_s, u"attr_shop_name"_s},
        {u"ShopURL"_s, u"attr_shop_url"_s},     {u"ShopEmail"_s, u"attr_shop_email"_s},
        {u"ShopOrg"_s, u"attr_shop_org"_s},     {u"ShopPhone"_s, u"attr_shop_phone"_s},
        {u"ShopICQ"_s, u"attr_shop_icq"_s},
    };
    QHash<QString, QString> stored;
    // All keys are read, then only the seven needed ones are picked; a key that is missing gives
    // an empty parameter.
    QSqlQuery query = core::db::runSql(db, u"SELECT key_name, key_value FROM shop_values"_s);
    while (query.next())
        stored.insert(query.value(0).toString(), query.value(1).toString());
    QHash<QString, QString> parameters;
    for (const auto &[name, key] : keys)
        parameters.insert(name, stored.value(key));
    // The Russian forms whatever the machine's locale is.
    parameters.insert(u"ShopDateTime"_s, QLocale(QLocale::Russian).toString(now, u"dd.MM.yyyy H:mm:ss"_s));
    return parameters;
}

} // namespace publishing::pricelist
