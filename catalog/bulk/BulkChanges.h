#pragma once

// The changes of the bulk goods modification for one goods, one parameter
// value and one kit, as pure functions of their values and the options.
//
// Amounts hold what their columns store (two decimals): every computed price
// is worked out exactly, rounded to four decimals at each product or quotient
// (halves to even) and then to two when it is assigned to its column, so the
// sale of step "Объявить распродажу" is taken from the price as it will be
// stored.

#include "catalog/bulk/BulkOptions.h"
#include "core/base/Money.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace catalog {

// The columns of a `store` row that the modification reads or writes.
struct BulkGoodsRow
{
    qint64 id = 0;
    QString code;
    core::Money price, provPrice, discPrice, tax, partProc;
    qint64 priceCurrId = 0, ppriceCurrId = 0, dpriceCurrId = 0;
    qint64 how = 0, stepOrder = 0, minOrder = 0;
    int status = 0;
    QString meas;
    bool active = false, inXml = false;
    int apendixType = 0;
    int xpos = 0, ypos = 0, w = 0, h = 0;
    int kind = 0;
    qint64 providerId = 0;
    QString seoTitle, seoDescr, seoKeywords, seoLink, seoAlt;

    friend bool operator==(const BulkGoodsRow &, const BulkGoodsRow &) = default;
};

// A `store_add` row (a parameter value of a goods).
struct BulkParamValueRow
{
    qint64 storeId = 0;
    qint64 paramValueId = 0;
    core::Money price, tax;
    qint64 how = 0;
    int status = 0;
    qint64 priceCurrId = 0;

    friend bool operator==(const BulkParamValueRow &, const BulkParamValueRow &) = default;
};

// price - price x percent / 100, each step to four decimals, then to two.
core::Money salePrice(core::Money price, core::Money percent);

// The goods' own changes, in the window's fixed order (code, price, quantity,
// order step, tax, status, sale, minimum order, unit, affiliate percentage,
// visibility, XML, description view, pop-up window, the quantity rules,
// currencies, provider, SEO texts). `newCode` is the automatic code to store,
// or nothing when the code stays (no automatic codes, or a clash the user let
// pass).
BulkGoodsRow applyGoodsChanges(BulkGoodsRow row, const BulkOptions &options,
                               const std::optional<QString> &newCode);

// The changes that also apply to a parameter value of the goods: a fixed or
// multiplied price (the provider rule changes nothing here), quantity, tax,
// currency, status and the two status rules on the value's own quantity.
BulkParamValueRow applyParamValueChanges(BulkParamValueRow row, const BulkOptions &options);

// Kits: prices of goods that are kits or components, and kits' components.
struct KitGoods
{
    int kind = 0;
    core::Money price, discPrice;
};
struct KitComponent
{
    qint64 goodsId = 0;
    qint64 how = 0;
};
struct KitBook
{
    QHash<qint64, KitGoods> goods;                 // by goods id; a goods missing here is skipped
    QHash<qint64, QList<KitComponent>> components; // by kit id, in the table's order
};
struct KitPrice
{
    qint64 kitId = 0;
    core::Money price, discPrice;
};

// Recomputes kit `kitId` from its components: a component that is a kit is
// recomputed first. The kit's price becomes the sum of each component's sale
// price (its price when it has none) times its quantity; a sale price above 0
// keeps its ratio to the price, unless the old price was 0, when there is no
// ratio and the sale price stays. A row listing the kit itself is left out,
// and a kit already being recomputed further up counts at its current price,
// so a cycle of kits ends. Updates the book and returns every kit recomputed,
// the inner ones first and `kitId` last.
QList<KitPrice> recalcKit(qint64 kitId, KitBook &book);

} // namespace catalog
