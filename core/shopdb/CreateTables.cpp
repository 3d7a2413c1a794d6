// Creation of the missing tables of a shop database and the check of the
// existing ones against the definition.
#include "core/sql/SchemaSql.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core::db {
namespace {

QSet<QString> lowerCaseTableNames(const QSqlDatabase &db)
{
    QSet<QString> names;
    for (const QString &name : existingTableNames(db))
        names.insert(name.toLower());
    return names;
}

void insertDefaultRows(const QSqlDatabase &db, const TableDef &table)
{
    const DefaultRows rows = defaultRows(table);
    if (rows.rows.isEmpty())
        return;
    QStringList columns, marks;
    for (const QString &column : rows.columns) {
        columns.append(quoteIdentifier(column));
        marks.append(u"?"_s);
    }
    const QString sql = u"INSERT INTO "_s + quoteIdentifier(table.name) + u" ("_s + columns.join(u", "_s) +
                        u") VALUES ("_s + marks.join(u", "_s) + u')';
    QSqlQuery insert = prepare(db, sql);
    for (const QVariantList &row : rows.rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.bindValue(i, row[i]);
        execPrepared(insert);
    }
}

} // namespace

CreateResult createMissingTables(QSqlDatabase &db)
{
    return createMissingTables(db, shopTables(), true);
}

CreateResult createMissingTables(QSqlDatabase &db, std::span<const TableDef> tables, bool withDefaultRows)
{
    const QSet<QString> existing = lowerCaseTableNames(db);
    CreateResult result;
    // Each table with its default rows is a savepoint of its own inside one
    // transaction: a table that fails leaves nothing of itself behind, the tables
    // before it are kept, and the whole run costs one commit (one set of disk
    // syncs) instead of one per table.
    Transaction all(db);
    try {
        for (const TableDef &table : tables) {
            if (existing.contains(QString(table.name).toLower())) {
                // A shop made before an index was defined gets it when it is opened.
                for (const QString &statement : createIndexStatements(table))
                    runSql(db, statement);
                continue;
            }
            Transaction one(db);
            for (const QString &statement : createTableStatements(table))
                runSql(db, statement);
            for (const QString &statement : createIndexStatements(table))
                runSql(db, statement);
            if (withDefaultRows)
                insertDefaultRows(db, table);
            one.commit();
            result.created.append(QString(table.name));
        }
    } catch (...) {
        all.commit();
        throw;
    }
    all.commit();
    return result;
}

QStringList checkTableColumns(const QSqlDatabase &db)
{
    const QSet<QString> existing = lowerCaseTableNames(db);
    QStringList missing;
    for (const TableDef &table : shopTables()) {
        if (!existing.contains(QString(table.name)))
            continue;
        QSet<QString> present;
        QSqlQuery info = runSql(db, u"SELECT name FROM pragma_table_info(?)"_s, {QString(table.name)});
        while (info.next())
            present.insert(info.value(0).toString().toLower());
        for (const ColumnDef &column : table.columns) {
            if (!present.contains(QString(column.name)))
                missing.append(QString(table.name) + u'.' + QString(column.name));
        }
    }
    return missing;
}

} // namespace core::db
