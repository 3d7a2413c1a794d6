#pragma once

// Sorting the goods of one section: the section's own positions are dealt, in
// ascending order, to its goods in the sorted order. The set of positions stays
// the same, other sections are untouched and no counter is taken.

#include <QSqlDatabase>

namespace catalog {

enum class GoodsSortKey {
    Code,        // "Артиклу": catalog::sortedOrder (numbers first, then Russian text order)
    Name,        // "Наименованию": the same order
    BasePrice,   // "Цене": the price converted to the base currency
    Quantity,    // "Количеству": `how`
    StoredPrice, // the price as stored, whatever its currency
};

// Sorts the section in one transaction (a failure throws platform::Failure and
// changes nothing). Equal keys keep the section's order; descending reverses
// the order (within each group for code and name). The converted price follows
// the base-currency conversion: a multiplier of 0 counts as 1, a currency that
// has no row leaves the price as stored. A goods without a price or quantity
// sorts as the smallest. Returns the number of placements whose position changed.
int sortSectionGoods(const QSqlDatabase &db, qint64 topicId, GoodsSortKey key, bool descending);

} // namespace catalog
