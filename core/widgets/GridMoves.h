#pragma once

// Moving the selected rows of an ordered list's grid one place up or down
// (Ctrl+Up / Ctrl+Down and the move buttons of every ordered list).
//
// The grid shows a query ordered by the position column: the shared grid's
// model (core::DataGrid, whose statement's key is the key field) or a
// QSqlQueryModel.
// With fewer than two rows nothing happens. With no row selected the current
// row is taken. The positions are traded as core::planOrderedMove says and
// written in one transaction (core::writePositions); then the query is
// reopened, the moved rows are selected again by their key and the first of
// them becomes current. A failure throws platform::Failure and writes nothing;
// the grid is reopened all the same, so it shows what is stored.

#include "core/shopdb/OrderedList.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace platform {
class GridSelection;
}

namespace core {

struct OrderedGrid
{
    platform::GridSelection *grid = nullptr; // over a SqlGridModel or a QSqlQueryModel
    QSqlDatabase database;
    const db::TableDef *table = nullptr; // the table that holds the rows
    QString keyField;      // a column of the grid's query that tells its rows apart
    QString positionField; // the position column, in the query and in the table
    std::function<void()> reopen; // reopens the grid's query
    // The list's owner in the table (the section of goods placements ...);
    // empty: the whole table is one list.
    ListOwner owner = {};
};

// False when nothing was done (fewer than two rows, nothing selected or current).
bool MoveSelectedUp(const OrderedGrid &list);
bool MoveSelectedDown(const OrderedGrid &list);
bool moveSelected(const OrderedGrid &list, MoveDirection direction);

} // namespace core
