#include "core/widgets/GridMoves.h"

#include "core/shopdb/ShopTables.h"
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
    auto *model = grid ? qobject_cast<QSqlQueryModel *>(grid->model()) : nullptr;
    if (!model || !list.table)
        return false;
    const int keyColumn = model->record().indexOf(list.keyField);
    const int positionColumn = model->record().indexOf(list.positionField);
    if (keyColumn < 0 || positionColumn < 0)
        throw platform::Failure(u"В списке нет столбца \"%1\" или \"%2\"."_s.arg(list.keyField, list.positionField));

    const int rows = grid->rowCount();
    const OrderedMove move = planOrderedMove(rows, grid->selectedRows(), grid->currentRow(), direction);
    if (!move.applies)
        return false;
    QList<qint64> positions;
    positions.reserve(rows);
    for (int row = 0; row < rows; ++row)
        positions.append(model->index(row, positionColumn).data(Qt::EditRole).toLongLong());
    QList<QVariant> keys;
    for (int row : move.reselect)
        keys.append(model->index(row, keyColumn).data(Qt::EditRole));

    QAbstractItemView *view = grid->view();
    view->setUpdatesEnabled(false);
    const auto repaint = qScopeGuard([view] { view->setUpdatesEnabled(true); });
    // Whatever happens to the write, the grid shows what is stored afterwards.
    const auto reselect = qScopeGuard([&] {
        if (list.reopen)
            list.reopen();
        grid->clearSelection();
        const QList<int> found = grid->findRows(keyColumn, keys, Qt::EditRole);
        grid->setSelectedRows(found);
        if (!found.isEmpty())
            grid->setCurrentRow(found.first());
    });
    writePositions(list.database, *list.table, list.positionField, positionChanges(move, positions));
    return true;
}

} // namespace core
