#pragma once

// The shop database's tables, defined once as data.

#include "core/sql/TableDef.h"

namespace core::db {

// Every table of the shop database, in the order they are created.
std::span<const TableDef> shopTables();

// The table of that name (exact, lower case), or nullptr.
const TableDef *findShopTable(QStringView name);

} // namespace core::db
