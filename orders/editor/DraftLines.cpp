/*
 * Reads, inserts, rewrites and deletes a draft's basket lines in `draft_basket` through one
 * DraftLine value. The seventeen edited columns are named once in kEditedColumns. editedValues
 * returns their values in the same order, and the read, insert and update statements are all built
 * from that list. A column added to the list therefore needs its value in editedValues, a
 * placeholder in the insert, and its index in readDraftLine.
 */
#include "orders/editor/DraftLines.h"

#include "core/sql/Sql.h"
#include "orders/archive/ArchiveActions.h"
#include "orders/arithmetic/TypedFigures.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace orders::editor {
namespace {

// The ", " separator is relied on: qualifiedEditedColumns splits on it, and updateDraftLine turns
// each "," into " = ?,".
constexpr QStringView kEditedColumns = u"code, meas, name, param_name, param_personal, param_value_id, modify_code, "
                                       u"price, new_price, tax, inside_disc, status, how, part_proc, part_value, "
                                       u"prov_price, provider_id";

// The money values are written at two decimals, in kEditedColumns order.
QVariantList editedValues(const DraftLine &line)
{
    return {line.code,
            line.meas,
            line.name,
            line.paramName,
            line.paramPersonal,
            line.paramValueId,
            line.modifyCode,
            line.price.toStorage(2),
            line.newPrice.toStorage(2),
            line.tax.toStorage(2),
            line.insideDisc.toStorage(2),
            line.status,
            line.how,
            line.partProc.toStorage(2),
            line.partValue.toStorage(2),
            line.provPrice.toStorage(2),
            line.providerId};
}

// The edited columns read from the basket row aliased "b".
QString qualifiedEditedColumns()
{
    QStringList columns;
    // Example: "code, meas" becomes "b.code, b.meas".
    for (const QStringView column : kEditedColumns.split(u", "))
        columns.append(u"b."_s + column);
    return columns.join(u", "_s);
}

} // namespace

std::optional<DraftLine> readDraftLine(const QSqlDatabase &db, qint64 lineId)
{
    // Column 0 is `store_id`, 1 to 17 are the edited columns in list order, and 18 is the
    // supplier's name from a subquery, NULL and so empty when no `provider` row matches.
    QSqlQuery query =
        core::db::runSql(db,
                         u"SELECT b.store_id, %1, "
                         u"(SELECT p.name FROM provider p WHERE p.id = b.provider_id) "
                         u"FROM draft_basket b WHERE b.id = ?"_s.arg(qualifiedEditedColumns()),
                         {lineId});
    if (!query.next())
        return std::nullopt;
    DraftLine line;
    line.storeId = query.value(0).toLongLong();
    line.code = query.value(1).toString();
    line.meas = query.value(2).toString();
    line.name = query.value(3).toString();
    line.paramName = query.value(4).toString();
    line.paramPersonal = query.value(5).toInt();
    line.paramValueId = query.value(6).toLongLong();
    line.modifyCode = query.value(7).toString();
    line.price = storedAmount(query.value(8), 2);
    line.newPrice = storedAmount(query.value(9), 2);
    line.tax = storedAmount(query.value(10), 2);
    line.insideDisc = storedAmount(query.value(11), 2);
    line.status = query.value(12).toInt();
    line.how = query.value(13).toLongLong();
    line.partProc = storedAmount(query.value(14), 2);
    line.partValue = storedAmount(query.value(15), 2);
    line.provPrice = storedAmount(query.value(16), 2);
    line.providerId = query.value(17).toLongLong();
    line.providerName = query.value(18).toString();
    return line;
}

qint64 insertDraftLine(const QSqlDatabase &db, qint64 draftId, const DraftLine &line)
{
    QVariantList values{draftId, line.storeId};
    values += editedValues(line);
    // Nineteen placeholders: `order_id` and `store_id`, then the seventeen edited columns.
    const QSqlQuery query = core::db::runSql(
        db,
        u"INSERT INTO draft_basket (order_id, store_id, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s
            .arg(kEditedColumns),
        values);
    return query.lastInsertId().toLongLong();
}

void updateDraftLine(const QSqlDatabase &db, qint64 lineId, const DraftLine &line)
{
    // Example: "code, meas" becomes "code = ?, meas", and the appended " = ?" gives "code = ?,
    // meas = ?".
    QString sets = kEditedColumns.toString();
    sets.replace(u","_s, u" = ?,"_s);
    sets += u" = ?"_s;
    QVariantList values = editedValues(line);
    // The line id goes last, for the WHERE clause.
    values << lineId;
    core::db::runSql(db, u"UPDATE draft_basket SET %1 WHERE id = ?"_s.arg(sets), values);
}

void deleteDraftLines(const QSqlDatabase &db, qint64 draftId, const QList<qint64> &lineIds)
{
    // The `order_id` test means an id belonging to another draft's line deletes nothing.
    core::db::runSql(db,
                     u"DELETE FROM draft_basket WHERE order_id = ? AND id IN (SELECT value FROM json_each(?))"_s,
                     {draftId, archive::idListValue(lineIds)});
}

} // namespace orders::editor
