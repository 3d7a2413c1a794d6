#pragma once

// Every money figure of a draft order as one value model: the order editor's
// fields on "Параметры заказа" only show these figures and hand the user's
// edits back. Each figure is held at the precision its field shows (money two
// decimals, the payment rate four, halves to even), so what the user sees is
// what the next step works with. The operations keep the editor's names.
//
// Reads go to the shop database given at open(): the draft's lines once per
// basket recalculation, one keyed read per refresh; the currency conversion is
// given too (Vendbase reads its currency rows once per opening).

#include "orders/arithmetic/BasketTotals.h"
#include "orders/arithmetic/CheckoutTerms.h"
#include "orders/arithmetic/Conversion.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace orders {

// The `draft_order` columns these figures are loaded from and saved into.
struct StoredOrderFigures
{
    core::Money itogoSum, condCost, delivCost, discSum, totalSum, paymentCost, partnerSum;
    qint64 partnerId = 0;
    QString condName, condCode, delivName, paymentName, paymentCurr;
    qint64 delivId = 0;
    qint64 paymentId = 0;
};

// Throws platform::Failure on an SQL error; nothing when the draft is missing.
std::optional<StoredOrderFigures> readStoredOrderFigures(const QSqlDatabase &db, qint64 draftOrderId);
// Writes the columns above (money at two decimals) into the draft's row.
void writeStoredOrderFigures(const QSqlDatabase &db, qint64 draftOrderId, const StoredOrderFigures &figures);

// Which of the amount to pay and the rate follows the other when the order is
// worked out again. The window sets it: the rate follows while the user is in
// the amount field, the amount follows otherwise.
enum class PaymentFollows {
    AmountFollowsRate,
    RateFollowsAmount,
};

// The texts of the editor's fields.
struct OrderFigureTexts
{
    QString itogoSum;        // EItogoSum
    QString condCost;        // ECondCost
    QString delivCost;       // EDelivCost
    QString discSum;         // EDiscSum
    QString totalSum;        // ETotalSum
    QString paymentMult;     // EPaymentMult, four decimals
    QString paymentCost;     // EPaymentCost
    QString paymentCurr;     // EPaymentCurr
    QString paymentCostInfo; // EPaymentCostInfo: the amount, a blank, the currency
    QString totalProfit;     // ETotalProfit
    QString partnerSum;      // EPartnerSum
    QString partnerId;       // EPartnerID
    QString condName;        // MCondName
    QString delivName;       // MDelivName
    QString paymentName;     // EPaymentName
};

class OrderFigures
{
public:
    // Loads the draft's stored figures, then ARecalcBasket. The stored services,
    // delivery, discount and amount to pay stay as saved; the goods sum, total,
    // profit and partner bonus come from the lines. The rate is the amount / the
    // total when the total is above 0, otherwise the payment method's own rate
    // (0 without a method), and that amount is total x rate. Nothing is kept
    // from an order opened before. Throws platform::Failure when the draft is
    // missing or a read fails.
    void open(const QSqlDatabase &db, qint64 draftOrderId, CurrencyConversion convert);

    // Basket totals from the lines and the goods sum, then ARecalcOrder.
    void ARecalcBasket();
    // Total, profit, partner bonus, and the amount to pay or the rate. The
    // amount following the rate is worked out again only when the total or the
    // rate has changed since it was last settled: a change that does not enter
    // it (the partner id) leaves a stored or typed amount alone.
    void ARecalcOrder();
    // Services cost and names from the service list, then ARecalcOrder.
    void BCondRefresh();
    // Delivery cost and name of the chosen variant, then ARecalcOrder.
    void BDelivRefresh();
    // Name, currency and amount of the chosen payment method; the rate shown is
    // amount / total (see paymentCharge), then ARecalcOrder.
    void BPaymentRefresh();
    // Order-sum discount, then ARecalcOrder.
    void BDiscRefresh();

    // The pickers' results (an id of 0 changes nothing) and "Очистить".
    void addService(qint64 serviceId);
    void clearServices();
    void chooseDelivery(qint64 deliveryId);
    void clearDelivery();
    void choosePayment(qint64 paymentId);

    // The user's edits: the text is read as typed (unreadable is 0) and kept
    // at the field's precision, then the order is worked out again. A change
    // of the currency only rewrites the amount's caption.
    void editCondCost(const QString &text);
    void editDelivCost(const QString &text);
    void editDiscSum(const QString &text);
    void editPaymentMult(const QString &text);
    void editPaymentCost(const QString &text);
    void editPaymentCurr(const QString &text);
    void editPartnerId(const QString &text);

    void setPaymentFollows(PaymentFollows mode) { m_follows = mode; }
    PaymentFollows paymentFollows() const { return m_follows; }

    OrderFigureTexts texts() const;
    // The figures to save into the draft's row.
    StoredOrderFigures stored() const;

    const BasketTotals &basket() const { return m_basket; }
    core::Money goodsSum() const { return m_goodsSum; }
    core::Money condCost() const { return m_condCost; }
    core::Money delivCost() const { return m_delivCost; }
    core::Money discSum() const { return m_discSum; }
    core::Money totalSum() const { return m_totalSum; }
    core::Money paymentMult() const { return m_paymentMult; }
    core::Money paymentCost() const { return m_paymentCost; }
    core::Money totalProfit() const { return m_totalProfit; }
    core::Money partnerSum() const { return m_partnerSum; }
    // "Всего прибыль" is shown in red when it is not above 0.
    bool profitNotAboveZero() const { return m_totalProfit <= core::Money(); }
    qint64 partnerId() const;
    const QStringList &serviceIds() const { return m_serviceIds; }
    qint64 deliveryId() const { return m_delivId; }
    qint64 paymentId() const { return m_paymentId; }

private:
    struct Settled
    {
        core::Money total;
        core::Money rate;
    };

    QSqlDatabase m_db;
    qint64 m_draftOrderId = 0;
    CurrencyConversion m_convert = identityConversion();
    PaymentFollows m_follows = PaymentFollows::AmountFollowsRate;

    BasketTotals m_basket;
    core::Money m_goodsSum, m_condCost, m_delivCost, m_discSum, m_totalSum;
    core::Money m_paymentMult, m_paymentCost, m_totalProfit, m_partnerSum;
    QString m_partnerIdText;
    QString m_paymentCurr, m_paymentName, m_condName, m_delivName;
    QStringList m_serviceIds;
    qint64 m_delivId = 0;
    qint64 m_paymentId = 0;
    // The total and rate the amount to pay was last worked out for or derived from.
    std::optional<Settled> m_settled;
};

} // namespace orders
