#pragma once

// Reading the checkout rows an order's figures need: by their bound id, or by
// the threshold the order reaches. One statement per kind of row; the values go
// to the functions of CheckoutTerms.h. Each throws platform::Failure on an SQL
// error.

#include "orders/arithmetic/CheckoutTerms.h"

#include <QSqlDatabase>

namespace orders {

// The `condition` rows of the ids the tokens name (whole numbers only), keyed
// by id; one statement however many services the order holds.
QHash<qint64, ServiceRow> readServiceRows(const QSqlDatabase &db, const QStringList &serviceIds);

// The variant's row and, by threshold, its rate for the total tax and its cost
// for the goods sum.
DeliveryRows readDeliveryRows(const QSqlDatabase &db, qint64 deliveryId, core::Money goodsSum,
                              core::Money totalTax);

// The `proc` of the order-sum discount row of the greatest `from_sum` not above
// the goods sum.
std::optional<core::Money> readOrderDiscountProc(const QSqlDatabase &db, core::Money goodsSum);

std::optional<PaymentRow> readPaymentRow(const QSqlDatabase &db, qint64 paymentId);

} // namespace orders
