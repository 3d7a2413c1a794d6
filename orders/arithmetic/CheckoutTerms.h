#pragma once

// What an order's additional services, delivery, order-sum discount and payment
// cost, worked from the checkout rows handed in as values. The rows are read
// by CheckoutRows.h; nothing here touches the database.
//
// Money rules: a product or quotient of two amounts keeps four decimals; a
// percentage of a sum keeps two (core::Money::percentOf); a quantity times an
// amount is exact; every rounding goes to the nearest, halves to even.

#include "core/base/Money.h"
#include "orders/arithmetic/BasketTotals.h"
#include "orders/arithmetic/Conversion.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orders {

// ---- Additional services (table `condition`)

struct ServiceRow
{
    QString name;
    core::Money suma; // in the currency suma_curr_id
    qint64 sumaCurrencyId = 0;
    core::Money proc;            // percent of the goods sum
    core::Money multiplexHow;    // per goods unit (gifts not counted)
    core::Money multiplexHowTax; // per unit of the total tax
};

struct ServiceCharge
{
    core::Money cost; // at two decimals
    QString names;    // one line per service found: its name and "; ", each line ending in CR LF
};

// The ids of the services of an order as its `cond_code` holds them: split at
// commas and white space, in their order ("3, 5" gives "3" and "5").
QStringList serviceIdsOf(const QString &condCode);
// The ids as `cond_code` stores them: each followed by CR LF.
QString condCodeOf(const QStringList &serviceIds);
// The id a token names, when it is a whole number; the code of a copied order
// comes from the storefront, so any other token names nothing.
std::optional<qint64> serviceIdOf(const QString &token);

// The cost of the services in list order: each token naming a row adds the row's
// four terms (an id twice is charged twice); other tokens add nothing.
ServiceCharge serviceCharge(const QStringList &serviceIds, const QHash<qint64, ServiceRow> &rows,
                            const BasketTotals &basket, const CurrencyConversion &convert);

// ---- Delivery (tables `delivery`, `delivery_multiplex`, `delivery_cost`)

struct DeliveryRow
{
    QString name;
    core::Money suma; // in the currency suma_curr_id
    qint64 sumaCurrencyId = 0;
    core::Money proc;     // percent of the goods sum
    core::Money freeFrom; // base currency; 0: never free
};

// The rows of one variant that apply to an order: the variant itself, the rate
// of the greatest `tax_from` not above the total tax and the cost of the greatest
// `sum_from` not above the goods sum (each missing when no row applies).
struct DeliveryRows
{
    std::optional<DeliveryRow> variant;
    std::optional<core::Money> taxRate; // delivery_multiplex.multiplex
    struct Cost
    {
        core::Money cost;
        qint64 currencyId = 0;
    };
    std::optional<Cost> sumCost; // delivery_cost
};

struct DeliveryCharge
{
    core::Money cost; // at two decimals
    QString name;     // the variant's name, empty without a row
};

// The four terms added up; nothing when `free_from` is above 0 and not above
// the goods sum (compared as it stands, without conversion).
DeliveryCharge deliveryCharge(const DeliveryRows &rows, core::Money goodsSum, core::Money totalTax,
                              const CurrencyConversion &convert);

// ---- Order-sum discount (table `discount_order`)

// `proc` percent of the goods sum for the row of the greatest `from_sum` not
// above it (the caller hands that row, or nothing); 0 without a row.
core::Money orderDiscount(const std::optional<core::Money> &proc, core::Money goodsSum);

// ---- Payment (table `payment`)

struct PaymentRow
{
    QString name;
    QString currencyName;  // curr_name
    core::Money multiplex; // four decimals
    bool division = false;
    core::Money suma; // fixed extra, in the payment currency
};

// The method's own rate: `multiplex`, or with `division` and a multiplex above
// 0 its reciprocal at four decimals; 0 without a method.
core::Money paymentRateOf(const std::optional<PaymentRow> &row);

struct PaymentCharge
{
    core::Money amount; // the amount to pay, two decimals
    core::Money rate;   // the rate shown, four decimals
};

// The amount to pay for a total: total x the method's rate to the kopeck, plus
// its fixed sum; the rate shown is that amount / total, so the fixed sum is
// folded into it. The amount stands as worked out here: recomputing it from the
// four-decimal rate would lose part of the fixed sum (3000.00 + 1.00 at rate 1
// gives a rate of 1.0003 and would give 3000.90). A total not above 0 pays the
// total x the method's rate, and that rate is shown.
PaymentCharge paymentCharge(const std::optional<PaymentRow> &row, core::Money total);

} // namespace orders
