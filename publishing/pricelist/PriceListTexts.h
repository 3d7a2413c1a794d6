#pragma once

// The options of the Excel price list and the texts its cells show.

#include "core/base/Money.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace publishing::pricelist {

// Shop.ini [PriceList].
struct PriceListOptions
{
    int type = 0;          // "Type": 0 goods, 1 with characteristics, 2 with parameters, 3 with both
    bool pack = true;      // "Pack": save and pack into "Files/price.zip"
    bool discPrice = true; // "DiscPrice": the sale price instead of the price when there is one

    static PriceListOptions load(const QString &shopDir);
    void save(const QString &shopDir) const;
};

// What a type builds: its layout in "XLReport", the saved workbook's name and
// the detail sources.
struct PriceListType
{
    QString layoutFile;   // "PLSimple.txt"
    QString workbookName; // "PLSimple1.xlsx"
    QStringList sources;  // "Info", "Param"
};
// A type outside 0..3 is type 0.
PriceListType priceListType(int type);

// "На складе", "Отсутствует", "Ожидается", "Под заказ" for 0..3; empty otherwise.
QString statusText(int status);

// The amount in the base currency: a rate of 0 (or none) counts as 1; with the
// division flag and a rate above 0 the amount is divided, otherwise
// multiplied; four decimals, halves to even.
core::Money toBaseCurrency(core::Money amount, core::Money rate, bool division);

// The link of a goods row: its storefront page by id under the shop's address
// (`attr_base_url`), "https://shop.example/goods.php?id=7" whether the address
// ends with "/" or not, "/goods.php?id=7" for an empty one.
QString goodsPageLink(const QString &baseUrl, qint64 goodsId);

// "Со скидкой" when the sale price counts, else "Новинка" for a new goods, else
// "Хит продаж" for a best-seller, else empty.
QString specText(bool saleShown, bool isNew, bool isHit);

// The eight report parameters from `shop_values` (ShopCurr "main_base_curr",
// ShopName "attr_shop_name", ...), ShopDateTime the time given in the Russian
// short date and long time ("13.12.2026 9:05:07"). Throws platform::Failure on
// an SQL error.
QHash<QString, QString> reportParameters(const QSqlDatabase &db, const QDateTime &now);

} // namespace publishing::pricelist
