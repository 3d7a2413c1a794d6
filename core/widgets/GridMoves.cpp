/*
 * Moves the selected rows of an ordered list's grid one place up or down by trading their position
 * values in the table, then reopening the grid and selecting the moved rows again. MoveSelectedUp
 * and MoveSelectedDown only pass their direction to moveSelected. That function reads every row's
 * position and the keys of the rows to reselect, asks planOrderedMove for the move, and writes the
 * changed positions through writePositions. Two scope guards make sure that the grid is reopened
 * and reselected and that repainting comes back on, whether the write succeeds or throws.
 */
#include "core/widgets/GridMoves.h"

#include "core/shopdb/ShopTables.h"
#include "core/sql/SqlGridModel.h"
#include "platform/Failure.h"
#include "platform/ui/GridSelection.h"

#include <QAbstractItemView>
#include <QScopeGuard>
#include <QSqlQueryModel>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace core {

bool MoveSelectedUp(const OrderedGrid &list)
{
    return moveSelected(list, MoveDirection::Up);
}

bool MoveSelectedDown(const OrderedGrid &list)
{
    return moveSelected(list, MoveDirection::Down);
}

bool moveSelected(const OrderedGrid &list, MoveDirection direction)
{
    platform::GridSelection *grid = list.grid;
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model || !list.table)
        return false;
    // Two kinds of grid: the shared grid's model, whose statement's key is the
    // key field, and a plain query model (older lists).
    auto *sqlGrid = qobject_cast<db::SqlGridModel *>(model);
    auto *queryModel = qobject_cast<QSqlQueryModel *>(model);
    if (!sqlGrid && !queryModel)
        return false;
    int keyColumn = -1;
    int positionColumn = -1;
    if (queryModel) {
        keyColumn = queryModel->record().indexOf(list.keyField);
        positionColumn = queryModel->record().indexOf(list.positionField);
    }
    // A SqlGridModel is read by field name, so the column argument is unused for it. A query model
    // is read by column index in EditRole.
    const auto valueAt = [&](int row, int column, const QString &field) {
        return sqlGrid ? sqlGrid->value(row, field) : model->index(row, column).data(Qt::EditRole);
    };

    const int rows = grid->rowCount();
    // This throws before anything is read or written, so a list whose query lacks either column
    // changes nothing.
    if (queryModel && (keyColumn < 0 || positionColumn < 0))
        throw platform::Failure(u"В списке нет столбца \"%1\" или \"%2\"."_s.arg(list.keyField, list.positionField));
    const OrderedMove move = planOrderedMove(rows, grid->selectedRows(), grid->currentRow(), direction);
    // When the plan does not apply, neither the table nor the view is touched.
    if (!move.applies)
        return false;
    QList<qint64> positions;
    positions.reserve(rows);
    // This holds the position of every row by its display index, so positionChanges can map the
    // planned move to stored values.
    for (int row = 0; row < rows; ++row)
        positions.append(valueAt(row, positionColumn, list.positionField).toLongLong());
    QList<QVariant> keys;
    // Keys are taken before the write because the reopen rebuilds the rows, and the moved rows are
    // found again by key rather than by row number.
    for (int row : move.reselect)
        keys.append(valueAt(row, keyColumn, list.keyField));

    QAbstractItemView *view = grid->view();
    // Updates stay off through the reopen and reselect. Guards run in reverse order, so the
    // reselect guard finishes before this one repaints.
    view->setUpdatesEnabled(false);
    const auto repaint = qScopeGuard([view] { view->setUpdatesEnabled(true); });
    // Whatever happens to the write, the grid shows what is stored afterwards.
    const auto reselect = qScopeGuard([&] {
        if (list.reopen)
            list.reopen();
        grid->clearSelection();
        QList<int> found;
        if (sqlGrid) {
            for (const QVariant &key : std::as_const(keys)) {
                // A key that is no longer in the reopened query gives -1 and is skipped.
                const int row = sqlGrid->findKey(key.toLongLong());
                if (row >= 0)
                    found.append(row);
            }
        } else {
            found = grid->findRows(keyColumn, keys, Qt::EditRole);
        }
        grid->setSelectedRows(found);
        if (!found.isEmpty())
            grid->setCurrentRow(found.first());
    });
    // If this throws, the guards still reopen, reselect and repaint, and the exception then
    // reaches the caller.
    writePositions(list.database, *list.table, list.positionField, positionChanges(move, positions), list.owner);
    return true;
}

} // namespace core
