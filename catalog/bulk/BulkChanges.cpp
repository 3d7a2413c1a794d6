/*
 * Applies bulk modification options to copies of a goods row and a parameter value row, each
 * passed by value and returned changed. A step runs only when its option is set. Later steps see
 * the values that earlier steps left, so their order decides which step wins. `recalcKit` walks
 * kit components depth first and writes new prices into the shared book as it goes.
 */
#include "catalog/bulk/BulkChanges.h"

#include <QSet>

using core::Money;

namespace catalog {

Money salePrice(Money price, Money percent)
{
    // Take price 199.99 at 15%: 199.99 x 15 = 2999.85, divided by 100 gives 29.9985, and 199.99 -
    // 29.9985 = 170.0015, which rounds to 170.00.
    return (price - price * percent / 100).roundedToCents();
}

BulkGoodsRow applyGoodsChanges(BulkGoodsRow row, const BulkOptions &o, const std::optional<QString> &newCode)
{
    if (newCode)
        row.code = *newCode;
    if (o.price) {
        switch (o.price->rule) {
        case PriceRule::Set:
            row.price = o.price->value;
            break;
        case PriceRule::Multiply:
            row.price = (row.price * o.price->value).roundedToCents();
            break;
        case PriceRule::ProviderMultiply:
            // This rule starts from the provider price, not the current price.
            row.price = (row.provPrice * o.price->value).roundedToCents();
            if (o.price->copyProviderCurrency)
                row.priceCurrId = row.ppriceCurrId;
            break;
        }
    }
    if (o.how)
        row.how = *o.how;
    if (o.stepOrder)
        row.stepOrder = *o.stepOrder;
    if (o.tax)
        row.tax = *o.tax;
    if (o.status)
        row.status = *o.status;
    if (o.salePercent) {
        // The sale is taken from the price after the price step. A percent of 0 or less sets a
        // default Money, and the sale currency follows the price currency.
        row.discPrice = o.salePercent->raw() > 0 ? salePrice(row.price, *o.salePercent) : Money();
        row.dpriceCurrId = row.priceCurrId;
    }
    if (o.minOrder)
        row.minOrder = *o.minOrder;
    if (o.meas)
        row.meas = *o.meas;
    if (o.partProc)
        row.partProc = *o.partProc;
    if (o.active)
        row.active = *o.active;
    if (o.inXml)
        row.inXml = *o.inXml;
    if (o.apendixType)
        row.apendixType = *o.apendixType;
    if (o.popup) {
        row.xpos = (*o.popup)[0];
        row.ypos = (*o.popup)[1];
        row.w = (*o.popup)[2];
        row.h = (*o.popup)[3];
    }
    // The quantity rules, on the quantity and status the steps above left.
    if (o.setNo && row.how == 0)
        row.status = 1;
    if (o.setYes && row.how > 0)
        row.status = 0;
    if (o.setTrue && row.how > 0)
        row.active = true;
    if (o.setFalse && row.how == 0)
        row.active = false;
    if (o.xmlHowTrue && row.how > 0 && (row.status == 0 || row.status == 3))
        row.inXml = true;
    if (o.xmlHowFalse && (row.how == 0 || row.status == 1 || row.status == 2))
        row.inXml = false;
    // Coming last of the XML rules, this one wins over both quantity-based XML rules.
    if (o.xmlActive)
        row.inXml = row.active;
    // Runs after the sale step, so it replaces the sale currency set there.
    if (o.currencyId) {
        row.priceCurrId = *o.currencyId;
        row.dpriceCurrId = *o.currencyId;
    }
    if (o.currencyProvId)
        row.ppriceCurrId = *o.currencyProvId;
    // A provider id of 0 or less leaves the provider as it was.
    if (o.providerId && *o.providerId > 0)
        row.providerId = *o.providerId;
    if (o.seoTitle)
        row.seoTitle = *o.seoTitle;
    if (o.seoDescr)
        row.seoDescr = *o.seoDescr;
    if (o.seoKeywords)
        row.seoKeywords = *o.seoKeywords;
    if (o.seoLink)
        row.seoLink = *o.seoLink;
    if (o.seoAlt)
        row.seoAlt = *o.seoAlt;
    return row;
}

BulkParamValueRow applyParamValueChanges(BulkParamValueRow row, const BulkOptions &o)
{
    if (o.price) {
        // The provider-multiply rule leaves a parameter value's price untouched.
        if (o.price->rule == PriceRule::Set)
            row.price = o.price->value;
        else if (o.price->rule == PriceRule::Multiply)
            row.price = (row.price * o.price->value).roundedToCents();
    }
    if (o.how)
        row.how = *o.how;
    if (o.tax)
        row.tax = *o.tax;
    if (o.currencyId)
        row.priceCurrId = *o.currencyId;
    if (o.status)
        row.status = *o.status;
    if (o.setNo && row.how == 0)
        row.status = 1;
    if (o.setYes && row.how > 0)
        row.status = 0;
    return row;
}

namespace {

void recalcInto(qint64 kitId, KitBook &book, QSet<qint64> &path, QList<KitPrice> &done)
{
    path.insert(kitId);
    Money sum;
    for (const KitComponent &component : book.components.value(kitId)) {
        // A component row that names the kit itself adds nothing.
        if (component.goodsId == kitId)
            continue;
        auto it = book.goods.constFind(component.goodsId);
        if (it == book.goods.constEnd())
            continue;
        // A component of kind 2 is recomputed first unless it is already on the current path. A
        // kit on the path counts at its present price, which ends a cycle.
        if (it->kind == 2 && !path.contains(component.goodsId)) {
            recalcInto(component.goodsId, book, path, done);
            // The recursion writes into book.goods, so the iterator is looked up again rather than
            // reused.
            it = book.goods.constFind(component.goodsId);
        }
        // The unit is the sale price when it is positive, otherwise the price.
        const Money unit = it->discPrice.raw() > 0 ? it->discPrice : it->price;
        sum += unit * component.how;
    }
    path.remove(kitId);

    // operator[] adds a kit missing from the book with default values.
    KitGoods &kit = book.goods[kitId];
    const Money oldPrice = kit.price;
    sum = sum.roundedToCents();
    kit.price = sum;
    // With old price 100, sale 90 and new sum 120, the sale becomes 90 x 120 / 100 = 108. When the
    // old price is 0, the sale stays as it was.
    if (kit.discPrice.raw() > 0 && !oldPrice.isZero())
        kit.discPrice = (kit.discPrice * sum / oldPrice).roundedToCents();
    // Appended after its components, so inner kits come before outer ones in the result.
    done.append({kitId, kit.price, kit.discPrice});
}

} // namespace

QList<KitPrice> recalcKit(qint64 kitId, KitBook &book)
{
    QList<KitPrice> done;
    QSet<qint64> path;
    recalcInto(kitId, book, path, done);
    return done;
}

} // namespace catalog
