#pragma once

// SQL text derived from the table definitions: how a table of the shop database
// is created in SQLite and how its rows are read in key order.
//
// Column kinds map to SQLite storage as follows: small and ordinary integers and
// autoincrement ids INTEGER; Booleans INTEGER holding 0/1; fixed-point decimals
// REAL holding the value already rounded to the column's scale; dates and
// date-times TEXT ("yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss"); texts and memos TEXT (the
// size of a text column stays in the definition, SQLite does not limit it); blobs
// BLOB. A required column is NOT NULL.
//
// Keys:
//  - a single autoincrement `id` key is INTEGER PRIMARY KEY AUTOINCREMENT, so an id
//    is never handed out twice, even after the highest row was deleted;
//  - a composite key holding an autoincrement `id` (such as `info_value`:
//    info_id, id) makes `id` INTEGER PRIMARY KEY AUTOINCREMENT and adds a unique
//    index named tableName + "_key" on the declared key columns, which also serves
//    reads in the declared key's order;
//  - any other key is PRIMARY KEY(...);
//  - a table without a key takes identical rows.
// Every identifier is double-quoted: `values` is a reserved word.

#include "core/sql/TableDef.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace core::db {

// The identifier in double quotes, inner double quotes doubled.
QString quoteIdentifier(QAnyStringView name);

// SQLite's storage type for a column kind: "INTEGER", "REAL", "TEXT" or "BLOB".
QLatin1String sqliteType(ColumnKind kind);

// One column's definition as it appears in CREATE TABLE and in
// ALTER TABLE ... ADD COLUMN: quoted name, type, NOT NULL when required. The key
// clauses are not part of it.
QString columnDefinitionSql(const ColumnDef &column);

// CREATE TABLE for the definition. tableName overrides the table's own name for
// tables of the same columns (the upload's "z_" + name snapshots); the variant
// gets the same key, so it can be compared with the live table row by key.
QString createTableSql(const TableDef &table, QStringView tableName = {});

// The CREATE UNIQUE INDEX that a composite key holding an autoincrement id needs
// beside the table, or an empty string for every other table.
QString createKeyIndexSql(const TableDef &table, QStringView tableName = {});

// createTableSql followed by createKeyIndexSql when there is one: everything
// that creates the table, one statement per entry.
QStringList createTableStatements(const TableDef &table, QStringView tableName = {});

// One "CREATE INDEX IF NOT EXISTS" per secondary index of the definition, so
// running them on an existing shop adds what is missing and changes nothing else.
// A collated index names its collation after each column.
QStringList createIndexStatements(const TableDef &table);

// " ORDER BY" and the declared key columns, so rows come in the order a cursor on
// the table's primary index gives; a table without a key is read in insertion
// order (rowid).
QString orderByKeySql(const TableDef &table);

// "SELECT * FROM" the table (or tableName) in key order.
QString selectAllSql(const TableDef &table, QStringView tableName = {});

} // namespace core::db
