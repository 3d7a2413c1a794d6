#pragma once

// Rows of discounts and buyer categories for the discount windows' tests.

#include <QSqlDatabase>
#include <QStringList>

namespace discountrows {

// The discounts emptied, then folder 1 "Опт" holding 2 "От 10" (from 10
// pieces, category 5, 5 %, currency 7) and 3 "От 20" (from 20 pieces, 7.5 %,
// a sum of 100 in currency 7).
bool addWholesaleDiscounts(const QSqlDatabase &db);
// The categories emptied, then 5 "Дилеры" and 6 "VIP" at positions 1 and 2.
bool addDealersAndVip(const QSqlDatabase &db);
// Every discount's description reads as malformed JSON, so reading the
// settings of a discount fails while its tree still reads.
bool makeDescriptionsUnreadable(const QSqlDatabase &db);

// The percentage of discount `id`.
double percent(const QSqlDatabase &db, qint64 id);
// The quantity from which discount `id` applies.
int fromQuantity(const QSqlDatabase &db, qint64 id);
// The currency of the sum of discount `id`.
qint64 sumCurrency(const QSqlDatabase &db, qint64 id);
// The buyer category of discount `id` (0: none).
qint64 category(const QSqlDatabase &db, qint64 id);
// Whether discount `id` is a folder.
bool isFolder(const QSqlDatabase &db, qint64 id);

// The categories' names in the order of their positions.
QStringList categoryNames(const QSqlDatabase &db);

} // namespace discountrows
