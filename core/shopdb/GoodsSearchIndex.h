#pragma once

// The goods search's index: which goods hold a text in their code or name,
// case-insensitive for any alphabet, answered without reading every goods.
//
// It is derived data of the connection, never stored in the shop's file (so
// no table list, dump or backup of the shop sees it), made by the first
// search that needs it and gone when the connection closes:
//  - an FTS5 table of three-character pieces (trigrams) of each goods' code
//    and name, case-folded by SQLite, each text followed by two marks so that
//    every character starts a piece (two-character searches find their
//    pieces by prefix);
//  - the goods whose code or name holds a character outside the plain set
//    (ASCII, basic Cyrillic, caseless punctuation), where SQLite's folding and
//    the shop's LIKE might not agree: they are always checked by LIKE;
//  - triggers on `store` that keep both in step with every insert, change of
//    code or name, and delete, in the same transaction. The shop is open by
//    one connection only (exclusive locking), so no change can pass them by.
// Every answer is checked by the shop's LIKE on the goods found, so the index
// can only narrow the search, never change its result.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace core::db {

// The statements that make the index of the connection over `store` and fill
// it, in order.
QStringList goodsSearchIndexSql();

// Makes the connection's index when `store` exists and the index (any of its
// tables or triggers) is missing; a partial one is dropped first. One
// transaction (a savepoint inside the caller's, undone with it). Throws
// platform::Failure on an SQL error.
void ensureGoodsSearchIndex(const QSqlDatabase &db);
// Drops the connection's index and makes it again from `store`.
void rebuildGoodsSearchIndex(const QSqlDatabase &db);

// The ids of the goods whose `code` or `name` contains `text` literally ("%",
// "_", "\" are plain characters), case-insensitive as the shop's LIKE: exactly
// the goods of goodsContainingByScan, in no particular order. Uses the index
// (made first when missing) when the text has two characters or more, all of
// the plain set; else scans. Throws platform::Failure on a database error.
QList<qint64> goodsContaining(const QSqlDatabase &db, const QString &text);
// The same by one pass over every goods with the shop's LIKE.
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
