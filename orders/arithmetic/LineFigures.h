#pragma once

// The figures of one basket line as the line editor shows them: the prices the
// user edits, the figures derived from them, the two percentage dialogs, the
// gift mark and the fillings from a goods row or a stored line. Plain functions
// over values; money is held at two decimals, as the fields show it.

#include "core/base/Money.h"
#include "orders/arithmetic/Conversion.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orders {

// Which of the selling price and the discount follows the other. The window
// sets it: the discount follows while the user is in the selling price field
// (and after the steps that put the selling price there), otherwise the
// selling price follows.
enum class LinePriceFollows {
    NewPriceFollowsDiscount,
    DiscountFollowsNewPrice,
};

// The figures of a line the user edits, each at two decimals.
struct LinePrices
{
    core::Money price;      // P, "Цена базовая"
    core::Money newPrice;   // N, "Цена отпускная"
    core::Money discount;   // D, "Скидка: сумма", per item
    core::Money insideDisc; // H, "Скрытая скидка", per item
    core::Money provPrice;  // B, "Цена поставщика"
    core::Money partProc;   // K, "Партнерский процент"
    qint64 quantity = 0;    // Q, "Количество"

    friend bool operator==(const LinePrices &, const LinePrices &) = default;
};

// What the line editor shows besides the edited prices.
struct LineDerived
{
    QString percentCaption;     // BPercent: the discount percent, "20,00 %"
    QString insideDiscCaption;  // BInsideDisc: the hidden discount percent
    core::Money itogo;          // EItogo = Q x N
    core::Money partValue;      // EPartValue, never below 0
    core::Money itogoPartner;   // EItogoPartner = Q x V
    core::Money itogoProfit;    // EItogoProfit = Q x (N - B - H)
    bool itogoProfitAboveZero = false; // normal colour when above 0, red otherwise
    core::Money totalProfit;    // ETotalProfit = Q x (N - B - H - V)
    bool totalProfitAboveZero = false; // dark red RGB(128,0,0) when above 0, red otherwise
};

struct LineFigures
{
    LinePrices prices; // with the selling price or the discount made to follow
    LineDerived derived;
};

// The recalculation run on every change of a price, the quantity or the
// partner percentage.
LineFigures recalcLine(const LinePrices &prices, LinePriceFollows follows);

// The percent the discount makes of the base price, 100 - N / P x 100 (0 when
// P is not above 0), at two decimals: the caption of BPercent and the value
// the percentage dialog opens with.
core::Money discountPercentOf(const LinePrices &prices);
// The hidden discount as a percent of the base price, H / P x 100 (0 when P is
// not above 0), at two decimals.
core::Money insideDiscPercentOf(const LinePrices &prices);
// The caption of a percentage button: "20,00 %".
QString percentCaption(core::Money percent);

// After the discount dialog with p percent: the selling price P x (100 - p) /
// 100, kept at two decimals; the discount follows (DiscountFollowsNewPrice).
LinePrices withDiscountPercent(const LinePrices &prices, core::Money percent);
// After the hidden discount dialog with p percent: H = P x p / 100.
LinePrices withInsideDiscPercent(const LinePrices &prices, core::Money percent);

// Turning the gift mark on: supplier, base and selling price and the partner
// percentage become 0, and so does the discount. Turning it off restores nothing.
LinePrices asGift(const LinePrices &prices);

// The line's status to store: 10 for a gift, else the chosen status 0..3.
int lineStatusOf(bool gift, int status);

// The quantity check of "ОК": the message when the text is not a whole number
// of at least 1, empty otherwise.
QString quantityRefusal(const QString &quantityText);
// The quantity is shown in red when the stock is less than it (only a warning).
bool quantityOverStock(qint64 quantity, qint64 stock);

// The columns of a goods row the line editor reads (money as stored).
struct GoodsPriceRow
{
    QString code, meas, name;
    core::Money price;
    qint64 priceCurrencyId = 0;
    core::Money discPrice; // the sale price, 0 when the goods is not on sale
    qint64 discPriceCurrencyId = 0;
    core::Money provPrice;
    qint64 provPriceCurrencyId = 0;
    qint64 providerId = 0;
    QString providerName; // empty when the supplier row is missing
    core::Money tax;
    core::Money partProc;
    int status = 0;
    qint64 how = 0;
};

// The goods row with its supplier's name; nothing when the goods is missing.
// Throws platform::Failure on an SQL error.
std::optional<GoodsPriceRow> readGoodsPriceRow(const QSqlDatabase &db, qint64 storeId);

// A new line from a goods row: base price P converted, sale price S converted;
// with S above 0 the selling price is S and the discount P - S, otherwise the
// selling price is P; supplier price converted; quantity 1.
LinePrices newLinePrices(const GoodsPriceRow &goods, const CurrencyConversion &convert);
// The supplier price of "Обновить": the goods' supplier price converted, at two decimals.
core::Money supplierPriceOf(const GoodsPriceRow &goods, const CurrencyConversion &convert);

// The stock a line's quantity is checked against: the `how` of the goods'
// personal row of the line's base value when the line has one, otherwise the
// goods' own; 0 when that row is missing. Throws platform::Failure.
qint64 readLineStock(const QSqlDatabase &db, qint64 storeId, bool paramPersonal, qint64 paramValueId);

// A stored line: the discount is price - new_price.
LinePrices storedLinePrices(core::Money price, core::Money newPrice, core::Money insideDisc,
                            core::Money provPrice, core::Money partProc, qint64 quantity);

} // namespace orders
