#pragma once

// The totals of a draft's basket that the order's figures are worked from.

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>

namespace orders {

// A basket line's status that marks a gift.
inline constexpr int kGiftStatus = 10;

// The figures of one `draft_basket` line that the totals use (money at two decimals).
struct BasketLineAmounts
{
    qint64 quantity = 0; // `how`
    core::Money newPrice;
    core::Money partValue;
    core::Money tax; // tariff units per item
    core::Money provPrice;
    core::Money insideDisc;
    int status = 0;
};

struct BasketTotals
{
    core::Money goodsSum;   // sum of how x new_price
    core::Money partnerSum; // sum of how x part_value
    core::Money totalTax;   // sum of how x tax
    qint64 itemCount = 0;   // sum of how over the lines that are not gifts
    core::Money profitSum;  // sum of how x (new_price - prov_price - inside_disc - part_value)

    friend bool operator==(const BasketTotals &, const BasketTotals &) = default;
};

// Exact: a quantity times an amount, and sums, need no rounding.
BasketTotals basketTotalsOf(const QList<BasketLineAmounts> &lines);

// The totals of the draft's lines, read in one statement. Throws platform::Failure.
BasketTotals readBasketTotals(const QSqlDatabase &db, qint64 draftOrderId);

} // namespace orders
