/*
 * Holds the row work that the `info_value` and `param_value` lists share, choosing the table by
 * ValueTable. A new value is made empty first and later finished or discarded. The icon of a value
 * is tied to it by the code and file name built from the table name and id.
 */
#include "catalog/characteristics/ValueRows.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

QString valueTableName(ValueTable table)
{
    return table == ValueTable::Info ? u"info_value"_s : u"param_value"_s;
}

QString valueIconCode(ValueTable table, qint64 valueId)
{
    // Example: (Info, 42) gives "info_value42", whose file is "Files/info_value42.jpg".
    return valueTableName(table) + QString::number(valueId);
}

QString valueIconFile(const QString &shopDir, ValueTable table, qint64 valueId)
{
    return QDir(shopDir).filePath(u"Files/"_s + valueIconCode(table, valueId) + u".jpg"_s);
}

void removeValueIcon(const QSqlDatabase &db, const QString &shopDir, ValueTable table, qint64 valueId)
{
    QFile::remove(valueIconFile(shopDir, table, valueId));
    core::db::runSql(db, u"DELETE FROM icons WHERE code = ?"_s, {valueIconCode(table, valueId)});
}

qint64 beginNewValue(const QSqlDatabase &db, ValueTable table)
{
    QSqlQuery query = core::db::runSql(db, u"INSERT INTO "_s + valueTableName(table) + u" DEFAULT VALUES"_s);
    // Only the id is taken; the columns keep their table defaults until the value is finished.
    return query.lastInsertId().toLongLong();
}

void discardNewValue(const QSqlDatabase &db, const QString &shopDir, ValueTable table, qint64 valueId)
{
    core::db::Transaction transaction(db);
    core::db::runSql(db, u"DELETE FROM "_s + valueTableName(table) + u" WHERE id = ?"_s, {valueId});
    core::db::runSql(db, u"DELETE FROM icons WHERE code = ?"_s, {valueIconCode(table, valueId)});
    transaction.commit();
    // The file goes only after the commit, so a failed delete does not leave a record whose file
    // is gone.
    QFile::remove(valueIconFile(shopDir, table, valueId));
}

void deleteValues(const QSqlDatabase &db, ValueTable table, const QList<qint64> &valueIds)
{
    core::db::Transaction transaction(db);
    const QString sql = u"DELETE FROM "_s + valueTableName(table) + u" WHERE id = ?"_s;
    QSqlQuery query = core::db::prepare(db, sql);
    for (qint64 id : valueIds) {
        query.bindValue(0, id);
        core::db::execPrepared(query);
    }
    transaction.commit();
}

QString deleteValuesQuestion()
{
    return u"Действительно удалить выбранные значения?"_s;
}

int writePermutedPositions(const QSqlDatabase &db, ValueTable table, const QList<ListedRow> &rows,
                           const QList<qsizetype> &order)
{
    // The sizes are checked before any write; a mismatch changes nothing.
    if (order.size() != rows.size())
        throw platform::Failure(u"The new order does not match the list."_s);
    core::db::Transaction transaction(db);
    const QString sql = u"UPDATE "_s + valueTableName(table) + u" SET pos = ? WHERE id = ?"_s;
    QSqlQuery query = core::db::prepare(db, sql);
    int written = 0;
    // Row k of the new order takes the old position of row k. Example: positions [3, 7, 9] with
    // the order [2, 0, 1] write 3 to the third row, 7 to the first and 9 to the second.
    for (qsizetype k = 0; k < order.size(); ++k) {
        const ListedRow &row = rows.at(order.at(k));
        const qint64 pos = rows.at(k).pos;
        // A row that keeps its position is not written and not counted, so an unchanged order
        // returns 0.
        if (row.pos == pos)
            continue;
        query.bindValue(0, pos);
        query.bindValue(1, row.id);
        core::db::execPrepared(query);
        ++written;
    }
    transaction.commit();
    return written;
}

} // namespace catalog
