#pragma once

// The sample shop's orders: a dozen placed orders in every status, with their
// lines and customer fields, and two drafts, so the order file shows
// something on the first run.

#include <QDateTime>
#include <QSqlDatabase>

namespace sample {

// Writes them inside the caller's transaction; the goods are the sample's
// goods by id (1 = the first of sampleGoods()). Dates run back from `now`.
void fillSampleOrders(QSqlDatabase &db, const QDateTime &now);

} // namespace sample
