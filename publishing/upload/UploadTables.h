#pragma once

// The tables the upload sends to the storefront, in the order it sends them.

#include "core/sql/TableDef.h"

#include <span>
#include <vector>

namespace publishing::upload {

// The 52 uploaded tables' names in sending order.
std::span<const QLatin1String> uploadTableNames();

// Their definitions in the same order (every name is a shop table).
std::vector<const core::db::TableDef *> uploadTables();

} // namespace publishing::upload
