#pragma once

// The order-sum discounts (`discount_order`): a flat list of thresholds, each
// with the percentage that applies from that goods sum on, and the shop
// setting `main_disc_type` ("True": the threshold is compared with all the
// customer's orders plus the current one).
//
// Thresholds are unique and not negative; they are compared as the column
// keeps them, at two decimals.

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orders {

struct OrderDiscount
{
    QString name;
    QString descr;
    core::Money fromSum; // base currency, two decimals
    core::Money proc;    // percent, two decimals
};

// The grid's statement: id, name, descr, from_sum, proc by `from_sum`; key `id`.
QString orderDiscountListSql();

std::optional<OrderDiscount> readOrderDiscount(const QSqlDatabase &db, qint64 id);

// Adds (id 0) or updates the row `id` (added again when it is gone meanwhile),
// with the amounts rounded to two decimals and the name cut to 255 characters.
// Throws platform::Failure with the message the user sees, storing nothing,
// for a negative threshold or one another row has. Returns the row's id.
qint64 storeOrderDiscount(const QSqlDatabase &db, qint64 id, const OrderDiscount &discount);
QString negativeThresholdMessage(); // "Сумма заказа не может быть отрицательной!"
QString duplicateThresholdMessage(); // "Скидка действующая при такой сумме заказа уже есть!"

void deleteOrderDiscounts(const QSqlDatabase &db, const QList<qint64> &ids);

// `main_disc_type`: true for "True" only; stored as "True" or "False".
bool cumulativeDiscounts(const QSqlDatabase &db);
void setCumulativeDiscounts(const QSqlDatabase &db, bool cumulative);

// The threshold's caption and column title for the system in use (both
// begin with the Latin letter "C", as they always have, and end with a blank).
QString orderThresholdCaption(bool cumulative);

} // namespace orders
