#pragma once

// Moving the selected rows of an ordered list one place up or down.
//
// An ordered list is a table with a position column (`pos`) whose values are
// unique in the whole table (they come from the table's position counter); a
// list shows some of its rows in ascending position order, so neighbouring rows
// may hold positions far apart. A move never invents positions: the rows trade
// the positions the list already holds.
//
// The rule: the selected rows are taken one by one in the direction of travel's
// opposite end first (top down for a move up, bottom up for a move down). Each
// is remembered for selecting afterwards and trades places with its neighbour
// in the list as it stands after the trades before it. A selected row that is
// already at the edge it moves towards stops the walk: it and the selected rows
// after it stay (and are not selected afterwards). So a block moves as a block
// (rows 2 and 3 of 1, 2, 3 moved up give 2, 3, 1), and B and D of A..E moved up
// give B, A, D, C, E with B and D still selected and B current.

#include <QList>
#include <QVariant>
#include <QSqlDatabase>
#include <QStringView>

namespace core {

namespace db {
struct TableDef;
}

enum class MoveDirection { Up, Down };

struct OrderedMove
{
    // False for a list of fewer than two rows, or with neither a selection nor a
    // current row: nothing moves and the selection is left as it is.
    bool applies = false;
    // order[k] is the row (numbered as before the move) now at place k.
    QList<int> order;
    // The rows (numbered as before the move) to select afterwards, in the order
    // they were taken; the first of them becomes the current row.
    QList<int> reselect;
};

// selectedRows: the selected rows in any order (empty: the current row is
// taken); currentRow: -1 when none.
OrderedMove planOrderedMove(int rowCount, QList<int> selectedRows, int currentRow, MoveDirection direction);

struct PositionChange
{
    qint64 from = 0; // the position the row holds now
    qint64 to = 0;   // the position it gets

    friend bool operator==(const PositionChange &, const PositionChange &) = default;
};

// The positions to write: positions[k] is the position of the row at place k
// before the move (ascending, as the list shows them). Rows that keep their
// position are left out.
QList<PositionChange> positionChanges(const OrderedMove &move, const QList<qint64> &positions);

// The list a move works in: the rows of the table whose `column` holds `key`
// (the section of a goods placement, the configuration of a slot). An empty
// column: the whole table is one list.
struct ListOwner
{
    QString column;
    QVariant key;
};

// Writes the changes into the table in one transaction: all of them or none.
// Each row is found by its owner and its current position value (so a list
// whose rows are keyed by another table's id, as the goods of a section are,
// works too, and a position that another list's row also holds never moves
// that row). The table and columns come from the table definition, never from
// input; a position column that is not an integer column of the table, or an
// owner column the table lacks, is refused. A position that no row of the list
// holds any more (another window changed the list meanwhile) writes nothing
// and throws platform::Failure, as do database errors.
void writePositions(const QSqlDatabase &db, const db::TableDef &table, QStringView positionColumn,
                    const QList<PositionChange> &changes, const ListOwner &owner = {});

} // namespace core
