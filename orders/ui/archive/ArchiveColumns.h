#pragma once

// The columns of the order file's grids (orders and their lines), and the
// colours of a basket line by its status, which the order editor's basket
// shows too.

#include "core/sql/SqlGridModel.h"

#include <QList>

namespace orders {

// The orders' grid, money titles without the currency.
QList<core::db::GridColumn> archiveOrderColumns();
// The lines' grid of the order shown, money titles without the currency.
QList<core::db::GridColumn> archiveGoodsColumns();
// Absent, expected and to-order lines in their colours (the row's "status").
core::db::CellStyle basketLineStyle(const core::db::SqlGridModel &model, int row, int column);

} // namespace orders
