#include "core/shopdb/OrderedList.h"

#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace core {

OrderedMove planOrderedMove(int rowCount, QList<int> selectedRows, int currentRow, MoveDirection direction)
{
    OrderedMove move;
    if (rowCount < 2)
        return move;
    selectedRows.removeIf([rowCount](int row) { return row < 0 || row >= rowCount; });
    if (selectedRows.isEmpty()) {
        if (currentRow < 0 || currentRow >= rowCount)
            return move;
        selectedRows.append(currentRow);
    }
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    if (direction == MoveDirection::Down)
        std::reverse(selectedRows.begin(), selectedRows.end());

    move.applies = true;
    move.order.resize(rowCount);
    std::iota(move.order.begin(), move.order.end(), 0);
    // Each trade exchanges what stands at two places, so a row taken later
    // trades with whatever an earlier trade put beside it: this is what moves a
    // block of selected rows as one.
    const int step = direction == MoveDirection::Up ? -1 : 1;
    for (int row : selectedRows) {
        move.reselect.append(row);
        const int neighbour = row + step;
        if (neighbour < 0 || neighbour >= rowCount)
            break;
        std::swap(move.order[row], move.order[neighbour]);
    }
    return move;
}

QList<PositionChange> positionChanges(const OrderedMove &move, const QList<qint64> &positions)
{
    QList<PositionChange> changes;
    if (!move.applies)
        return changes;
    for (qsizetype place = 0; place < move.order.size() && place < positions.size(); ++place) {
        const int row = move.order.at(place);
        if (row < 0 || row >= positions.size())
            continue;
        const qint64 from = positions.at(row);
        const qint64 to = positions.at(place);
        if (from != to)
            changes.append({from, to});
    }
    return changes;
}

void writePositions(const QSqlDatabase &db, const db::TableDef &table, QStringView positionColumn,
                    const QList<PositionChange> &changes, const ListOwner &owner)
{
    const db::ColumnDef *column = table.column(positionColumn);
    if (!column || !column->isIntegral())
        throw platform::Failure(u"В таблице \"%1\" нет столбца позиции \"%2\"."_s.arg(table.name,
                                                                                         positionColumn.toString()));
    const db::ColumnDef *ownerColumn = owner.column.isEmpty() ? nullptr : table.column(owner.column);
    if (!owner.column.isEmpty() && !ownerColumn)
        throw platform::Failure(u"В таблице \"%1\" нет столбца \"%2\"."_s.arg(table.name, owner.column));
    if (changes.isEmpty())
        return;
    const QString tableName = table.name;
    const QString columnName = column->name;
    const QString ownerFilter = ownerColumn ? ownerColumn->name + u" = ? AND "_s : QString();

    db::Transaction transaction(db);
    // Every row is found before any is written, so the new positions cannot be
    // confused with the old ones; rows are then written by their row id. The
    // rows are found with one statement per few hundred positions rather than
    // one per row: the position column need not be indexed.
    QHash<qint64, QList<qint64>> rowsAt; // position -> row ids holding it, in row id order
    constexpr qsizetype kChunk = 500;
    for (qsizetype start = 0; start < changes.size(); start += kChunk) {
        const qsizetype count = std::min(kChunk, changes.size() - start);
        QStringList marks(count, u"?"_s);
        const QString findSql = u"SELECT rowid, "_s + columnName + u" FROM "_s + tableName + u" WHERE "_s +
                                ownerFilter + columnName + u" IN ("_s + marks.join(u',') + u") ORDER BY rowid"_s;
        QSqlQuery find = db::prepare(db, findSql);
        const int first = ownerColumn ? 1 : 0;
        if (ownerColumn)
            find.bindValue(0, owner.key);
        for (qsizetype i = 0; i < count; ++i)
            find.bindValue(first + int(i), changes.at(start + i).from);
        db::execPrepared(find);
        while (find.next()) {
            QList<qint64> &ids = rowsAt[find.value(1).toLongLong()];
            const qint64 id = find.value(0).toLongLong();
            if (!ids.contains(id))
                ids.append(id);
        }
    }
    QHash<qint64, qsizetype> used; // how many rows of a position are taken
    QList<qint64> rowIds;
    rowIds.reserve(changes.size());
    for (const PositionChange &change : changes) {
        const QList<qint64> ids = rowsAt.value(change.from);
        qsizetype &next = used[change.from];
        if (next >= ids.size())
            throw platform::Failure(u"Строка с позицией %1 не найдена в таблице \"%2\": список изменился, "
                                    u"откройте его заново."_s.arg(change.from).arg(tableName));
        rowIds.append(ids.at(next++));
    }
    const QString updateSql = u"UPDATE "_s + tableName + u" SET "_s + columnName + u" = ? WHERE rowid = ?"_s;
    QSqlQuery update = db::prepare(db, updateSql);
    for (qsizetype i = 0; i < changes.size(); ++i) {
        update.bindValue(0, changes.at(i).to);
        update.bindValue(1, rowIds.at(i));
        db::execPrepared(update);
    }
    transaction.commit();
}

} // namespace core
