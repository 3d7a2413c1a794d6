#pragma once

// The shop database: one SQLite file per shop in its "Tables" folder, opened by
// one program at a time, and its creation from the table definitions.

#include "core/shopdb/ShopTables.h"
#include "platform/Failure.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace core::db {

// Thrown by openShopDatabase when the file is there but is no database, or its
// structure is damaged (as opposed to a shop held by another program): the
// start-up then tells which file cannot be read.
class DamagedDatabase : public platform::Failure
{
public:
    using platform::Failure::Failure;
};

// The database file of the shop in shopDir: shopDir + "/Tables/shop.db".
QString shopDatabaseFile(const QString &shopDir);

// Makes a database file the owner's alone: a missing file is created empty
// with mode 0600, an existing one and the journal, WAL and shared-memory files
// found beside it lose the group's and others' permissions. SQLite gives the
// journals it makes later the database file's mode. Best effort: a shop on a
// file system without Unix modes still opens.
void makeDatabaseFilePrivate(const QString &databaseFile);

// Opens (creating when missing) the database file under the given Qt connection
// name and prepares the connection for the shop's SQL:
//  - the file private (makeDatabaseFilePrivate);
//  - exclusive locking, taken at once: while the connection is open no other
//    program or connection can read or write the file, and opening a shop that
//    is already open fails with "База данных магазина уже открыта другой
//    программой.";
//  - a rollback journal (deleted when the connection closes), foreign keys off;
//  - Unicode-aware upper(), lower(), LIKE and the NOCASE_RU collation
//    (core/db/UnicodeSql.h).
// A connection of that name left from before is closed and replaced. The file's
// folder must exist. Throws platform::Failure on any error (the connection is
// then removed again), DamagedDatabase when the file is no database.
QSqlDatabase openShopDatabase(const QString &databaseFile, const QString &connectionName);

// Closes the connection of that name and removes it; nothing when there is none.
// Queries on it must be gone first.
void closeShopDatabase(const QString &connectionName);

// The names of the tables in the database (SQLite's own tables left out), as
// they are stored.
QStringList existingTableNames(const QSqlDatabase &db);

// Whether a table of that name exists (names compare without letter case, as
// SQLite resolves them).
bool tableExists(const QSqlDatabase &db, const QString &tableName);

struct CreateResult
{
    QStringList created; // the tables created in this run, in creation order
};

// Creates every table of the definition that the database lacks, in the fixed
// creation order, and fills the tables that come with default rows (`values`,
// `shop_values`, `topic`, `currency`, `partner_main`) only when it has just
// created them. A table and its default rows are created as one unit, so no
// table is ever left half filled; the run commits once at its end. An existing
// table is never changed, even when it lacks columns. When a table cannot be
// created, the tables created before it are kept and platform::Failure is
// thrown; the next run goes on with the tables still missing. A run cut short
// (power loss, a killed process) leaves the database as it was before the run.
CreateResult createMissingTables(QSqlDatabase &db);
// The same for the given tables only, in their order (another program's
// database made of some of the shop's tables, such as the order desk's),
// with their default rows or, withDefaultRows false, all of them empty.
CreateResult createMissingTables(QSqlDatabase &db, std::span<const TableDef> tables, bool withDefaultRows);

// The columns of the definition that existing tables lack, each as
// "table.column", in creation order of the tables and definition order of the
// columns. Tables that do not exist are not reported (createMissingTables makes
// them).
QStringList checkTableColumns(const QSqlDatabase &db);

// The rows a table is created with: the columns they set (in this order) and the
// values of each row. Empty for the tables without default rows.
struct DefaultRows
{
    QStringList columns;
    QList<QVariantList> rows;
};
DefaultRows defaultRows(const TableDef &table);

} // namespace core::db
