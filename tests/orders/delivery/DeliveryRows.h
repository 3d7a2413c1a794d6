#pragma once

// Rows of delivery variants, their rates and costs, for the delivery
// variants window's tests.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace deliveryrows {

// The currencies emptied, then 1 "руб" (rate 1) and 2 "USD" (rate 90), in that order.
bool roubleAndDollar(const QSqlDatabase &db);
// Variant 1 "Курьер" (free from 5000, a sum of 300 in currency 1) with the
// rates 11 (from 0, 1.5) and 12 (from 10, 1.25) and the cost 21 (from 1000,
// 100 in currency 2); folder 2 "Почта" holding variant 3 "Посылка" (3 %).
bool addVariants(const QSqlDatabase &db);

// "folder/percent/sum" of variant `id`.
QString terms(const QSqlDatabase &db, qint64 id);
// The percent of variant `id`.
double percent(const QSqlDatabase &db, qint64 id);
// The multiplier of rate `id`.
double rateMultiplier(const QSqlDatabase &db, qint64 id);
// The cost currencies of variant `id`, by the sum each starts from.
QVariantList costCurrencies(const QSqlDatabase &db, qint64 id);
// The costs of variant `id`.
QVariantList costs(const QSqlDatabase &db, qint64 id);
// The cost row that starts from `sum`.
qint64 costFrom(const QSqlDatabase &db, double sum);

} // namespace deliveryrows
