/*
 * Holds a draft order's money figures while the order editor changes them, and gives back the
 * texts to show and the figures to store. readStoredOrderFigures and writeStoredOrderFigures map
 * the draft_order row. open loads it, reads the basket totals and derives the payment rate. After
 * that, each picker result, refresh or typed edit sets its own figure and ends in ARecalcOrder,
 * which derives the total, the profit, the partner sum and whichever of the amount and the rate
 * follows. m_settled holds the total and rate the amount was last worked out for, so the amount is
 * recomputed only when one of them has moved. open sets the database and the draft id that the
 * other operations read with.
 */
#include "orders/arithmetic/OrderFigures.h"

#include "core/sql/Sql.h"
#include "orders/arithmetic/CheckoutRows.h"
#include "orders/arithmetic/TypedFigures.h"
#include "platform/Failure.h"

using namespace Qt::StringLiterals;

namespace orders {

using core::Money;

std::optional<StoredOrderFigures> readStoredOrderFigures(const QSqlDatabase &db, qint64 draftOrderId)
{
    // The column order here fixes the value indexes read below.
    QSqlQuery query = core::db::runSql(db,
                                       u"SELECT itogo_sum, cond_cost, deliv_cost, disc_sum, total_sum, "
                                       u"payment_cost, partner_sum, partner_id, cond_name, cond_code, deliv_name, "
                                       u"payment_name, payment_curr, deliv_id, payment_id "
                                       u"FROM draft_order WHERE id = ?"_s,
                                       {draftOrderId});
    // No row for the id means the draft is missing; an SQL error comes out of runSql instead.
    if (!query.next())
        return std::nullopt;
    StoredOrderFigures f;
    f.itogoSum = storedAmount(query.value(0), 2);
    f.condCost = storedAmount(query.value(1), 2);
    f.delivCost = storedAmount(query.value(2), 2);
    f.discSum = storedAmount(query.value(3), 2);
    f.totalSum = storedAmount(query.value(4), 2);
    f.paymentCost = storedAmount(query.value(5), 2);
    f.partnerSum = storedAmount(query.value(6), 2);
    f.partnerId = query.value(7).toLongLong();
    f.condName = query.value(8).toString();
    f.condCode = query.value(9).toString();
    f.delivName = query.value(10).toString();
    f.paymentName = query.value(11).toString();
    f.paymentCurr = query.value(12).toString();
    f.delivId = query.value(13).toLongLong();
    f.paymentId = query.value(14).toLongLong();
    return f;
}

void writeStoredOrderFigures(const QSqlDatabase &db, qint64 draftOrderId, const StoredOrderFigures &f)
{
    // The bound values follow the column order, with the draft id last for the WHERE clause.
    core::db::runSql(db,
                     u"UPDATE draft_order SET itogo_sum = ?, cond_cost = ?, deliv_cost = ?, disc_sum = ?, "
                     u"total_sum = ?, payment_cost = ?, partner_sum = ?, partner_id = ?, cond_name = ?, "
                     u"cond_code = ?, deliv_name = ?, payment_name = ?, payment_curr = ?, deliv_id = ?, "
                     u"payment_id = ? WHERE id = ?"_s,
                     {f.itogoSum.toStorage(2), f.condCost.toStorage(2), f.delivCost.toStorage(2),
                      f.discSum.toStorage(2), f.totalSum.toStorage(2), f.paymentCost.toStorage(2),
                      f.partnerSum.toStorage(2), f.partnerId, f.condName, f.condCode, f.delivName,
                      f.paymentName, f.paymentCurr, f.delivId, f.paymentId, draftOrderId});
}

void OrderFigures::open(const QSqlDatabase &db, qint64 draftOrderId, CurrencyConversion convert)
{
    const auto stored = readStoredOrderFigures(db, draftOrderId);
    // The throw comes before any member is set, so a failed open leaves the earlier order's
    // figures as they were.
    if (!stored)
        throw platform::Failure(u"Заказ не найден среди черновиков."_s);
    m_db = db;
    m_draftOrderId = draftOrderId;
    m_convert = std::move(convert);
    m_follows = PaymentFollows::AmountFollowsRate;

    // The stored goods sum is overwritten below by the one from the basket lines.
    m_goodsSum = stored->itogoSum;
    m_condCost = stored->condCost;
    m_delivCost = stored->delivCost;
    m_discSum = stored->discSum;
    m_totalSum = stored->totalSum;
    m_paymentCost = stored->paymentCost;
    m_partnerSum = stored->partnerSum;
    // The partner id is held as the field's text; partnerId() reads a number from it when it is
    // needed.
    m_partnerIdText = QString::number(stored->partnerId);
    m_condName = stored->condName;
    m_serviceIds = serviceIdsOf(stored->condCode);
    m_delivName = stored->delivName;
    m_delivId = stored->delivId;
    m_paymentName = stored->paymentName;
    m_paymentCurr = stored->paymentCurr;
    m_paymentId = stored->paymentId;

    m_basket = readBasketTotals(m_db, m_draftOrderId);
    m_goodsSum = m_basket.goodsSum.roundedToCents();
    // The rate is not stored: it comes from the stored amount, or, for a total
    // that gives none, from the order's payment method, never from the order
    // opened before.
    const Money total = m_goodsSum + m_condCost + m_delivCost - m_discSum;
    // Stored goods 1000, services 50 and discount 50 give a total of 1000; a stored amount of 1100
    // then gives rate 1.1. Settling on that pair makes ARecalcOrder keep 1100.
    if (total > Money()) {
        m_paymentMult = m_paymentCost / total;
        m_settled = Settled{total, m_paymentMult};
    } else {
        // Clearing the settled pair makes ARecalcOrder work the amount out as total x the method's
        // rate.
        m_paymentMult = paymentRateOf(readPaymentRow(m_db, m_paymentId));
        m_settled.reset();
    }
    ARecalcOrder();
}

void OrderFigures::ARecalcBasket()
{
    m_basket = readBasketTotals(m_db, m_draftOrderId);
    m_goodsSum = m_basket.goodsSum.roundedToCents();
    ARecalcOrder();
}

qint64 OrderFigures::partnerId() const
{
    return typedInteger(m_partnerIdText);
}

void OrderFigures::ARecalcOrder()
{
    // The total is not held above 0; a discount larger than the rest makes it negative.
    const Money total = m_goodsSum + m_condCost + m_delivCost - m_discSum;
    // Any id below 1 counts as no partner.
    if (partnerId() >= 1) {
        m_totalProfit = (m_basket.profitSum - m_discSum).roundedToCents();
        m_partnerSum = m_basket.partnerSum.roundedToCents();
    } else {
        // Without a partner the commission counted in the lines stays with the shop.
        m_totalProfit = (m_basket.profitSum + m_basket.partnerSum - m_discSum).roundedToCents();
        m_partnerSum = Money();
    }
    // The rate follows the amount only for a total above 0; otherwise the amount follows the rate
    // even in this mode.
    if (m_follows == PaymentFollows::RateFollowsAmount && total > Money()) {
        m_paymentMult = m_paymentCost / total;
    } else if (!m_settled || m_settled->total != total || m_settled->rate != m_paymentMult) {
        m_paymentCost = (total * m_paymentMult).roundedToCents();
    }
    // Recorded after either branch, so the next pass compares against what was just worked out.
    m_settled = Settled{total, m_paymentMult};
    m_totalSum = total;
}

void OrderFigures::BCondRefresh()
{
    const ServiceCharge charge =
        serviceCharge(m_serviceIds, readServiceRows(m_db, m_serviceIds), m_basket, m_convert);
    m_condName = charge.names;
    m_condCost = charge.cost;
    ARecalcOrder();
}

void OrderFigures::BDelivRefresh()
{
    // The delivery rows are chosen by the current goods sum and basket tax, so the basket must be
    // current before this runs.
    const DeliveryCharge charge = deliveryCharge(
        readDeliveryRows(m_db, m_delivId, m_goodsSum, m_basket.totalTax), m_goodsSum, m_basket.totalTax, m_convert);
    m_delivName = charge.name;
    m_delivCost = charge.cost;
    ARecalcOrder();
}

void OrderFigures::BPaymentRefresh()
{
    const auto row = readPaymentRow(m_db, m_paymentId);
    // A missing payment row clears the name but keeps the currency caption.
    m_paymentName = row ? row->name : QString();
    if (row)
        m_paymentCurr = row->currencyName;
    // The charge uses the total from the last ARecalcOrder. Settling on it keeps the charge's
    // amount, unless the total moves in the pass below.
    const PaymentCharge charge = paymentCharge(row, m_totalSum);
    m_paymentMult = charge.rate;
    m_paymentCost = charge.amount;
    m_settled = Settled{m_totalSum, m_paymentMult};
    ARecalcOrder();
}

void OrderFigures::BDiscRefresh()
{
    // The discount percent is looked up by the goods sum, not by the total with services and
    // delivery.
    m_discSum = orderDiscount(readOrderDiscountProc(m_db, m_goodsSum), m_goodsSum);
    ARecalcOrder();
}

void OrderFigures::addService(qint64 serviceId)
{
    if (serviceId == 0)
        return;
    // The id is appended even when it is already in the list, so a service chosen twice counts
    // twice in BCondRefresh.
    m_serviceIds.append(QString::number(serviceId));
    BCondRefresh();
}

void OrderFigures::clearServices()
{
    m_condName.clear();
    m_serviceIds.clear();
    m_condCost = Money();
    ARecalcOrder();
}

void OrderFigures::chooseDelivery(qint64 deliveryId)
{
    if (deliveryId == 0)
        return;
    m_delivId = deliveryId;
    BDelivRefresh();
}

void OrderFigures::clearDelivery()
{
    m_delivName.clear();
    m_delivId = 0;
    m_delivCost = Money();
    ARecalcOrder();
}

void OrderFigures::choosePayment(qint64 paymentId)
{
    if (paymentId == 0)
        return;
    m_paymentId = paymentId;
    BPaymentRefresh();
}

void OrderFigures::editCondCost(const QString &text)
{
    m_condCost = typedFigure(text, 2);
    ARecalcOrder();
}

void OrderFigures::editDelivCost(const QString &text)
{
    m_delivCost = typedFigure(text, 2);
    ARecalcOrder();
}

void OrderFigures::editDiscSum(const QString &text)
{
    m_discSum = typedFigure(text, 2);
    ARecalcOrder();
}

void OrderFigures::editPaymentMult(const QString &text)
{
    // The rate is kept at four decimals, unlike the money fields.
    m_paymentMult = typedFigure(text, 4);
    ARecalcOrder();
}

void OrderFigures::editPaymentCost(const QString &text)
{
    m_paymentCost = typedFigure(text, 2);
    ARecalcOrder();
}

void OrderFigures::editPaymentCurr(const QString &text)
{
    // No recalculation is run, because the currency enters no figure.
    m_paymentCurr = text;
}

void OrderFigures::editPartnerId(const QString &text)
{
    // The text is kept as typed, whether it reads as a number or not.
    m_partnerIdText = text;
    ARecalcOrder();
}

OrderFigureTexts OrderFigures::texts() const
{
    return {.itogoSum = figureText(m_goodsSum),
            .condCost = figureText(m_condCost),
            .delivCost = figureText(m_delivCost),
            .discSum = figureText(m_discSum),
            .totalSum = figureText(m_totalSum),
            .paymentMult = rateText(m_paymentMult),
            .paymentCost = figureText(m_paymentCost),
            .paymentCurr = m_paymentCurr,
            .paymentCostInfo = figureText(m_paymentCost) + u' ' + m_paymentCurr,
            .totalProfit = figureText(m_totalProfit),
            .partnerSum = figureText(m_partnerSum),
            .partnerId = m_partnerIdText,
            .condName = m_condName,
            .delivName = m_delivName,
            .paymentName = m_paymentName};
}

StoredOrderFigures OrderFigures::stored() const
{
    return {.itogoSum = m_goodsSum,
            .condCost = m_condCost,
            .delivCost = m_delivCost,
            .discSum = m_discSum,
            .totalSum = m_totalSum,
            .paymentCost = m_paymentCost,
            .partnerSum = m_partnerSum,
            .partnerId = partnerId(),
            .condName = m_condName,
            .condCode = condCodeOf(m_serviceIds),
            .delivName = m_delivName,
            .paymentName = m_paymentName,
            .paymentCurr = m_paymentCurr,
            .delivId = m_delivId,
            .paymentId = m_paymentId};
}

} // namespace orders
