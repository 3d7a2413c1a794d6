/*
 * Builds SQLite statement text from a table definition: CREATE TABLE with its key, the unique
 * index that a composite key holding an autoincrement id needs, the secondary indexes, and SELECT
 * in key order. Most builders take an optional table name that nameOf resolves. createTableSql and
 * createKeyIndexSql both ask autoIncInCompositeKey, so the table and its index always agree on
 * which key case applies.
 */
#include "core/sql/SchemaSql.h"

using namespace Qt::StringLiterals;

namespace core::db {
namespace {

// The result is a view. When tableName is empty it views the copy put into storage, so the
// caller's storage must outlive every use of the returned view.
QStringView nameOf(const TableDef &table, QStringView tableName, QString &storage)
{
    if (!tableName.isEmpty())
        return tableName;
    storage = QString(table.name);
    return storage;
}

// The autoincrement `id` that sits inside a composite key, or nullptr. SQLite can
// make only a column of its own an autoincrement key, so such a table keys the
// rows on `id` and keeps the declared key as a unique index.
const ColumnDef *autoIncInCompositeKey(const TableDef &table)
{
    // A single-column key is handled by createTableSql itself, so only keys of two or more columns
    // count here.
    if (table.primaryKey.size() < 2)
        return nullptr;
    const ColumnDef *autoInc = table.autoIncrementColumn();
    if (!autoInc)
        return nullptr;
    for (const QLatin1String &keyColumn : table.primaryKey) {
        if (keyColumn == autoInc->name)
            return autoInc;
    }
    return nullptr;
}

QString keyColumnList(const TableDef &table)
{
    QString list;
    // Columns are joined in declared key order: info_id, id gives "info_id", "id".
    for (const QLatin1String &keyColumn : table.primaryKey) {
        if (!list.isEmpty())
            list += u", "_s;
        list += quoteIdentifier(keyColumn);
    }
    return list;
}

} // namespace

QString quoteIdentifier(QAnyStringView name)
{
    QString inner = name.toString();
    // An inner quote is doubled: a"b becomes "a""b".
    inner.replace(u'"', u"\"\""_s);
    return u'"' + inner + u'"';
}

QLatin1String sqliteType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::SmallInt:
    case ColumnKind::Integer:
    case ColumnKind::AutoInc:
    case ColumnKind::Boolean:
        return "INTEGER"_L1;
    case ColumnKind::Decimal2:
    case ColumnKind::Decimal4:
        return "REAL"_L1;
    case ColumnKind::Text:
    case ColumnKind::Memo:
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        return "TEXT"_L1;
    case ColumnKind::Blob:
        return "BLOB"_L1;
    }
    // A kind that no case above names falls back to TEXT.
    return "TEXT"_L1;
}

QString columnDefinitionSql(const ColumnDef &column)
{
    QString sql = quoteIdentifier(column.name) + u' ' + sqliteType(column.kind);
    if (column.required)
        sql += u" NOT NULL"_s;
    return sql;
}

QString createTableSql(const TableDef &table, QStringView tableName)
{
    QString storage;
    const QStringView name = nameOf(table, tableName, storage);

    // The column that becomes INTEGER PRIMARY KEY AUTOINCREMENT, if any.
    const ColumnDef *rowIdColumn = autoIncInCompositeKey(table);
    // A single-column key becomes the rowid only when it is the autoincrement column. With key
    // (code) and an autoincrement id elsewhere, id stays a plain INTEGER column and PRIMARY
    // KEY("code") is added.
    if (!rowIdColumn && table.primaryKey.size() == 1) {
        const ColumnDef *keyColumn = table.autoIncrementColumn();
        if (keyColumn && keyColumn->name == table.primaryKey[0])
            rowIdColumn = keyColumn;
    }

    QString sql = u"CREATE TABLE "_s + quoteIdentifier(name) + u" ("_s;
    bool first = true;
    for (const ColumnDef &column : table.columns) {
        if (!first)
            sql += u", "_s;
        first = false;
        // Compared by address, since rowIdColumn points into table.columns.
        if (&column == rowIdColumn) {
            // AUTOINCREMENT keeps the highest id ever given in sqlite_sequence, so a
            // deleted row's id is never handed out again.
            sql += quoteIdentifier(column.name) + u" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL"_s;
        } else {
            sql += columnDefinitionSql(column);
        }
    }
    // With a rowid column the key clause is left out: a single key is already the primary key, and
    // a composite one goes into createKeyIndexSql's unique index.
    if (table.hasKey() && !rowIdColumn)
        sql += u", PRIMARY KEY ("_s + keyColumnList(table) + u')';
    sql += u')';
    return sql;
}

QString createKeyIndexSql(const TableDef &table, QStringView tableName)
{
    // The empty string tells createTableStatements to add no second statement.
    if (!autoIncInCompositeKey(table))
        return {};
    QString storage;
    const QStringView name = nameOf(table, tableName, storage);
    // The index name is the table name plus "_key", quoted as a whole: info_value gives
    // "info_value_key".
    return u"CREATE UNIQUE INDEX "_s + quoteIdentifier(QString(name + u"_key"_s)) + u" ON "_s +
           quoteIdentifier(name) + u" ("_s + keyColumnList(table) + u')';
}

QStringList createTableStatements(const TableDef &table, QStringView tableName)
{
    QStringList statements{createTableSql(table, tableName)};
    const QString index = createKeyIndexSql(table, tableName);
    if (!index.isEmpty())
        statements.append(index);
    return statements;
}

QStringList createIndexStatements(const TableDef &table)
{
    QStringList statements;
    for (const IndexDef &index : table.indexes) {
        QString columns;
        for (const QLatin1String &column : index.columns) {
            if (!columns.isEmpty())
                columns += u", "_s;
            columns += quoteIdentifier(column);
            // The collation is written unquoted after every column of the index, not once per
            // index.
            if (!index.collation.isEmpty())
                columns += u" COLLATE "_s + index.collation;
        }
        // The table is always named by the definition's own name; this builder takes no override.
        statements.append(u"CREATE INDEX IF NOT EXISTS "_s + quoteIdentifier(index.name) + u" ON "_s +
                          quoteIdentifier(table.name) + u" ("_s + columns + u')');
    }
    return statements;
}

QString orderByKeySql(const TableDef &table)
{
    // Without a key, rowid gives insertion order.
    if (!table.hasKey())
        return u" ORDER BY rowid"_s;
    return u" ORDER BY "_s + keyColumnList(table);
}

QString selectAllSql(const TableDef &table, QStringView tableName)
{
    QString storage;
    const QStringView name = nameOf(table, tableName, storage);
    return u"SELECT * FROM "_s + quoteIdentifier(name) + orderByKeySql(table);
}

} // namespace core::db
