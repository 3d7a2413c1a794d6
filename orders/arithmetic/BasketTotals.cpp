/*
 * Works out the totals of a draft's basket. readBasketTotals reads each `draft_basket` line of the
 * order in one statement, turns its columns into amounts, and hands the list to basketTotalsOf.
 * basketTotalsOf adds quantity times each amount over the lines. Gift lines still count toward the
 * goods, partner, tax and profit sums; only the item count leaves them out.
 */
#include "orders/arithmetic/BasketTotals.h"

#include "core/sql/Sql.h"
#include "orders/arithmetic/TypedFigures.h"

using namespace Qt::StringLiterals;

namespace orders {

BasketTotals basketTotalsOf(const QList<BasketLineAmounts> &lines)
{
    BasketTotals totals;
    for (const BasketLineAmounts &line : lines) {
        const qint64 q = line.quantity;
        totals.goodsSum += line.newPrice * q;
        totals.partnerSum += line.partValue * q;
        totals.totalTax += line.tax * q;
        // Only the count skips gifts: a status-10 line with how 3 adds nothing to itemCount, but
        // its amounts times 3 still go into the sums.
        if (line.status != kGiftStatus)
            totals.itemCount += q;
        // Not clamped at zero. For example, how 2, new 100.00, prov 60.00, inside 5.00 and part
        // 10.00 give 2 x 25.00 = 50.00, and a line sold below cost lowers the sum.
        totals.profitSum += (line.newPrice - line.provPrice - line.insideDisc - line.partValue) * q;
    }
    return totals;
}

BasketTotals readBasketTotals(const QSqlDatabase &db, qint64 draftOrderId)
{
    // A draft with no lines gives no rows, and every total stays zero.
    QSqlQuery query = core::db::runSql(db,
                                       u"SELECT how, new_price, part_value, tax, prov_price, inside_disc, status "
                                       u"FROM draft_basket WHERE order_id = ? ORDER BY id"_s,
                                       {draftOrderId});
    QList<BasketLineAmounts> lines;
    while (query.next()) {
        lines.append({.quantity = query.value(0).toLongLong(),
                      .newPrice = storedAmount(query.value(1), 2),
                      .partValue = storedAmount(query.value(2), 2),
                      .tax = storedAmount(query.value(3), 2),
                      .provPrice = storedAmount(query.value(4), 2),
                      .insideDisc = storedAmount(query.value(5), 2),
                      .status = query.value(6).toInt()});
    }
    return basketTotalsOf(lines);
}

} // namespace orders
