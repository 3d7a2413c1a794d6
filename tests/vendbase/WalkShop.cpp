/*
 * Prepares a shop database for a window walk and reads it back. `emptyEveryList` deletes the rows
 * of every table that `shopTables()` lists, except the three settings tables. `oneRowInEveryList`
 * first empties the shop, then inserts one row per table, with a value chosen from each column's
 * name and kind, and sets the base-currency setting. `shopRows` returns the rows of every table,
 * settings included, for the walk to compare before and after each action. Table and column names
 * are quoted in the SQL text, and row values are passed as bound placeholders.
 */
#include "tests/vendbase/WalkShop.h"

#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"
#include "tests/support/TableRows.h"

using namespace Qt::StringLiterals;

namespace vendbasetest {

namespace {

// The tables of counters and settings: a shop never has them empty.
bool holdsSettings(QStringView table)
{
    return table == u"values" || table == u"shop_values" || table == u"partner_main";
}

QString quoted(QStringView table)
{
    // Double quotes make the name an identifier even when it is an SQL word, as `values` is, so
    // `DELETE FROM values` cannot fail to parse.
    return u'"' + table.toString() + u'"';
}

void run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    // `finish()` is called on the query that `runSql` returns, so no statement stays active once
    // `run` returns.
    core::db::runSql(db, sql, values).finish();
}

// The one row's value of a column: references name row 1 of their table.
QVariant oneRowValue(const core::db::ColumnDef &column)
{
    using core::db::ColumnKind;
    const QString name = column.name;
    // The name test comes before the kind test, so any `id` or `*_id` column gets 1 whatever its
    // kind, and every reference names the one row its table receives.
    if (name == u"id" || name.endsWith(u"_id"))
        return 1;
    switch (column.kind) {
    case ColumnKind::SmallInt:
    case ColumnKind::Integer:
    case ColumnKind::AutoInc:
    case ColumnKind::Boolean:
        return 0;
    case ColumnKind::Decimal2:
    case ColumnKind::Decimal4:
        return 1;
    case ColumnKind::Text:
    case ColumnKind::Memo:
        // The text is cut to the column's size: a size of 2 gives "Од", while a size of 0 or less
        // leaves the whole word.
        return column.size > 0 ? u"Один"_s.left(column.size) : u"Один"_s;
    case ColumnKind::Date:
        return u"2026-01-02"_s;
    case ColumnKind::DateTime:
        return u"2026-01-02 10:00:00"_s;
    case ColumnKind::Blob:
        break;
    }
    // Blob columns, and any kind not listed, get a null `QVariant`, which is bound as SQL NULL.
    return QVariant();
}

} // namespace

void emptyEveryList(const QSqlDatabase &db)
{
    for (const core::db::TableDef &table : core::db::shopTables())
        if (!holdsSettings(QString(table.name)))
            run(db, u"DELETE FROM "_s + quoted(QString(table.name)));
}

void oneRowInEveryList(const QSqlDatabase &db)
{
    // Emptying first means each list table ends with exactly one row, even if the shop held rows
    // before.
    emptyEveryList(db);
    for (const core::db::TableDef &table : core::db::shopTables()) {
        if (holdsSettings(QString(table.name)))
            continue;
        QStringList columns;
        QVariantList values;
        for (const core::db::ColumnDef &column : table.columns) {
            columns.append(quoted(QString(column.name)));
            values.append(oneRowValue(column));
        }
        // For a table "t" with columns a and b, this builds `INSERT INTO "t" ("a", "b") VALUES (?,
        // ?)`, binding one value per column in the same order.
        run(db,
            u"INSERT INTO "_s + quoted(QString(table.name)) + u" ("_s + columns.join(u", "_s) +
                u") VALUES ("_s + QStringList(columns.size(), u"?"_s).join(u", "_s) + u")"_s,
            values);
    }
    // The setting gets the text an unsized Memo column named "name" would receive, the full
    // "Один".
    run(db, u"UPDATE shop_values SET key_value = ? WHERE key_name = 'main_base_curr'"_s,
        {oneRowValue({QLatin1String("name"), core::db::ColumnKind::Memo})});
}

QStringList shopRows(const QSqlDatabase &db)
{
    QStringList tables;
    for (const core::db::TableDef &table : core::db::shopTables())
        tables.append(QString(table.name));
    // Settings tables are included here, unlike in the two writers above, so a change to counters
    // or settings also shows in the comparison.
    return testsupport::tablesRows(db, tables);
}

} // namespace vendbasetest
