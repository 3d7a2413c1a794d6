#pragma once

// Re-pointing the goods' characteristic rows from some values to others in a
// few set-based statements (one pass over `store_info`), keeping the table's
// rule that a goods holds a (characteristic, value) pair once.

#include <QList>
#include <QSqlDatabase>
#include <utility>

namespace catalog {

// Every `store_info` row holding a value `first` of `moves` is changed to hold
// `second` under `targetInfoId`. A changed row that would repeat a row the
// goods keeps, or another changed row of the same goods, is deleted instead.
// Runs inside the caller's transaction. Returns the rows changed or deleted.
qint64 repointStoreInfo(const QSqlDatabase &db, const QList<std::pair<qint64, qint64>> &moves,
                        qint64 targetInfoId);

} // namespace catalog
