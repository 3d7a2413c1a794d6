#pragma once

// The search indexes of the shop's texts: which rows of a table hold a text in
// some of their columns, case-insensitive for any alphabet, answered without
// reading every row. The goods search finds goods by code or name through
// one, the order search basket lines by goods name and by goods code.
//
// An index is derived data of the connection, never stored in the shop's file
// (so no table list, dump or backup of the shop sees it), made by the first
// search that needs it and gone when the connection closes:
//  - an FTS5 table of three-character pieces (trigrams) of each row's texts,
//    case-folded by SQLite, each text followed by two marks so that every
//    character starts a piece (two-character searches find their pieces by
//    prefix);
//  - the rows whose texts hold a character outside the plain set (ASCII,
//    basic Cyrillic, caseless punctuation), where SQLite's folding and the
//    shop's LIKE might not agree: they are always checked by LIKE;
//  - triggers on the table that keep both in step with every insert, change of
//    the texts, and delete, in the same transaction. The shop is open by one
//    connection only (exclusive locking), so no change can pass them by.
// Every answer is checked by the shop's LIKE on the rows found, so the index
// can only narrow the search, never change its result. Until its first search
// a connection has no index and its writes pay for no triggers (the order
// refresh inserts basket lines by the hundred thousand).

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace core::db {

// What one index covers: the columns of a table searched together (a row is
// found when any of them holds the text), the rows known by an integer key.
struct TextSearchIndex
{
    QString table;       // of the shop's file
    QString key;         // an integer column, or "rowid"; what a search answers
    QStringList columns; // the texts searched
    // The index's FTS5 table in the connection's temp schema; its other tables
    // and its triggers are named after it (name_odd, name_insert, ...).
    QString name;
};

// The goods' codes and names: `store` by `id`.
const TextSearchIndex &goodsSearchIndex();

// The statements that make the index of the connection over its table and
// fill it, in order.
QStringList searchIndexSql(const TextSearchIndex &index);

// Makes the connection's index when its table exists and the index (any of
// its tables or triggers) is missing; a partial one is dropped first. One
// transaction (a savepoint inside the caller's, undone with it). Throws
// platform::Failure on an SQL error.
void ensureSearchIndex(const QSqlDatabase &db, const TextSearchIndex &index);
// Drops the connection's index and makes it again from its table.
void rebuildSearchIndex(const QSqlDatabase &db, const TextSearchIndex &index);
// Drops every search index of the connection, whatever its table; the next
// search that needs one makes it again. For what may renumber the rows an
// index keys by `rowid` behind its triggers' back, such as a VACUUM.
void dropSearchIndexes(const QSqlDatabase &db);

// The statement that lists the keys of the rows whose columns of the index
// hold `text` literally ("%", "_", "\" are plain characters), case-insensitive
// as the shop's LIKE: exactly the rows of rowsContainingByScan, in no
// particular order. It has one "?", its value core::db::likeContaining(text),
// so it can stand inside a larger statement as a subquery. Goes through the
// index (made first when missing) when the text has two characters or more,
// all of the plain set; else it is the scan.
QString rowsContainingSql(const QSqlDatabase &db, const TextSearchIndex &index, const QString &text);
// The condition on a row of the index's table, named `row` in the statement,
// that holds exactly when its columns of the index hold `text` as above,
// reading the pattern (core::db::likeContaining(text)) from the SQL
// expression `pattern`: through the index (made first when missing) where it
// serves, else the shop's LIKE alone. rowsContainingSql is this condition on
// the table; a statement that reads the rows anyway for more than their key
// takes it in its own WHERE, so that each row found is read once.
QString containingCondition(const QSqlDatabase &db, const TextSearchIndex &index, const QString &text,
                            const QString &row, const QString &pattern);
// Whether containingCondition goes through the index for `text`.
bool searchesByIndex(const QString &text);
// The keys of those rows.
QList<qint64> rowsContaining(const QSqlDatabase &db, const TextSearchIndex &index, const QString &text);
// The same by one pass over every row with the shop's LIKE.
QList<qint64> rowsContainingByScan(const QSqlDatabase &db, const TextSearchIndex &index, const QString &text);

// The goods' index by those steps.
QStringList goodsSearchIndexSql();
void ensureGoodsSearchIndex(const QSqlDatabase &db);
void rebuildGoodsSearchIndex(const QSqlDatabase &db);
// The ids of the goods whose `code` or `name` contains `text`.
QList<qint64> goodsContaining(const QSqlDatabase &db, const QString &text);
QList<qint64> goodsContainingByScan(const QSqlDatabase &db, const QString &text);

// The statement goodsContaining runs for `text` (its one result column the
// goods' id), with its values in order: through the index where it serves,
// else the scan.
struct GoodsSearchStatement
{
    QString sql;
    QVariantList values;
};
GoodsSearchStatement goodsContainingStatement(const QSqlDatabase &db, const QString &text);

} // namespace core::db
