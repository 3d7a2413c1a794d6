/*
 * Keeps a draft's customer field rows in `draft_client_field` in step with the shop's field
 * definitions in `client_field`. It adds every defined field, prunes the empty rows, lists the
 * rows for the grid, writes the grid's edits and decides whether the draft may be sent. The
 * indented display name of an added or refreshed row is worked out in SQL by kTabNameSql, whose
 * one placeholder takes kFieldMark, so those statements bind the mark ahead of the draft id. A row
 * whose field id has no `client_field` row is left alone by the add and the prune.
 */
#include "orders/editor/DraftClientFields.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace orders::editor {
namespace {

// Four blanks per level, the mark of a field that is not a folder, the name:
// worked out in SQL so that adding every field is two statements.
constexpr QStringView kTabNameSql =
    u"replace(hex(zeroblob(COALESCE(c.tlevel, 0))), '00', '    ') || "
    u"CASE WHEN COALESCE(c.isfolder, 0) = 0 THEN ? ELSE '' END || COALESCE(c.name, '')";

// The value bound to the placeholder in kTabNameSql. Example: a non-folder field "Город" at
// `tlevel` 2 gives zeroblob(2), hex "0000", two "00" pairs, eight blanks, so the row shows eight
// blanks, then "· Город"; a folder gets no mark, and a NULL level gives no blanks.
const QString kFieldMark = u"· "_s;

} // namespace

void addAllClientFields(const QSqlDatabase &db, qint64 draftId)
{
    core::db::Transaction transaction(db);
    // Rows the draft already has get their name, display name, level, index and folder flag
    // refreshed from the definition; `value_text` is not touched. The bindings follow the text:
    // the mark inside %1, then the draft id.
    core::db::runSql(db,
                     u"UPDATE draft_client_field AS d SET name = c.name, tab_name = %1, tlevel = c.tlevel, "
                     u"absindex = c.absindex + 3, isfolder = c.isfolder "
                     u"FROM client_field AS c WHERE c.id = d.field_id AND d.order_id = ?"_s.arg(kTabNameSql),
                     {kFieldMark, draftId});
    // Inserts only fields the draft has no row for, with an empty value. The bindings follow the
    // text: the draft id in the SELECT list, the mark inside %1, then the draft id in NOT EXISTS.
    core::db::runSql(db,
                     u"INSERT INTO draft_client_field (order_id, field_id, tlevel, isfolder, absindex, "
                     u"value_text, name, tab_name) "
                     u"SELECT ?, c.id, c.tlevel, c.isfolder, c.absindex + 3, '', c.name, %1 "
                     u"FROM client_field AS c WHERE NOT EXISTS (SELECT 1 FROM draft_client_field AS d "
                     u"WHERE d.order_id = ? AND d.field_id = c.id) ORDER BY c.id"_s.arg(kTabNameSql),
                     {draftId, kFieldMark, draftId});
    transaction.commit();
}

// `tindex` is a field's parent. Example: field 9 is filled, its parent 5 and grandparent 2 are
// empty folders with rows: 9 is kept, then 5, then 2. The chain stops at a parent the draft has no
// row for. A value of only blanks counts as filled. `field_id IN rows` limits the delete to rows
// with a definition.
void removeEmptyClientFields(const QSqlDatabase &db, qint64 draftId)
{
    // A row is kept when it has a value or when a kept row of the order
    // hangs below it: the filled rows and their ancestors among the order's rows.
    core::db::runSql(db,
                     u"WITH RECURSIVE rows(field_id, tindex, filled) AS ("
                     u"  SELECT d.field_id, c.tindex, COALESCE(d.value_text, '') <> '' "
                     u"  FROM draft_client_field AS d JOIN client_field AS c ON c.id = d.field_id "
                     u"  WHERE d.order_id = ?), "
                     u"kept(id) AS ("
                     u"  SELECT field_id FROM rows WHERE filled "
                     u"  UNION SELECT r.field_id FROM rows AS r JOIN rows AS child ON child.tindex = r.field_id "
                     u"  JOIN kept ON kept.id = child.field_id) "
                     u"DELETE FROM draft_client_field WHERE order_id = ? "
                     u"AND field_id IN (SELECT field_id FROM rows) AND field_id NOT IN (SELECT id FROM kept)"_s,
                     {draftId, draftId});
}

QList<ClientFieldRow> shownClientFields(const QSqlDatabase &db, qint64 draftId)
{
    // `field_id > 0` hides the fixed rows; `field_id` orders rows with the same `absindex`.
    QSqlQuery query = core::db::runSql(db,
                                       u"SELECT field_id, name, tab_name, tlevel, absindex, isfolder, value_text "
                                       u"FROM draft_client_field WHERE order_id = ? AND field_id > 0 "
                                       u"ORDER BY absindex, field_id"_s,
                                       {draftId});
    QList<ClientFieldRow> rows;
    while (query.next()) {
        rows.append({.fieldId = query.value(0).toLongLong(),
                     .name = query.value(1).toString(),
                     .tabName = query.value(2).toString(),
                     .tlevel = query.value(3).toInt(),
                     .absindex = query.value(4).toInt(),
                     .isfolder = query.value(5).toInt() != 0,
                     .valueText = query.value(6).toString()});
    }
    return rows;
}

QStringList fieldPresetValues(const QSqlDatabase &db, qint64 fieldId)
{
    // `id` orders values with the same `pos`.
    QSqlQuery query = core::db::runSql(
        db, u"SELECT set_value FROM client_field_set WHERE client_field_id = ? ORDER BY pos, id"_s, {fieldId});
    QStringList values;
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

void writeClientFieldEdits(const QSqlDatabase &db, qint64 draftId, const QList<ClientFieldEdit> &edits)
{
    // With no edits, no transaction is opened.
    if (edits.isEmpty())
        return;
    core::db::Transaction transaction(db);
    // An edit for a field the draft has no row for updates nothing and adds no row.
    QSqlQuery query =
        core::db::prepare(db, u"UPDATE draft_client_field SET value_text = ? WHERE order_id = ? AND field_id = ?"_s);
    for (const ClientFieldEdit &edit : edits) {
        query.addBindValue(edit.valueText);
        query.addBindValue(draftId);
        query.addBindValue(edit.fieldId);
        core::db::execPrepared(query);
    }
    transaction.commit();
}

SendRefusal sendRefusal(const QSqlDatabase &db, qint64 draftId, qint64 clientId)
{
    // The basket is checked first, so a draft with neither goods nor customer gets NoGoods.
    QSqlQuery lines = core::db::runSql(db, u"SELECT 1 FROM draft_basket WHERE order_id = ? LIMIT 1"_s, {draftId});
    if (!lines.next())
        return SendRefusal::NoGoods;
    QSqlQuery fields = core::db::runSql(
        db, u"SELECT 1 FROM draft_client_field WHERE order_id = ? AND COALESCE(isfolder, 0) = 0 LIMIT 1"_s,
        {draftId});
    // Any non-folder row counts, even an empty one or a fixed row. A non-zero customer id passes
    // even with no rows; a draft with only folder rows and customer id 0 gets NoCustomer.
    if (!fields.next() && clientId == 0)
        return SendRefusal::NoCustomer;
    return SendRefusal::None;
}

} // namespace orders::editor
