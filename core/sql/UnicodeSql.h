#pragma once

// Case-insensitive matching of Russian (and any other) text in SQL.
//
// SQLite's own upper(), lower(), LIKE and NOCASE fold ASCII letters only, so
// "Ёлка" would not match "ёЛКА". registerUnicodeFunctions() replaces, on one
// connection:
//  - upper(x) and lower(x) with Unicode case mapping (a NULL stays NULL);
//  - x LIKE y [ESCAPE e] with a Unicode case-insensitive LIKE that keeps '%'
//    (any run of characters), '_' (exactly one character) and the ESCAPE clause;
// and adds the collation NOCASE_RU (Unicode case-insensitive ordering and
// equality) for ORDER BY name COLLATE NOCASE_RU and the like.
// Functions belong to the connection, so every connection that runs the shop's
// SQL registers them once, right after opening (openShopDatabase does).

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace core::db {

// Registers the functions and the collation above on the connection; throws
// platform::Failure when SQLite refuses.
void registerUnicodeFunctions(const QSqlDatabase &db);

// Only the collation NOCASE_RU, on a connection opened through the sqlite3 C
// API: the shop's indexes in that collation can be created and their tables
// written on it. Throws as above.
void registerNoCaseCollation(sqlite3 *handle);

// The text as a pattern for LIKE ... ESCAPE '\\' that matches it literally: the
// wildcards and the escape character a user typed are plain characters.
QString likeLiteral(const QString &text);
// The same, matching any value that holds the text ("%text%").
QString likeContaining(const QString &text);

} // namespace core::db
